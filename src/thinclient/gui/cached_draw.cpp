// The mark cache: one list of every item, per kind an array of its items
// and the parameter array its entry point fills, lookup by pixel scale and
// parameters, and the making of a missing item.
#include "gui/cached_draw.h"

#include <memory>

#include "adt/adt_assert.h"
#include "adt/adt_memorybuffer.h"
#include "gui/cached_draw_marks.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/fl_draw.h"
#include "gui/fltk/gles2_render.h"
#include "gui/offscreen_painter.h"

namespace gui {

namespace {

adt::LinkedList<CachedDrawItem>& allCachedDrawItems() {
    static adt::LinkedList<CachedDrawItem> items;
    return items;
}

// The items of one kind of mark and the parameters of the current lookup.
struct CachedMarkKind {
    adt::Array<CachedDrawItemEx*> items;
    adt::Array<int> parameters;

    // The parameter array filled with values, in order.
    CachedMarkKind& with(std::initializer_list<int> values) {
        parameters.setCount(values.size());
        size_t i = 0;
        for (int v : values) parameters[i++] = v;
        return *this;
    }
};

// Rendering changes the toolkit's colour; a lookup that hits does not, so
// a miss puts it back too.
class MarkColourGuard {
public:
    MarkColourGuard() : _driverColour(fl_color()), _colour(gles2_current_color) {}
    MarkColourGuard(const MarkColourGuard&) = delete;
    MarkColourGuard& operator=(const MarkColourGuard&) = delete;
    ~MarkColourGuard() {
        fl_color(_driverColour);
        gles2_current_color = _colour;
    }

private:
    Fl_Color _driverColour;
    Gles2Color _colour;
};

// Appends a new item of the kind, w x h logical, whose image fill() makes.
template <class Fill>
CachedDrawItemEx* makeCachedMark(CachedMarkKind& kind, int w, int h, Fill fill) {
    const int s = Fl::pixel_scale;
    auto item = std::make_unique<CachedDrawItemEx>(w * s, h * s, kind.parameters, s);
    {
        const MarkColourGuard colourGuard;
        fill(*item);
    }
    CachedDrawItemEx* made = item.release();
    allCachedDrawItems().PushBack(made);
    kind.items.add(made);
    return made;
}

using MarkRenderer = void (*)(paint::OffScreen& painter, const adt::Array<int>& parameters);

// Finds or makes the kind's item for its current parameters, rendered by
// render into a w x h painter, and draws it at (x, y).
void drawCachedMark(CachedMarkKind& kind, int x, int y, int w, int h, MarkRenderer render) {
    const int index = findCachedDrawItem(kind.items, kind.parameters);
    CachedDrawItemEx* item = index >= 0 ? kind.items[size_t(index)]
                                        : makeCachedMark(kind, w, h, [&](CachedDrawItemEx& made) {
                                              paint::OffScreen painter(0, 0, w, h);
                                              painter.clear();
                                              if (painter.hasSurface()) render(painter, kind.parameters);
                                              made.image.surface.setSdlSurface(painter.surface());
                                          });
    item->image.draw(x, y);
}

}  // namespace

const adt::LinkedList<CachedDrawItem>& cachedDrawItems() {
    return allCachedDrawItems();
}

int findCachedDrawItem(const adt::Array<CachedDrawItemEx*>& items, const adt::Array<int>& parameters) {
    const int s = Fl::pixel_scale;
    for (uint32_t i = 0; i < items.count(); ++i) {
        const CachedDrawItemEx& item = *items[i];
        if (item.pixelScale != s || item.parameters.count() != parameters.count()) continue;
        bool same = true;
        for (uint32_t k = 0; same && k < parameters.count(); ++k) same = item.parameters[k] == parameters[k];
        if (same) return int(i);
    }
    return -1;
}

ArcAngles arcAnglesForCorner(int corner) {
    switch (corner) {
    case CornerTopLeft:
        return {90, 90};
    case CornerTopRight:
        return {0, 90};
    case CornerBottomLeft:
        return {180, 90};
    case CornerBottomRight:
        return {270, 90};
    default:
        ADT_UNHANDLED_SWITCH(corner);
    }
}

void drawExpandChevron(int x, int y, bool expanded, unsigned colour) {
    static CachedMarkKind kind;
    kind.with({expanded ? 1 : 0, int(colour)});
    drawCachedMark(kind, x, y, 11, 11, renderExpandChevron);
}

void drawConnectionPicture(int x, int y, int size) {
    static CachedMarkKind kind;
    kind.with({size});
    const int index = findCachedDrawItem(kind.items, kind.parameters);
    CachedDrawItemEx* item = index >= 0 ? kind.items[size_t(index)]
                                        : makeCachedMark(kind, size, size, [](CachedDrawItemEx& made) {
                                              const uint8_t* data = nullptr;
                                              size_t length = 0;
                                              if (connectionPictureSource) connectionPictureSource(&data, &length);
                                              if (!data || length == 0 || length > UINT32_MAX) return;
                                              adt::MemoryBuffer bytes;
                                              bytes.Assign(data, uint32_t(length));
                                              made.image.surface.loadFromMemory(bytes, false);
                                          });
    item->image.draw(x, y);
}

void drawCloseGlyph(int x, int y, int state) {
    static CachedMarkKind kind;
    kind.with({16, state});
    drawCachedMark(kind, x, y, 16, 16, renderCloseGlyph);
}

void drawArrowMark(int x, int y, int boxWidth, int boxHeight, int direction, int size, bool enabled,
                   unsigned colour, bool open) {
    if (direction < ArrowLeft || direction > ArrowDownBar || boxWidth <= 0 || boxHeight <= 0 || size < 3) return;
    static CachedMarkKind kind;
    kind.with({direction, size, enabled ? 1 : 0, int(colour), open ? 1 : 0});
    int w, h;
    arrowMarkSize(direction, size, w, h);
    drawCachedMark(kind, x + (boxWidth - w) / 2, y + (boxHeight - h) / 2, w, h, renderArrowMark);
}

void drawCheckBoxIcon(int x, int y, int size, int state, bool enabled, unsigned background, unsigned tickColour,
                      unsigned squareColour, unsigned borderColour, int radius) {
    static CachedMarkKind kind;
    kind.with({size, state, enabled ? 1 : 0, int(background), int(tickColour), int(squareColour),
               int(borderColour), radius});
    drawCachedMark(kind, x, y, size, size, renderCheckBoxIcon);
}

void drawRadioIcon(int x, int y, int size, bool on, bool enabled, unsigned background, unsigned dotColour,
                   unsigned borderColour) {
    static CachedMarkKind kind;
    kind.with({size, on ? 1 : 0, enabled ? 1 : 0, int(background), int(dotColour), int(borderColour)});
    drawCachedMark(kind, x, y, size, size, renderRadioIcon);
}

void drawRoundArrowButton(int x, int y, unsigned circleColour) {
    static CachedMarkKind kind;
    kind.with({24, int(Direction::Right), int(0xFFFFFF00u), int(circleColour)});
    drawCachedMark(kind, x, y, 24, 24, renderRoundArrowButton);
}

void drawCornerPie(int x, int y, int size, int corner, unsigned fillColour, unsigned outlineColour, int alpha) {
    static CachedMarkKind kind;
    kind.with({int(fillColour), int(outlineColour), corner, size + 1, alpha});
    drawCachedMark(kind, x, y, size + 1, size + 1,
                   [](paint::OffScreen& painter, const adt::Array<int>& p) { renderCorner(painter, p, false); });
}

void drawCornerMask(int x, int y, int size, int corner, unsigned fillColour, unsigned outlineColour) {
    static CachedMarkKind kind;
    kind.with({int(fillColour), int(outlineColour), corner, size + 1, 255});
    drawCachedMark(kind, x, y, size + 1, size + 1,
                   [](paint::OffScreen& painter, const adt::Array<int>& p) { renderCorner(painter, p, true); });
}

}  // namespace gui
