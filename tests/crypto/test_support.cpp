#include <catch2/catch.hpp>

#include <algorithm>
#include <cstring>
#include <ctime>

#include "adt/adt_exception.h"
#include "adt/adt_memory.h"
#include "putty/support.h"
#include "test_support_helpers.h"

using namespace crypto;
using namespace crypto_test;

TEST_CASE("crypto allocation failures raise the out-of-memory exception", "[crypto][support]") {
    REQUIRE_THROWS_WITH(safe_alloc(0x10000, 0x10000, 0), "eddsa: out of memory");
    REQUIRE_THROWS_WITH(safe_alloc(1, 0xFFFFFFF0u, 0x10), "eddsa: out of memory");
    REQUIRE_THROWS_AS(crypto_alloc_failed(), adt::Exception);

    void* p = safe_alloc(0, 8, 0);  // at least one byte
    REQUIRE(p != nullptr);
    safe_free(p);
}

TEST_CASE("grow_array growth steps", "[crypto][support]") {
    SECTION("4-byte elements from capacity 0 get 256/4 slots") {
        uint32_t* a = nullptr;
        size_t cap = 0;
        grow_array_to(a, cap, 0, 1);
        CHECK(cap == 64);
        safe_free(a);
    }
    SECTION("a full byte array grows by a sixteenth") {
        size_t cap = 0;
        unsigned char* a = nullptr;
        grow_array_to(a, cap, 0, 8192);
        // The first call asked for 8192 and got exactly 8192 (oldlen+extralen-c).
        REQUIRE(cap == 8192);
        std::memset(a, 0x5A, cap);
        grow_array_to(a, cap, 8192, 1);
        CHECK(cap == 8704);
        CHECK(a[8191] == 0x5A);
        safe_free(a);
    }
    SECTION("room left means no change") {
        unsigned char* a = nullptr;
        size_t cap = 0;
        grow_array_to(a, cap, 0, 10);
        unsigned char* before = a;
        size_t cap_before = cap;
        grow_array_to(a, cap, 100, 155);  // 256 > 255
        CHECK(a == before);
        CHECK(cap == cap_before);
        safe_free(a);
    }
    SECTION("sensitive growth moves the data") {
        unsigned char* a = nullptr;
        size_t cap = 0;
        grow_array_to(a, cap, 0, 16, true);
        std::memset(a, 0xC3, cap);
        size_t old_cap = cap;
        grow_array_to(a, cap, cap, 1, true);
        CHECK(cap > old_cap);
        CHECK(a[0] == 0xC3);
        CHECK(a[old_cap - 1] == 0xC3);
        safe_free(a);
    }
    SECTION("argument checks") {
        unsigned char* a = nullptr;
        size_t cap = 0;
        REQUIRE_THROWS_WITH(grow_array_to(a, cap, 0xFFFFFFFFu, 1),
                            Catch::Contains("extralen <= maxsize - oldlen"));
        size_t big = 0x40000000;
        uint64_t* w = nullptr;
        REQUIRE_THROWS_WITH(grow_array_to(w, big, 0, 1), Catch::Contains("oldsize <= maxsize"));
        REQUIRE_THROWS_WITH(grow_array_to(w, cap, 0x40000000, 0), Catch::Contains("oldlen <= maxsize"));
    }
    SECTION("a non-sensitive array above 2 GiB is refused") {
        unsigned char* a = nullptr;
        size_t cap = 0;
        REQUIRE_THROWS_WITH(grow_array_to(a, cap, 0, 0x80000000u), "eddsa: out of memory");
    }
}

TEST_CASE("mem_equal_ct", "[crypto][support]") {
    bytes a = pseudo_random_bytes(20, 1);
    bytes b = a;
    CHECK(mem_equal_ct(a.data(), b.data(), 20) == 1);
    b[19] ^= 0x80;
    CHECK(mem_equal_ct(a.data(), b.data(), 20) == 0);
    b = a;
    b[0] ^= 1;
    CHECK(mem_equal_ct(a.data(), b.data(), 20) == 0);
    CHECK(mem_equal_ct(a.data(), b.data(), 0) == 1);
}

TEST_CASE("secure_clear zeroes the bytes", "[crypto][support]") {
    unsigned char buf[33];
    std::memset(buf, 0xFF, sizeof(buf));
    secure_clear(buf + 1, 31);
    CHECK(buf[0] == 0xFF);
    CHECK(buf[32] == 0xFF);
    for (int i = 1; i < 32; ++i) CHECK(buf[i] == 0);
}

