// The standard symbols labels can show. Each is drawn in the square from
// -1 to 1 (y pointing down) that the label drawing maps onto its place:
// filled in the given colour and outlined in a darker one.
#include <cmath>
#include <initializer_list>

#include "gui/fltk/fl_draw.h"
#include "gui/fltk/fl_symbol_table.h"

namespace {

struct SymbolPoint {
    double x, y;
};
using SymbolPath = std::initializer_list<SymbolPoint>;

Fl_Color symbolOutline(Fl_Color c) {
    return fl_color_average(c, FL_BLACK, 0.67f);
}

void symbolPolygon(SymbolPath path) {
    fl_begin_polygon();
    for (const SymbolPoint& p : path) fl_vertex(p.x, p.y);
    fl_end_polygon();
}

void symbolLoop(SymbolPath path) {
    fl_begin_loop();
    for (const SymbolPoint& p : path) fl_vertex(p.x, p.y);
    fl_end_loop();
}

// One closed shape filled in col and outlined in its darker colour.
void symbolShape(Fl_Color col, SymbolPath path) {
    fl_color(col);
    symbolPolygon(path);
    fl_color(symbolOutline(col));
    symbolLoop(path);
}

void symbolRect(Fl_Color col, double x0, double y0, double x1, double y1) {
    symbolShape(col, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

// Draws a symbol drawer turned half round (the left-pointing forms).
void turnedHalfRound(void (*draw)(Fl_Color), Fl_Color col) {
    fl_rotate(180);
    draw(col);
}

// A ring segment from start to end degrees (counter-clockwise on screen)
// ending in an arrow head, as one outline.
void ringArrow(Fl_Color col, double outer, double inner, double start, double end) {
    const int steps = 24;
    const double rad = M_PI / 180.0;
    const double dir = end > start ? 1 : -1;
    const double mid = (outer + inner) / 2, spread = (outer - inner) / 2 + 0.2;
    const auto at = [&](double r, double deg) { return SymbolPoint{r * std::cos(deg * rad), -r * std::sin(deg * rad)}; };
    SymbolPoint pts[2 * 25 + 3];
    int n = 0;
    for (int i = 0; i <= steps; ++i) pts[n++] = at(outer, start + (end - start) * i / steps);
    pts[n++] = at(mid + spread, end);
    pts[n++] = at(mid, end + dir * 35);
    pts[n++] = at(mid - spread, end);
    for (int i = steps; i >= 0; --i) pts[n++] = at(inner, start + (end - start) * i / steps);
    for (int pass = 0; pass < 2; ++pass) {
        fl_color(pass ? symbolOutline(col) : col);
        pass ? fl_begin_loop() : fl_begin_polygon();
        for (int i = 0; i < n; ++i) fl_vertex(pts[i].x, pts[i].y);
        pass ? fl_end_loop() : fl_end_polygon();
    }
}

void drawArrow1(Fl_Color col) {
    fl_color(col);
    symbolPolygon({{-0.8, -0.4}, {-0.8, 0.4}, {0.0, 0.4}, {0.0, -0.4}});
    symbolPolygon({{0.0, 0.8}, {0.8, 0.0}, {0.0, -0.8}, {0.0, -0.4}, {0.0, 0.4}});
    fl_color(symbolOutline(col));
    symbolLoop({{-0.8, -0.4}, {-0.8, 0.4}, {0.0, 0.4}, {0.0, 0.8}, {0.8, 0.0}, {0.0, -0.8}, {0.0, -0.4}});
}

void drawArrow1Bar(Fl_Color col) {
    symbolShape(col, {{-0.8, -0.25}, {-0.8, 0.25}, {-0.1, 0.25}, {-0.1, 0.7}, {0.5, 0.0}, {-0.1, -0.7}, {-0.1, -0.25}});
    symbolRect(col, 0.6, -0.8, 0.8, 0.8);
}

void drawArrow2(Fl_Color col) {
    symbolShape(col, {{-0.3, 0.8}, {0.5, 0.0}, {-0.3, -0.8}});
}

void drawArrow3(Fl_Color col) {
    symbolShape(col, {{-0.8, 0.8}, {0.0, 0.0}, {-0.8, -0.8}});
    symbolShape(col, {{0.0, 0.8}, {0.8, 0.0}, {0.0, -0.8}});
}

void drawArrowBar(Fl_Color col) {
    symbolShape(col, {{-0.7, 0.8}, {0.3, 0.0}, {-0.7, -0.8}});
    symbolRect(col, 0.4, -0.8, 0.7, 0.8);
}

void drawArrowBox(Fl_Color col) {
    symbolShape(col, {{-0.8, 0.8}, {0.1, 0.0}, {-0.8, -0.8}});
    symbolRect(col, 0.3, -0.5, 0.8, 0.5);
}

void drawBarArrow(Fl_Color col) {
    symbolShape(col, {{-0.6, 0.9}, {0.9, 0.0}, {-0.6, -0.9}});
}

void drawArrow01(Fl_Color col) {
    turnedHalfRound(drawArrow1, col);
}
void drawArrow02(Fl_Color col) {
    turnedHalfRound(drawArrow2, col);
}
void drawArrow03(Fl_Color col) {
    turnedHalfRound(drawArrow3, col);
}
void drawArrow0Bar(Fl_Color col) {
    turnedHalfRound(drawArrowBar, col);
}
void drawArrow0Box(Fl_Color col) {
    turnedHalfRound(drawArrowBox, col);
}
void drawBarArrow0(Fl_Color col) {
    turnedHalfRound(drawBarArrow, col);
}

void drawDoubleArrow(Fl_Color col) {
    symbolShape(col, {{-0.35, -0.2}, {-0.35, -0.7}, {-0.9, 0.0}, {-0.35, 0.7}, {-0.35, 0.2}, {0.35, 0.2}, {0.35, 0.7},
                      {0.9, 0.0}, {0.35, -0.7}, {0.35, -0.2}});
}

void drawLongArrow(Fl_Color col) {
    symbolShape(col, {{-0.9, -0.15}, {-0.9, 0.15}, {0.2, 0.15}, {0.2, 0.55}, {0.9, 0.0}, {0.2, -0.55}, {0.2, -0.15}});
}

void drawPlus(Fl_Color col) {
    symbolShape(col, {{-0.9, -0.15}, {-0.9, 0.15}, {-0.15, 0.15}, {-0.15, 0.9}, {0.15, 0.9}, {0.15, 0.15},
                      {0.9, 0.15}, {0.9, -0.15}, {0.15, -0.15}, {0.15, -0.9}, {-0.15, -0.9}, {-0.15, -0.15}});
}

void drawSquare(Fl_Color col) {
    symbolRect(col, -1, -1, 1, 1);
}

void drawCircle(Fl_Color col) {
    fl_color(col);
    fl_begin_polygon();
    fl_circle(0, 0, 1);
    fl_end_polygon();
    fl_color(symbolOutline(col));
    fl_begin_loop();
    fl_circle(0, 0, 1);
    fl_end_loop();
}

void drawLine(Fl_Color col) {
    symbolRect(col, -1, -0.1, 1, 0.1);
}

void drawMenu(Fl_Color col) {
    symbolRect(col, -0.8, -0.6, 0.8, 0.1);
    symbolRect(col, -0.8, 0.35, 0.8, 0.6);
}

void drawUpArrow(Fl_Color col) {
    symbolShape(col, {{-0.8, 0.6}, {0.8, 0.6}, {0.0, -0.8}});
}

void drawDownArrow(Fl_Color col) {
    symbolShape(col, {{-0.8, -0.6}, {0.8, -0.6}, {0.0, 0.8}});
}

void drawPause(Fl_Color col) {
    symbolRect(col, -0.7, -0.8, -0.2, 0.8);
    symbolRect(col, 0.2, -0.8, 0.7, 0.8);
}

void drawSearch(Fl_Color col) {
    fl_color(col);
    fl_begin_complex_polygon();
    fl_circle(-0.2, -0.2, 0.65);
    fl_gap();
    fl_circle(-0.2, -0.2, 0.42);
    fl_end_complex_polygon();
    fl_color(symbolOutline(col));
    fl_begin_loop();
    fl_circle(-0.2, -0.2, 0.65);
    fl_end_loop();
    symbolShape(col, {{0.18, 0.34}, {0.34, 0.18}, {0.95, 0.79}, {0.79, 0.95}});
}

void drawLogo(Fl_Color col) {
    symbolShape(col, {{-0.7, -0.9}, {0.1, -0.9}, {0.1, -0.6}, {-0.35, -0.6}, {-0.35, -0.15}, {0.0, -0.15},
                      {0.0, 0.15}, {-0.35, 0.15}, {-0.35, 0.9}, {-0.7, 0.9}});
    symbolShape(col, {{0.2, -0.9}, {0.55, -0.9}, {0.55, 0.6}, {0.9, 0.6}, {0.9, 0.9}, {0.2, 0.9}});
}

void drawFileNew(Fl_Color col) {
    symbolShape(col, {{-0.7, -0.9}, {0.3, -0.9}, {0.7, -0.5}, {0.7, 0.9}, {-0.7, 0.9}});
    fl_color(symbolOutline(col));
    symbolLoop({{0.3, -0.9}, {0.3, -0.5}, {0.7, -0.5}});
}

void drawFileOpen(Fl_Color col) {
    symbolShape(col, {{-0.9, -0.7}, {-0.4, -0.7}, {-0.25, -0.5}, {0.7, -0.5}, {0.7, 0.7}, {-0.9, 0.7}});
    symbolShape(col, {{-0.9, 0.7}, {-0.55, -0.1}, {0.95, -0.1}, {0.7, 0.7}});
}

// The disk of the save symbols; light is the colour of its label.
void drawDisk(Fl_Color col, Fl_Color light, bool fillLabel) {
    symbolShape(col, {{-0.9, -0.9}, {0.6, -0.9}, {0.9, -0.6}, {0.9, 0.9}, {-0.9, 0.9}});
    const Fl_Color dark = symbolOutline(col);
    fl_color(fillLabel ? light : col);
    symbolPolygon({{-0.6, 0.1}, {0.6, 0.1}, {0.6, 0.9}, {-0.6, 0.9}});
    fl_color(dark);
    symbolLoop({{-0.6, 0.1}, {0.6, 0.1}, {0.6, 0.9}, {-0.6, 0.9}});
    symbolPolygon({{-0.45, -0.9}, {0.35, -0.9}, {0.35, -0.35}, {-0.45, -0.35}});
}

void drawFileSave(Fl_Color col) {
    drawDisk(col, col, false);
}

void drawFileSaveAs(Fl_Color col) {
    drawDisk(col, fl_color_average(col, FL_WHITE, 0.25f), true);
    symbolShape(col, {{0.05, 0.75}, {0.15, 0.45}, {0.75, -0.15}, {0.95, 0.05}, {0.35, 0.65}});
}

void drawFilePrint(Fl_Color col) {
    symbolRect(col, -0.5, -0.9, 0.5, -0.35);
    symbolRect(col, -0.9, -0.4, 0.9, 0.5);
    symbolRect(col, -0.5, 0.3, 0.5, 0.9);
}

void drawRefresh(Fl_Color col) {
    ringArrow(col, 0.85, 0.55, 120, 400);
}

void drawReload(Fl_Color col) {
    ringArrow(col, 0.85, 0.55, 200, 340);
    ringArrow(col, 0.85, 0.55, 20, 160);
}

void drawUndo(Fl_Color col) {
    ringArrow(col, 0.85, 0.55, -40, 170);
}

void drawRedo(Fl_Color col) {
    fl_scale(-1, 1);
    drawUndo(col);
}

}  // namespace

void fl_register_standard_symbols() {
    const int scaled = FL_SYMBOL_SCALED;
    fl_add_symbol("", drawArrow1, scaled);
    fl_add_symbol("->", drawArrow1, scaled);
    fl_add_symbol(">", drawArrow2, scaled);
    fl_add_symbol(">>", drawArrow3, scaled);
    fl_add_symbol(">|", drawArrowBar, scaled);
    fl_add_symbol(">[]", drawArrowBox, scaled);
    fl_add_symbol("|>", drawBarArrow, scaled);
    fl_add_symbol("<-", drawArrow01, scaled);
    fl_add_symbol("<", drawArrow02, scaled);
    fl_add_symbol("<<", drawArrow03, scaled);
    fl_add_symbol("|<", drawArrow0Bar, scaled);
    fl_add_symbol("[]<", drawArrow0Box, scaled);
    fl_add_symbol("<|", drawBarArrow0, scaled);
    fl_add_symbol("<->", drawDoubleArrow, scaled);
    fl_add_symbol("-->", drawLongArrow, scaled);
    fl_add_symbol("+", drawPlus, scaled);
    fl_add_symbol("->|", drawArrow1Bar, scaled);
    fl_add_symbol("arrow", drawLongArrow, scaled);
    fl_add_symbol("returnarrow", nullptr, FL_SYMBOL_RETURN_ARROW);
    fl_add_symbol("square", drawSquare, scaled);
    fl_add_symbol("circle", drawCircle, scaled);
    fl_add_symbol("line", drawLine, scaled);
    fl_add_symbol("plus", drawPlus, scaled);
    fl_add_symbol("menu", drawMenu, scaled);
    fl_add_symbol("UpArrow", drawUpArrow, scaled);
    fl_add_symbol("DnArrow", drawDownArrow, scaled);
    fl_add_symbol("||", drawPause, scaled);
    fl_add_symbol("search", drawSearch, scaled);
    fl_add_symbol("FLTK", drawLogo, scaled);
    fl_add_symbol("filenew", drawFileNew, scaled);
    fl_add_symbol("fileopen", drawFileOpen, scaled);
    fl_add_symbol("filesave", drawFileSave, scaled);
    fl_add_symbol("filesaveas", drawFileSaveAs, scaled);
    fl_add_symbol("fileprint", drawFilePrint, scaled);
    fl_add_symbol("refresh", drawRefresh, scaled);
    fl_add_symbol("reload", drawReload, scaled);
    fl_add_symbol("undo", drawUndo, scaled);
    fl_add_symbol("redo", drawRedo, scaled);
}
