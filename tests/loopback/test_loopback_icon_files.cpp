// The demo's look kept as files: the icon folder read by id, the fixture's
// "file" and "icons" byte specs (an icon collection node's content, byte
// for byte) with their refusals, and the demo fixture's own theme node and
// collection.
#include <sys/stat.h>

#include <catch2/catch.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "loopback/loopback_icon_files.h"
#include "loopback/loopback_metadata.h"
#include "sandbox_util.h"
#include "test_paths.h"

namespace {

// A folder with the given files (name, bytes); "icons/" names make the
// subfolder.
struct LookFolder {
    sandbox::TempDir dir;
    explicit LookFolder(const std::vector<std::pair<std::string, std::string>>& files) {
        ::mkdir((dir.path() + "/icons").c_str(), 0700);
        for (const auto& [name, bytes] : files)
            std::ofstream(dir.path() + "/" + name, std::ios::binary) << bytes;
    }
    std::string path() const { return dir.path(); }
};

// {tag, size, data} for short items.
std::vector<uint8_t> shortItem(uint8_t tag, const std::string& data) {
    std::vector<uint8_t> out{tag, uint8_t(data.size())};
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::string asText(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

std::string refusalOf(const std::string& fixture, const std::string& folder) {
    try {
        loopback::parseMetadataFixture(fixture, "f", folder);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST_CASE("The icon folder is read by id, other names are left alone", "[loopback][icons]") {
    LookFolder folder({{"icons/7.ico", "ICO7"},
                       {"icons/7.svg", "<svg/>"},
                       {"icons/12.svg", "<svg id='12'/>"},
                       {"icons/notes.txt", "x"},
                       {"icons/x7.ico", "x"},
                       {"icons/0.ico", "zero"}});
    const auto icons = loopback::readIconFolder(folder.path() + "/icons");
    REQUIRE(icons.size() == 2);
    CHECK(icons.at(7).ico == "ICO7");
    CHECK(icons.at(7).svg == "<svg/>");
    CHECK(icons.at(12).ico.empty());
    CHECK(icons.at(12).svg == "<svg id='12'/>");
    CHECK_THROWS_WITH(loopback::readIconFolder(folder.path() + "/none"), Catch::Contains("/none"));
}

TEST_CASE("A fixture's file and icon-collection contents, byte for byte", "[loopback][icons][fixture]") {
    LookFolder folder(
        {{"look.ini", "[tree]\ncolor = FCFDFF\n"}, {"icons/7.ico", "AB"}, {"icons/300.ico", "C"}});
    const loopback::MetadataFixture f = loopback::parseMetadataFixture(
        "node 12 0 - look\n  content bin file look.ini\nnode 58 58 12 icons\n  content bin icons 7 300\n",
        "f", folder.path());
    CHECK(asText(f.nodes.at(12).contents.at("bin")) == "[tree]\ncolor = FCFDFF\n");
    // One record: its name, then the icon list with each icon begun, its
    // id, its ICO file and its commit.
    std::vector<uint8_t> list;
    for (const auto& [id, ico] : std::vector<std::pair<std::string, std::string>>{
             {std::string("\x07\x00\x00\x00", 4), "AB"}, {std::string("\x2c\x01\x00\x00", 4), "C"}}) {
        for (const std::vector<uint8_t>& item :
             {shortItem(2, ""), shortItem(8, id), shortItem(7, ico), shortItem(5, "")})
            list.insert(list.end(), item.begin(), item.end());
    }
    std::vector<uint8_t> record = shortItem(3, "icons 7 300");
    const std::vector<uint8_t> listItem = shortItem(4, asText(list));
    record.insert(record.end(), listItem.begin(), listItem.end());
    CHECK(f.nodes.at(58).contents.at("bin") == shortItem(8, asText(record)));

    struct Refusal {
        const char* fixture;
        bool withFolder;
        const char* reason;
    };
    const Refusal refusals[] = {
        {"node 1 0 - x\n  content bin file look.ini\n", false, "f:2: files need the fixture's folder"},
        {"node 1 0 - x\n  content bin file missing.ini\n", true, "f:2: cannot read missing.ini"},
        {"node 1 0 - x\n  content bin file ../look.ini\n", true, "is not a file beside the fixture"},
        {"node 1 0 - x\n  content bin file /etc/hostname\n", true, "is not a file beside the fixture"},
        {"node 1 0 - x\n  content bin icons 8\n", true, "f:2: cannot read icons/8.ico"},
        {"node 1 0 - x\n  content bin icons 07\n", true, "f:2: bad icon id \"07\""},
        {"node 1 0 - x\n  content bin icons x\n", true, "f:2: bad icon id \"x\""},
    };
    for (const Refusal& r : refusals) {
        CAPTURE(r.fixture);
        CHECK_THAT(refusalOf(r.fixture, r.withFolder ? folder.path() : ""), Catch::Contains(r.reason));
    }
}

TEST_CASE("The demo fixture's look: the theme in node 12, its collection child with both tree icons",
          "[loopback][icons][fixture][demo]") {
    const std::string demo = std::string(ORVO_SOURCE_DIR) + "/tools/loopback/demo";
    const loopback::MetadataFixture f = loopback::loadMetadataFixture(demo + "/metadata.fixture");
    std::ifstream theme(demo + "/theme.ini", std::ios::binary);
    const std::string themeText((std::istreambuf_iterator<char>(theme)), std::istreambuf_iterator<char>());
    REQUIRE_FALSE(themeText.empty());
    CHECK(asText(f.nodes.at(12).contents.at("bin")) == themeText);
    const auto collectionChild =
        std::find_if(f.children.at(12).begin(), f.children.at(12).end(),
                     [&](const loopback::FixtureChild& c) { return f.nodes.at(c.id).type == 58; });
    REQUIRE(collectionChild != f.children.at(12).end());
    // The nodes that show the collection's icons.
    CHECK(f.nodes.at(13).name == "Клиенты");
    CHECK(f.nodes.at(13).image == 9101);
    CHECK(f.nodes.at(2).image == 9102);
    const auto files = loopback::readIconFolder(demo + "/icons");
    const std::vector<uint8_t> expected = loopback::iconCollectionContent(
        "icons 9101 9102", {{9101, files.at(9101).ico}, {9102, files.at(9102).ico}});
    CHECK(f.nodes.at(collectionChild->id).contents.at("bin") == expected);
    // The grid's sort marks answer the icons request.
    CHECK_FALSE(files.at(0x836).svg.empty());
    CHECK_FALSE(files.at(0x837).svg.empty());
}
