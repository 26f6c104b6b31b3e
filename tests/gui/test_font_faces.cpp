// Scaled faces and their glyphs: one file and one face per key, sizes at
// 100 times the width, synthesized bold, line metrics, glyph forms and
// caches per scale; text runs measured on them; advances, kerning and
// metrics checked against FreeType through python3-freetype and ftdump,
// run widths against HarfBuzz.
#include <catch2/catch.hpp>

#include <cmath>
#include <cstring>
#include <map>
#include <sstream>
#include <string>

#include "font_test_util.h"
#include "gui/agg_font.h"
#include "gui/text_decode.h"
#include "gui/text_runs.h"

using fonttest::builtInFile;
using gui::AggFont;
using gui::AggFontFileList;
using gui::GlyphCache;

namespace {

adt::LongString path(const char* file) {
    return adt::LongString(builtInFile(file).c_str());
}

AggFont* face(const char* file, int id, int style, double height, double width = 0,
              const FontRenderOptions& options = FontRenderOptions()) {
    return AggFontFileList::instance().getFont(options, path(file), nullptr, id, style, height, width);
}

double width(AggFont* f, const std::string& text, int mode = 0, double scale = 1) {
    double w = 0, h = 0;
    f->measureText(text.data(), int(text.size()), mode, scale, w, h);
    return w;
}

FontRenderOptions plainOptions() {
    FontRenderOptions o;
    o.autoKerning = false;
    return o;
}

}  // namespace

TEST_CASE("One file per name and one scaled face per key", "[fonts][faces]") {
    AggFont* a = face("PTS55E.ttf", 900, 0, 13);
    CHECK(face("PTS55E.ttf", 900, 0, 13) == a);
    CHECK(face("PTS55E.ttf", 900, 0, 13, 13) == a);  // width 0 is the height
    AggFont* other = face("PTS55E.ttf", 901, 0, 13);
    CHECK(other != a);
    CHECK(&other->file() == &a->file());
    CHECK(face("PTS55E.ttf", 900, 0, 14) != a);
    CHECK(a->key.width == 13);

    const int files = AggFontFileList::instance().fileCount();
    CHECK_THROWS_WITH(face("no-such-font.ttf", 900, 0, 13),
                      std::string("Error loading font file:") + builtInFile("no-such-font.ttf"));
    adt::MemoryBuffer garbage;
    garbage.Append("not a font", 10);
    CHECK_THROWS_WITH(
        AggFontFileList::instance().getFont(FontRenderOptions(), "garbage.ttf", &garbage, 900, 0, 13, 0),
        "Error loading font file:garbage.ttf");
    adt::MemoryBuffer none;
    CHECK_THROWS(AggFontFileList::instance().getFont(FontRenderOptions(), "none.ttf", &none, 900, 0, 13, 0));
    CHECK(AggFontFileList::instance().fileCount() == files);
}

TEST_CASE("A bold style on a face that is not bold is widened and emboldened", "[fonts][faces]") {
    AggFont* regular = face("PTS55E.ttf", 910, 0, 20, 0, plainOptions());
    AggFont* synthetic = face("PTS55E.ttf", 910, 1, 20, 0, plainOptions());
    AggFont* real = face("PTS75F.ttf", 911, 1, 20, 0, plainOptions());
    CHECK(regular->boldWidthFactor == 1.0);
    CHECK(synthetic->boldWidthFactor == 1.111);
    CHECK(synthetic->options.weight == 0.5);
    CHECK(synthetic->requestedWidth == 20 * 1.111 * 100 * 64);
    CHECK(real->boldWidthFactor == 1.0);
    CHECK(real->options.weight == 0.0);

    // The size is 1.111 times wider and the advance is widened once more.
    regular->applySize();
    const double plainAdvance = regular->glyph(1, 'H')->advance;
    synthetic->applySize();
    const double boldAdvance = synthetic->glyph(1, 'H')->advance;
    CHECK(boldAdvance == Approx(plainAdvance * 1.111 * 1.111).epsilon(1e-4));

    FontRenderOptions stretched = plainOptions();
    stretched.textXScale = 1.2;
    stretched.weight = 0.3;
    AggFont* wide = face("PTS55E.ttf", 912, 1, 20, 0, stretched);
    CHECK(wide->boldWidthFactor == 1.0);
    CHECK(wide->options.weight == 0.3);
}

