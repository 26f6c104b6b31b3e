#include <catch2/catch.hpp>

#include <cstring>
#include <string>
#include <vector>

#include "adt/adt_hash.h"
#include "test_containers_assert.h"

namespace {

std::vector<unsigned char> Pattern1000() {
    std::vector<unsigned char> v(1000);
    for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<unsigned char>(i * 31 + 7);
    return v;
}

std::vector<unsigned char> Pattern100k() {
    std::vector<unsigned char> v(100000);
    for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<unsigned char>(i * i + i / 7);
    return v;
}

}  // namespace

// Expected digests are xxhsum's own output ("xxhsum -H1 file", xxHash 0.8.1)
// for files holding the same bytes; the two patterns were written with
//   bytes((i*31+7) & 0xff for i in range(1000))
//   bytes((i*i + i//7) & 0xff for i in range(100000))
TEST_CASE("XXHash gives XXH64 with seed 0 as xxhsum does", "[hash][xxhash]") {
    std::vector<unsigned char> p1 = Pattern1000();
    std::vector<unsigned char> p2 = Pattern100k();
    const char* fox = "The quick brown fox jumps over the lazy dog";
    struct Case {
        const void* data;
        size_t length;
        uint64_t digest;
    } cases[] = {
        {"", 0, 0xef46db3751d8e999ull},
        {"a", 1, 0xd24ec4f1a98c6e5bull},
        {"abc", 3, 0x44bc2cf5ad770999ull},
        {fox, std::strlen(fox), 0x0b242d361fda71bcull},
        {p1.data(), p1.size(), 0x99594f4828043d35ull},
        {p2.data(), p2.size(), 0xbfc1727a9edff523ull},
    };
    for (const auto& c : cases) {
        CAPTURE(c.length);
        CHECK(adt::XXHash::Hash(c.data, c.length) == c.digest);

        // Streaming in uneven pieces gives the same digest.
        for (size_t piece : {size_t(1), size_t(7), size_t(32), size_t(1000)}) {
            adt::XXHash h;
            auto bytes = static_cast<const unsigned char*>(c.data);
            for (size_t at = 0; at < c.length; at += piece) h.update(bytes + at, std::min(piece, c.length - at));
            CHECK(h.digest() == c.digest);
        }
    }
}

TEST_CASE("XXHash reset starts over; empty updates change nothing", "[hash][xxhash]") {
    adt::XXHash h;
    h.update("abc", 3);
    h.reset();
    h.update(nullptr, 0);
    CHECK(h.digest() == 0xef46db3751d8e999ull);
    h.update("a", 1);
    CHECK(h.digest() == 0xd24ec4f1a98c6e5bull);
    // The digest does not end the stream.
    h.update("bc", 2);
    CHECK(h.digest() == 0x44bc2cf5ad770999ull);
    REQUIRE_ASSERTION(h.update(nullptr, 3), "bytes != nullptr");
}
