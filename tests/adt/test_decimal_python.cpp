// The decimal engine against Python's decimal module: random operands (edges
// of the exponent range, exponent gaps around the precision, exact and
// inexact quotients, specials) under the program's context and under a
// small one that makes overflow and subnormal results common.
#include <catch2/catch.hpp>

#include <unistd.h>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "adt/adt_decimal.h"

using namespace adt;

namespace {

struct Case {
    std::string op, context, a, b, expected, flags;
};

std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

std::map<std::string, std::vector<Case>>& cache() {
    static std::map<std::string, std::vector<Case>> cases;
    return cases;
}

// Runs the generator for the operations (comma-separated) in a private
// temporary folder, once per process.
void prepare(const std::string& ops) {
    std::string missing;
    std::istringstream list(ops);
    for (std::string op; std::getline(list, op, ',');)
        if (!cache().count(op)) missing += (missing.empty() ? "" : ",") + op;
    if (missing.empty()) return;
    char folder[] = "/tmp/orvo_decimal_XXXXXX";
    if (!mkdtemp(folder)) return;
    std::string file = std::string(folder) + "/vectors.txt";
    std::string command = std::string("python3 '") + ORVO_TEST_DATA + "/decimal_vectors.py' '" + file +
                          "' 3000 20260611 " + missing + " 2>&1";
    int rc = std::system(command.c_str());
    std::ifstream in(file);
    std::string line;
    while (rc == 0 && std::getline(in, line)) {
        auto f = splitTabs(line);
        if (f.size() == 6) cache()[f[0]].push_back({f[0], f[1], f[2], f[3], f[4], f[5]});
    }
    std::remove(file.c_str());
    rmdir(folder);
    // An operation without vectors stays empty, and its check fails.
    std::istringstream again(missing);
    for (std::string op; std::getline(again, op, ',');) cache()[op];
}

const std::vector<Case>& vectors(const std::string& op) {
    if (!cache().count(op)) prepare(op);
    return cache()[op];
}

DecContext contextFor(const std::string& name) {
    DecContext c = kDecimalContext;
    if (name == "s") {
        c.digits = 7;
        c.emax = 99;
        c.emin = -99;
    }
    return c;
}

// Every NaN condition reads as invalid operation, as Python reports them.
std::string flagText(uint32_t status) {
    uint32_t s = status & ~(kDecNaNConditions | kDecSignalingNaNMarker);
    if (status & kDecNaNConditions) s |= kDecInvalidOperation;
    char text[16];
    std::snprintf(text, sizeof text, "%x", s);
    return text;
}

std::string sciOf(const DecNumber& n) {
    char text[kDecNumberStringSize];
    return decNumberToString(&n, text);
}

DecNumber operand(const std::string& text, const DecContext& like) {
    DecContext c = like;
    c.status = 0;
    DecNumber n;
    decNumberFromString(&n, text.c_str(), &c);
    // Operands are exact numbers of the context: parsing them sets nothing
    // but subnormal.
    INFO("operand " << text);
    REQUIRE((c.status & ~kDecSubnormal) == 0);
    return n;
}

// Runs every vector of op through run(), which returns {result, flags};
// reports the first mismatches in full.
template <class Run>
void checkOp(const char* op, Run run) {
    size_t count = 0, bad = 0;
    std::ostringstream report;
    for (const auto& v : vectors(op)) {
        ++count;
        auto [result, flags] = run(v);
        bool same = result == v.expected && (v.flags == "-" || flags == v.flags);
        if (!same && ++bad <= 12)
            report << v.op << " [" << v.context << "] " << v.a << " , " << v.b << "\n    want " << v.expected
                   << " flags " << v.flags << "\n    got  " << result << " flags " << flags << "\n";
    }
    INFO("python3 must be available to produce the vectors");
    REQUIRE(count >= 1000);
    INFO(bad << " of " << count << " differ:\n" << report.str());
    CHECK(bad == 0);
}

using Binary = DecNumber* (*)(DecNumber*, const DecNumber*, const DecNumber*, DecContext*);

void checkBinary(const char* op, Binary f) {
    checkOp(op, [f](const Case& v) {
        DecContext c = contextFor(v.context);
        DecNumber a = operand(v.a, c), b = operand(v.b, c);
        // The result written over the left operand, as the in-place members do.
        f(&a, &a, &b, &c);
        return std::pair{sciOf(a), flagText(c.status)};
    });
}

}  // namespace

TEST_CASE("Decimal add and subtract equal Python's decimal", "[decimal][python]") {
    prepare("add,sub");
    checkBinary("add", decNumberAdd);
    checkBinary("sub", decNumberSubtract);
}

TEST_CASE("Decimal multiply and divide equal Python's decimal", "[decimal][python]") {
    prepare("mul,div");
    checkBinary("mul", decNumberMultiply);
    checkBinary("div", decNumberDivide);
}

TEST_CASE("Decimal compare equals Python's decimal", "[decimal][python]") {
    checkBinary("cmp", decNumberCompare);
}

TEST_CASE("Decimal rescale equals Python's quantize to the integer exponent", "[decimal][python]") {
    checkBinary("rescale", decNumberRescale);
}

TEST_CASE("Decimal minus and reduce equal Python's decimal", "[decimal][python]") {
    auto unary = [](const char* op, DecNumber* (*f)(DecNumber*, const DecNumber*, DecContext*)) {
        checkOp(op, [f](const Case& v) {
            DecContext c = contextFor(v.context);
            DecNumber a = operand(v.a, c), r;
            f(&r, &a, &c);
            return std::pair{sciOf(r), flagText(c.status)};
        });
    };
    prepare("minus,reduce");
    unary("minus", decNumberMinus);
    unary("reduce", decNumberReduce);
}

TEST_CASE("Decimal text conversion equals Python's create_decimal", "[decimal][python]") {
    checkOp("fromstr", [](const Case& v) {
        DecContext c = contextFor(v.context);
        DecNumber n;
        decNumberFromString(&n, v.a.c_str(), &c);
        return std::pair{sciOf(n), flagText(c.status)};
    });
}

TEST_CASE("Decimal plain text equals Python's normalized fixed-point text", "[decimal][python]") {
    checkOp("plain", [](const Case& v) {
        Decimal d(v.a.c_str());
        return std::pair{std::string(d.ToString().c_str()), std::string("-")};
    });
}

TEST_CASE("Decimal to double equals Python's float of the scientific text", "[decimal][python]") {
    checkOp("todbl", [](const Case& v) {
        Decimal d(v.a.c_str());
        char hex[24];
        std::snprintf(hex, sizeof hex, "%016llx",
                      static_cast<unsigned long long>(std::bit_cast<uint64_t>(d.ToDouble())));
        return std::pair{std::string(hex), std::string("-")};
    });
}

TEST_CASE("Decimal from double equals Python's decimal of the formatter's text", "[decimal][python]") {
    checkOp("fromdbl", [](const Case& v) {
        double value = std::bit_cast<double>(static_cast<uint64_t>(std::stoull(v.a, nullptr, 16)));
        Decimal d(value);
        return std::pair{sciOf(d.Number()), flagText(d.Status())};
    });
}
