// The program's own choices on top of the decimal arithmetic: the one
// context, plain text, doubles, the status step and the formatter hook.
#include <catch2/catch.hpp>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "adt/adt_decimal.h"
#include "test_peers.h"

using namespace adt;

namespace {

std::string decimalText(const Decimal& d) {
    return d.ToString().c_str();
}

std::string sci(const DecNumber& n) {
    char buffer[kDecNumberStringSize];
    return decNumberToString(&n, buffer);
}

uint64_t bitsOf(double v) {
    return std::bit_cast<uint64_t>(v);
}

bool hasProgramContext(const Decimal& d) {
    const DecContext& c = d.Context();
    return c.digits == 30 && c.emax == 999999999 && c.emin == -999999999 && c.rounding == DecRoundHalfUp &&
           c.traps == 0 && c.clamp == 0;
}

std::string formatterText(double v) {
    StringBuffer b;
    b.Append(v);
    return std::string(b.data(), b.Length());
}

}  // namespace

TEST_CASE("Decimal text keeps the coefficient and exponent and appends plainly", "[decimal]") {
    Decimal d("1.50");
    CHECK(d.Number().digits == 3);
    CHECK(d.Number().exponent == -2);
    CHECK(d.Number().units[0] == 150);
    CHECK(d.Status() == 0);
    CHECK(decimalText(d) == "1.5");

    Decimal thousand("1E+3");
    CHECK(decimalText(thousand) == "1000");
    CHECK(thousand.ToDouble() == 1000.0);
}

TEST_CASE("Decimal plain text of typical values", "[decimal]") {
    struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"100", "100"},
        {"-0.00120", "-0.0012"},
        {"-0", "0"},
        {"0.000", "0"},
        {"-0E+5", "0"},
        {"12.3400", "12.34"},
        {"1e-7", "0.0000001"},
        {"-1.23E+5", "-123000"},
        {".5", "0.5"},
        {"5.", "5"},
        {"+007.50", "7.5"},
        // 32 digits: the first 30 rounded half up, then two zeros.
        {"12345678901234567890123456789012", "12345678901234567890123456789000"},
        {"12345678901234567890123456789050", "12345678901234567890123456789100"},
        {"99999999999999999999999999999950", "100000000000000000000000000000000"},
        {"abc", "NaN"},
        {"Inf", "NaN"},
        {"-Infinity", "NaN"},
        {"NaN", "NaN"},
        {"sNaN5", "NaN"},
    };
    for (const auto& c : cases) {
        INFO(c.in);
        CHECK(decimalText(Decimal(c.in)) == c.out);
    }
}

TEST_CASE("Decimal coefficients keep every unit around the 9- and 18-digit splits", "[decimal]") {
    // Coefficients are stored in groups of nine digits; the quotient by
    // 10^18 is estimated and corrected, so the values next to its multiples
    // are the ones to get wrong.
    const char* texts[] = {
        "999999999",
        "1000000000",
        "999999999999999999",
        "1000000000000000000",
        "1000000000000000001",
        "1999999999999999999",
        "5000000000000000000000000",
        "4999999999999999999999999",
        "123456789012345678901234567890",
        "999999999999999999999999999999",
        "100000000000000000000000000000",
        "999999999999999999000000000000",
        "999999999999999998999999999999",
    };
    for (const char* t : texts) {
        INFO(t);
        Decimal d(t);
        CHECK(sci(d.Number()) == t);
        CHECK(d.Number().digits == static_cast<int>(std::strlen(t)));
        CHECK(d.Status() == 0);
    }
    // Sums that carry into the next group.
    Decimal carry("999999999999999999");
    carry += Decimal(1);
    CHECK(sci(carry.Number()) == "1000000000000000000");
    Decimal borrow("1000000000000000000000000000");
    borrow -= Decimal(1);
    CHECK(sci(borrow.Number()) == "999999999999999999999999999");
}

