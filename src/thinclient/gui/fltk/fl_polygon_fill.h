// Filling of polygons of any vertex count, holes included, as triangles the
// painter can draw.
#pragma once

#include <SDL2/SDL.h>

#include <vector>

// Triangles (three points each, appended to out) covering the area inside
// an odd number of the closed loops: points holds x, y pairs; loop i runs
// from loopStarts[i] up to the next start (or pointCount), closed back to
// its first point. Corners are rounded to whole units; two trapezoids that
// share an edge share its rounded corners, so the cover has no seams.
void fl_fill_even_odd(const int* points, int pointCount, const std::vector<int>& loopStarts,
                      std::vector<SDL_Point>& out);