TEST_CASE("Line metrics follow the leading and stretch to a taller requested height", "[fonts][faces]") {
    AggFont* f = face("PTS55E.ttf", 920, 0, 20);
    CHECK(f->lineHeight == Approx(f->ascender - f->descender));
    CHECK(f->adjustedLineHeight == Approx(f->lineHeight));
    CHECK(f->ascent + f->descent == f->height);
    CHECK(f->descender < 0);

    FontRenderOptions tight;
    tight.leadingM = 0.5;
    AggFont* t = face("PTS55E.ttf", 921, 0, 20, 0, tight);
    CHECK(t->adjustedLineHeight == 20);
    CHECK(t->ascender - t->descender == Approx(20));
    CHECK(t->ascender == Approx(f->ascender * 20.5 / f->lineHeight));

    FontRenderOptions loose;
    loose.leadingM = 2;
    loose.leadingA = 1;
    AggFont* l = face("PTS55E.ttf", 922, 0, 20, 0, loose);
    CHECK(l->adjustedLineHeight == Approx(f->lineHeight * 2 + 1));
    CHECK(l->ascender - l->descender == Approx(l->adjustedLineHeight));
}

TEST_CASE("Glyphs are prepared once per code and scale and can be dropped", "[fonts][faces]") {
    AggFont* f = face("PTS55E.ttf", 930, 0, 16);
    f->applySize();
    GlyphCache* a = f->glyph(1, 'a');
    CHECK(a->glyphIndex > 0);
    CHECK(a->data.Size() % 8 == 0);
    CHECK(a->data.Size() > 0);
    CHECK(a->orientation == 1);
    CHECK_FALSE(a->isCoverage());
    CHECK(a->advance > 0);
    CHECK(a->topOffset == Approx(f->ascender - a->y2));
    CHECK(f->glyph(1.0000000000001, 'a') == a);
    CHECK(f->scaledGlyphs.Count() == 0);
    GlyphCache* big = f->glyph(1.5, 'a');
    CHECK(big != a);
    CHECK(f->scaledGlyphs.Count() == 1);
    CHECK(f->glyph(1.5, 'a') == big);
    CHECK(f->glyph(1.5, 'b') != big);
    CHECK(f->scaledGlyphs.Count() == 1);
    // Outline points are scaled; the box and advance are the face's.
    CHECK(big->data.Size() == a->data.Size());
    CHECK(big->advance == a->advance);

    const int32_t index = a->glyphIndex;
    f->resetGlyphs();
    GlyphCache* again = f->glyph(1, 'a');
    CHECK(again->glyphIndex == index);
    CHECK(f->glyph(1.5, 'a') == big);

    // Unmapped characters get the missing glyph.
    CHECK(f->glyph(1, 0x4E2D)->glyphIndex == 0);
    CHECK(f->hasMissingGlyphs("Съешь \xE4\xB8\xAD", 14));
    CHECK_FALSE(f->hasMissingGlyphs("Съешь же", 15));
    CHECK_FALSE(f->hasMissingGlyphs("", 0));
    CHECK_FALSE(f->hasMissingGlyphs("a\0\xE4\xB8\xAD", 5));  // the run ends at the NUL

    FontRenderOptions coverage;
    coverage.outline = false;
    AggFont* c = face("PTS55E.ttf", 931, 0, 16, 0, coverage);
    c->applySize();
    GlyphCache* cg = c->glyph(1, 'a');
    CHECK(cg->isCoverage());
    CHECK(cg->data.Size() > 16);
    CHECK(cg->advance == again->advance);
    // A glyph without ink keeps no coverage at all (an empty store's
    // sentinel box would be moved out of range when drawn).
    CHECK(c->glyph(1, ' ')->data.Size() == 0);
    CHECK(c->glyph(1, ' ')->advance > 0);
}

TEST_CASE("Emboldening adds ink and thinning takes it away", "[fonts][faces]") {
    // The coverage form's serialized size grows with the covered spans.
    auto inkOf = [](double weight) {
        FontRenderOptions o;
        o.outline = false;
        o.weight = weight;
        AggFont* f = face("PTS55E.ttf", 940 + int(weight * 10), 0, 40, 0, o);
        f->applySize();
        const GlyphCache* g = f->glyph(1, 'O');
        // The box of the serialized scanlines: min x, min y, max x, max y.
        int32_t box[4];
        std::memcpy(box, g->data.Data(), sizeof box);
        return box[2] - box[0];
    };
    CHECK(inkOf(0.5) > inkOf(0.0));
    CHECK(inkOf(-0.5) < inkOf(0.0));
}

