// Process-wide toolkit state.
#pragma once

#include "gui/fltk/Enumerations.h"

// Static toolkit state shared by drawing, events and windows.
class Fl {
public:
    // Device pixels per logical pixel, from the display's DPI (1 or more).
    static inline int pixel_scale = 1;
    // Zoom of text drawn by zoomed documents; 1.0 otherwise.
    static inline double text_zoom = 1.0;

    // The three channel bytes of c after mapping through the colour map.
    static void get_color(Fl_Color c, uchar& r, uchar& g, uchar& b);
};
