// The caption-bar button: a small glyph (restore, maximise, minimise,
// close, chevron, arrows, triangles) or an icon, rendered off screen once
// per state, size, pixel scale and icon generation and drawn from there.
#pragma once

#include "adt/adt_ptr.h"
#include "gui/gui_button.h"
#include "gui/offscreen_painter.h"

namespace gui {

// A glyph button of window captions, tab lines and panels; it never takes
// the keyboard focus.
class BarButton : public Button {
public:
    enum Glyph : int {
        GlyphIconOrLabel = 0,
        GlyphRestore = 1,
        GlyphMaximise = 2,
        GlyphMinimise = 3,
        GlyphClose = 4,
        GlyphChevronDown = 5,
        GlyphArrowLeft = 6,
        GlyphArrowRight = 7,
        GlyphTriangleDown = 8,
        GlyphTriangleUp = 9,
    };
    // 0: box-type backgrounds; 1: round backgrounds (and the round close
    // glyph for GlyphClose).
    enum Background : int { BackgroundBox = 0, BackgroundRound = 1 };

    // The red behind a hovered or pressed close glyph.
    static constexpr Fl_Color kCloseHotColour = 0xE8112300;
    // Alphas of the round background, pressed and hovered.
    static constexpr int kRoundPressedAlpha = 77;
    static constexpr int kRoundHoverAlpha = 88;

    BarButton(int glyph, int background);
    ~BarButton() override;

    int glyph() const { return _glyph; }
    void setGlyph(int glyph) { _glyph = glyph, _cacheValid = 0, redraw(); }
    int background() const { return _background; }
    // The cached image was rendered this many times (tests, diagnostics).
    int renderCount() const { return _renderCount; }
    // Forgets the cached image: the next draw renders again.
    void invalidateCache() { _cacheValid = 0; }

    void draw() override;
    int handle(int event) override;

private:
    void renderGlyph(int state);

    int _glyph;
    int _background;
    adt::UniquePtr<paint::OffScreen> _cache;
    uchar _cacheValid = 0;
    int _cachedWidth = 0;
    int _cachedHeight = 0;
    int _cachedState = -1;
    int _cachedScale = 0;
    // The image list's reply counter the icon was rendered at.
    int _iconGeneration = -1;
    int _renderCount = 0;
};

}  // namespace gui
