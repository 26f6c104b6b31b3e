#include <unistd.h>

#include <catch2/catch.hpp>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "adt/adt_log.h"
#include "common/ini_file.h"

using common::IniReader;

namespace {

// One token as text: "S name", "K key|value|raw", "U" (unclosed section).
std::vector<std::string> tokens(const char* text, bool slashComments = false) {
    IniReader reader(adt::LongString(text), '=', slashComments);
    std::vector<std::string> out;
    for (;;) {
        int t = reader.Next();
        if (t == IniReader::End) break;
        if (t == IniReader::UnclosedSection) {
            out.push_back("U");
            break;
        }
        if (t == IniReader::Section) {
            out.push_back(std::string("S ") + reader.SectionName().c_str());
        } else {
            const adt::StringView raw = reader.RawValue();
            out.push_back(std::string("K ") + reader.Key().c_str() + "|" + reader.Value().c_str() + "|" +
                          std::string(raw.data() ? raw.data() : "", static_cast<size_t>(raw.Length())));
        }
    }
    return out;
}

class WarningCapture {
public:
    WarningCapture() {
        std::lock_guard<std::mutex> lock(s_lock);
        s_lines.clear();
        adt::SetLogObserver(&observe);
    }
    ~WarningCapture() { adt::SetLogObserver(nullptr); }
    std::vector<std::string> lines() const {
        std::lock_guard<std::mutex> lock(s_lock);
        return s_lines;
    }

private:
    static void observe(int level, const char* line, int length) {
        if (level != adt::LogWarning) return;
        std::string text(line, static_cast<size_t>(length));
        // Only the message: after "] WARN ", without CR LF.
        const size_t at = text.find("] WARN ");
        std::lock_guard<std::mutex> lock(s_lock);
        s_lines.push_back(text.substr(at + 7, text.size() - at - 9));
    }
    static std::mutex s_lock;
    static std::vector<std::string> s_lines;
};
std::mutex WarningCapture::s_lock;
std::vector<std::string> WarningCapture::s_lines;

}  // namespace

TEST_CASE("The tokenizer on comments, blanks and line ends", "[ini]") {
    using V = std::vector<std::string>;
    struct Case {
        const char* name;
        const char* text;
        bool slash;
        V expected;
    };
    const Case cases[] = {
        {"value with a remark", "key = value # note\n", false, {"K key|value|value # note"}},
        {"hash before hex digits is content", "colour=#ff8000\n", false, {"K colour|#ff8000|#ff8000"}},
        {"hash at the line end", "a = b #\r\nc=d", false, {"K a|b|b #", "K c|d|d"}},
        {"hash at the end of the text is content", "a = b #", false, {"K a|b #|b #"}},
        {"skipped lines", "\n   \n# a remark\n#\n  # indented remark\n\t\nx=1\n", false, {"K x|1|1"}},
        {"hash line without a blank", "#nocomment=1\n", false, {}},
        {"section names are trimmed", "[ Main ]\n[main]x\n", false, {"S Main", "S main"}},
        {"unclosed section", "[main\nx=1\n", false, {"U"}},
        {"empty section name", "[]\n", false, {"S "}},
        {"key without separator", "  lonely  \n", false, {"K lonely||"}},
        {"blank value", "key =   \n", false, {"K key||"}},
        {"first separator splits", "a=b=c\n", false, {"K a|b=c|b=c"}},
        {"separator inside the comment only", "a # x=1\n", false, {"K a||"}},
        {"CR LF and lone CR end lines", "a=1\r\nb=2\rc=3\n", false, {"K a|1|1", "K b|2|2", "K c|3|3"}},
        {"slash comments off", "url=http://x // y\n", false, {"K url|http://x // y|http://x // y"}},
        {"slash comments on", "url=http://x // y\n", true, {"K url|http:|http://x // y"}},
        {"empty text", "", false, {}},
    };
    for (const auto& c : cases) {
        INFO(c.name);
        CHECK(tokens(c.text, c.slash) == c.expected);
    }
    // Line numbers count line feeds.
    IniReader reader(adt::LongString("\n\n[s]\r\n\nk=v\n"));
    CHECK(reader.Next() == IniReader::Section);
    CHECK(reader.LineNumber() == 3);
    CHECK(reader.Next() == IniReader::KeyValue);
    CHECK(reader.LineNumber() == 5);
    CHECK(reader.Next() == IniReader::End);
}

