// The help of "-? theme.ini" printed from the theme settings table.
#include <catch2/catch.hpp>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "app/usage_text.h"
#include "gui/theme_settings.h"
#include "sandbox_util.h"

namespace {

std::string readThemeHelpGolden(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string printedThemeHelp() {
    std::FILE* f = std::tmpfile();
    REQUIRE(f);
    app::printThemeSettings(f, theme::settingsSectionsBegin(), theme::settingsSectionsEnd());
    std::fseek(f, 0, SEEK_SET);
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
    return text;
}

}  // namespace

TEST_CASE("the theme help matches its golden byte for byte", "[usage][theme]") {
    const std::string golden = readThemeHelpGolden(std::string(orvoTestDataDir()) + "/golden/theme_help.txt");
    REQUIRE(!golden.empty());
    const std::string text = printedThemeHelp();
    CHECK(text == golden);
    CHECK(text.rfind("[form] //Форма\nscale // int Масштаб формы в процентах\n", 0) == 0);
    CHECK(text.find("size // int Размер (толщина) \n") != std::string::npos);
}
