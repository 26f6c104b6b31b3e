// Archives exchanged with independent tools: Python's zipfile, Info-ZIP's
// unzip and 7-Zip (WinZip AES).
#include <catch2/catch.hpp>

#include <zlib.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "adt/adt_exception.h"
#include "common/zip.h"
#include "zip/zip_test_helpers.h"
#include "test_peers.h"

using namespace ziptest;

namespace {

std::vector<std::string> split(const std::string& line, char by) {
    std::vector<std::string> parts;
    std::stringstream in(line);
    std::string part;
    while (std::getline(in, part, by)) parts.push_back(part);
    if (!line.empty() && line.back() == by) parts.emplace_back();
    return parts;
}

std::vector<std::string> lines(const std::string& s) {
    std::vector<std::string> out;
    std::stringstream in(s);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) out.push_back(line);
    return out;
}

adt::DateTime parseTime(const std::string& s) {
    int y, mo, d, h, mi, sec;
    REQUIRE(std::sscanf(s.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &sec) == 6);
    return makeTime(y, mo, d, h, mi, sec);
}

std::string sevenZip() {
    for (const char* name : {"7zz", "7z"})
        if (haveCommand(name)) return name;
    return "";
}

std::string quoted(const std::string& s) {
    return "'" + s + "'";
}

}  // namespace

TEST_CASE("zip interop: archives written by Python read back whole", "[zip][interop]") {
    TempDir dir;
    auto made = run("python3 " + quoted(scriptPath("make_archives.py")) + " " + quoted(dir.path()) + " 2>&1");
    INFO(made.second);
    REQUIRE(made.first == 0);

    struct Expected {
        std::string name;
        Bytes data;
        std::string time;
    };
    std::map<std::string, std::vector<Expected>> archives;
    for (const std::string& line : lines(text(readFile(dir.file("manifest.txt"))))) {
        auto f = split(line, '\t');
        REQUIRE(f.size() == 4);
        auto& list = archives[f[0]];
        if (f[1] != "-") list.push_back({text(unhex(f[1])), unhex(f[2]), f[3]});
    }
    const char* expectedArchives[] = {"stored.zip",  "deflated.zip",   "utf8.zip",
                                      "cp866.zip",   "zip64.zip",      "zip64_forced.zip",
                                      "comment.zip", "descriptor.zip", "empty.zip"};
    for (const char* name : expectedArchives) CHECK(archives.count(name) == 1);

    for (const auto& [archive, expected] : archives) {
        INFO(archive);
        zip::ZipReader r(adt::LongString(dir.file(archive).c_str()), "");
        CHECK(r.IsZip64() == (archive == "zip64.zip"));
        REQUIRE(r.count() == static_cast<int>(expected.size()));
        for (size_t i = 0; i < expected.size(); ++i) {
            INFO(expected[i].name);
            const zip::ZipEntry& e = r.entries[i];
            CHECK(std::string(e.name.c_str(), e.name.Length()) == expected[i].name);
            CHECK(e.time.Value() == Approx(parseTime(expected[i].time).Value()).epsilon(1e-12));
            adt::MemoryBuffer content;
            r.getContentEntry(static_cast<int>(i), content);
            CHECK(bytesOf(content) == expected[i].data);
        }
    }
}

TEST_CASE("zip interop: archives we write pass unzip and Python's zipfile", "[zip][interop]") {
    bool utf8 = GENERATE(false, true);
    std::vector<Item> items = {
        {"readme.txt", sampleText(100)},
        {"Отчёт №5.txt", sampleText(5000), adt::CompressionLevelBest},
        {"dir/", {}, adt::CompressionLevelNone},
        {"dir/noise.bin", sampleNoise(40000), adt::CompressionLevelFastest},
        {"dir/stored.txt", sampleText(3000, 2), adt::CompressionLevelNone},
        {"empty", {}},
    };
    TempDir dir;
    std::string path = dir.file("ours.zip");
    writeFile(path, writeArchive(items, "", utf8));

    if (haveCommand("unzip")) {
        auto tested = run("unzip -tqq " + quoted(path) + " 2>&1");
        INFO(tested.second);
        CHECK(tested.first == 0);
    } else {
        ORVO_PEER_MISSING("unzip is not installed: archives not checked with it");
    }

    auto checked = run("python3 " + quoted(scriptPath("check_archive.py")) + " " + quoted(path) + " 2>&1");
    INFO(checked.second);
    REQUIRE(checked.first == 0);
    auto listed = lines(checked.second);
    REQUIRE(listed.size() == items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        INFO(items[i].name);
        auto f = split(listed[i], '\t');
        REQUIRE(f.size() == 6);
        std::string stored = utf8 ? items[i].name : ansi(items[i].name.c_str());
        CHECK(f[0] == hex(bytesOf(stored)));
        CHECK(f[1] == (utf8 ? "2048" : "0"));
        bool deflated = items[i].level != adt::CompressionLevelNone && items[i].data.size() > 128;
        CHECK(f[2] == (deflated ? "8" : "0"));
        CHECK(f[3] == "2021-01-01 12:00:00");
        CHECK(f[4] ==
              std::to_string(crc32(0, items[i].data.data(), static_cast<uInt>(items[i].data.size()))));
        CHECK(f[5] == std::to_string(items[i].data.size()));
    }
}