TEST_CASE("Run characters: UTF-8 where well formed, every other byte on its own", "[fonts][runs]") {
    struct Case {
        std::string bytes;
        uint16_t code;
        int length;
    };
    const Case cases[] = {
        {"A", 'A', 1},
        {"\x80", 0x20AC, 1},
        {"\x81", 0x81, 1},
        {"\x9F", 0x178, 1},
        {"\xA0", 0xA0, 1},
        {"\xC1\x81", 0xC1, 1},
        {"\xC3\xA9", 0xE9, 2},
        {"\xC3" "A", 0xC3, 1},
        {"\xD0\x96", 0x416, 2},
        {"\xE2\x82\xAC", 0x20AC, 3},
        {"\xE0\x9F\x80", 0xE0, 1},
        {"\xE2\x82", 0xE2, 1},
        {"\xF0\x9F\x98\x80", 0xF600, 4},
        {"\xF0\x8F\x98\x80", 0xF0, 1},
        {"\xF4\x90\x80\x80", 0xF4, 1},
        {"\xF4\x8F\xBF\xBF", 0xFFFF, 4},
        {"\xF5\x80\x80\x80", 0xF5, 1},
        {"\xFF", 0xFF, 1},
    };
    for (const Case& c : cases) {
        INFO(c.bytes.size() << " bytes from " << int(uint8_t(c.bytes[0])));
        const auto* p = reinterpret_cast<const uint8_t*>(c.bytes.data());
        const uint8_t* start = p;
        CHECK(gui::decodeRunChar(p, start + c.bytes.size()) == c.code);
        CHECK(p - start == c.length);
    }
    // A sequence cut by the end of the run is its lead byte alone.
    const uint8_t cut[] = {0xD0, 0x96};
    const uint8_t* p = cut;
    CHECK(gui::decodeRunChar(p, cut + 1) == 0xD0);
}

TEST_CASE("Measuring runs: the pen, the first glyph, spacing, slant and pieces", "[fonts][runs]") {
    AggFont* f = face("PTS55E.ttf", 950, 0, 13, 0, plainOptions());
    f->applySize();
    const GlyphCache* A = f->glyph(1, 'A');
    CHECK(width(f, "A") == (100 + A->advance) / 100);
    CHECK(width(f, "") == 0);
    CHECK(width(f, "ab\0cd", 0) == width(f, "ab"));
    CHECK(width(f, std::string("ab\0cd", 5)) == width(f, "ab"));
    const GlyphCache* W = f->glyph(1, 'W');
    CHECK(width(f, "WA", 1) == Approx(width(f, "WA", 0) - W->x1 / 100));
    double w = 0, h = 0;
    f->measureText("A", 1, 0, 2, w, h);
    CHECK(w == Approx((100 + 2 * f->glyph(2, 'A')->advance) / 100));
    CHECK(h == Approx(f->adjustedLineHeight * 2));

    FontRenderOptions spaced = plainOptions();
    spaced.extraInterval = 100;
    AggFont* s = face("PTS55E.ttf", 951, 0, 13, 0, spaced);
    CHECK(width(s, "abc") == Approx(width(f, "abc") + 3));

    AggFont* italic = face("PTS55E.ttf", 952, 2, 13, 0, plainOptions());
    CHECK(width(italic, "abc") == Approx(width(f, "abc") + f->lineHeight * 0.03));
    FontRenderOptions slanted = plainOptions();
    slanted.skewing = 1;
    AggFont* sk = face("PTS55E.ttf", 953, 0, 13, 0, slanted);
    CHECK(width(sk, "abc") == Approx(width(f, "abc") + f->lineHeight / 3));

    // Pieces continue the pen; the total matches the whole run.
    double total = 0, pen = 0;
    const double first = f->advanceText("Съешь ", 11, total, pen, true);
    CHECK(first == Approx(width(f, "Съешь ")));
    const double penBefore = pen;
    const double second = f->advanceText("же", 4, total, pen, false);
    CHECK(total == Approx(width(f, "Съешь же")));
    CHECK(second == Approx((pen - penBefore) / 100));
    CHECK(f->advanceText("", 0, total, pen, false) == 0);
}