TEST_CASE("Decimal extreme exponents stay short in text", "[decimal]") {
    // Plain notation of these would be up to a billion characters long.
    struct {
        const char* in;
        std::string out;
    } cases[] = {
        {"1E+999999999", "1E+999999999"},
        {"-2.5E-999999990", "-2.5E-999999990"},
        {"1E+400", "1" + std::string(400, '0')},
        {"1E+401", "1E+401"},
        {"1E-401", "0." + std::string(400, '0') + "1"},
        {"1E-402", "1E-402"},
    };
    for (const auto& c : cases) {
        INFO(c.in);
        CHECK(decimalText(Decimal(c.in)) == c.out);
    }
    // Every double still has its plain form.
    CHECK(decimalText(Decimal(1e308)).size() == 309);
}

TEST_CASE("Decimal scientific text of the engine", "[decimal]") {
    struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"1.50", "1.50"},       {"1E+3", "1E+3"},
        {"123.45E+2", "12345"}, {"0.000001", "0.000001"},
        {"0.0000001", "1E-7"},  {"-12.5E-10", "-1.25E-9"},
        {"0E-7", "0E-7"},       {"-0", "-0"},
        {"inf", "Infinity"},    {"-INFINITY", "-Infinity"},
        {"nan", "NaN"},         {"-sNaN0012", "-sNaN12"},
        {"NaN0", "NaN"},        {"1E+999999999", "1E+999999999"},
    };
    for (const auto& c : cases) {
        INFO(c.in);
        Decimal d(c.in);
        CHECK(sci(d.Number()) == c.out);
    }
}

TEST_CASE("Decimal rejects text outside the number syntax", "[decimal]") {
    // Some of these (blanks, underscores) other parsers accept.
    const char* bad[] = {"",  " 1",   "1 ",  "1_000", "1,5",   "0x10",    "1e",    "e5",
                         ".", "1..2", "--1", "+",     "NaN-1", "Infinit", "1e5.5", "\xD9\xA1"};
    for (const char* t : bad) {
        INFO('"' << t << '"');
        Decimal d(t);
        CHECK(d.Number().bits == kDecNaN);
        CHECK(d.Number().digits == 1);
        CHECK(d.Status() == kDecConversionSyntax);
        CHECK(decimalText(d) == "NaN");
        CHECK(std::isnan(d.ToDouble()));
    }
    DecNumber n;
    DecContext c = kDecimalContext;
    decNumberFromString(&n, nullptr, &c);
    CHECK(decNumberIsNaN(&n));
    CHECK(c.status == kDecConversionSyntax);
}

TEST_CASE("Decimal parses text far longer than the precision", "[decimal]") {
    std::string tiny = "0." + std::string(20000, '0') + "15";
    Decimal d(tiny.c_str());
    CHECK(sci(d.Number()) == "1.5E-20001");
    CHECK(d.Status() == 0);

    // 100000 digits: rounded half up, the dropped digits only decide the rounding.
    std::string longer = std::string(30, '4') + "5" + std::string(99969, '0');
    Decimal up(longer.c_str());
    CHECK(sci(up.Number()) == "4.44444444444444444444444444445E+99999");
    CHECK(up.Status() == (kDecInexact | kDecRounded));
    longer[30] = '4';
    longer.back() = '9';
    Decimal down(longer.c_str());
    CHECK(sci(down.Number()) == "4.44444444444444444444444444444E+99999");
}

TEST_CASE("Decimal division by three rounds the 30th digit half up", "[decimal]") {
    Decimal third(1);
    third /= Decimal(3);
    CHECK(decimalText(third) == "0.333333333333333333333333333333");
    Decimal twoThirds(2);
    twoThirds /= Decimal(3);
    CHECK(decimalText(twoThirds) == "0.666666666666666666666666666667");
    CHECK(twoThirds.Status() == (kDecInexact | kDecRounded));

    Decimal exact("1.20");
    exact /= Decimal("0.4");
    CHECK(sci(exact.Number()) == "3.0");
}

TEST_CASE("Decimal division by zero gives an infinity, zero by zero NaN", "[decimal]") {
    Decimal one(1);
    one /= Decimal(0);
    CHECK(one.IsInfinite());
    CHECK_FALSE(one.IsNaN());
    CHECK(one.Number().bits == kDecInfinity);
    CHECK(one.Status() == kDecDivisionByZero);
    CHECK(decimalText(one) == "NaN");
    CHECK(bitsOf(one.ToDouble()) == 0x7FF8000000000000ULL);

    Decimal minus(-1);
    minus /= Decimal(0);
    CHECK(minus.Number().bits == (kDecInfinity | kDecNegative));

    Decimal zero(0);
    zero /= Decimal(0);
    CHECK(zero.Number().bits == kDecNaN);
    CHECK(zero.Status() == kDecDivisionUndefined);
    CHECK(decimalText(zero) == "NaN");
}