TEST_CASE("zip interop: a Zip64 count of ours passes Python's zipfile", "[zip][interop]") {
    TempDir dir;
    std::string path = dir.file("many.zip");
    adt::MemoryBuffer out;
    {
        zip::ZipWriter w(out, "", false);
        for (int i = 0; i < 65536; ++i)
            w.addEntry(std::to_string(i).c_str(), adt::CompressionLevelNone, 44197.5);
        w.finish();
    }
    writeFile(path, bytesOf(out));
    auto checked =
        run("python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
            "print(len(z.infolist()), z.infolist()[-1].filename)\" " +
            quoted(path) + " 2>&1");
    INFO(checked.second);
    REQUIRE(checked.first == 0);
    CHECK(checked.second == "65536 65535\n");
}

TEST_CASE("zip interop: WinZip AES-256 archives round trip with 7-Zip", "[zip][interop][aes]") {
    std::string seven = sevenZip();
    if (seven.empty()) {
        ORVO_PEER_MISSING("neither 7zz nor 7z is installed: WinZip AES archives not checked against 7-Zip");
        return;
    }
    const std::string password = "Pa55-word";
    const std::vector<Item> items = {{"stored.txt", sampleText(50), adt::CompressionLevelNone},
                                     {"text.txt", sampleText(50000), adt::CompressionLevelDefault},
                                     {"noise.bin", sampleNoise(70000), adt::CompressionLevelFastest},
                                     {"small.txt", bytesOf("tiny"), adt::CompressionLevelBest},
                                     {"empty.txt", {}, adt::CompressionLevelNone}};
    TempDir dir;

    SECTION("7-Zip reads ours") {
        std::string path = dir.file("ours.zip");
        writeFile(path, writeArchive(items, password.c_str(), true));
        auto tested = run(seven + " t -p" + password + " " + quoted(path) + " 2>&1");
        INFO(tested.second);
        REQUIRE(tested.first == 0);
        for (const Item& item : items) {
            INFO(item.name);
            auto got =
                run(seven + " e -so -p" + password + " " + quoted(path) + " " + item.name + " 2>/dev/null");
            CHECK(got.first == 0);
            CHECK(got.second == text(item.data));
        }
        auto wrong = run(seven + " t -pnot-it " + quoted(path) + " 2>&1");
        CHECK(wrong.first != 0);
    }

    SECTION("we read 7-Zip's") {
        std::string src = dir.file("src");
        REQUIRE(run("mkdir " + quoted(src)).first == 0);
        for (const Item& item : items) writeFile(src + "/" + item.name, item.data);
        struct Mode {
            const char* archive;
            const char* options;
            bool deflated;
        };
        const Mode modes[] = {{"stored.zip", "-mx=0", false}, {"deflated.zip", "-mm=Deflate -mx=5", true}};
        for (const Mode& m : modes) {
            INFO(m.archive);
            std::string path = dir.file(m.archive);
            auto made = run("cd " + quoted(src) + " && " + seven + " a -tzip -mem=AES256 " + m.options +
                            " -p" + password + " " + quoted(path) +
                            " stored.txt text.txt noise.bin small.txt empty.txt 2>&1");
            INFO(made.second);
            REQUIRE(made.first == 0);
            Bytes archive = readFile(path);

            adt::MemoryBuffer in = bufferOf(archive);
            zip::ZipReader r(in, password.c_str());
            REQUIRE(r.count() == static_cast<int>(items.size()));
            for (const Item& item : items) {
                INFO(item.name);
                int index = r.findEntry(item.name.c_str());
                REQUIRE(index >= 0);
                if (!item.data.empty()) CHECK(r.entries[index].encrypted);
                if (m.deflated && item.name == "text.txt") CHECK(r.entries[index].compressed);
                adt::MemoryBuffer content;
                r.getContentEntry(index, content);
                CHECK(bytesOf(content) == item.data);
            }

            // The salt of the entry at the archive's start decides which
            // passwords its verifier lets through.
            REQUIRE(r.entries[0].localHeaderOffset == 0);
            std::string wrong = wrongPasswordFor(archive);
            adt::MemoryBuffer again = bufferOf(archive);
            zip::ZipReader w(again, wrong.c_str());
            adt::MemoryBuffer content;
            CHECK_THROWS_WITH(w.getContentEntry(0, content), "Zip: неверный пароль");
            adt::MemoryBuffer third = bufferOf(archive);
            zip::ZipReader none(third, "");
            CHECK_THROWS_WITH(none.getContentEntry(0, content), "Zip: неверный пароль");
        }
    }
}
