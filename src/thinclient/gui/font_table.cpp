#include "gui/font_table.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "adt/adt_array.h"
#include "adt/adt_hash.h"
#include "core/core_strings.h"
#include "core/core_tasks.h"
#include "gui/agg_font.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Device.h"
#include "gui/fltk/fl_draw.h"
#include "gui/fltk/fl_text_caches.h"
#include "gui/font_file_cache.h"
#include "gui/gui_painter.h"
#include "gui/raster_font.h"

using namespace FontFileType;

namespace {

// Polling period of a font whose server file is on its way.
constexpr double kRecheckSeconds = 0.2;

struct Table {
    // By index; reading past the end gives entry 0.
    adt::Array<TableFont*> byIndex;
    // Owns the fonts.
    adt::HashList<TableFont> byHandle;
    // The pixel scale the fonts were made at (explicit pixel sizes follow it).
    int builtAtScale = 1;
};

Table& fontTable() {
    static Table t;
    return t;
}

TableFont* findOrCreate(const FontHandle& handle, bool& created) {
    Table& t = fontTable();
    if (TableFont* f = t.byHandle.FindKey(handle)) {
        created = false;
        return f;
    }
    auto* f = new TableFont(handle);  // throws before anything is listed
    t.byHandle.Add(f);
    t.byIndex.add(f);
    created = true;
    return f;
}

FontHandle handleFor(const adt::LongString& name, int size, int style) {
    const Desc* d = resolveDesc(name, uint8_t(style));
    FontHandle h;
    h.name = name;
    h.size = size;
    h.style = uint8_t(style);
    h.pixelSize = pixelSizeFor(size, d->options.dpi, d->options.textYScale, Fl::pixel_scale);
    return h;
}

Fl_SDL_Graphics_Driver* displayDriver() {
    return static_cast<Fl_SDL_Graphics_Driver*>(Fl_Display_Device::display_device()->driver());
}

}  // namespace

// FontHandle -----------------------------------------------------------------------

bool FontHandle::operator==(const FontHandle& other) const {
    return size == other.size && style == other.style && pixelSize == other.pixelSize &&
           core::compareTextNoCase(name, other.name) == 0;
}

uint32_t FontHandle::hash() const {
    const adt::LongString folded = core::foldCase(name);
    uint32_t h = 0;
    for (int i = 0; i < folded.Length(); ++i)
        h = ((h << 3) | (h >> 29)) ^ static_cast<unsigned char>(folded.c_str()[i]);
    uint64_t bits;
    std::memcpy(&bits, &pixelSize, sizeof bits);
    return h ^ uint32_t(size) ^ (uint32_t(style) << 8) ^ uint32_t(bits >> 32) ^ uint32_t(bits);
}

// TableFont ------------------------------------------------------------------------

TableFont::TableFont(const FontHandle& handle) : _handle(handle) {
    const Desc* resolved = resolveDesc(handle.name, handle.style);
    _index = int(fontTable().byIndex.count());
    _name = _handle.name.c_str();
    _size = handle.size;
    _pixelSize = handle.pixelSize;
    _style = handle.style;
    _desc = *resolved;
    _file = FontFileCache::getFile(*resolved, handle.pixelSize, handle.size == 0, handle.style, _loading);
    ADT_ASSERT_TEXT(_file != nullptr, "_file != nullptr");
    if (_loading) Fl::add_timeout(kRecheckSeconds, &TableFont::recheck, this);
    computeMetrics();
}

TableFont::~TableFont() {
    Fl::remove_timeout(&TableFont::recheck, this);
}

void TableFont::recheck(void* font) {
    static_cast<TableFont*>(font)->check();
}

void TableFont::check() {
    if (_file && !_loading) return;
    _loading = false;
    bool loading = false;
    FontFile* file = FontFileCache::getFile(_desc, _pixelSize, _size == 0, uint8_t(_style), loading);
    _file = file;
    _loading = loading;
    if (_loading) Fl::add_timeout(kRecheckSeconds, &TableFont::recheck, this);
    ADT_ASSERT_TEXT(_file != nullptr, "_file != nullptr");
    computeMetrics();
}

void TableFont::computeMetrics() {
    if (!_file) return;
    if (gui::AggFont* v = _file->vector) {
        _ascent = v->ascent;
        _descent = int(std::lround(-v->descender));
        _height = int(v->lineHeight);
    } else if (gui::RasterFont* r = _file->raster) {
        _ascent = int(r->ascender);
        _descent = int(std::lround(-r->descender));
        _height = int(r->leading);
    }
    if (_ascent + _descent > _height) _height = _ascent + _descent;
}

