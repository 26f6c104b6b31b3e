// Scaling, translation and rotation of the current drawing matrix.
#include <cmath>

#include "gui/fltk/fl_draw.h"

void fl_scale(double sx, double sy) {
    fl_mult_matrix(sx, 0, 0, sy, 0, 0);
}

void fl_translate(double dx, double dy) {
    fl_mult_matrix(1, 0, 0, 1, dx, dy);
}

void fl_rotate(double degrees) {
    if (degrees == 0) return;
    double s, c;
    // Quarter turns exactly, so symbols turned by them keep whole pixels.
    if (degrees == 90) {
        s = 1;
        c = 0;
    } else if (degrees == 180) {
        s = 0;
        c = -1;
    } else if (degrees == 270 || degrees == -90) {
        s = -1;
        c = 0;
    } else {
        const double r = degrees * M_PI / 180.0;
        s = std::sin(r);
        c = std::cos(r);
    }
    fl_mult_matrix(c, -s, s, c, 0, 0);
}
