// Mouse cursors: SDL's system cursors and the program's own images,
// created once and cached until the pixel scale changes.
#include <SDL2/SDL.h>

#include <algorithm>

#include "gui/fltk/Fl_Window.h"
#include "gui/fltk/fl_cursor.h"

namespace {

struct SystemKind {
    int kind;
    SDL_SystemCursor cursor;
};
const SystemKind kSystemKinds[] = {
    {7, SDL_SYSTEM_CURSOR_SIZENESW},  {69, SDL_SYSTEM_CURSOR_SIZENESW}, {81, SDL_SYSTEM_CURSOR_SIZENESW},
    {8, SDL_SYSTEM_CURSOR_SIZENWSE},  {68, SDL_SYSTEM_CURSOR_SIZENWSE}, {80, SDL_SYSTEM_CURSOR_SIZENWSE},
    {9, SDL_SYSTEM_CURSOR_SIZENS},    {70, SDL_SYSTEM_CURSOR_SIZENS},   {78, SDL_SYSTEM_CURSOR_SIZENS},
    {36, SDL_SYSTEM_CURSOR_SIZEWE},   {49, SDL_SYSTEM_CURSOR_SIZEWE},   {79, SDL_SYSTEM_CURSOR_SIZEWE},
    {31, SDL_SYSTEM_CURSOR_HAND},     {66, SDL_SYSTEM_CURSOR_CROSSHAIR}, {76, SDL_SYSTEM_CURSOR_WAIT},
    {77, SDL_SYSTEM_CURSOR_IBEAM},    {254, SDL_SYSTEM_CURSOR_NO},
};

// The program's cursor images: image id and hot spot at scale 1.
struct CustomKind {
    int kind;
    int image;
    int hotX, hotY;
};
const CustomKind kCustomKinds[] = {
    {27, 4273, 0, 0},   {100, 4282, 0, 0},  {101, 4280, 11, 12}, {102, 4301, 15, 15}, {103, 4287, 0, 0},
    {104, 4308, 10, 11}, {105, 4297, 10, 11}, {106, 4277, 12, 12}, {107, 4291, 10, 12}, {108, 4306, 8, 9},
    {109, 4281, 8, 9},  {110, 4293, 8, 8},  {111, 4294, 8, 8},   {112, 4302, 8, 8},   {113, 4298, 8, 8},
    {114, 4284, 15, 15}, {115, 4283, 14, 15}, {116, 4272, 0, 0},   {117, 4271, 0, 0},   {118, 4295, 7, 2},
    {119, 4295, 7, 0},  {120, 4273, 0, 0},  {121, 4303, 6, 15},  {122, 4305, 8, 8},   {123, 4278, 7, 24},
    {124, 4300, 8, 10}, {125, 4279, 22, 20},
};
// Cursor images are 32 pixels at scale 1.
const int kCursorImageSize = 32;

SDL_Cursor* systemCursors[SDL_NUM_SYSTEM_CURSORS] = {};
// By kind; index 0 unused.
SDL_Cursor* customCursors[126] = {};
// Kinds whose image could not be made: the arrow stands in.
bool customFailed[126] = {};

SDL_Cursor* customCursor(const CustomKind& k) {
    if (customCursors[k.kind] || customFailed[k.kind]) return customCursors[k.kind];
    const int scale = Fl::pixel_scale;
    SDL_Surface* image = Fl_Gui_Hooks::image ? Fl_Gui_Hooks::image(k.image, kCursorImageSize * scale) : nullptr;
    if (image) {
        const int hotScale = std::min(scale, 2);
        customCursors[k.kind] = SDL_CreateColorCursor(image, k.hotX * hotScale, k.hotY * hotScale);
        SDL_FreeSurface(image);
    }
    if (!customCursors[k.kind]) customFailed[k.kind] = true;
    return customCursors[k.kind];
}

}  // namespace

SDL_Cursor* fl_system_cursor(int which) {
    if (which < 0 || which >= SDL_NUM_SYSTEM_CURSORS) return nullptr;
    SDL_Cursor*& c = systemCursors[which];
    if (!c) c = SDL_CreateSystemCursor(SDL_SystemCursor(which));
    return c;
}

SDL_Cursor* fl_cursor_for(int kind) {
    for (const SystemKind& k : kSystemKinds)
        if (k.kind == kind)
            if (SDL_Cursor* c = fl_system_cursor(k.cursor)) return c;
    for (const CustomKind& k : kCustomKinds)
        if (k.kind == kind)
            if (SDL_Cursor* c = customCursor(k)) return c;
    return fl_system_cursor(SDL_SYSTEM_CURSOR_ARROW);
}

void fl_set_cursor(int kind) {
    Fl::cursor_height = kind == FL_CURSOR_INSERT ? 28 : 30;
    if (SDL_Cursor* c = fl_cursor_for(kind)) SDL_SetCursor(c);
}

void fl_free_cursors() {
    // The cursor on screen goes back to SDL's default before the cached
    // ones are freed under it.
    SDL_Cursor* current = SDL_GetCursor();
    bool ours = false;
    for (SDL_Cursor* c : systemCursors) ours = ours || (c && c == current);
    for (SDL_Cursor* c : customCursors) ours = ours || (c && c == current);
    if (ours) SDL_SetCursor(SDL_GetDefaultCursor());
    for (SDL_Cursor*& c : systemCursors) {
        if (c) SDL_FreeCursor(c);
        c = nullptr;
    }
    for (int i = 0; i < 126; ++i) {
        if (customCursors[i]) SDL_FreeCursor(customCursors[i]);
        customCursors[i] = nullptr;
        customFailed[i] = false;
    }
}

void Fl_Window::cursor(int kind) {
    // Windows inside the main window share its cursor.
    Fl_Window* top = top_window();
    if (top && top != this) {
        top->cursor(kind);
        return;
    }
    if (!kind) kind = default_cursor_;
    if (shown()) fl_set_cursor(kind);
}
