// The client update description of the login answer.
#include <catch2/catch.hpp>

#include "core/client_update_info.h"
#include "test_metadata_util.h"
#include "test_helpers.h"

using metatest::Bytes;

namespace {

core::ClientUpdateInfo readBlock(Bytes& block) {
    core::ClientUpdateInfo info;
    const adt::MemoryBuffer& b = block.buffer();
    info.read(b.Data(), b.Size());
    return info;
}

}  // namespace

TEST_CASE("The update block: version, package, note, versions and build", "[client_update_info]") {
    Bytes versions;
    // Items before the first inner item 1 have no entry to fill.
    versions.i32(2, 99).text(12, "orphan").i32(11, 98);
    versions.i32(1, 5).i32(2, 2).i32(3, 1).i32(11, 3100).text(12, "бета").i32(5, 77);
    versions.i32(1, 5).i32(3, 4);
    Bytes build;
    build.raw(1, {'o', 'r', 'v', 'o', '-', 'r', 'e'}).raw(2, {'l', 'i', 'n', 'u', 'x'}).raw(3, {'x', '6', '4'});
    build.raw(4, {'r', 'c', '1'}).i32(5, 3200).i32(9, 1);
    Bytes block;
    block.i32(1, 5).i32(2, 2).i32(3, 7).i32(4, 123456).raw(5, {0x01, 0xFF, 0x00, 'p'});
    block.nested(7, versions).text(9, "Новая версия").raw(8, {1, 2, 3}).nested(10, build);
    core::ClientUpdateInfo info = readBlock(block);
    CHECK(info.parsed);
    CHECK(info.present);
    CHECK(info.version.major == 5);
    CHECK(info.version.minor == 2);
    CHECK(info.version.release == 7);
    CHECK(info.version.build == 3200);
    CHECK(info.packageSize == 123456);
    CHECK(info.packageId.Length() == 4);
    CHECK(str(info.packageId) == std::string("\x01\xFF\x00p", 4));
    CHECK(str(info.note) == "Новая версия");
    REQUIRE(info.versions.count() == 2);
    CHECK(info.versions[0].major == 5);
    CHECK(info.versions[0].minor == 2);
    CHECK(info.versions[0].release == 1);
    CHECK(info.versions[0].build == 3100);
    CHECK(str(info.versions[0].text) == "бета");
    CHECK(info.versions[1].release == 4);
    CHECK(info.versions[1].build == 0);
    CHECK(str(info.product) == "orvo-re");
    CHECK(str(info.platform) == "linux");
    CHECK(str(info.architecture) == "x64");
    CHECK(str(info.buildLabel) == "rc1");
    CHECK(str(info.buildText) == "rc1");
    CHECK(info.buildNumber == 3200);
}

TEST_CASE("The update block is present only with a version or a version list", "[client_update_info]") {
    Bytes none;
    none.i32(2, 1).i32(4, 10).text(9, "note");
    core::ClientUpdateInfo info = readBlock(none);
    CHECK(info.parsed);
    CHECK_FALSE(info.present);
    CHECK(info.packageSize == 10);

    Bytes list;
    Bytes empty;
    list.nested(7, empty);
    CHECK(readBlock(list).present);

    // Item 6 ends the block: what follows is not read, damaged or not.
    Bytes ended;
    ended.i32(2, 3).empty(6).i32(1, 5).raw(4, {1});
    info = readBlock(ended);
    CHECK_FALSE(info.present);
    CHECK(info.version.minor == 3);
    CHECK(info.version.major == 0);

    info.reset();
    CHECK_FALSE(info.parsed);
    CHECK(info.version.minor == 0);
}

TEST_CASE("A damaged update block raises the reader's error and keeps nothing", "[client_update_info]") {
    struct Damaged {
        std::vector<uint8_t> bytes;
        const char* error;
    };
    const Damaged cases[] = {
        {{1, 2, 5, 0}, "Invalid tag size(1) [need:4, but:2]"},
        {{1, 4, 5, 0, 0, 0, 4, 3, 1, 2, 3}, "Invalid tag size(4) [need:4, but:3]"},
        {{7, 6, 1, 4, 5, 0, 0}, "Tag stream unexpected eof"},
        {{7, 3, 1, 1, 5}, "Invalid tag size(1) [need:4, but:1]"},
        {{10, 3, 5, 1, 0}, "Invalid tag size(5) [need:4, but:1]"},
        {{255, 9, 0xFF, 0xFF, 0xFF, 0x7F}, "Tag stream unexpected eof"},
    };
    for (const Damaged& d : cases) {
        core::ClientUpdateInfo info;
        CHECK_THROWS_WITH(info.read(d.bytes.data(), uint32_t(d.bytes.size())), d.error);
        CHECK(info.parsed);
        CHECK_FALSE(info.present);
        CHECK(info.version.major == 0);
    }
}
