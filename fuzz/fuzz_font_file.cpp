// Bytes as a font file from the server: opened as a scaled face, measured
// and drawn straight, rotated and cut with an ellipsis in both glyph forms,
// and opened as a raster font and drawn. Every input ends in the loader's
// error or in a picture.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <vector>

#include <SDL2/SDL.h>

#include "gui/agg_font.h"
#include "gui/gui_painter.h"
#include "gui/raster_font.h"
#include "gui/text_runs.h"

namespace {

const char kRun[] = "Съешь же Wo\x80 \xF0\x9F\x98\x80 fi";

void drawScalable(const adt::MemoryBuffer& bytes, bool outline, int style) {
    gui::AggFontFile file(adt::LongString("fuzz.ttf"), &bytes);
    FontRenderOptions options;
    options.outline = outline;
    options.weight = style & 1 ? 0.0 : 0.3;
    options.skewing = style & 2 ? 1.0 : 0.0;
    gui::AggFontSize key;
    key.height = 17;
    key.width = 17;
    key.style = int16_t(style);
    auto* face = new gui::AggFont(file, options, key);
    file.scaledFaces.Add(face);  // the file owns it
    const int length = int(sizeof kRun - 1);
    double w = 0, h = 0;
    face->measureText(kRun, length, 1, 1.5, w, h);
    face->hasMissingGlyphs(kRun, length);
    std::vector<uint8_t> pixels(64 * 64 * 4);
    gui::Painter painter(pixels.data(), 64, 64, 64 * 4);
    painter.clear();
    painter.drawText(*face, kRun, length, 2, 2, 1, 1, 0, 0, 0, 255, 1);
    painter.drawTextRotated(*face, kRun, length, 30, 30, 75, 0, 0, 0, 255);
    agg::scanline_storage_aa8 store;
    store.prepare();
    painter.rasterizeText(*face, kRun, length, 30, store);
    char line[gui::kTextLineBufferSize];
    std::memcpy(line, kRun, sizeof kRun);
    int cut = length;
    face->fitWithEllipsis(line, cut, 20);
}

void drawRaster(const adt::MemoryBuffer& bytes) {
    gui::RasterFontFile file(adt::LongString("fuzz.fon"), bytes, 10, 0);
    gui::RasterFont* font = file.font(0x0D, 10, -3, 13);
    const int length = int(sizeof kRun - 1);
    int w = 0, h = 0;
    font->measure(kRun, length, w, h);
    SDL_Surface* target = SDL_CreateRGBSurface(0, 64, 32, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
    if (target) {
        font->draw(target, 1, 1, kRun, length, 0, 0, 0, 255);
        SDL_FreeSurface(target);
    }
    char line[gui::kTextLineBufferSize];
    std::memcpy(line, kRun, sizeof kRun);
    int cut = length;
    font->fitEllipsis(line, cut, 15);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    adt::MemoryBuffer bytes;
    bytes.Append(data, uint32_t(size));
    const int variant = size ? data[0] & 7 : 0;
    try {
        drawScalable(bytes, variant & 4, variant & 3);
    } catch (const std::exception&) {
        // "Error loading font file:fuzz.ttf"
    }
    try {
        drawRaster(bytes);
    } catch (const std::exception&) {
        // "Error loading raster font file:fuzz.fon"
    }
    return 0;
}
