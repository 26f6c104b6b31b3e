// Helpers of the box-set tests: the box table, scheme and tile hooks kept
// across a test, the active-look flag for a scope, colours as channels.
#pragma once

#include <array>
#include <string>

#include "gui/fltk/fl_boxtype.h"
#include "gui_test_util.h"

namespace guitest {

// Puts the box table, the scheme and the tile hooks back afterwards.
class SchemeTableGuard {
public:
    SchemeTableGuard() {
        for (int t = 0; t < 256; ++t) _saved[size_t(t)] = fl_box_entry(t);
        _scheme = Fl::scheme() ? Fl::scheme() : "";
        _hooks = fl_plastic_tile_hooks;
    }
    ~SchemeTableGuard() {
        fl_plastic_tile_hooks = _hooks;
        Fl::scheme(_scheme.empty() ? nullptr : _scheme.c_str());
        for (int t = 0; t < 256; ++t) fl_box_entry(t) = _saved[size_t(t)];
    }

private:
    std::array<Fl_Box_Entry, 256> _saved;
    std::string _scheme;
    Fl_Plastic_Tile_Hooks _hooks;
};

// Sets the active-look flag for a scope.
class ActiveLook {
public:
    explicit ActiveLook(int flag) : _saved(fl_draw_box_active_flag) { fl_draw_box_active_flag = flag; }
    ~ActiveLook() { fl_draw_box_active_flag = _saved; }

private:
    int _saved;
};

inline std::array<int, 3> rgbOf(Fl_Color c) {
    uchar r, g, b;
    Fl::get_color(c, r, g, b);
    return {r, g, b};
}
inline std::array<int, 3> rgbOf(const PainterCall& call) {
    return {call.r, call.g, call.b};
}

// Types 30-33 hold the first registration of the process; start clean.
inline void clearThemeTypes() {
    for (int t = 30; t <= 51; ++t) fl_box_entry(t).set = 0;
}

}  // namespace guitest
