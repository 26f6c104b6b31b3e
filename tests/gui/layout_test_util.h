// Helpers of the layout tests: boxes with a placement record, groups that
// own a layout, frames run as the main loop runs them, and rectangles to
// compare as tables.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Box.h"
#include "gui/fltk/Fl_Layout_Switches.h"
#include "gui/gui_group.h"
#include "gui/gui_widget.h"

namespace layouttest {

using LayoutRect = std::array<int, 4>;

inline LayoutRect layoutRectOf(const Fl_Widget& w) {
    return {w.x(), w.y(), w.w(), w.h()};
}

inline std::string layoutRectText(const LayoutRect& r) {
    return "(" + std::to_string(r[0]) + "," + std::to_string(r[1]) + " " + std::to_string(r[2]) + "x" +
           std::to_string(r[3]) + ")";
}

// The rectangles of a group's children, in child order.
inline std::vector<LayoutRect> layoutChildRects(Fl_Group& g) {
    std::vector<LayoutRect> out;
    for (int i = 0; i < g.children(); ++i) out.push_back(layoutRectOf(*g.child(i)));
    return out;
}

inline std::string layoutRectsText(const std::vector<LayoutRect>& rects) {
    std::string s;
    for (const LayoutRect& r : rects) s += (s.empty() ? "" : " ") + layoutRectText(r);
    return s;
}

// A plain box of the library with a placement record of its own.
class LayoutBox : public gui::Widget<Fl_Box> {
public:
    LayoutBox(int w, int h) : gui::Widget<Fl_Box>(static_cast<Fl_Group*>(nullptr), 0) {
        box(FL_FLAT_BOX);
        size(w, h);
    }
    // The record, created with the defaults on first use.
    gui::AlignInfo& place() {
        gui::AlignInfo* info = alignInfo();
        return info ? *info : *gui::Alignable::newAlignInfo(*this);
    }
    LayoutBox& hSizing(uint8_t v) {
        place().hSizing = v;
        return *this;
    }
    LayoutBox& vSizing(uint8_t v) {
        place().vSizing = v;
        return *this;
    }
    LayoutBox& hAlign(uint8_t v) {
        place().hAlign = v;
        return *this;
    }
    LayoutBox& vAlign(uint8_t v) {
        place().vAlign = v;
        return *this;
    }
    LayoutBox& flags(int v) {
        place().alignFlags = v;
        return *this;
    }
    LayoutBox& cell(int column, int row) {
        place().column = column;
        place().row = row;
        return *this;
    }
    LayoutBox& span(int columns, int rows) {
        place().colSpan = columns;
        place().rowSpan = rows;
        return *this;
    }
    LayoutBox& limits(int minW, int maxW, int minH, int maxH) {
        size_limits(minW, maxW, minH, maxH);
        return *this;
    }
};

// A layout group: no box, no padding unless a test gives one.
class LayoutGroup : public gui::Group {
public:
    LayoutGroup(gui::Layout* layout, int x, int y, int w, int h) {
        setLayout(layout);
        resize(x, y, w, h);
    }
    LayoutBox& addBox(int w, int h) {
        auto* b = new LayoutBox(w, h);
        add(b);
        return *b;
    }
    LayoutGroup& addGroup(gui::Layout* layout, int w, int h) {
        auto* g = new LayoutGroup(layout, 0, 0, w, h);
        add(g);
        return *g;
    }
    gui::AlignInfo& place() {
        gui::AlignInfo* info = alignInfo();
        return info ? *info : *gui::Alignable::newAlignInfo(*this);
    }
};

// One frame of the main loop as far as layout goes: the toolkit's timeouts
// of this frame's millisecond run, then the root lays out what is marked.
inline void runLayoutFrame(Fl_Widget& root) {
    ++Fl::frame_time;
    Fl::run_timeouts();
    if (root.layout_damage()) root.layout();
    Fl_Layout_Switches::relayout_all = false;
}

// Every widget's rectangle below root, depth first.
inline void collectLayoutRects(Fl_Widget& w, std::vector<LayoutRect>& out) {
    out.push_back(layoutRectOf(w));
    if (Fl_Group* g = w.as_group())
        for (int i = 0; i < g->children(); ++i) collectLayoutRects(*g->child(i), out);
}

// Runs frames up to a deadline and answers after how many frames the
// geometry under root stopped changing (the frame of the last change).
inline int framesToSettle(Fl_Widget& root, int deadline = 12) {
    std::vector<LayoutRect> before, after;
    collectLayoutRects(root, before);
    int lastChange = 0;
    for (int frame = 1; frame <= deadline; ++frame) {
        runLayoutFrame(root);
        after.clear();
        collectLayoutRects(root, after);
        if (after != before) lastChange = frame;
        before.swap(after);
    }
    return lastChange;
}

}  // namespace layouttest
