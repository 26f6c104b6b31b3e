// Office documents recognised by their bytes (zip fixtures from Python's
// zipfile, compound documents built here), text told from binary, and the
// default application's print, error and mail paths.
#include <catch2/catch.hpp>

#include <sys/wait.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/core_tasks.h"
#include "trace_sandbox.h"
#include "tools/ext_def.h"

namespace {

std::vector<uint8_t> load(const std::string& path) {
    std::string s = sandbox::readText(path);
    return std::vector<uint8_t>(s.begin(), s.end());
}

int detect(const std::vector<uint8_t>& data) {
    return tools::detectOfficeType(data.data(), data.size());
}

void put16(std::vector<uint8_t>& d, size_t at, uint16_t v) {
    d[at] = static_cast<uint8_t>(v);
    d[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put32(std::vector<uint8_t>& d, size_t at, uint32_t v) {
    put16(d, at, static_cast<uint16_t>(v));
    put16(d, at + 2, static_cast<uint16_t>(v >> 16));
}
void put64(std::vector<uint8_t>& d, size_t at, uint64_t v) {
    put32(d, at, static_cast<uint32_t>(v));
    put32(d, at + 4, static_cast<uint32_t>(v >> 32));
}

// A compound document's start with directory entries named by the given
// stream names in UTF-16LE, the first at `at`.
std::vector<uint8_t> compound(std::vector<std::string> streams, size_t size = 4096, size_t at = 1024) {
    std::vector<uint8_t> d(size, 0);
    const uint8_t signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(d.data(), signature, 8);
    for (const std::string& name : streams) {
        for (size_t i = 0; i < name.size() && at + 2 * i < size; ++i) d[at + 2 * i] = static_cast<uint8_t>(name[i]);
        at += 128;
    }
    return d;
}

// The fixtures, made once per run.
struct Fixtures {
    Fixtures() {
        std::string command = "python3 '" + std::string(ORVO_TEST_DATA) + "/office_fixtures.py' '" + dir.path() + "'";
        ok = std::system(command.c_str()) == 0;
    }
    sandbox::TempDir dir;
    bool ok = false;
};

Fixtures& fixtures() {
    static Fixtures f;
    return f;
}

}  // namespace

TEST_CASE("Office Open XML and zip archives by their central directory names", "[tools][office]") {
    Fixtures& f = fixtures();
    REQUIRE(f.ok);
    CHECK(detect(load(f.dir / "workbook.xlsx")) == tools::OfficeXlsx);
    CHECK(detect(load(f.dir / "document.docx")) == tools::OfficeDocx);
    CHECK(detect(load(f.dir / "plain.zip")) == tools::OfficeUnknown);
    std::vector<uint8_t> zip64 = load(f.dir / "zip64.docx");
    // The end record really defers to the zip64 one.
    REQUIRE(zip64.size() > 100);
    CHECK(zip64[zip64.size() - 12] == 0xFF);
    CHECK(zip64[zip64.size() - 11] == 0xFF);
    CHECK(detect(zip64) == tools::OfficeDocx);

    adt::MemoryBuffer buffer;
    std::vector<uint8_t> xlsx = load(f.dir / "workbook.xlsx");
    buffer.Assign(xlsx.data(), static_cast<uint32_t>(xlsx.size()));
    CHECK(std::string(tools::officeExtension(buffer).c_str()) == ".xlsx");
    CHECK(tools::detectOfficeType(buffer) == tools::OfficeXlsx);
}

TEST_CASE("Damaged zip end records and offsets outside the data give unknown", "[tools][office]") {
    Fixtures& f = fixtures();
    REQUIRE(f.ok);
    const std::vector<uint8_t> docx = load(f.dir / "document.docx");
    const size_t end = docx.size() - 22;
    SECTION("no end record") {
        auto d = docx;
        d[end] = 'X';
        CHECK(detect(d) == tools::OfficeUnknown);
    }
    SECTION("directory offset 0, beyond the data, at its very end") {
        for (uint32_t offset : {0u, static_cast<uint32_t>(docx.size()), 0x7FFFFFFFu}) {
            auto d = docx;
            put32(d, end + 16, offset);
            CHECK(detect(d) == tools::OfficeUnknown);
        }
    }
    SECTION("offset 0xFFFFFFFF without a zip64 locator") {
        auto d = docx;
        put32(d, end + 16, 0xFFFFFFFFu);
        CHECK(detect(d) == tools::OfficeUnknown);
    }
    SECTION("zip64 records pointing outside the data or at the wrong place") {
        auto base = load(f.dir / "zip64.docx");
        const size_t locator = base.size() - 22 - 20;
        for (uint64_t record : {uint64_t(base.size()), uint64_t(base.size() - 55), ~uint64_t(0), uint64_t(0)}) {
            auto d = base;
            put64(d, locator + 8, record);
            CHECK(detect(d) == tools::OfficeUnknown);
        }
        auto d = base;
        const uint64_t record = d[locator + 8] | uint64_t(d[locator + 9]) << 8 | uint64_t(d[locator + 10]) << 16 |
                                uint64_t(d[locator + 11]) << 24;
        put64(d, record + 48, d.size() + 5);
        CHECK(detect(d) == tools::OfficeUnknown);
    }
    SECTION("too short") {
        std::vector<uint8_t> d = {'P', 'K', 3, 4};
        d.resize(22);
        CHECK(detect(d) == tools::OfficeUnknown);
    }
}

TEST_CASE("Compound documents by their stream names", "[tools][office]") {
    CHECK(detect(compound({"Workbook"})) == tools::OfficeExcel97);
    CHECK(detect(compound({"WordDocument"})) == tools::OfficeWord97);
    CHECK(detect(compound({"WordDocument", "Workbook"})) == tools::OfficeExcel97);
    CHECK(detect(compound({"Book", "PowerPoint Document"})) == tools::OfficeUnknown);
    // Stream names are looked for in the first 16 MiB only.
    const size_t limit = 0x1000000;
    CHECK(detect(compound({"Workbook"}, limit + 64, limit - 1)) == tools::OfficeExcel97);
    CHECK(detect(compound({"Workbook"}, limit + 64, limit)) == tools::OfficeUnknown);
    // A name that would run past the end is not there.
    auto cut = compound({"Workbook"}, 1024 + 14, 1024);
    CHECK(detect(cut) == tools::OfficeUnknown);
    std::vector<uint8_t> zeros(16, 0);
    CHECK(detect(zeros) == tools::OfficeUnknown);
    auto short15 = compound({}, 15);
    CHECK(detect(short15) == tools::OfficeUnknown);
    CHECK(tools::detectOfficeType(nullptr, 100) == tools::OfficeUnknown);
}

TEST_CASE("Extensions by type code", "[tools][office]") {
    const char* expected[] = {"", ".xls", ".xlsx", ".doc", ".docx", "", ""};
    for (int code = 0; code < 7; ++code) CHECK(std::string(tools::officeExtension(code).c_str()) == expected[code]);
    CHECK(std::string(tools::officeExtension(256 + 3).c_str()) == ".doc");
}

TEST_CASE("Text or binary by the first 256 bytes", "[tools][office]") {
    struct Case {
        std::string data;
        bool binary, lineBreaks;
    } cases[] = {
        {std::string(300, 'a'), true, false},
        {"a\tb\r\n", false, true},
        {"ab\1\1\1\1cd", true, false},
        {"ab\1\1\1cd", false, false},
        {"", false, false},
        {std::string("line\n\0rest", 10), true, true},
        {std::string(255, 'a'), false, false},
        {std::string(256, 'a') + "\n" + std::string(100, 'b'), true, false},
        {"\n" + std::string(300, 'a'), false, true},
        {"Привет, мир\n", false, true},
    };
    for (const Case& c : cases) {
        INFO(c.data.size() << " bytes");
        tools::ContentKind k = tools::classifyContent(c.data.data(), c.data.size());
        CHECK(k.binary == c.binary);
        CHECK(k.hasLineBreaks == c.lineBreaks);
    }
}

TEST_CASE("Printing with a default application that cannot print explains why", "[tools][office]") {
    TraceSandbox s;
    adt::MemoryBuffer content;
    content.Assign("%PDF", 4);
    CHECK(tools::openWithDefaultApplication("счёт", ".pdf", content, 12, -1, -1.0, "print", false));
    REQUIRE(core::deferredErrorCount() == 1);
    CHECK(std::string(core::deferredErrorAt(0).message.c_str()) == "Не удалось выполнить действие \"Печать\"");
    CHECK(std::string(core::deferredErrorAt(0).details.c_str()) ==
          "Приложение по умолчанию не поддерживает системные вызовы печати.\nПопробуйте выбрать другое "
          "приложение по умолчанию для просмотра файлов с расширением \".pdf\" в настройках Windows.");
    CHECK(sandbox::exists(s.cache() + "/12/ro/счёт.pdf"));
    core::clearDeferredErrors();
    CHECK(tools::openWithDefaultApplication("notes", ".txt", content, -1, -1, -1.0, "print", false));
    REQUIRE(core::deferredErrorCount() == 1);
    CHECK(std::string(core::deferredErrorAt(0).details.c_str()) ==
          "Приложение по умолчанию не поддерживает системные вызовы печати.");
}

TEST_CASE("Opening, mailing and failing through the cache", "[tools][office]") {
    TraceSandbox s;
    adt::MemoryBuffer content;
    content.Assign("PK", 2);
    CHECK(tools::openWithDefaultApplication("book", ".xlsx", content, 7, 8, 45123.5, "", false));
    CHECK(core::deferredErrorCount() == 0);
    const std::string path = s.cache() + "/7/8/45123.5/ro/book.xlsx";
    CHECK(s.opened() == path);

    CHECK(tools::openWithDefaultApplication("mail me", ".docx", content, -1, -1, -1.0, "mailto", false));
    REQUIRE(sandbox::waitForFile(s.dir / "mailed"));
    CHECK(sandbox::readRecord(s.dir / "mailed") ==
          std::vector<std::string>{"--attach", s.cache() + "/ro/mail me.docx"});

    CHECK(tools::openWithDefaultApplication("x", ".txt", content, -1, -1, -1.0, "edit", false));
    REQUIRE(core::deferredErrorCount() == 1);
    CHECK(std::string(core::deferredErrorAt(0).message.c_str()).find("с действием edit возникла ошибка - 31") !=
          std::string::npos);
    CHECK(core::deferredErrorAt(0).details.IsEmpty());
}
