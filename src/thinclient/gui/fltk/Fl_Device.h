// Devices and graphics drivers. Every toolkit drawing call goes to the
// current driver, which keeps the drawing state (colour, font, matrix,
// path, clip stack) and turns each primitive into a call on
// paint::activePainter, read at the moment of the call.
//
// UI thread only; the driver and the painter pointer are unsynchronised.
#pragma once

#include "gui/fltk/Enumerations.h"

class Font;
class Fl_Graphics_Driver;

// Base of everything that can be drawn to or with.
class Fl_Device {
public:
    virtual const char* class_name() { return "Fl_Device"; }
    virtual ~Fl_Device() = default;
};

// A surface that draws with one driver (not owned).
class Fl_Surface_Device : public Fl_Device {
public:
    const char* class_name() override { return "Fl_Surface_Device"; }
    // Makes this surface's driver the current driver.
    virtual void set_current();
    Fl_Graphics_Driver* driver() const { return _driver; }
    static Fl_Surface_Device* surface() { return _surface; }

protected:
    explicit Fl_Surface_Device(Fl_Graphics_Driver* driver) : _driver(driver) {}

private:
    Fl_Graphics_Driver* _driver;
    static inline Fl_Surface_Device* _surface = nullptr;
};

// The window's display: one per process, created on first request with its
// SDL driver, which becomes the current driver. Neither is ever destroyed.
class Fl_Display_Device : public Fl_Surface_Device {
public:
    const char* class_name() override { return "Fl_Display_Device"; }
    static Fl_Display_Device* display_device();

private:
    explicit Fl_Display_Device(Fl_Graphics_Driver* driver) : Fl_Surface_Device(driver) {}
};

// The drawing state and the geometry every driver shares.
class Fl_Graphics_Driver : public Fl_Device {
public:
    // Saved clip and matrix entries; the clip stack's base entry is "no clip".
    static const int kClipStackSize = 32;
    static const int kMatrixStackSize = 32;
    // Sub-loops of a complex polygon whose vertex counts are recorded.
    static const int kMaxSubLoops = 20;

    struct matrix {
        double a, b, c, d, x, y;
    };
    struct Clip_Rect {
        int x, y, w, h;
    };
    // Path kinds of the vertex list.
    enum { LINE = 0, LOOP = 1, POLYGON = 2, POINT_ = 3 };

    const char* class_name() override { return "Fl_Graphics_Driver"; }
    ~Fl_Graphics_Driver() override;

    virtual void rect(int x, int y, int w, int h);
    virtual void rounded_rect(int x, int y, int w, int h, int r);
    virtual void rounded_rectf(int x, int y, int w, int h, Fl_Color c, int percent);
    virtual void shadow_rectf(int x, int y, int w, int h, int percent, int shade);
    virtual void frame_rectf(int x, int y, int w, int h, int percent);
    virtual void rectf(int x, int y, int w, int h);
    // Line widths and dashes are not supported.
    virtual void line_style(int style, int width = 0, char* dashes = nullptr) {}
    virtual void xyline(int x, int y, int x1, int y2, int x3);
    virtual void xyline(int x, int y, int x1, int y2);
    virtual void xyline(int x, int y, int x1);
    virtual void yxline(int x, int y, int y1, int x2, int x3);
    virtual void yxline(int x, int y, int y1, int x2);
    virtual void yxline(int x, int y, int y1);
    virtual void line(int x, int y, int x1, int y1, int x2, int y2);
    virtual void line(int x, int y, int x1, int y1);
    virtual void draw(int angle, const char* str, int n, int x, int y) {}
    virtual void draw(const char* str, int n, int x, int y) {}
    virtual void color(uchar r, uchar g, uchar b) {}
    virtual void color(Fl_Color c) { color_ = c; }
    virtual void point(int x, int y);
    virtual void loop(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3);
    virtual void loop(int x0, int y0, int x1, int y1, int x2, int y2);
    virtual void polygon(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3);
    virtual void polygon(int x0, int y0, int x1, int y1, int x2, int y2);
    virtual void begin_points();
    virtual void begin_line();
    virtual void begin_loop();
    virtual void begin_polygon();
    virtual void vertex(double x, double y);
    virtual void curve(double X0, double Y0, double X1, double Y1, double X2, double Y2, double X3, double Y3);
    virtual void circle(double x, double y, double r);
    virtual void arc(int x, int y, int w, int h, double a1, double a2);
    virtual void arc(double x, double y, double r, double start, double end);
    virtual void pie(int x, int y, int w, int h, double a1, double a2);
    virtual void end_points();
    virtual void end_line();
    virtual void end_loop();
    virtual void end_polygon();
    virtual void begin_complex_polygon();
    virtual void gap();
    virtual void end_complex_polygon();
    virtual void transformed_vertex(double xf, double yf);
    virtual void push_clip(int x, int y, int w, int h);
    virtual int clip_box(int x, int y, int w, int h, int& X, int& Y, int& W, int& H);
    virtual int not_clipped(int x, int y, int w, int h);
    virtual void push_no_clip();
    virtual void pop_clip();
    // The top entry becomes "no clip" (a window's flush draws unclipped).
    void clear_top_clip();
    virtual void font(Fl_Font face, Fl_Fontsize fsize) {
        font_ = face;
        size_ = fsize;
    }
    virtual double width(const char* str, int n) { return 0; }
    virtual double width(unsigned int c);
    virtual void text_extents(const char* t, int n, int& dx, int& dy, int& w, int& h);
    virtual int height() { return size_; }
    virtual int descent() { return 0; }