TEST_CASE("Decimal rescale rounds half up to the given exponent", "[decimal]") {
    struct {
        const char* value;
        const char* exponent;
        const char* out;  // scientific text
    } cases[] = {
        {"1.005", "-2", "1.01"},
        {"2.345", "-2", "2.35"},
        {"2.5", "0", "3"},
        {"-2.5", "0", "-3"},
        {"1234", "2", "1.2E+3"},
        {"1.5", "-3", "1.500"},
        {"1", "-29", "1.00000000000000000000000000000"},
        {"7", "2.00", "0E+2"},
        // not an integer, beyond the exponent range, too many digits
        {"1.005", "0.5", "NaN"},
        {"1", "1000000000", "NaN"},
        {"1", "-1000000029", "NaN"},
        {"1", "-30", "NaN"},
        {"999.9", "-28", "NaN"},
        {"999.96", "0", "1000"},
    };
    for (const auto& c : cases) {
        INFO(c.value << " rescaled to " << c.exponent);
        Decimal d(c.value);
        d.Rescale(Decimal(c.exponent));
        CHECK(sci(d.Number()) == c.out);
        CHECK(((d.Status() & kDecInvalidOperation) != 0) == (std::strcmp(c.out, "NaN") == 0));
    }

    Decimal inf(1), alsoInf(1);
    inf /= Decimal(0);
    alsoInf /= Decimal(0);
    Decimal kept = inf;
    kept.Rescale(alsoInf);
    CHECK(kept.IsInfinite());
    inf.Rescale(Decimal(2));
    CHECK(inf.Number().bits == kDecNaN);
}

TEST_CASE("Decimal equality is numeric and NaN equals nothing", "[decimal]") {
    CHECK(Decimal("2.50").Equals(Decimal("2.5")));
    CHECK(Decimal("1.0").Equals(Decimal("1.00")));
    CHECK(Decimal("0").Equals(Decimal("-0.000")));
    CHECK_FALSE(Decimal("1").Equals(Decimal("1.00000000000000000000000000001")));
    CHECK_FALSE(Decimal("-1").Equals(Decimal("1")));
    CHECK_FALSE(Decimal("NaN").Equals(Decimal("NaN")));
    Decimal s("sNaN");
    CHECK_FALSE(s.Equals(Decimal(1)));
    CHECK(s.Status() == kDecInvalidOperation);

    CHECK(Decimal("0.1").Equals(0.1));
    CHECK(Decimal(1234.5).Equals(Decimal("1234.5")));
    CHECK_FALSE(Decimal(1).Equals(std::numeric_limits<double>::quiet_NaN()));
}

TEST_CASE("Decimal zero test ignores the sign and the exponent", "[decimal]") {
    CHECK(Decimal().IsZero());
    CHECK(Decimal("0").IsZero());
    CHECK(Decimal("-0").IsZero());
    CHECK(Decimal("0.000").IsZero());
    CHECK(Decimal("0E+7").IsZero());
    CHECK_FALSE(Decimal("0.001").IsZero());
    CHECK_FALSE(Decimal("NaN").IsZero());
    CHECK_FALSE(Decimal(std::numeric_limits<double>::infinity()).IsZero());
}

TEST_CASE("Decimal from a double takes the formatter's digits", "[decimal]") {
    for (double v : {0.1, -0.1, 0.1 + 0.2, 1.0 / 3.0, 1e-7, 123456789.125, 5e-324, 1.7976931348623157e308,
                     -0.0, 1e22, 2.5}) {
        INFO(formatterText(v));
        Decimal fromDouble(v);
        Decimal fromText(formatterText(v).c_str());
        CHECK(sci(fromDouble.Number()) == sci(fromText.Number()));
        CHECK(fromDouble.Status() == fromText.Status());
    }
    Decimal tenth(0.1);
    CHECK(tenth.Number().digits == 1);
    CHECK(tenth.Number().exponent == -1);
    CHECK(decimalText(tenth) == formatterText(0.1));
}