bool TableFont::hasMissingGlyphs(const char* text, int length) {
    check();
    if (!_file) return false;
    if (gui::RasterFont* r = _file->raster) return !r->hasCharacterMap();
    return _file->vector && _file->vector->hasMissingGlyphs(text, length);
}

int TableFont::textWidth(const char* text, int length, double factor) {
    check();
    if (!_file || !text || length <= 0) return 0;
    if (gui::RasterFont* r = _file->raster) {
        int w = 0, h = 0;
        r->measure(text, length, w, h);
        return w;
    }
    if (!_file->vector) return 0;
    int w = 0, h = 0;
    _file->vector->measureTextRounded(text, length, 1, factor, w, h);
    return w;
}

double TableFont::advanceText(const char* text, int length, double& end, double& pen, bool restart) {
    check();
    if (!_file) return 0;
    if (gui::RasterFont* r = _file->raster) {
        int w = 0, h = 0;
        r->measure(text, length, w, h);
        pen += w;
        end = pen;
        return w;
    }
    if (!_file->vector) return 0;
    return _file->vector->advanceText(text, length, end, pen, restart);
}

SDL_Surface* TableFont::renderText(const char* text, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int mode,
                                   double scale, bool preferScalable, int limit, int flags) {
    check();
    if (!_file || !text) return nullptr;
    gui::AggFont* vector = _file->vector;
    gui::RasterFont* raster = _file->raster;
    const bool useRaster = raster && (!vector || !preferScalable || vector->options.glyphHorzScale == 1.0);
    if (!useRaster && !vector) return nullptr;
    const int length = int(std::strlen(text));
    int w = 0, h = 0;
    if (useRaster)
        raster->measure(text, length, w, h);
    else
        vector->measureTextRounded(text, length, mode, scale, w, h);
    // Before any display is known there is nothing to cap by.
    const int largest = largestDisplayDimension();
    const int cap = largest > 0 && limit > 0 ? limit * largest : INT32_MAX;
    SDL_Surface* surface = SDL_CreateRGBSurface(0, std::min(w, cap), std::min(h, cap) + 1, 32, 0x00FF0000,
                                                0x0000FF00, 0x000000FF, 0xFF000000);
    if (!surface) return nullptr;
    if (useRaster) {
        raster->draw(surface, 0, 0, text, length, r, g, b, a);
    } else if (surface->w > 0) {
        gui::Painter painter(static_cast<uint8_t*>(surface->pixels), surface->w, surface->h, surface->pitch);
        painter.clear();
        painter.drawText(*vector, text, length, 0, 0, mode, scale, r, g, b, a, flags);
    }
    return surface;
}

double TableFont::textWidthShaped(const char* text, int length) {
    double end = 0, pen = 0;
    return advanceText(text, length, end, pen, true);
}

// The table ---------------------------------------------------------------------------

int TableFont::obtain(const adt::LongString& name, int size, int style, bool& loading) {
    bool created;
    TableFont* f = findOrCreate(handleFor(name, size, style), created);
    f->check();
    loading = f->_loading;
    return f->_index;
}

int TableFont::obtainIndex(const adt::LongString& name, int size, int style) {
    bool loading;
    return obtain(name, size, style, loading);
}

TableFont* TableFont::obtainHandle(const FontHandle& handle) {
    bool created;
    TableFont* f = findOrCreate(handle, created);
    f->check();
    return f;
}

TableFont* TableFont::obtainScaled(const adt::LongString& name, int size, int style) {
    return obtainHandle(handleFor(name, size, style));
}

TableFont* TableFont::fromIndex(int index) {
    Table& t = fontTable();
    ADT_ASSERT_TEXT(t.byIndex.count() > 0, "validIndex(index)");
    TableFont* f = index >= 0 && size_t(index) < t.byIndex.count() ? t.byIndex[size_t(index)] : t.byIndex[0];
    f->check();
    return f;
}

int TableFont::variant(int index, int size, int style, bool& loading) {
    TableFont* f = fromIndex(index);
    if (f->_size == size && f->_style == style) {
        loading = f->_loading;
        return f->_index;
    }
    return obtain(f->_handle.name, size, style, loading);
}

void TableFont::select(int index) {
    TableFont* f = fromIndex(index);
    fl_font(f->_index, f->_size);
}

int TableFont::selectVariant(int index, int size, int style, bool* loading) {
    bool dummy = false;
    const int v = variant(index, size, style, loading ? *loading : dummy);
    fl_font(v, size);
    return v;
}

