// The cursor cache behind Fl_Window::cursor.
#pragma once

struct SDL_Cursor;

// The SDL cursor a kind shows (the arrow for unknown kinds and for images
// that cannot be made), created on first use.
SDL_Cursor* fl_cursor_for(int kind);
// One of SDL's system cursors (SDL_SystemCursor), cached.
SDL_Cursor* fl_system_cursor(int which);
// Shows the cursor of a kind and sets the pointer height.
void fl_set_cursor(int kind);
// Frees every cached cursor; the next request builds them again at the
// current pixel scale.
void fl_free_cursors();
