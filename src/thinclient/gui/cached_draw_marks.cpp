// The geometry of each cached mark, in logical pixels of its painter.
#include "gui/cached_draw_marks.h"

#include <SDL2/SDL.h>

#include "adt/adt_assert.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/fl_draw.h"
#include "gui/fltk/gles2_render.h"
#include "gui/offscreen_painter.h"

namespace gui {

namespace {

// The toolkit's none colour: a part in this colour is left out.
constexpr unsigned kMarkNoColour = 0xFFFFFF1F;
// The weight of a disabled mark's own colour against the background.
constexpr float kDisabledMarkWeight = 0.33f;

void markPolyline(paint::OffScreen& painter, std::initializer_list<SDL_Point> points) {
    painter.drawPolyline(points.begin(), int(points.size()));
}

void markFillRect(paint::OffScreen& painter, int x, int y, int w, int h) {
    const SDL_Rect r{x, y, w, h};
    painter.fillRect(&r);
}

void markDisc(paint::OffScreen& painter, int x, int y, int size) {
    painter.drawArc(x, y, size, size, 0, 360, true);
}

}  // namespace

unsigned markColour(unsigned colour, bool enabled) {
    return enabled ? colour : unsigned(fl_color_average(Fl_Color(colour), FL_BACKGROUND_COLOR, kDisabledMarkWeight));
}

void renderExpandChevron(paint::OffScreen& painter, const adt::Array<int>& p) {
    const bool expanded = p[0] != 0;
    fl_color(Fl_Color(unsigned(p[1])));
    painter.lineWidth = 2.0 * painter.pixelScale();
    if (expanded)
        markPolyline(painter, {{1, 5}, {5, 9}, {9, 5}});
    else
        markPolyline(painter, {{5, 1}, {9, 5}, {5, 9}});
}

void renderCloseGlyph(paint::OffScreen& painter, const adt::Array<int>& p) {
    const int state = p[1];
    painter.lineWidth = 1.0 * painter.pixelScale();
    if (state == 1 || state == 2) {
        if (state == 1)
            fl_color(224, 147, 146);
        else
            fl_color(193, 53, 53);
        markDisc(painter, 0, 0, 16);
        fl_color(FL_WHITE);
    } else {
        fl_color(FL_FOREGROUND_COLOR);
    }
    painter.drawLine(5, 5, 11, 11);
    painter.drawLine(5, 11, 11, 5);
}

void arrowMarkSize(int direction, int size, int& width, int& height) {
    const int o = (size + 1) / 2;
    const int r = 2 * o - 1;
    switch (direction) {
    case ArrowLeft:
    case ArrowRight:
        width = o;
        height = r;
        break;
    case ArrowUp:
    case ArrowDown:
        width = r;
        height = o;
        break;
    default:
        width = r;
        height = o + 3;
        break;
    }
}

void renderArrowMark(paint::OffScreen& painter, const adt::Array<int>& p) {
    const int direction = p[0], size = p[1];
    const bool enabled = p[2] != 0, open = p[4] != 0;
    int width, height;
    arrowMarkSize(direction, size, width, height);
    fl_color(Fl_Color(markColour(unsigned(p[3]), enabled)));
    const int d = width - 1, g = height - 1;
    if (open) {
        if (d >= 10 && g >= 5) painter.lineWidth = 2.0;
        switch (direction) {
        case ArrowLeft:
            markPolyline(painter, {{d, 0}, {0, g / 2}, {d, g}});
            break;
        case ArrowRight:
            markPolyline(painter, {{0, 0}, {d, g / 2}, {0, g}});
            break;
        case ArrowUp:
            markPolyline(painter, {{0, g}, {d / 2, 0}, {d, g}});
            break;
        default:
            markPolyline(painter, {{0, 0}, {d / 2, g}, {d, 0}});
            break;
        }
        return;
    }
    switch (direction) {
    case ArrowLeft:
        painter.fillAndOutlineTriangle(d, 0, d, g, 0, d);
        break;
    case ArrowRight:
        painter.fillAndOutlineTriangle(0, 0, 0, g, d, d);
        break;
    case ArrowUp:
        painter.fillAndOutlineTriangle(0, g, d, g, g, 0);
        break;
    case ArrowDown:
        painter.fillAndOutlineTriangle(0, 0, d, 0, g, g);
        break;
    default:
        painter.fillAndOutlineTriangle(0, 3, d, 3, g - 3, g);
        painter.drawLine(0, 0, d, 0);
        break;
    }
}

void renderCheckBoxIcon(paint::OffScreen& painter, const adt::Array<int>& p) {
    ADT_ASSERT_TEXT(p.count() == 8, "props.count() == 8");
    const int c = p[0], state = p[1];
    const bool enabled = p[2] != 0;
    const Fl_Color background = markColour(unsigned(p[3]), enabled);
    const Fl_Color tick = markColour(unsigned(p[4]), enabled);
    const Fl_Color square = markColour(unsigned(p[5]), enabled);
    const Fl_Color border = markColour(unsigned(p[6]), enabled);
    const int radius = p[7];
    painter.lineWidth = 1.0 * painter.pixelScale();

    auto drawMark = [&] {
        if (state == 1) {
            fl_color(tick);
            const int e = c - 6, f = e / 3, m = (e + c - f) / 2;
            for (int i = 0; i < 3; ++i) {
                painter.drawLine(3, m + i - f - 2, f + 3, m + i - 2);
                painter.drawLine(f + 3, m + i - 2, c - 4, m + i - 2 + f - e + 1);
            }
        } else if (state == 2) {
            fl_color(square);
            markFillRect(painter, 3, 3, c - 6, c - 6);
        }
    };

    if (radius == 0) {
        fl_color(background);
        markFillRect(painter, 0, 0, c, c);
        drawMark();
        fl_color(border);
        const SDL_Rect frame{0, 0, c, c};
        painter.drawRect(&frame);
        return;
    }
    const int r = radius < 0 ? 0 : (radius > c / 2 ? c / 2 : radius);
    const int f = c - 2 * r - 1;
    struct Quarter {
        int x, y;
        double start;
    };
    const Quarter quarters[4] = {{0, 0, 90}, {0, f, 180}, {f, f, 270}, {f, 0, 0}};
    fl_color(background);
    for (const Quarter& q : quarters) painter.drawCircleArc(q.x, q.y, r, true, q.start, 90);
    markFillRect(painter, r, 0, c - 2 * r, c);
    markFillRect(painter, 0, r, c, c - 2 * r);
    drawMark();
    fl_color(border);
    for (const Quarter& q : quarters) painter.drawCircleArc(q.x, q.y, r, false, q.start, 90);
    painter.drawLine(r, 0, c - r, 0);
    painter.drawLine(c - 1, r, c - 1, c - r);
    painter.drawLine(r, c - 1, c - r, c - 1);
    painter.drawLine(0, r, 0, c - r);
}

void renderRadioIcon(paint::OffScreen& painter, const adt::Array<int>& p) {
    const int c = p[0];
    const bool on = p[1] != 0, enabled = p[2] != 0;
    fl_color(Fl_Color(markColour(unsigned(p[5]), enabled)));
    markDisc(painter, 0, 0, c);
    fl_color(Fl_Color(markColour(unsigned(p[3]), enabled)));
    markDisc(painter, 1, 1, c - 2);
    if (!on) return;
    const int l = c / 2;
    const int parity = (l % 2) != (c % 2) ? 1 : 0;
    const int q = (c + parity - l) / 2;
    fl_color(Fl_Color(markColour(unsigned(p[4]), enabled)));
    markDisc(painter, q, q, l + 1 - parity);
}

void drawRoundArrow(int size, Direction direction, unsigned arrowColour, unsigned circleColour,
                    paint::OffScreen& painter) {
    if (size < MinArrowSize || (arrowColour == kMarkNoColour && circleColour == kMarkNoColour)) return;
    if (circleColour != kMarkNoColour) {
        fl_color(Fl_Color(circleColour));
        painter.drawArcInBox(0, 0, size, size, true, 0, 360);
    }
    if (arrowColour == kMarkNoColour) return;
    fl_color(Fl_Color(arrowColour));
    const int b = size / 2;
    const int k = int(size * 0.2);
    switch (direction) {
    case Direction::Up:
        painter.fillAndOutlineTriangle(b, k, b - k, 2 * k, b + k, 2 * k);
        break;
    case Direction::Down:
        painter.fillAndOutlineTriangle(b, size - k, b - k, size - 2 * k, b + k, size - 2 * k);
        break;
    case Direction::Left:
        painter.fillAndOutlineTriangle(k, b, 2 * k, b - k, 2 * k, b + k);
        break;
    case Direction::Right:
        painter.fillAndOutlineTriangle(size - k, b, size - 2 * k, b - k, size - 2 * k, b + k);
        break;
    }
    ADT_ASSERT_TEXT(size >= MinArrowSize, "size >= MinArrowSize");
    const int t = int(k * 0.75);
    const int n = int((size - k) * 0.5);
    switch (direction) {
    case Direction::Up:
        markFillRect(painter, b - t / 2, 2 * k, t, n);
        break;
    case Direction::Down:
        markFillRect(painter, b - t / 2, size - 2 * k - n, t, n);
        break;
    case Direction::Left:
        markFillRect(painter, 2 * k, b - t / 2, n, t);
        break;
    case Direction::Right:
        markFillRect(painter, size - 2 * k - n, b - t / 2, n, t);
        break;
    }
}

void renderRoundArrowButton(paint::OffScreen& painter, const adt::Array<int>& p) {
    drawRoundArrow(p[0], Direction(p[1]), unsigned(p[2]), unsigned(p[3]), painter);
}

void renderCorner(paint::OffScreen& painter, const adt::Array<int>& p, bool mask) {
    const unsigned fill = unsigned(p[0]), outline = unsigned(p[1]);
    const int corner = p[2], n = p[3], alpha = p[4];
    if (alpha == 0) return;
    const ArcAngles angles = arcAnglesForCorner(corner);
    auto drawPart = [&](bool filled) {
        if (mask)
            painter.drawCornerArc(n / 2, filled, angles.start, angles.sweep);
        else
            painter.drawCircleArc(0, 0, n / 2, filled, angles.start, angles.sweep);
    };
    if (fill != kMarkNoColour) {
        fl_color_with_alpha(Fl_Color(fill), alpha);
        drawPart(true);
    }
    if (outline != kMarkNoColour) {
        fl_color_with_alpha(Fl_Color(outline), alpha);
        drawPart(false);
    }
}

}  // namespace gui
