// The help of -?: the usage table byte for byte, and the theme settings
// table printed from a settings table.
#include <catch2/catch.hpp>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "app/usage_text.h"
#include "sandbox_util.h"

namespace {

std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What a printer wrote into a temporary file.
template <class Print>
std::string printed(Print print) {
    std::FILE* f = std::tmpfile();
    REQUIRE(f);
    print(f);
    std::fseek(f, 0, SEEK_SET);
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
    return text;
}

}  // namespace

TEST_CASE("the usage text matches its golden byte for byte", "[usage]") {
    const std::string golden = readWholeFile(std::string(orvoTestDataDir()) + "/golden/usage.txt");
    REQUIRE(!golden.empty());
    const std::string text = printed([](std::FILE* f) { app::printUsage(f, "/opt/orvo/orvo-re"); });
    CHECK(text == golden);
    CHECK(text.find("\t--net-activity= 0 | 1 | 2\tсетевая активность\n") != std::string::npos);
    CHECK(text.rfind("Синтаксис: \norvo-re  [option1 [option2 [...]]]\nгде optionN одно из\n\t-?\t", 0) == 0);
}

TEST_CASE("the theme settings table prints sections, keys and types", "[usage]") {
    int32_t number = 0;
    adt::LongString text;
    const common::IniParam colours[] = {
        {"width", common::IniInteger, &number, nullptr, nullptr, "ширина"},
        {"flat", common::IniBoolean, &number, nullptr, nullptr, "плоский"},
        {"back", common::IniColour, nullptr, nullptr, nullptr, "фон"},
        {"font", common::IniText, nullptr, nullptr, &text, "шрифт"},
        {"raw", common::IniRawText, nullptr, nullptr, &text, "как есть"},
    };
    const common::IniSection sections[] = {
        {"main", colours, colours + 5, "Главное"},
        {"empty", colours, colours, nullptr},
    };
    const std::string out = printed([&](std::FILE* f) { app::printThemeSettings(f, sections, sections + 2); });
    CHECK(out ==
          "[main] //Главное\nwidth // int ширина\nflat // bool плоский\nback // color RRGGBB фон\n"
          "font // string шрифт\nrawкак есть\n\n[empty] //\n\n");
}
