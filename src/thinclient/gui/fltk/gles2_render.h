// OpenGL ES 2 rendering of the toolkit's geometry on the window's context:
// GL start-up, the projection, blending, the shared vertex buffer, the
// drawing routines and the frame read-back.
//
// Every routine fills the shared buffer, selects the program and colour it
// needs and draws at once; there is no deferred batch. Routines take
// toolkit units and put vertices on pixel centres (p*s + 0.5). Failures set
// the SDL error text and the call draws nothing. UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "gui/fltk/Enumerations.h"

// The colour the next primitive is drawn in: r, g, b from the driver's
// colour setters, a the current alpha (or a colour's own alpha scaled by it).
struct Gles2Color {
    uchar r = 0, g = 0, b = 0, a = 255;
};
extern Gles2Color gles2_current_color;

// Blend modes.
enum Gles2BlendMode : int { GLES2_BLEND_NONE = 0, GLES2_BLEND_ALPHA = 1, GLES2_BLEND_ADD = 2, GLES2_BLEND_MOD = 4 };
// The mode the next program selection applies.
extern int gles2_blend_mode;

// Drawable size in device pixels, kept by the window code.
extern int gles2_drawable_w;
extern int gles2_drawable_h;

// The toolkit's current alpha (0-255) used by the colour setters.
void fl_set_alpha(int alpha);
int fl_get_alpha();
// The current colour becomes c (through the colour map) with alpha,
// scaled by the current alpha when that is not 255.
void fl_color_with_alpha(Fl_Color c, int alpha);

// Once, after the context is current. False when the GL lacks the program
// entry points ("GLError unable init OpenGL glCreateProgram" is logged).
bool gles2_init();
// Logs the GL version, vendor, renderer and shading language.
void gles2_log_info();
// Set when the command line asked for "glinfo"; gles2_init logs then.
extern bool gles2_log_info_at_init;

// Uploads the pixel projection of the drawable to the current program;
// without force only when it changed.
void gles2_update_projection(bool force);
void gles2_set_blend_mode(int mode);
// Applies the blend mode, selects the program, uploads the colour. 0 or -1.
int gles2_setup_fill(int program);

// Start of a frame: viewport over the drawable, cleared to opaque white,
// scissor, culling and depth off, unit 0, projection forced.
void gles2_start_frame();

void gles2_draw_polyline(const int* points, int n);
void gles2_draw_line_pairs(const int* points, int n);
void gles2_draw_loop(const int* points, int n);
void gles2_draw_point(int x, int y);
// mode: 0 points ... 6 triangle fan; each vertex moved by (dx, dy).
void gles2_draw_vertices(int mode, const int* points, int n, int dx, int dy);
// Arc of the box's inscribed circle from start over sweep degrees; pie
// fills the sector. Always blended.
void gles2_draw_arc(int x, int y, int w, int h, bool pie, double start, double sweep);
// Colour per vertex; afterwards the current colour is the third vertex's.
void gles2_draw_gradient_triangle(Fl_Color c1, int a1, Fl_Color c2, int a2, Fl_Color c3, int a3, int x1, int y1,
                                  int x2, int y2, int x3, int y3);

// Device-pixel vertices (x, y pairs) as one primitive of the mode, blended
// when the current alpha is not 255; the painters' edge-exact shapes.
void gles2_draw_device(int mode, const float* xy, int n);
// Vertical gradient over the device rectangle: the current colour at its
// top edge, red falling by 27/255 and green by 19/255 over span device
// rows downwards (the GL painter passes the logical height times the scale,
// which its rectangle exceeds by s - 1 rows at the top).
void gles2_fill_gradient_rect(float x0, float y0, float x1, float y1, float span);

// A block of the frame (toolkit units) encoded as PNG; empty for an empty
// block. Throws adt::Exception when no surface can be made or nothing was read.
std::string gles2_read_pixels_png(int x, int y, int w, int h);

// The shared vertex buffer's capacity in floats, for tests.
uint32_t gles2_vertex_buffer_capacity();
// Floats the last routine put into it.
uint32_t gles2_vertex_buffer_count();
// The buffer's storage is released before a fill once it exceeds this.
constexpr uint32_t kGles2VertexBufferKeep = 131072;