TEST_CASE("spans", "[crypto][support]") {
    byte_span e = empty_span();
    CHECK(e.len == 0);
    CHECK(e.ptr != nullptr);
    CHECK(span_equals_text(span_from_text("abc"), "abc"));
    CHECK_FALSE(span_equals_text(make_span("abcd", 3), "abcd"));
    CHECK(span_equals_span(make_span("xyz", 2), make_span("xyq", 2)));
    CHECK_FALSE(span_equals_span(make_span("xyz", 3), make_span("xyq", 3)));
    CHECK(span_equals_span(empty_span(), make_span(nullptr, 0)));
}

TEST_CASE("strbuf growth, formatting and release", "[crypto][support]") {
    SECTION("510 bytes fit the first 512; the 511th grows it") {
        strbuf* sb = strbuf_new();
        CHECK(sb->size == 512);
        CHECK(sb->len == 0);
        CHECK(sb->s[0] == '\0');
        bytes data = pseudo_random_bytes(511, 2);
        put_data(&sb->sink, data.data(), 510);
        CHECK(sb->size == 512);
        put_byte(&sb->sink, data[510]);
        CHECK(sb->size > 512);
        CHECK(sb->len == 511);
        CHECK(sb->s[511] == '\0');
        CHECK(std::memcmp(sb->u, data.data(), 511) == 0);
        strbuf_free(sb);
    }
    SECTION("formatted appends, short and long") {
        strbuf* sb = strbuf_new(true);
        put_formatted(&sb->sink, "%s-%d", "ab", 42);
        CHECK(std::string(sb->s) == "ab-42");
        std::string big(3000, 'q');
        put_formatted(&sb->sink, "[%s]", big.c_str());
        CHECK(sb->len == 5 + 3002);
        CHECK(std::string(sb->s, sb->len) == "ab-42[" + big + "]");
        strbuf_free(sb);
    }
    SECTION("truncate") {
        strbuf* sb = strbuf_new();
        put_data(&sb->sink, "hello", 5);
        strbuf_truncate(sb, 2);
        CHECK(std::string(sb->s) == "he");
        REQUIRE_THROWS_WITH(strbuf_truncate(sb, 3), Catch::Contains("new_len <= buf->len"));
        strbuf_free(sb);
    }
    SECTION("to_text hands over the text") {
        strbuf* sb = strbuf_new();
        put_formatted(&sb->sink, "%u", 7u);
        char* t = strbuf_to_text(sb);
        CHECK(std::string(t) == "7");
        safe_free(t);
    }
}

TEST_CASE("wire writers", "[crypto][support]") {
    vector_sink vs;
    put_byte(&vs.sink, 0x1FF);
    put_uint32(&vs.sink, 0x01020304);
    put_uint64(&vs.sink, 0x0A0B0C0D0E0F1011ull);
    put_string(&vs.sink, "ab", 2);
    put_ssh_cstring(&vs.sink, "xyz");
    put_zero_padding(&vs.sink, 37);
    strbuf* sb = strbuf_new();
    put_data(&sb->sink, "Q", 1);
    put_ssh_strbuf(&vs.sink, sb);
    CHECK(to_hex(vs.data) ==
          "ff"
          "01020304"
          "0a0b0c0d0e0f1011"
          "000000026162"
          "0000000378797a" +
              std::string(74, '0') + "0000000151");
}

TEST_CASE("put_formatted on a sink without a formatted write", "[crypto][support]") {
    vector_sink vs;
    put_formatted(&vs.sink, "%s=%03d", "k", 5);
    CHECK(vs.text() == "k=005");
}

TEST_CASE("a sink that forwards to another", "[crypto][support]") {
    vector_sink real;
    byte_sink outer;
    byte_sink_init(&outer, nullptr);
    outer.target = &real.sink;
    put_uint32(&outer, 7);
    CHECK(to_hex(real.data) == "00000007");
}

