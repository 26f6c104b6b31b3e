// An image made from XPM lines by the image library (SDL2_image), kept as a
// 32-bit surface; the plastic look's background tile is one. UI thread
// only.
#pragma once

#include "gui/fltk/Fl_Image.h"
#include "gui/gui_surface.h"

namespace gui {

// The pixels of an XPM picture.
class XpmImage : public Fl_Image {
public:
    // Null when the lines are no XPM picture the image library reads.
    static XpmImage* fromLines(const char* const* xpm);

    const Surface& surface() const { return _surface; }

private:
    XpmImage(int w, int h) : Fl_Image(w, h, 4) {}

    Surface _surface;
};

// The plastic look's tile hooks: the tile made from its pattern lines, and
// let go.
Fl_Image* makeXpmImage(const char* const* xpm);
void releaseXpmImage(Fl_Image* image);

}  // namespace gui