TEST_CASE("Automatic kerning closes gaps between glyphs with room at their sides", "[fonts][runs]") {
    FontRenderOptions kerned;  // autoKerning is on by default
    AggFont* k = face("lato-regular.ttf", 960, 0, 30, 0, kerned);
    AggFont* plain = face("lato-regular.ttf", 961, 0, 30, 0, plainOptions());
    k->applySize();
    // "nm" has no kerning pair and room on both sides; "ro" has a pair, so
    // the automatic kerning keeps out of it.
    const GlyphCache* n = k->glyph(1, 'n');
    const GlyphCache* m = k->glyph(1, 'm');
    const double gap = n->advance - n->x2;
    REQUIRE(gap > 0);
    REQUIRE(gap < m->x1);
    CHECK(width(k, "nm") == Approx(width(plain, "nm") - (m->x1 - gap) * 0.5 / 100));
    CHECK(width(k, "ro") == Approx(width(plain, "ro")));
}

TEST_CASE("Fitting a line with an ellipsis and shortening strings with dots", "[fonts][runs]") {
    AggFont* f = face("PTS55E.ttf", 970, 0, 13, 0, plainOptions());
    f->applySize();
    const double abc = 100 + f->glyph(1, 'a')->advance + f->glyph(1, 'b')->advance + f->glyph(1, 'c')->advance;
    char buffer[gui::kTextLineBufferSize];
    std::strcpy(buffer, "abcdef");
    int length = 6;
    CHECK(f->fitWithEllipsis(buffer, length, abc / 100 + 0.001));
    CHECK(length == 5);
    CHECK(std::string(buffer, size_t(length)) == "ab\xE2\x80\xA6");

    std::strcpy(buffer, "abcdef");
    length = 6;
    CHECK_FALSE(f->fitWithEllipsis(buffer, length, (100 + f->glyph(1, 'a')->advance) / 100 + 0.001));
    CHECK(length == 6);
    CHECK(std::string(buffer) == "abcdef");
    CHECK_FALSE(f->fitWithEllipsis(buffer, length, 1000));
    length = 0;
    CHECK_FALSE(f->fitWithEllipsis(buffer, length, 1));

    struct Case {
        const char* text;
        int count;
        const char* result;
    };
    const Case cases[] = {
        {"abcdef", 2, "abc..."}, {"abcdef", 5, "abcdef"}, {"abcdef", 9, "abcdef"},
        {"абвгд", 1, "аб..."},  {"abc", -1, "..."},      {"", 0, ""},
    };
    for (const Case& c : cases) {
        INFO(c.text << " " << c.count);
        adt::LongString s(c.text);
        CHECK(gui::truncateUtf8(s, c.count) == c.count);
        CHECK(std::string(s.c_str()) == c.result);
    }
}