TEST_CASE("Applying a text to a typed table", "[ini]") {
    int32_t width = 5, flag = 7, flag2 = 7, flag3 = 7, flag4 = 7, untouched = 99;
    uint32_t colour = 1, colour2 = 2;
    adt::LongString title("old"), raw("old raw");
    const common::IniParam mainParams[] = {
        {"Width", common::IniInteger, &width, nullptr, nullptr, nullptr},
        {"flag", common::IniBoolean, &flag, nullptr, nullptr, nullptr},
        {"flag2", common::IniBoolean, &flag2, nullptr, nullptr, nullptr},
        {"flag3", common::IniBoolean, &flag3, nullptr, nullptr, nullptr},
        {"flag4", common::IniBoolean, &flag4, nullptr, nullptr, nullptr},
        {"colour", common::IniColour, nullptr, &colour, nullptr, nullptr},
        {"colour2", common::IniColour, nullptr, &colour2, nullptr, nullptr},
        {"title", common::IniText, nullptr, nullptr, &title, nullptr},
        {"raw", common::IniRawText, nullptr, nullptr, &raw, nullptr},
        {"accepted", common::IniInteger, nullptr, nullptr, nullptr, nullptr},
        {"odd", 9, &untouched, nullptr, nullptr, nullptr},
    };
    int32_t other = 0;
    const common::IniParam otherParams[] = {{"value", common::IniInteger, &other, nullptr, nullptr, nullptr}};
    const common::IniSection sections[] = {
        {"main", mainParams, mainParams + sizeof mainParams / sizeof mainParams[0], nullptr},
        {"other", otherParams, otherParams + 1, nullptr},
    };
    const char* text =
        "early = 1\n"
        "[ MAIN ]\n"
        "width = -42 # remark\n"
        "flag = TRUE\n"
        "flag2 = 2\n"
        "flag3 = -1\n"
        "flag4 = yes\n"
        "colour = #ff8000\n"
        "colour2 =   ABCDEF\n"
        "title = New title # remark\n"
        "raw = kept # with remark\n"
        "accepted = 12\n"
        "odd = 3\n"
        "unknown = 1\n"
        "[nowhere]\n"
        "value = 5\n"
        "[Other]\n"
        "value = 6\n";
    WarningCapture warnings;
    CHECK(common::applyIniFile(adt::LongString(text), sections, sections + 2) == -3);
    CHECK(width == -42);
    CHECK(flag == 1);
    CHECK(flag2 == 2);
    CHECK(flag3 == 7);
    CHECK(flag4 == 7);
    CHECK(colour == 0xFF800000u);
    CHECK(colour2 == 0xABCDEF00u);
    CHECK(std::string(title.c_str()) == "New title");
    CHECK(std::string(raw.c_str()) == "kept # with remark");
    CHECK(untouched == 99);
    CHECK(other == 6);
    const std::vector<std::string> expected = {"int param early not found", "int param unknown not found",
                                               "int section nowhere not found", "int param value not found"};
    CHECK(warnings.lines() == expected);
}

TEST_CASE("Values that keep the target unchanged", "[ini]") {
    struct Case {
        const char* value;
        int32_t number;   // of an integer key starting at 5
        int32_t boolean;  // of a boolean key starting at 5
    };
    const Case cases[] = {
        {"", 5, 5},
        {"default", 5, 5},
        {"DeFaUlT", 5, 5},
        {"abc", 5, 5},
        {"12abc", 12, 12},
        {"+7", 7, 5},
        {"false", 5, 0},
        {"FALSE", 5, 0},
        {" 8 ", 8, 8},
        {"0", 0, 0},
        {"99999999999", 2147483647, 2147483647},
        {"-99999999999", -2147483647 - 1, 5},
    };
    for (const auto& c : cases) {
        INFO("value '" << c.value << "'");
        int32_t number = 5, boolean = 5;
        const common::IniParam params[] = {
            {"n", common::IniInteger, &number, nullptr, nullptr, nullptr},
            {"b", common::IniBoolean, &boolean, nullptr, nullptr, nullptr},
        };
        const common::IniSection section = {"s", params, params + 2, nullptr};
        const std::string text = std::string("[s]\nn=") + c.value + "\nb=" + c.value + "\n";
        IniReader reader(adt::LongString(text.c_str()));
        CHECK(reader.Apply(&section, &section + 1) == -3);
        CHECK(number == c.number);
        CHECK(boolean == c.boolean);
    }
}

TEST_CASE("An unclosed section header stops applying", "[ini]") {
    int32_t before = 0, after = 0;
    const common::IniParam params[] = {
        {"before", common::IniInteger, &before, nullptr, nullptr, nullptr},
        {"after", common::IniInteger, &after, nullptr, nullptr, nullptr},
    };
    const common::IniSection section = {"s", params, params + 2, nullptr};
    IniReader reader(adt::LongString("[s]\nbefore=1\n[broken\nafter=2\n"));
    CHECK(reader.Apply(&section, &section + 1) == -2);
    CHECK(before == 1);
    CHECK(after == 0);
}

TEST_CASE("Colours", "[ini]") {
    struct Case {
        const char* text;
        uint32_t colour;
    };
    for (const Case& c :
         {Case{"#ff8000", 0xFF800000u}, Case{"  #010203", 0x01020300u}, Case{"0A0B0C", 0x0A0B0C00u},
          Case{"##ff", 0u}, Case{"xyz", 0u}, Case{"ffffffffff", 0xFFFFFF00u}}) {
        INFO(c.text);
        CHECK(common::parseColor(c.text) == c.colour);
    }
    CHECK_THROWS_WITH(common::parseColor(nullptr), Catch::StartsWith("ASSERT: value"));
}

TEST_CASE("Reading a file into the tokenizer", "[ini]") {
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/adt-ini-XXXXXX";
    const int fd = ::mkstemp(path.data());
    REQUIRE(fd >= 0);
    const char text[] = "[fonts]\nsize = 12\n";
    REQUIRE(::write(fd, text, sizeof text - 1) == static_cast<ssize_t>(sizeof text - 1));
    ::close(fd);

    common::IniFile file;
    CHECK(file.LoadFile(path.c_str()));
    CHECK(file.Next() == IniReader::Section);
    CHECK(std::string(file.SectionName().c_str()) == "fonts");
    CHECK(file.Next() == IniReader::KeyValue);
    CHECK(std::string(file.Value().c_str()) == "12");
    CHECK(file.Next() == IniReader::End);
    CHECK_THROWS_WITH(file.LoadFile(path.c_str()), Catch::Contains("_content.IsEmpty()"));
    ::unlink(path.c_str());

    adt::IniTextReader missing;
    CHECK_FALSE(missing.LoadFile(path.c_str()));
    CHECK(missing.Next() == IniReader::End);
}
