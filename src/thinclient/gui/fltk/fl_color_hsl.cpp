#include "gui/fltk/fl_color_hsl.h"

#include <algorithm>
#include <cmath>

Fl_Hsl rgbToHsl(Fl_Color c) {
    const double r = double((c >> 24) & 255) / 255.0;
    const double g = double((c >> 16) & 255) / 255.0;
    const double b = double((c >> 8) & 255) / 255.0;
    const double M = std::max({r, g, b});
    const double m = std::min({r, g, b});
    const double delta = M - m;
    const double L = (M + m) * 0.5;
    double S = 0, H = 0;
    if (delta != 0) {
        S = L <= 0.5 ? delta / (M + m) : delta / (2 - M - m);
        if (M == r)
            H = std::fmod((g - b) / delta, 6) * 60;
        else if (M == g)
            H = ((b - r) / delta + 2) * 60;
        else
            H = ((r - g) / delta + 4) * 60;
        H = std::fmod(H + 360, 360);
    }
    return {std::round(H), std::round(S * 100), std::round(L * 100)};
}

Fl_Color hslToRgb(Fl_Hsl hsl) {
    const double L = hsl.l / 100;
    const double C = (1 - std::fabs(2 * L - 1)) * hsl.s / 100;
    // Any hue names a point of the circle; what is not a number is red.
    double hue = std::isfinite(hsl.h) ? std::fmod(hsl.h, 360) : 0;
    if (hue < 0) hue += 360;
    const double H = hue / 60;
    const double X = C * (1 - std::fabs(std::fmod(H, 2) - 1));
    const double m = L - C / 2;
    double base[3];
    switch (int(std::fmod(H, 6))) {
    case 0: base[0] = C, base[1] = X, base[2] = 0; break;
    case 1: base[0] = X, base[1] = C, base[2] = 0; break;
    case 2: base[0] = 0, base[1] = C, base[2] = X; break;
    case 3: base[0] = 0, base[1] = X, base[2] = C; break;
    case 4: base[0] = X, base[1] = 0, base[2] = C; break;
    default: base[0] = C, base[1] = 0, base[2] = X; break;
    }
    Fl_Color out = 0;
    for (int i = 0; i < 3; ++i) {
        double v = std::round((base[i] + m) * 255);
        v = std::isfinite(v) ? std::clamp(v, 0.0, 255.0) : 0.0;
        out |= Fl_Color(v) << (24 - 8 * i);
    }
    return out;
}
