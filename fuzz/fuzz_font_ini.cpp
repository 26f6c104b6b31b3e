// The server's font configuration ("fonts.ini") as the client reads it when
// the fonts request completes: the default pass and the section pass over
// the built-in descriptions, then every family resolved in every style.
#include <cstddef>
#include <cstdint>

#include "gui/font_descriptors.h"
#include "gui/font_file_cache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Each input starts from the built-in descriptions alone; the folder
    // has no local configuration.
    FontFileCache::resetForTesting();
    FontFileCache::setBaseFolder("/nonexistent/orvo-fuzz");
    FontFileCache::loadSystemConf();
    const adt::LongString text(reinterpret_cast<const char*>(data), int(size));
    FontFileCache::readConf(nullptr, &text, true, true);
    FontFileCache::readConf(nullptr, &text, false, true);
    const int count = FontFileType::descCount();
    for (int i = 0; i < count; ++i) {
        const adt::LongString name = FontFileType::descAt(i)->name;
        for (uint8_t style = 0; style < 4; ++style) FontFileType::resolveDesc(name, style);
    }
    for (int i = 0; i < FontFileType::rasterDescCount(); ++i) {
        const FontFileType::RasterDesc& r = FontFileType::rasterDescAt(i);
        FontFileType::findRasterDesc(r.name, r.style, r.pixelSize);
    }
    return 0;
}
