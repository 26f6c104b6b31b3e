// The kels-convert command with a stand-in converter: names joined to the
// base folder, the input read whole, the text written beside it, and the
// failures: a missing input, a damaged scheme, no converter installed.
#include <catch2/catch.hpp>

#include <sys/stat.h>

#include <string>

#include "adt/adt_exception.h"
#include "log_capture.h"
#include "sandbox_util.h"
#include "tools/scheme_text_conversion.h"

namespace {

// "Loads" contents that start with "KELS" and writes "text:" and the rest.
class StandInConverter : public tools::SchemeTextConverter {
public:
    StandInConverter() { tools::setSchemeTextConverter(this); }
    ~StandInConverter() override { tools::setSchemeTextConverter(nullptr); }

    void prepare(const adt::LongString& basePath) override { preparedFor = std::string(basePath.c_str()); }
    bool convert(const adt::MemoryBuffer& binary, adt::MemoryBuffer& text) override {
        const std::string content(binary.Chars(), binary.Size());
        if (content.rfind("KELS", 0) != 0) return false;
        const std::string out = "text:" + content.substr(4);
        text.Assign(out.data(), uint32_t(out.size()));
        return true;
    }
    std::string preparedFor;
};

bool schemeOutputExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

adt::LongString schemeName(const std::string& s) {
    return adt::LongString(s.c_str());
}

}  // namespace

TEST_CASE("Relative names are joined to the base folder", "[scheme_convert]") {
    CHECK(std::string(tools::schemeConversionPath("/opt/orvo", "a.kels").c_str()) == "/opt/orvo/a.kels");
    CHECK(std::string(tools::schemeConversionPath("/opt/orvo", "a").c_str()) == "/opt/orvo/a");
    CHECK(std::string(tools::schemeConversionPath("/opt/orvo", "C:\\s.kels").c_str()) == "/opt/orvo/C:\\s.kels");
    CHECK(std::string(tools::schemeConversionPath("/opt/orvo", "/data/s.kels").c_str()) == "/data/s.kels");
    CHECK(std::string(tools::schemeConversionPath("/opt/orvo", "").c_str()) == "/opt/orvo/");
}

TEST_CASE("A scheme file becomes its text form", "[scheme_convert]") {
    sandbox::TempDir dir;
    LogCapture log;

    SECTION("relative names read and write in the base folder") {
        StandInConverter converter;
        sandbox::writeText(dir / "in.kels", "KELSshapes");
        CHECK(tools::convertSchemeToText(schemeName(dir.path()), "in.kels", "out.kelt") == 0);
        CHECK(converter.preparedFor == dir.path());
        CHECK(sandbox::readText(dir / "out.kelt") == "text:shapes");
        CHECK(sandbox::readText(dir / "in.kels") == "KELSshapes");
    }
    SECTION("absolute names stand as they are, and an older output is replaced") {
        StandInConverter converter;
        sandbox::TempDir other;
        sandbox::writeText(other / "in.kels", "KELSx");
        sandbox::writeText(dir / "out.kelt", "an older and longer text");
        CHECK(tools::convertSchemeToText("/nonexistent", schemeName(other / "in.kels"), schemeName(dir / "out.kelt")) == 0);
        CHECK(sandbox::readText(dir / "out.kelt") == "text:x");
    }
    SECTION("a missing input is logged with its path and thrown") {
        StandInConverter converter;
        CHECK_THROWS_AS(tools::convertSchemeToText(schemeName(dir.path()), "missing.kels", "out.kelt"), adt::IOException);
        CHECK(log.count("Не возможно открыть входной файл." + dir / "missing.kels") == 1);
        CHECK_FALSE(schemeOutputExists(dir / "out.kelt"));
        CHECK_THROWS_AS(tools::convertSchemeToText(schemeName(dir.path()), "", "out.kelt"), adt::IOException);
    }
    SECTION("an empty or damaged input makes no output") {
        StandInConverter converter;
        sandbox::writeText(dir / "empty.kels", "");
        sandbox::writeText(dir / "bad.kels", "not a scheme");
        CHECK(tools::convertSchemeToText(schemeName(dir.path()), "empty.kels", "out.kelt") == 0);
        CHECK(tools::convertSchemeToText(schemeName(dir.path()), "bad.kels", "out.kelt") == 0);
        CHECK(log.count("Не удалось загрузить схему") == 2);
        CHECK_FALSE(schemeOutputExists(dir / "out.kelt"));
    }
    SECTION("an output naming the input itself is refused") {
        StandInConverter converter;
        sandbox::writeText(dir / "in.kels", "KELSshapes");
        CHECK_THROWS_WITH(tools::convertSchemeToText(schemeName(dir.path()), "in.kels", schemeName(dir / "in.kels")),
                          Catch::Contains("Выходной файл совпадает с входным"));
        CHECK(sandbox::readText(dir / "in.kels") == "KELSshapes");
    }
    SECTION("without the scheme converter the command says so and fails") {
        sandbox::writeText(dir / "in.kels", "KELSshapes");
        CHECK(tools::convertSchemeToText(schemeName(dir.path()), "in.kels", "out.kelt") == tools::kExitNoSchemeConverter);
        CHECK(log.count(tools::kNoSchemeConverterText) == 1);
        CHECK_FALSE(schemeOutputExists(dir / "out.kelt"));
    }
}