    Fl_Font font() const { return font_; }
    Fl_Fontsize size() const { return size_; }
    Fl_Color color() const { return color_; }

    // The matrix stack (fl_push_matrix, fl_pop_matrix) and the current matrix.
    void push_matrix();
    void pop_matrix();
    void mult_matrix(double a, double b, double c, double d, double x, double y);
    const matrix& current_matrix() const { return m; }
    int matrix_depth() const { return sptr; }

    // The clip rectangle on top of the stack, or null when clipping is off.
    const Clip_Rect* clip_region() const { return rstack[rstackptr]; }
    int clip_depth() const { return rstackptr; }
    int clip_state_number() const { return fl_clip_state_number; }
    // Vertex list, for the symbol drawing and tests.
    int vertex_count() const { return n; }
    const int* vertex_points() const { return p; }
    int sub_loop_count() const { return numgaps; }
    const int* sub_loop_sizes() const { return gaps; }

    // The driver everything draws with now.
    static Fl_Graphics_Driver* current() { return _current; }
    static void set_current(Fl_Graphics_Driver* driver) { _current = driver; }

protected:
    Fl_Graphics_Driver() = default;
    Fl_Graphics_Driver(const Fl_Graphics_Driver&) = delete;
    Fl_Graphics_Driver& operator=(const Fl_Graphics_Driver&) = delete;

    // Hands the top of the clip stack to the painter.
    void restore_clip();
    void add_point(int x, int y);
    void fixloop();
    // Fills the vertex list's sub-loops by the even-odd rule.
    void fill_vertex_list();

    Fl_Font font_ = 0;
    Fl_Fontsize size_ = 0;
    Fl_Color color_ = 0;
    int sptr = 0;
    matrix stack[kMatrixStackSize] = {};
    matrix m = {1, 0, 0, 1, 0, 0};
    int n = 0;
    int p_size = 0;
    int gap_ = 0;
    int* p = nullptr;  // x, y pairs
    int what = LINE;
    int fl_clip_state_number = 0;
    int rstackptr = 0;
    Clip_Rect* rstack[kClipStackSize] = {};
    int numgaps = 0;
    int gaps[kMaxSubLoops] = {};
    // The list holds exactly one circle, drawn as a disc or ring at the end.
    bool circle_only_ = false;
    int circle_box_[4] = {};

private:
    static inline Fl_Graphics_Driver* _current = nullptr;
};

// The one concrete driver: colour, text and fonts through the painter and
// the font table; geometry as the base class draws it.
class Fl_SDL_Graphics_Driver : public Fl_Graphics_Driver {
public:
    Fl_SDL_Graphics_Driver() : fl_matrix(&m) {}
    const char* class_name() override { return "Fl_SDL_Graphics_Driver"; }

    void draw(int angle, const char* str, int n, int x, int y) override;
    void draw(const char* str, int n, int x, int y) override;
    void color(uchar r, uchar g, uchar b) override;
    void color(Fl_Color c) override;
    using Fl_Graphics_Driver::color;
    void font(Fl_Font face, Fl_Fontsize fsize) override;
    using Fl_Graphics_Driver::font;
    double width(const char* str, int n) override;
    double width(unsigned int c) override;
    void text_extents(const char* t, int n, int& dx, int& dy, int& w, int& h) override {}
    int height() override;
    int descent() override;

    // The font text is drawn and measured in (null before the first font()).
    Font* font_descriptor() const { return _font; }
    // Makes font the current one for a scaled setter (the painters' and
    // diagram code's device-pixel fonts).
    void set_scaled_font(Font* font, Fl_Font face);
    bool font_set_by_scaled_setter() const { return !_fontSetBySlot && _font; }

private:
    matrix* fl_matrix;
    Font* _font = nullptr;
    bool _fontSetBySlot = false;
};
