#include "gui/font_descriptors.h"

#include <cmath>
#include <cstring>

#include "adt/adt_hash.h"
#include "core/core_strings.h"

namespace FontFileType {

Desc* defaultFondDesc = nullptr;

namespace {

// {name, style} as the registry's table compares them; the name points
// into the description (or the caller's text) while the key is used.
struct DescKey {
    const char* name;
    int length;
    int style;
};

struct DescTraits {
    using ItemType = Desc*;
    using KeyType = DescKey;
    // Bytes folded by three-bit rotations, one more rotation, then the style.
    static uint32_t Hash(const DescKey& key) {
        uint32_t h = 0;
        for (int i = 0; i < key.length; ++i)
            h = ((h << 3) | (h >> 29)) ^ static_cast<unsigned char>(key.name[i]);
        h = (h << 3) | (h >> 29);
        return h ^ uint32_t(key.style);
    }
    static DescKey GetKey(Desc* const& d) { return {d->name.c_str(), d->name.Length(), d->style}; }
    static bool Equal(const DescKey& a, const DescKey& b) {
        return a.style == b.style && a.length == b.length && std::memcmp(a.name, b.name, size_t(a.length)) == 0;
    }
};

struct Registry {
    adt::Array<Desc*> descs;
    adt::HashTable<DescTraits, 4> byKey;
    adt::Array<RasterDesc> rasters;
    adt::Array<MissingFont> missing;
    FontRenderOptions defaults;

    ~Registry() { clear(); }
    void clear() {
        for (Desc* d : descs) delete d;
        descs.clear();
        byKey.RemoveAll();
        rasters.clear();
        missing.clear();
        defaults = FontRenderOptions();
    }
};

Registry& registry() {
    static Registry r;
    return r;
}

Desc* lookup(const adt::LongString& lowered, int style) {
    Desc** hit = registry().byKey.FindKey({lowered.c_str(), lowered.Length(), style});
    return hit ? *hit : nullptr;
}

}  // namespace

uint16_t FontDescriptors::newId() {
    const int fontId = registry().descs.count();
    ADT_ASSERT_TEXT(fontId == uint16_t(fontId), "fontId == count()");
    return uint16_t(fontId);
}

Desc* FontDescriptors::add(const Desc& record) {
    Registry& r = registry();
    if (lookup(record.name, record.style)) return nullptr;
    Desc* d = new Desc(record);
    r.descs.add(d);
    r.byKey.InsertNew(d);
    return d;
}

adt::LongString lowerName(const adt::LongString& name) {
    return core::toLowerText(name);
}

Desc* findDesc(const adt::LongString& name, uint8_t style) {
    const adt::LongString lowered = lowerName(name);
    if (Desc* d = lookup(lowered, style & kLookupStyleMask)) return d;
    return lookup(lowered, style);
}

void noteMissing(const adt::LongString& name, uint8_t style) {
    MissingFont entry{lowerName(name), uint8_t(style & kLookupStyleMask)};
    for (const MissingFont& m : registry().missing)
        if (m.style == entry.style && m.name == entry.name) return;
    registry().missing.add(entry);
}

Desc* resolveDesc(const adt::LongString& name, uint8_t style) {
    if (Desc* d = findDesc(name, style)) {
        if (d->synthesized) noteMissing(name, style);
        return d;
    }
    if (style != 0) {
        noteMissing(name, style);
        if (Desc* regular = findDesc(name, 0)) {
            Desc variant = *regular;
            variant.style = style;
            if (style & Italic) variant.options.skewing = 1.0;
            if (style & Bold) variant.options.weight = 0.7;
            variant.synthesized = true;
            if (Desc* made = FontDescriptors::add(variant)) return made;
            // Registered under the exact style by an earlier variant.
            return lookup(variant.name, style);
        }
    }
    noteMissing(name, 0);
    return defaultDescForStyle(style);
}

Desc* defaultDescForStyle(uint8_t style) {
    const uint8_t wanted = style & kLookupStyleMask;
    for (Desc* d : registry().descs) {
        if (d->external) break;
        if (d->style == wanted) return d;
    }
    ADT_ASSERT_TEXT(registry().descs.count() > 0, "validIndex(index)");
    return registry().descs[0];
}

const RasterDesc* findRasterDesc(const adt::LongString& name, uint8_t style, double pixelSize) {
    for (const RasterDesc& r : registry().rasters)
        if (r.style == style && r.pixelSize == pixelSize && r.name == name) return &r;
    return nullptr;
}

void addRasterDesc(const RasterDesc& desc) {
    registry().rasters.add(desc);
}

int descCount() {
    return int(registry().descs.count());
}

Desc* descAt(int index) {
    ADT_ASSERT_TEXT(index >= 0 && index < descCount(), "validIndex(index)");
    return registry().descs[size_t(index)];
}

int rasterDescCount() {
    return int(registry().rasters.count());
}

const RasterDesc& rasterDescAt(int index) {
    ADT_ASSERT_TEXT(index >= 0 && index < rasterDescCount(), "validIndex(index)");
    return registry().rasters[size_t(index)];
}

const adt::Array<MissingFont>& missingFonts() {
    return registry().missing;
}

FontRenderOptions& currentDefaults() {
    return registry().defaults;
}

double pixelSizeFor(int64_t size, int32_t dpi, double textYScale, int pixelScale) {
    // 128-bit: a configured size and dpi may each be any 32-bit number.
    const __int128 a = __int128(size) * dpi * 1000 / 72;
    const __int128 b = (a + 505) / 1000;
    return std::trunc(double(b) * textYScale * pixelScale);
}

void resetForTesting() {
    registry().clear();
    defaultFondDesc = nullptr;
}

}  // namespace FontFileType