TEST_CASE("put_quoted_literal", "[crypto][support]") {
    struct Case {
        bytes in;
        std::string out;
    };
    const Case cases[] = {
        {{0, 65, 255}, "\\000A\\377"},
        {text_bytes("a\"b\\c"), "a\\\"b\\\\c"},
        {{'\n', '\r', '\t', '\b', 127, 31, ' ', '~'}, "\\n\\r\\t\\b\\177\\037 ~"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        vector_sink vs;
        put_quoted_literal(&vs.sink, make_span(c.in.data(), c.in.size()));
        CHECK(vs.text() == c.out);
    }
}

TEST_CASE("byte_source readers and the sticky error", "[crypto][support]") {
    bytes data = from_hex("7f 01020304 0000000568656c6c6f 0000000a 6162");
    byte_source src;
    byte_source_init(&src, data.data(), data.size());
    CHECK(get_byte(&src) == 0x7f);
    CHECK(get_uint32(&src) == 0x01020304);
    byte_span s = get_string(&src);
    CHECK(span_equals_text(s, "hello"));
    CHECK(get_err(&src) == SE_NONE);
    // Length 10 but only 2 bytes follow.
    byte_span bad = get_string(&src);
    CHECK(bad.len == 0);
    CHECK(get_err(&src) == SE_OUT_OF_DATA);
    size_t pos = src.pos;
    CHECK(get_byte(&src) == 0);
    CHECK(get_uint32(&src) == 0);
    CHECK(get_data(&src, 0).len == 0);
    CHECK(src.pos == pos);

    byte_source short_src;
    byte_source_init(&short_src, data.data(), 3);
    CHECK(get_string(&short_src).len == 0);
    CHECK(get_err(&short_src) == SE_OUT_OF_DATA);
    CHECK(get_byte(&short_src) == 0);

    byte_source u64;
    bytes eight = from_hex("0102030405060708");
    byte_source_init(&u64, eight.data(), eight.size());
    CHECK(get_uint64(&u64) == 0x0102030405060708ull);
    CHECK(get_avail(&u64) == 0);
    CHECK(get_data(&u64, 1).len == 0);
    CHECK(get_err(&u64) == SE_OUT_OF_DATA);
}

TEST_CASE("base64 groups", "[crypto][support]") {
    struct Dec {
        const char* in;
        int n;
        const char* hex;
    };
    const Dec cases[] = {
        {"TWFu", 3, "4d616e"}, {"TWE=", 2, "4d61"},   {"TQ==", 1, "4d"}, {"+/+/", 3, "fbffbf"},
        {"T=E=", 0, ""},       {"TW=u", 0, ""},       {"=QQQ", 0, ""},   {"TW*u", 0, ""},
        {"TQ=A", 0, ""},       {"////", 3, "ffffff"},
    };
    for (const auto& c : cases) {
        unsigned char out[3];
        INFO(c.in);
        REQUIRE(base64_decode_group(c.in, out) == c.n);
        CHECK(to_hex(out, size_t(c.n)) == c.hex);
    }
    for (int n = 1; n <= 3; ++n) {
        bytes in = pseudo_random_bytes(3, uint32_t(n));
        char enc[4];
        base64_encode_group(in.data(), n, enc);
        CHECK(std::count(enc, enc + 4, '=') == 3 - n);
        unsigned char back[3];
        REQUIRE(base64_decode_group(enc, back) == n);
        CHECK(std::memcmp(back, in.data(), size_t(n)) == 0);
    }
    char enc[4];
    const unsigned char man[3] = {'M', 'a', 'n'};
    base64_encode_group(man, 3, enc);
    CHECK(std::string(enc, 4) == "TWFu");
}

TEST_CASE("heap texts", "[crypto][support]") {
    char* a = heap_printf("%d:%s", 12, "x");
    CHECK(std::string(a) == "12:x");
    std::string big(2000, 'z');
    char* b = heap_printf("%s!", big.c_str());
    CHECK(std::string(b) == big + "!");
    char* c = heap_concat("ab", "", "cd", "e", static_cast<const char*>(nullptr));
    CHECK(std::string(c) == "abcde");
    char* d = heap_concat("", static_cast<const char*>(nullptr));
    CHECK(std::string(d).empty());
    safe_free(a);
    safe_free(b);
    safe_free(c);
    safe_free(d);
}

TEST_CASE("wallclock_ms counts from 1601", "[crypto][support]") {
    const uint64_t seconds_1601_to_1970 = 11644473600ull;
    uint64_t before = (uint64_t(std::time(nullptr)) + seconds_1601_to_1970) * 1000;
    uint64_t ms = wallclock_ms();
    uint64_t after = (uint64_t(std::time(nullptr)) + 1 + seconds_1601_to_1970) * 1000;
    CHECK(ms >= before);
    CHECK(ms <= after);
}