TEST_CASE("Decimal from a NaN or infinite double is special with all three bits", "[decimal]") {
    for (double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()}) {
        Decimal d(v);
        CHECK(d.Number().bits == kDecSpecial);
        CHECK(d.Number().digits == 1);
        CHECK(d.Number().exponent == 0);
        CHECK(d.Number().units[0] == 0);
        CHECK(decimalText(d) == "NaN");
        CHECK(bitsOf(d.ToDouble()) == 0x7FF8000000000000ULL);
        // Arithmetic keeps it special and reports the signalling operand.
        d += Decimal(1);
        CHECK(d.IsSpecial());
        CHECK(decimalText(d) == "NaN");
        CHECK(d.Status() == kDecInvalidOperation);
    }
}

TEST_CASE("Decimal to double goes through the scientific text", "[decimal]") {
    CHECK(Decimal("0.1").ToDouble() == 0.1);
    CHECK(Decimal("-2.5E-3").ToDouble() == -0.0025);
    CHECK(bitsOf(Decimal("-0").ToDouble()) == bitsOf(-0.0));
    CHECK(Decimal("1E+400").ToDouble() == std::numeric_limits<double>::infinity());
    CHECK(Decimal("-1E+400").ToDouble() == -std::numeric_limits<double>::infinity());
    CHECK(bitsOf(Decimal("-1E-400").ToDouble()) == bitsOf(-0.0));
    CHECK(Decimal("4.9E-324").ToDouble() == 5e-324);
    CHECK(bitsOf(Decimal("-NaN").ToDouble()) == 0x7FF8000000000000ULL);
}

TEST_CASE("Decimal integers are exact", "[decimal]") {
    CHECK(decimalText(Decimal(0)) == "0");
    CHECK(decimalText(Decimal(-5)) == "-5");
    CHECK(Decimal(1000).Number().digits == 4);
    CHECK(Decimal(999).Number().digits == 3);
    CHECK(decimalText(Decimal(std::numeric_limits<long long>::min())) == "-9223372036854775808");
    CHECK(decimalText(Decimal(std::numeric_limits<unsigned long long>::max())) == "18446744073709551615");
    CHECK(Decimal(42u).Equals(Decimal("42.0")));
}

TEST_CASE("Decimal status step: NaN conditions make NaN and the status only grows", "[decimal]") {
    Decimal d(5);
    d /= Decimal(0);
    d -= Decimal(std::numeric_limits<double>::quiet_NaN());
    CHECK(d.Status() == (kDecDivisionByZero | kDecInvalidOperation));
    // Assignment copies the number only; the context keeps its status.
    d = Decimal("abc");
    CHECK(d.IsNaN());
    CHECK(d.Status() == (kDecDivisionByZero | kDecInvalidOperation));
    d = Decimal(2);
    CHECK(decimalText(d) == "2");
    CHECK(d.Status() == (kDecDivisionByZero | kDecInvalidOperation));

    // infinity minus infinity
    Decimal a(1), b(1);
    a /= Decimal(0);
    b /= Decimal(0);
    a -= b;
    CHECK(a.Number().bits == kDecNaN);
    CHECK(a.Status() == (kDecDivisionByZero | kDecInvalidOperation));

    // A signalling operand gives its quiet form with the payload; the
    // private marker never shows in the status.
    Decimal s("-sNaN12");
    s *= Decimal(3);
    CHECK(s.Number().bits == (kDecNaN | kDecNegative));
    CHECK(sci(s.Number()) == "-NaN12");
    CHECK(s.Status() == kDecInvalidOperation);

    // A quiet NaN passes through without a condition.
    Decimal q("NaN7");
    q += Decimal(1);
    CHECK(sci(q.Number()) == "NaN7");
    CHECK(q.Status() == 0);

    Decimal big("9E+999999999");
    big *= Decimal(10);
    CHECK(big.Number().bits == kDecInfinity);
    CHECK(big.Status() == (kDecOverflow | kDecInexact | kDecRounded));
}

