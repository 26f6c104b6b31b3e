// Conversions between toolkit colours and hue/saturation/lightness, for the
// theme and the colour picker.
#pragma once

#include "gui/fltk/Enumerations.h"

// Hue in degrees [0, 360), saturation and lightness in percent.
struct Fl_Hsl {
    double h = 0, s = 0, l = 0;
};

// The colour's 0xRRGGBB00 channels as whole-number HSL.
Fl_Hsl rgbToHsl(Fl_Color c);
// Back to 0xRRGGBB00, each channel rounded and kept within 0-255.
Fl_Color hslToRgb(Fl_Hsl hsl);