void TableFont::rebuildTable(bool rebuild) {
    Table& t = fontTable();
    if (!rebuild) {
        for (TableFont* f : t.byIndex) f->_file = nullptr;
        return;
    }
    struct Saved {
        adt::LongString name;
        int size;
        int style;
        double pixelSize;
    };
    adt::Array<Saved> saved;
    for (TableFont* f : t.byIndex) saved.add(Saved{f->_handle.name, f->_size, f->_style, f->_pixelSize});
    const int oldScale = t.builtAtScale;
    t.byIndex.clear();
    t.byHandle.DeleteItems();
    t.builtAtScale = Fl::pixel_scale;
    // One entry per old entry, in the old order, so that every index keeps
    // naming the same font; a font of an explicit pixel size keeps its size
    // in logical units.
    for (const Saved& s : saved) {
        FontHandle h;
        if (s.size == 0) {
            h.name = s.name;
            h.style = uint8_t(s.style);
            h.pixelSize = oldScale > 0 ? std::trunc(s.pixelSize * Fl::pixel_scale / oldScale) : s.pixelSize;
        } else {
            h = handleFor(s.name, s.size, s.style);
        }
        auto* f = new TableFont(h);
        t.byHandle.Add(f);
        t.byIndex.add(f);
    }
}

int TableFont::count() {
    return int(fontTable().byIndex.count());
}

void TableFont::clearForTesting() {
    Table& t = fontTable();
    t.byIndex.clear();
    t.byHandle.DeleteItems();
    t.builtAtScale = Fl::pixel_scale;
}

// The toolkit's side -------------------------------------------------------------------

namespace gui {

namespace {

// Errors met on paint paths, each shown once.
adt::Array<adt::LongString>& shownErrors() {
    static adt::Array<adt::LongString> errors;
    return errors;
}

void deferOnce(const std::exception& e) {
    const adt::LongString text(e.what());
    for (const adt::LongString& shown : shownErrors())
        if (shown == text) return;
    shownErrors().add(text);
    core::deferException(e);
}

// The table as the toolkit's drawing driver sees it. Drawing cannot stop
// for a font that fails: the error is shown once and the nearest usable
// font draws instead.
class ToolkitFontTable final : public FontTable {
public:
    Font* fromIndex(int index) override {
        try {
            return TableFont::fromIndex(index);
        } catch (const std::exception& e) {
            deferOnce(e);
            return atIndex(index);
        }
    }
    Font* obtain(const char* name, int size, int style) override {
        try {
            return TableFont::fromIndex(TableFont::obtainIndex(adt::LongString(name), size, style));
        } catch (const std::exception& e) {
            deferOnce(e);
            return atIndex(0);
        }
    }
    Font* obtainPixels(const char* name, double pixelSize, int style) override {
        FontHandle h;
        h.name = adt::LongString(name);
        h.style = uint8_t(style);
        h.pixelSize = pixelSize;
        try {
            return TableFont::obtainHandle(h);
        } catch (const std::exception& e) {
            deferOnce(e);
            return atIndex(0);
        }
    }

private:
    // The entry without a check (it keeps the file it had).
    static Font* atIndex(int index) {
        if (TableFont::count() == 0) return nullptr;
        try {
            return TableFont::fromIndex(index < TableFont::count() ? index : 0);
        } catch (const std::exception&) {
            return nullptr;
        }
    }
};

ToolkitFontTable& toolkitTable() {
    static ToolkitFontTable t;
    return t;
}

}  // namespace

FontTable* fontTable() {
    return &toolkitTable();
}

void startFonts(const adt::LongString& baseFolder) {
    FontFileCache::setBaseFolder(baseFolder);
    FontFileCache::loadSystemConf();
    Font::installTable(&toolkitTable());
    TableFont::select(TableFont::obtainIndex("system", FL_NORMAL_SIZE, 0));
}

namespace {

adt::LongString& hookedBaseFolder() {
    static adt::LongString folder;
    return folder;
}

// The toolkit's font start; its font setting text names nothing the
// configuration reads.
void loadFontConfigHook(const char*) {
    startFonts(hookedBaseFolder());
}

}  // namespace

void installFonts(const adt::LongString& baseFolder) {
    hookedBaseFolder() = baseFolder;
    Fl_Gui_Hooks::load_font_config = &loadFontConfigHook;
    Fl_Gui_Hooks::pixel_scale_changed = &FontFileCache::resetForScale;
}

void changePixelScale(int scale) {
    Fl_SDL_Graphics_Driver* driver = displayDriver();
    const int face = driver->font();
    const int size = driver->size();
    const bool hadFont = driver->font_descriptor() != nullptr;
    Fl::pixel_scale = scale;
    FontFileCache::resetForScale();
    // The driver's font went with the old table.
    driver->set_scaled_font(nullptr, face);
    if (hadFont) fl_font(face, size);
}

void resetDeferredFontErrors() {
    shownErrors().clear();
}

}  // namespace gui
