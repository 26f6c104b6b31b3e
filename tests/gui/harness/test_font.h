// A font for tests until the program's font table exists: DejaVu Sans of
// fonts-dejavu-core rendered with FreeType, at point size times the pixel
// scale in pixels.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gui/paint/paint_font.h"

namespace guitest {

class TestFont : public Font {
public:
    TestFont(int index, const char* name, int size, double pixelSize, int style, bool placeholder);
    ~TestFont() override;

    uint32_t hashCode() const override { return uint32_t(_index); }
    SDL_Surface* renderText(const char* text, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int mode, double scale,
                            bool preferScalable, int limit, int flags) override;
    int textWidth(const char* text, int length, double factor) override;
    double textWidthShaped(const char* text, int length) override;

    // Loads the face again at the current pixel scale (metrics included).
    void rescale();
    // Runs rendered so far, for tests that count renders.
    int renders() const { return _renders; }

private:
    struct Face;
    std::unique_ptr<Face> _face;
    std::string _nameCopy;
    bool _explicitPixels = false;
    int _renders = 0;
};

// Entry 0 is the system-font placeholder, 1 DejaVu Sans, 2 DejaVu Sans Bold.
class TestFontTable : public FontTable {
public:
    static TestFontTable& instance();

    Font* fromIndex(int index) override;
    Font* obtain(const char* name, int size, int style) override;
    Font* obtainPixels(const char* name, double pixelSize, int style) override;

    // Every font follows a pixel-scale change, keeping its address.
    void rescaleAll();
    int count() const { return int(_fonts.size()); }

private:
    TestFontTable();
    Font* find(const char* name, int size, double pixelSize, int style, bool explicitPixels);
    std::vector<std::unique_ptr<TestFont>> _fonts;
};

}  // namespace guitest