TEST_CASE("Advances, kerning and metrics agree with FreeType at the same size", "[fonts][faces][peer]") {
    FONT_PEER_REQUIRED(std::string(fonttest::kPeerPython) + " -c 'import freetype'", "python3-freetype");
    FONT_PEER_REQUIRED("ftdump -v", "ftdump (freetype2-demos)");
    struct Case {
        const char* file;
        double height;
        int style;
    };
    const Case cases[] = {{"PTS55E.ttf", 13, 0}, {"lato-regular.ttf", 26, 0}, {"PTS55E.ttf", 15, 1}};
    const char* const text = "AVAWTo Съешь";
    for (const Case& c : cases) {
        INFO(c.file << " at " << c.height);
        AggFont* f = face(c.file, 980 + int(c.height) + c.style, c.style, c.height, 0, plainOptions());
        f->loadFlags = FT_LOAD_TARGET_LIGHT;
        f->applySize();
        std::ostringstream command;
        command << fonttest::kPeerPython << " '" << ORVO_TEST_DATA << "/font_peer.py' '" << builtInFile(c.file)
                << "' " << int64_t(f->requestedWidth) << " " << int64_t(f->requestedHeight) << " "
                << FT_LOAD_TARGET_LIGHT;
        const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
        const uint8_t* end = p + std::strlen(text);
        std::vector<uint16_t> codes;
        while (p < end) codes.push_back(gui::decodeRunChar(p, end));
        for (uint16_t code : codes) command << " a:" << code;
        for (size_t i = 0; i + 1 < codes.size(); ++i) command << " k:" << codes[i] << "," << codes[i + 1];
        std::istringstream lines(fonttest::runCommand(command.str()));
        std::string kind;
        int64_t yScale = 0;
        int compared = 0;
        while (lines >> kind) {
            if (kind == "y_scale") {
                lines >> yScale;
            } else if (kind == "a") {
                int code;
                int64_t linear;
                lines >> code >> linear;
                const double advance = f->glyph(1, uint16_t(code))->advance;
                const double expected = double(linear) / 65536 * (c.style ? f->boldWidthFactor : 1);
                CHECK(advance == expected);
                ++compared;
            } else if (kind == "k") {
                int left, right;
                int64_t dx, dy;
                lines >> left >> right >> dx >> dy;
                f->clearKerningPair();
                f->glyph(1, uint16_t(left));
                f->glyph(1, uint16_t(right));
                double pen = 0, vertical = 0;
                f->addKerning(pen, vertical);
                CHECK(pen == double(dx) / 64);
                CHECK(vertical == double(dy) / 64);
                ++compared;
            }
        }
        CHECK(compared == int(codes.size() * 2 - 1));
        REQUIRE(yScale != 0);

        // Design metrics from ftdump, scaled as FreeType scales them.
        std::map<std::string, int64_t> design;
        std::istringstream dump(fonttest::runCommand("ftdump '" + builtInFile(c.file) + "'"));
        std::string line;
        while (std::getline(dump, line)) {
            const size_t colon = line.find(':');
            if (colon == std::string::npos) continue;
            std::string key = line.substr(0, colon);
            key.erase(0, key.find_first_not_of(' '));
            design[key] = std::atoll(line.c_str() + colon + 1);
        }
        auto scaled = [&](int64_t v) {
            const int64_t product = v * yScale;
            const int64_t rounded = product >= 0 ? (product + 0x8000) >> 16 : -((-product + 0x8000) >> 16);
            return double(rounded) / 64.0;
        };
        REQUIRE(design.count("ascender"));
        const double ascender = scaled(design["ascender"]), descender = scaled(design["descender"]);
        CHECK(f->lineHeight == ascender - descender);
        CHECK(f->lineGap == std::ceil(scaled(design["height"])));
        CHECK(f->underlinePosition == scaled(design["underline_position"]));
        CHECK(f->underlineThickness == scaled(design["underline_thickness"]));
        CHECK(f->ascent == int(ascender + 0.5));
    }
}

TEST_CASE("Run widths agree with HarfBuzz's advances without kerning", "[fonts][runs][peer]") {
    FONT_PEER_REQUIRED("hb-shape --version", "hb-shape (libharfbuzz-bin)");
    const std::string pangram = "Съешь же ещё этих мягких французских булок, да выпей чаю";
    for (const char* file : {"PTS55E.ttf", "lato-regular.ttf"}) {
        INFO(file);
        AggFont* f = face(file, 990, 0, 13, 0, plainOptions());
        const std::string out = fonttest::runCommand("hb-shape --features=-kern --no-glyph-names --no-clusters '" +
                                                     builtInFile(file) + "' '" + pangram + "'");
        REQUIRE_FALSE(out.empty());
        // "[gid=cluster+advance|...]" without clusters: "[gid+advance|...]".
        int64_t units = 0;
        for (size_t p = out.find('+'); p != std::string::npos; p = out.find('+', p + 1))
            units += std::atoll(out.c_str() + p + 1);
        f->applySize();
        // FreeType's pair kerning (checked against its own answers above)
        // is what the run adds on top of the advances.
        double kerning = 0, dy = 0;
        f->clearKerningPair();
        const uint8_t* p = reinterpret_cast<const uint8_t*>(pangram.data());
        const uint8_t* end = p + pangram.size();
        while (p < end) {
            f->glyph(1, gui::decodeRunChar(p, end));
            f->addKerning(kerning, dy);
        }
        const double upem = f->face->units_per_EM;
        const double expected = 1 + double(units) * 13 / upem + kerning / 100;
        CHECK(width(f, pangram) == Approx(expected).margin(0.01));
    }
}