TEST_CASE("Decimal constructors write the program's context", "[decimal]") {
    Decimal parsed("abc");
    CHECK(hasProgramContext(parsed));
    CHECK(parsed.Status() == kDecConversionSyntax);
    Decimal copy(parsed);
    CHECK(hasProgramContext(copy));
    CHECK(copy.Status() == 0);
    CHECK(copy.IsNaN());
    CHECK(hasProgramContext(Decimal()));
    CHECK(hasProgramContext(Decimal(1.5)));
    CHECK(hasProgramContext(Decimal(7)));
    CHECK(sizeof(Decimal) == sizeof(DecNumber) + sizeof(DecContext));
}

TEST_CASE("Decimal engine rejects a context it does not support", "[decimal]") {
    DecNumber a, b;
    DecContext ok = kDecimalContext;
    decNumberFromString(&a, "1", &ok);
    decNumberFromString(&b, "2", &ok);
    DecContext wrong[4] = {kDecimalContext, kDecimalContext, kDecimalContext, kDecimalContext};
    wrong[0].rounding = DecRoundHalfEven;
    wrong[1].digits = 31;
    wrong[2].clamp = 1;
    wrong[3].emax = 1000000000;
    for (auto& c : wrong) {
        DecNumber r;
        decNumberAdd(&r, &a, &b, &c);
        CHECK(r.bits == kDecNaN);
        CHECK(c.status == kDecInvalidContext);
    }
}

TEST_CASE("decNumberCopy moves only the meaningful units", "[decimal]") {
    DecContext c = kDecimalContext;
    DecNumber source, target;
    decNumberFromString(&source, "-1234.5", &c);
    std::memset(&target, 0xEE, sizeof target);
    decNumberCopy(&target, &source);
    CHECK(sci(target) == "-1234.5");
    CHECK(target.units[1] == 12);
    CHECK(target.units[2] == 0xEEEE);
    CHECK(decNumberCopy(&target, &target) == &target);
    CHECK(sci(target) == "-1234.5");

    DecNumber minus;
    decNumberMinus(&minus, &source, &c);
    CHECK(sci(minus) == "1234.5");
}

TEST_CASE("Decimal formatter hook decides the digits of doubles", "[decimal]") {
    struct Restore {
        ~Restore() { InstallDecimalDoubleFormatter(); }
    } restore;
    CHECK(DecimalDoubleFormatter == &FormatDoubleForDecimal);
    DecimalDoubleFormatter = [](double, LongString& out) { out = "42.50"; };
    CHECK(decimalText(Decimal(1.0)) == "42.5");
    CHECK(Decimal("42.5").Equals(3.0));
    DecimalDoubleFormatter = [](double, LongString& out) { out.Clear(); };
    Decimal empty(1.0);
    CHECK(empty.IsNaN());
    CHECK(empty.Status() == kDecConversionSyntax);
    InstallDecimalDoubleFormatter();
    CHECK(DecimalDoubleFormatter == &FormatDoubleForDecimal);
    CHECK(decimalText(Decimal(0.25)) == "0.25");
}

TEST_CASE("Decimal texts and doubles do not depend on the number locale", "[decimal][locale]") {
    std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    const char* russian = std::setlocale(LC_NUMERIC, "ru_RU.UTF-8");
    if (!russian) russian = std::setlocale(LC_NUMERIC, "ru_RU.utf8");
    if (!russian) {
        ORVO_PEER_MISSING("locale ru_RU.UTF-8 is not installed: locale independence of decimals not checked");
        return;
    }
    struct Restore {
        std::string name;
        ~Restore() { std::setlocale(LC_NUMERIC, name.c_str()); }
    } restore{previous};
    REQUIRE(std::string(std::localeconv()->decimal_point) == ",");

    Decimal d("1234.5678");
    CHECK(d.Status() == 0);
    CHECK(decimalText(d) == "1234.5678");
    CHECK(d.ToDouble() == 1234.5678);
    CHECK(Decimal("-2.5E-3").ToDouble() == -0.0025);
    CHECK(decimalText(Decimal(0.25)) == "0.25");
    CHECK(decimalText(Decimal(-1.0 / 3.0)) == formatterText(-1.0 / 3.0));
    CHECK(Decimal("0.1").Equals(0.1));
    CHECK(Decimal("1,5").IsNaN());
    Decimal third(1);
    third /= Decimal(3);
    CHECK(decimalText(third) == "0.333333333333333333333333333333");
}
