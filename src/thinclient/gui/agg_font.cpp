#include "gui/agg_font.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "adt/adt_array.h"
#include "adt/adt_exception.h"
#include "adt/adt_file.h"

namespace gui {

namespace {

// h = byte XOR (h rotated left by 3), from 0.
uint32_t rotateHash(uint32_t h, const uint8_t* bytes, size_t n) {
    for (size_t i = 0; i < n; ++i) h = bytes[i] ^ ((h << 3) | (h >> 29));
    return h;
}

[[noreturn]] void throwLoadError(const adt::LongString& name) {
    adt::StringBuffer text;
    text.Append("Error loading font file:").Append(name);
    throw adt::Exception(text.c_str());
}

// A 26.6 size request as FreeType takes it: an int of at least one pixel.
FT_Long requestUnits(double v) {
    if (!(v > 0)) return 0;
    if (v > double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return FT_Long(int32_t(v));
}

// FreeType's library and a list destroyed before it.
struct FreeTypeLibrary {
    FT_Library library = nullptr;
    FreeTypeLibrary() {
        if (FT_Init_FreeType(&library)) throw adt::Exception("FreeType cannot start");
    }
    ~FreeTypeLibrary() { FT_Done_FreeType(library); }
};

}  // namespace

FT_Library freeTypeLibrary() {
    static FreeTypeLibrary lib;
    return lib.library;
}

bool ScalableGlyphEntryTraits::Equal(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

uint32_t AggFontSize::hash() const {
    uint8_t bytes[24] = {};
    std::memcpy(bytes, &height, 8);
    std::memcpy(bytes + 8, &width, 8);
    std::memcpy(bytes + 16, &style, 2);
    std::memcpy(bytes + 18, &id, 2);
    return rotateHash(0, bytes, sizeof bytes);
}

// AggFontFile -------------------------------------------------------------------

uint32_t AggFontFile::keyHash(const adt::StringView& name) {
    return rotateHash(0, reinterpret_cast<const uint8_t*>(name.data()), size_t(name.Length()));
}

AggFontFile::AggFontFile(const adt::LongString& name, const adt::MemoryBuffer* content) : name(name) {
    const uint8_t* data;
    uint32_t size;
    if (content) {
        data = content->Data();
        size = content->Size();
    } else {
        adt::File file;
        if (!file.TryOpen(name.c_str(), adt::FileRead)) throwLoadError(name);
        const uint64_t length = file.GetSize();
        if (length > 0x7FFFFFF0u) throwLoadError(name);
        bytes.SetSize(uint32_t(length));
        uint32_t got = 0;
        while (got < length) {
            const uint32_t n = file.Read(bytes.Data() + got, uint32_t(length - got));
            if (n == 0) break;
            got += n;
        }
        bytes.SetSize(got);
        data = bytes.Data();
        size = bytes.Size();
    }
    if (size == 0 || FT_New_Memory_Face(freeTypeLibrary(), data, FT_Long(size), 0, &face) != 0) {
        face = nullptr;
        throwLoadError(name);
    }
}

AggFontFile::~AggFontFile() {
    scaledFaces.DeleteItems();
    if (face) FT_Done_Face(face);
}

// AggFontFileList ---------------------------------------------------------------

AggFontFileList& AggFontFileList::instance() {
    freeTypeLibrary();  // made first, so that it outlives the list
    static adt::AutoPtr<AggFontFileList> list(new AggFontFileList);
    ADT_ASSERT_TEXT(list.get(), "m_ptr");
    return *list.get();
}

AggFont* AggFontFileList::getFont(const FontRenderOptions& options, const adt::LongString& name,
                                  const adt::MemoryBuffer* content, int id, int style, double height,
                                  double width) {
    AggFontFile* file = _files.FindKey(adt::StringView(name));
    if (!file) {
        file = new AggFontFile(name, content);  // throws before anything is listed
        _files.Add(file);
    }
    AggFontSize key;
    key.height = height;
    key.width = width == 0 ? height : width;
    key.style = int16_t(style);
    key.id = int16_t(id);
    AggFont* font = file->scaledFaces.FindKey(key);
    if (!font) {
        font = new AggFont(*file, options, key);
        file->scaledFaces.Add(font);
    }
    return font;
}

void AggFontFileList::dropBorrowedFilesForTesting() {
    adt::Array<adt::LongString> borrowed;
    _files.forEach([&](AggFontFile* file) {
        if (file->bytes.Size() == 0) borrowed.add(file->name);
    });
    for (const adt::LongString& name : borrowed) _files.UnlinkKey(adt::StringView(name));
}

// AggFont -------------------------------------------------------------------------

AggFont::AggFont(AggFontFile& file, const FontRenderOptions& options, const AggFontSize& key)
    : options(options), face(file.face), key(key), glyphs(new GlyphList), style(uint16_t(key.style)),
      descId(uint16_t(key.id)), _file(&file) {
    file.sizedFor = nullptr;
    applySize();
    computeMetrics();
}

AggFont::~AggFont() {
    if (_file->sizedFor == this) _file->sizedFor = nullptr;
}

bool AggFont::synthesizedBold() const {
    return (style & 0x01) && face && !(face->style_flags & FT_STYLE_FLAG_BOLD);
}

void AggFont::applySize() {
    boldWidthFactor = 1.0;
    if (synthesizedBold()) {
        if (options.textXScale == 1.0) boldWidthFactor = 1.111;
        if (options.weight == 0.0) options.weight = 0.5;
    }
    requestedHeight = key.height * 64;
    requestedWidth = key.width * boldWidthFactor * 100 * options.textXScale * 64;
    if (!face || _file->sizedFor == this) return;
    FT_Long w = requestUnits(requestedWidth), h = requestUnits(requestedHeight);
    if (w == 0) w = h;
    if (h == 0) h = w;
    if (w < 64) w = 64;
    if (h < 64) h = 64;
    if (FT_IS_SCALABLE(face)) {
        FT_Size_RequestRec request = {};
        request.type = FT_SIZE_REQUEST_TYPE_NOMINAL;
        request.width = w;
        request.height = h;
        request.horiResolution = 72;
        request.vertResolution = 72;
        FT_Request_Size(face, &request);
    } else if (face->num_fixed_sizes > 0) {
        // Bitmap strikes only: the one nearest in height.
        int best = 0;
        for (int i = 1; i < face->num_fixed_sizes; ++i)
            if (std::labs(face->available_sizes[i].y_ppem - h) < std::labs(face->available_sizes[best].y_ppem - h))
                best = i;
        FT_Select_Size(face, best);
    }
    _file->sizedFor = this;
}

void AggFont::computeMetrics() {
    if (!face || !face->size) return;
    const FT_Fixed yScale = face->size->metrics.y_scale;
    auto scaled = [&](FT_Long v) { return double(FT_MulFix(v, yScale)) / 64.0; };
    ascender = scaled(face->ascender);
    descender = scaled(face->descender);
    lineHeight = ascender - descender;
    ascent = int32_t(ascender + 0.5);
    height = int32_t(lineHeight + 0.5);
    descent = height - ascent;
    lineGap = std::ceil(scaled(face->height));
    underlinePosition = scaled(face->underline_position);
    underlineThickness = scaled(face->underline_thickness);
    extraBoldAdvance = 0;
    const double em = scaled(face->units_per_EM);
    internalLeading = lineHeight - em > 0 ? lineHeight - em : 0;
    double adjusted = lineHeight * options.leadingM + options.leadingA;
    const double requested = key.height;
    if (requested > adjusted) {
        adjusted = requested;
        if (lineHeight != 0) ascender = ascender * (requested + 0.5) / lineHeight;
        descender = ascender - requested;
    } else if (adjusted > lineHeight) {
        if (lineHeight != 0) ascender = ascender * adjusted / lineHeight;
        descender = ascender - adjusted;
    }
    adjustedLineHeight = adjusted;
}

GlyphCache* AggFont::glyph(double scale, uint16_t code) {
    GlyphList* list;
    if (std::fabs(scale - 1) < 1e-12) {
        ADT_ASSERT_TEXT(glyphs.get(), "m_ptr");
        list = glyphs.get();
        scale = 1;
    } else {
        adt::OwnedPtr<ScalableGlyphEntry>* entry = scaledGlyphs.FindKey(scale);
        if (!entry) {
            scaledGlyphs.Insert(adt::OwnedPtr<ScalableGlyphEntry>(new ScalableGlyphEntry(scale)));
            entry = scaledGlyphs.FindKey(scale);
        }
        ADT_ASSERT_TEXT(entry && entry->get(), "_ptr");
        list = (*entry)->glyphs.get();
        ADT_ASSERT_TEXT(list, "_ptr");
    }
    GlyphCache* g = list->FindKey(code);
    if (!g) {
        g = new GlyphCache(code);
        list->Add(g);
        if (face && face->charmap) {
            const FT_UInt index = FT_Get_Char_Index(face, code);
            if (FT_Long(index) < face->num_glyphs) g->glyphIndex = int32_t(index);
        }
        prepare(*g, scale);
    }
    previousGlyph = lastGlyph;
    lastGlyph = g;
    return g;
}

void AggFont::resetGlyphs() {
    glyphs.reset(new GlyphList);
    previousGlyph = lastGlyph = nullptr;
}

}  // namespace gui
