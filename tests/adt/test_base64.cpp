#include <catch2/catch.hpp>

#include <unistd.h>

#include <cmath>
#include <sstream>
#include <string>

#include "common/base64.h"
#include "common/icon_stream_values.h"
#include "test_stream_helpers.h"

using adt::LongString;
using adt::MemoryBuffer;
using namespace streamtest;

namespace {

std::string encode(const std::string& bytes) {
    MemoryBuffer in;
    in.Assign(bytes.data(), static_cast<uint32_t>(bytes.size()));
    LongString out("old");
    EncodeBase64(in, out);
    return std::string(out.c_str(), static_cast<size_t>(out.Length()));
}

std::string decode(const std::string& text) {
    MemoryBuffer out;
    out.Assign("stale", 5);
    DecodeBase64(text.data(), static_cast<int>(text.size()), out);
    return std::string(out.Chars(), out.Size());
}

}  // namespace

TEST_CASE("Base64 passes the RFC 4648 vectors both ways", "[base64]") {
    const char* vectors[][2] = {{"", ""},
                                {"f", "Zg=="},
                                {"fo", "Zm8="},
                                {"foo", "Zm9v"},
                                {"foob", "Zm9vYg=="},
                                {"fooba", "Zm9vYmE="},
                                {"foobar", "Zm9vYmFy"}};
    for (auto& v : vectors) {
        INFO(v[0]);
        CHECK(encode(v[0]) == v[1]);
        CHECK(decode(v[1]) == v[0]);
    }
    CHECK(encode("abc") == "YWJj");
    CHECK(encode("ab") == "YWI=");
    CHECK(encode("a") == "YQ==");
    CHECK(EncodeBase64(MemoryBuffer()).IsSharedEmpty());
}

TEST_CASE("Base64 agrees with Python's base64 on every byte value and length", "[base64]") {
    std::string script =
        "import base64\n"
        "for n in range(0, 200):\n"
        "    print(base64.b64encode(bytes((i * 37 + n) % 256 for i in range(n))).decode())\n";
    std::string path = tempPath("b64.py");
    writeFile(path, Bytes(script.begin(), script.end()));
    std::istringstream lines(runCommand("python3 " + path));
    unlink(path.c_str());
    std::string expected;
    for (int n = 0; n < 200; ++n) {
        std::getline(lines, expected);
        std::string bytes(static_cast<size_t>(n), 0);
        for (int i = 0; i < n; ++i) bytes[i] = static_cast<char>((i * 37 + n) % 256);
        INFO(n << " bytes");
        REQUIRE(encode(bytes) == expected);
        REQUIRE(decode(expected) == bytes);
        // Characters outside the alphabet anywhere change nothing.
        std::string noisy;
        for (size_t k = 0; k < expected.size(); ++k) {
            noisy += expected[k];
            if ((k + n) % 7 == 3) noisy += "\r\n";
            if ((k * 5 + n) % 11 == 1) noisy += '=';
        }
        REQUIRE(decode(noisy) == bytes);
    }
}

TEST_CASE("The Base64 decoder skips what is not in the alphabet and drops loose bits", "[base64]") {
    CHECK(decode("YWJj") == "abc");
    CHECK(decode("YW\r\nJj") == "abc");
    CHECK(decode("YW Jj") == "abc");
    CHECK(decode("YWJj==") == "abc");
    CHECK(decode(std::string("YW\0Jj", 5)) == "abc");
    CHECK(decode("QQ") == "A");
    CHECK(decode("QQ==") == "A");
    CHECK(decode("Q") == "");
    CHECK(decode("") == "");
    CHECK(decode("*&^%$") == "");
    CHECK(decode("=Y=W=J=j=") == "abc");

    // A caller's inline buffer is grown when it is too small.
    adt::LocalMemoryBuffer<4> small;
    DecodeBase64(LongString("Zm9vYmFy"), small);
    CHECK(std::string(small.Chars(), small.Size()) == "foobar");
}

