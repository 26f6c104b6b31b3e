#include "gui/font_file_cache.h"

#include <cstring>

#include "gui/agg_font.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/fl_text_caches.h"
#include "gui/font_loaders.h"
#include "gui/font_table.h"
#include "gui/raster_font.h"
#include "gui/system_fonts.h"

using namespace FontFileType;

namespace {

FT_Int32 loadFlagsFor(int32_t hinting) {
    switch (hinting) {
    case 1: return FT_LOAD_TARGET_LIGHT;
    case 2: return FT_LOAD_NO_HINTING;
    default: return FT_LOAD_DEFAULT;
    }
}

}  // namespace

uint32_t FontFile::keyHash(const FontKey& key) {
    uint64_t bits;
    std::memcpy(&bits, &key.pixelSize, sizeof bits);
    const uint32_t size = uint32_t(bits >> 32) ^ uint32_t(bits);
    return ((uint32_t(key.id) << 8) | key.style) ^ (size << 16);
}

FontFileCache& FontFileCache::instance() {
    static FontFileCache cache;
    return cache;
}

FontFileCache::~FontFileCache() {
    // The faces belong to the glyph renderer and the raster files.
    DeleteItems();
}

FontFile* FontFileCache::fileFor(const FontFile::FontKey& key) {
    if (FontFile* file = FindKey(key)) return file;
    auto* file = new FontFile(key);
    Add(file);
    return file;
}

FontFile* FontFileCache::getFile(const Desc& requested, double p, bool explicitPixels, uint8_t s, bool& loading) {
    FontFileCache& cache = instance();
    const Desc* d = &requested;
    // Until the server's configuration has settled every external family
    // draws with the built-in family of its style.
    if (!cache.serverConfSettled && d->external) d = defaultDescForStyle(s);
    const uint8_t style = uint8_t(d->style | s);
    FontFile::FontKey key;
    key.pixelSize = p;
    key.id = d->id;
    key.style = uint16_t(style | (explicitPixels ? FontFile::kExplicitPixels : 0));
    FontFile* file = cache.FindKey(key);
    if (file && file->vector && file->raster) return file;

    bool pending = false;
    if (cache.serverConfSettled) {
        if (const RasterDesc* r = findRasterDesc(d->name, d->style, p)) {
            FileContentLoader* loader = findLoader(r->file);
            if (!loader) {
                addLoader(makeServerLoader(r->file));
                pending = true;
                loading = true;
            } else if (loader->done && loader->content.Size() != 0) {
                gui::RasterFont* raster = nullptr;
                if (Fl::pixel_scale == 1) {
                    gui::RasterFontFile* rasterFile =
                        gui::RasterFontFileList::instance().load(r->file, loader->content, r->size, r->index);
                    raster = rasterFile->font(r->style | s, r->ascender, r->descender, r->leading);
                }
                file = cache.fileFor(key);
                file->raster = raster;
            } else {
                loading = !loader->done;
            }
        }
    }
    if (file && file->vector && !pending) return file;

    auto storeVector = [&](gui::AggFont* vector) {
        vector->loadFlags = loadFlagsFor(d->options.hinting);
        file = cache.fileFor(key);
        file->vector = vector;
    };
    if (!d->external) {
        const adt::LongString path = builtInPath(d->file);
        storeVector(gui::AggFontFileList::instance().getFont(d->options, path, nullptr, d->id, style, p, 0));
        if (!findLoader(d->file)) addLoader(makeLocalLoader(path));
    } else if (d->listed && !d->file.IsEmpty()) {
        const adt::LongString name = fileNamePart(d->file);
        FileContentLoader* loader = findLoader(name);
        if (!loader) {
            addLoader(makeLocalLoader(d->file));
            loader = findLoader(name);
        }
        if (loader) {
            pending = false;
            loading = false;
            storeVector(
                gui::AggFontFileList::instance().getFont(d->options, name, &loader->content, d->id, style, p, 0));
        }
    } else {
        FileContentLoader* loader = findLoader(d->file);
        if (!loader) {
            addLoader(makeServerLoader(d->file));
            pending = !file || !file->raster;
            loading = true;
        } else if (loader->done && loader->content.Size() != 0) {
            pending = false;
            storeVector(gui::AggFontFileList::instance().getFont(d->options, d->file, &loader->content, d->id,
                                                                 style, p, 0));
        } else {
            pending = !file || !file->raster;
            if (!loading) loading = !loader->done;
        }
    }
    if (d->external && (pending || !file)) {
        // A server font draws with the built-in family of its style until its
        // file arrives.
        bool discarded = false;
        return getFile(*defaultDescForStyle(style), p, explicitPixels, s, discarded);
    }
    return file;
}

void FontFileCache::clearFileFaces() {
    instance().forEach([](FontFile* file) {
        file->vector = nullptr;
        file->raster = nullptr;
    });
}

void FontFileCache::resetForScale() {
    clearTextCaches();
    clearFileFaces();
    TableFont::rebuildTable(true);
    gui::AggFontFileList::instance().forEachFont([](gui::AggFont* font) { font->resetGlyphs(); });
}

void FontFileCache::resetForTesting() {
    FontFileCache& cache = instance();
    cache.detachAllRequests();
    cache.DeleteItems();
    cache.serverConfSettled = false;
    cache.systemFontsLoaded = false;
    // Faces made from loaded bytes must not outlive the loaders.
    gui::AggFontFileList::instance().dropBorrowedFilesForTesting();
    resetLoadersForTesting();
    resetSystemFontsForTesting();
    FontFileType::resetForTesting();
}
