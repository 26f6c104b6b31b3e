// URI encoding, Punycode, IDN labels and the case mapping against Python's
// standard library (tests/core/text_peer.py), run at test time.
#include <catch2/catch.hpp>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "adt/adt_conv.h"
#include "core/core_strings.h"
#include "core/core_unicase.h"
#include "test_helpers.h"

namespace {

std::string bytesText(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

// Answers of the Python peer for (op, argument) requests, in order.
std::vector<std::string> askPython(const std::vector<std::pair<std::string, std::string>>& requests) {
    char path[] = "/tmp/orvo_text_peer_XXXXXX";
    int fd = mkstemp(path);
    REQUIRE(fd >= 0);
    close(fd);
    {
        std::ofstream out(path);
        for (const auto& [op, arg] : requests) out << op << '\t' << hex(arg.data(), arg.size()) << '\n';
    }
    std::string command = std::string("python3 '") + ORVO_TEST_DATA + "/text_peer.py' '" + path + "'";
    FILE* pipe = popen(command.c_str(), "r");
    REQUIRE(pipe);
    std::vector<std::string> answers;
    std::string line;
    int c;
    while ((c = fgetc(pipe)) != EOF) {
        if (c == '\n') {
            answers.push_back(line == "skip" ? line : bytesText(fromHex(line)));
            line.clear();
        } else {
            line += static_cast<char>(c);
        }
    }
    int rc = pclose(pipe);
    unlink(path);
    REQUIRE(rc == 0);
    REQUIRE(answers.size() == requests.size());
    return answers;
}

const char* const kWords[] = {
    "пример",        "испытание", "москва", "рф",     "example", "bücher", "münchen", "ελληνικά",
    "中文",          "日本語",    "한국어", "straße", "abc-def", "a-",     "ёжик",    "xn",
    "правительство", "bücher-ёж", "λ",      "ß",      "ü",       "ab1ё2",
};

}  // namespace

TEST_CASE("uriEncode equals urllib.parse.quote and uriDecode undoes it", "[core][strings][python]") {
    std::mt19937 random(20240501);
    std::vector<std::string> inputs = {
        "", "a b/ä", "~-._/", "100% + & = ?", "Привет, мир!", std::string("\0\x01\xff", 3)};
    for (const char* w : kWords) inputs.push_back(w);
    for (int i = 0; i < 200; ++i) {
        std::string bytes(random() % 24, '\0');
        for (char& c : bytes) c = static_cast<char>(random() % 256);
        inputs.push_back(bytes);
    }
    // "+" reads as a blank, as unquote_plus does.
    const std::vector<std::string> plus = {"a+b", "%41+%42", "++", "%D0%AF+%d0%af", "x%2By"};
    std::vector<std::pair<std::string, std::string>> requests;
    for (const auto& in : inputs) requests.emplace_back("quote", in);
    for (const auto& p : plus) requests.emplace_back("unquote_plus", p);
    std::vector<std::string> expected = askPython(requests);
    for (size_t i = 0; i < inputs.size(); ++i) {
        adt::LongString encoded = core::uriEncode(inputs[i].data(), static_cast<int>(inputs[i].size()));
        INFO("input " << hex(inputs[i].data(), inputs[i].size()));
        CHECK(str(encoded) == expected[i]);
        // Decoding gives the bytes back up to the first zero byte.
        std::string upToZero = inputs[i].substr(0, inputs[i].find('\0'));
        CHECK(str(core::uriDecode(encoded)) == upToZero);
    }
    for (size_t i = 0; i < plus.size(); ++i)
        CHECK(str(core::uriDecode(plus[i].c_str())) == expected[inputs.size() + i]);
}

TEST_CASE("punycode and IDN labels equal Python's codecs", "[core][strings][python]") {
    std::vector<std::string> labels(std::begin(kWords), std::end(kWords));
    // Mixed runs of basic and non-basic characters exercise the bias.
    std::mt19937 random(7);
    const char16_t pool[] = u"abcxyz019-юяёЖЩdüéßλ中한";
    for (int i = 0; i < 150; ++i) {
        std::u16string u;
        for (int n = 1 + random() % 20; n > 0; --n) u += pool[random() % (sizeof pool / sizeof pool[0] - 1)];
        labels.push_back(str(adt::UnicodeString(u.c_str(), static_cast<int>(u.size())).ToUtf8()));
    }
    std::vector<std::pair<std::string, std::string>> requests;
    for (const auto& l : labels) requests.emplace_back("punycode", l);
    for (const auto& l : labels) requests.emplace_back("idna", l);
    std::vector<std::string> expected = askPython(requests);

    int idnaCompared = 0;
    for (size_t i = 0; i < labels.size(); ++i) {
        INFO(labels[i]);
        adt::LongString label(labels[i].c_str());
        CHECK(str(core::punycodeEncode(adt::Utf8ToUnicodeString(label))) == expected[i]);
        const std::string& idna = expected[labels.size() + i];
        if (idna == "skip" || idna.size() > 63) continue;
        CHECK(str(core::toIdnLabel(label)) == idna);
        ++idnaCompared;
    }
    CHECK(idnaCompared > 40);
}

TEST_CASE("the case mapping equals Python's simple mapping in the mapped blocks", "[core][strings][python]") {
    std::vector<std::pair<std::string, std::string>> requests;
    std::vector<uint32_t> points;
    char hex[8];
    // Every character of the mapped blocks and their neighbours.
    for (uint32_t c = 0; c < 0x2D40; ++c) points.push_back(c);
    for (uint32_t c = 0xFF00; c < 0xFF70; ++c) points.push_back(c);
    for (uint32_t c : points) {
        snprintf(hex, sizeof hex, "%04X", c);
        requests.emplace_back("case", hex);
    }
    std::vector<std::string> expected = askPython(requests);
    int mismatches = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        snprintf(hex, sizeof hex, "%04X", core::lowerCodePoint(points[i]));
        std::string got = hex;
        snprintf(hex, sizeof hex, "%04X", core::upperCodePoint(points[i]));
        got += std::string(" ") + hex;
        if (got != expected[i]) {
            ++mismatches;
            UNSCOPED_INFO(std::hex << points[i] << ": " << got << " vs " << expected[i]);
        }
    }
    CHECK(mismatches == 0);
}