namespace {

float float24(Bytes b) {
    RecordingInput in(b);
    float v = -999;
    REQUIRE(readIconFloat24(in, v));
    return v;
}

float coord(Bytes b) {
    RecordingInput in(b);
    float v = -999;
    REQUIRE(readIconCoord(in, v));
    return v;
}

std::string floatText(float v) {
    adt::StringBuffer t;
    writeIconFloatText(v, t);
    return t.c_str();
}

}  // namespace

TEST_CASE("Icon stream values: colours in their four forms", "[base64][icon]") {
    IconColor c{};
    RecordingInput alpha(Bytes{0x40, 0x30, 0x20, 0x10});  // A, B, G, R
    REQUIRE(readIconColor(c, alpha, true, false));
    CHECK((c.r == 0x10 && c.g == 0x20 && c.b == 0x30 && c.a == 0x40));
    RecordingInput alphaGrey(Bytes{0x77, 0x80});
    REQUIRE(readIconColor(c, alphaGrey, true, true));
    CHECK((c.r == 0x77 && c.g == 0x77 && c.b == 0x77 && c.a == 0x80));
    RecordingInput opaque(Bytes{255, 128, 0});
    REQUIRE(readIconColor(c, opaque, false, false));
    CHECK((c.r == 255 && c.g == 128 && c.b == 0 && c.a == 255));
    adt::StringBuffer t;
    writeIconColorText(c, t);
    CHECK(std::string(t.c_str()) == "0xFF8000FF");
    RecordingInput grey(Bytes{9});
    REQUIRE(readIconColor(c, grey, false, true));
    CHECK((c.r == 9 && c.g == 9 && c.b == 9 && c.a == 255));

    RecordingInput shortInput(Bytes{1, 2});
    CHECK_FALSE(readIconColor(c, shortInput, false, false));
    RecordingInput shortAlpha(Bytes{1, 2, 3});
    CHECK_FALSE(readIconColor(c, shortAlpha, true, false));
}

TEST_CASE("Icon stream values: 24-bit floats and compact coordinates", "[base64][icon]") {
    CHECK(float24({0, 0, 0}) == 0.0f);
    CHECK(float24({0x40, 0, 0}) == 1.0f);
    CHECK(float24({0x41, 0, 0}) == 1.5f);
    CHECK(float24({0x3E, 0, 0}) == 0.5f);
    CHECK(float24({0xC0, 0, 0}) == -1.0f);
    CHECK(float24({0x80, 0, 0}) == -std::ldexp(1.0f, -32));
    CHECK(coord({0x20}) == 0.0f);
    CHECK(coord({0x7F}) == 95.0f);
    CHECK(coord({0x00}) == -32.0f);
    CHECK(coord({0x80, 0x00}) == -128.0f);
    CHECK(coord({0xFF, 0xFF}) == static_cast<float>(32767.0 / 102.0 - 128.0));
    RecordingInput cut(Bytes{0x80});
    float v;
    CHECK_FALSE(readIconCoord(cut, v));
    RecordingInput cut24(Bytes{0x40, 0});
    CHECK_FALSE(readIconFloat24(cut24, v));
}

TEST_CASE("Icon stream values: float and matrix texts", "[base64][icon]") {
    CHECK(floatText(1.5f) == "1.5");
    CHECK(floatText(10.0f) == "10");
    CHECK(floatText(100.0f) == "100");
    CHECK(floatText(0.0f) == "0");
    CHECK(floatText(-0.25f) == "-0.25");
    CHECK(floatText(0.1234567f) == "0.123457");

    Bytes six = {0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0, 0x41, 0, 0, 0xC0, 0, 0};
    RecordingInput matrix(six);
    adt::StringBuffer t;
    CHECK(writeIconMatrixText(matrix, t));
    CHECK(std::string(t.c_str()) == "[1, 0, 0, 1, 1.5, -1]");

    RecordingInput cut(Bytes(six.begin(), six.begin() + 7));
    adt::StringBuffer partial;
    CHECK_FALSE(writeIconMatrixText(cut, partial));
    CHECK(std::string(partial.c_str()) == "[1, 0");
}
