// The toolkit's text-editing base: the UTF-8 text with cursor and
// selection, the process-wide undo record, display lines, word and line
// motion, mouse positioning, the clipboard, multi-line scroll metrics and
// the drawing of text, selection and cursor. Fl_Input adds the keys.
//
// Positions are byte indexes; every position handed in is clamped to the
// text and snapped to a whole UTF-8 character. UI thread only.
#pragma once

#include "gui/fltk/Fl_Widget.h"

// Input types: the kind in the low three bits, read-only and wrap bits.
enum : uchar {
    FL_NORMAL_INPUT = 0,
    FL_FLOAT_INPUT = 1,
    FL_INT_INPUT = 2,
    FL_HIDDEN_INPUT = 3,
    FL_MULTILINE_INPUT = 4,
    FL_SECRET_INPUT = 5,
    FL_INPUT_TYPE = 7,
    FL_INPUT_READONLY = 8,
    FL_NORMAL_OUTPUT = FL_NORMAL_INPUT | FL_INPUT_READONLY,
    FL_MULTILINE_OUTPUT = FL_MULTILINE_INPUT | FL_INPUT_READONLY,
    FL_INPUT_WRAP = 16,
    FL_MULTILINE_INPUT_WRAP = FL_MULTILINE_INPUT | FL_INPUT_WRAP,
    FL_MULTILINE_OUTPUT_WRAP = FL_MULTILINE_INPUT | FL_INPUT_READONLY | FL_INPUT_WRAP,
};

// The word class of double-click selection: back to the start and on to
// the end of the word around pos (0 and size for secret inputs).
int word_begin(const char* text, int size, int pos, int kind);
int word_finish(const char* text, int size, int pos, int kind);
// ASCII letters and digits, "#%-@_~" and the Russian alphabet make words;
// len gets the character's byte length.
bool fl_input_word_char(const char* text, int size, int pos, int* len = nullptr);

class Fl_Input_ : public Fl_Widget {
public:
    // A display line is expanded into this many bytes at most (plus room
    // for one more character and the terminator).
    static constexpr int kLineBuffer = 1024;
    static constexpr int kLineLimit = 1020;

    ~Fl_Input_() override;
    void resize(int x, int y, int w, int h) override;

    // True when the subclass drew the text area itself.
    virtual bool draw_content(int X, int Y, int W, int H) { return false; }
    // True makes an unfocused input show its selection and focus frame.
    virtual bool keeps_selection() const { return false; }
    virtual int padding_left() const;
    virtual int padding_right() const;
    virtual int padding_top() const;
    virtual int padding_bottom() const;

    // Text --------------------------------------------------------------------

    // Shows len bytes at str without copying them; 1 when the text changed.
    int value(const char* str, int len);
    int value(const char* str);
    // Copies the text in; 1 when it changed.
    int copy_value(const char* str, int len);
    const char* value() const { return value_; }
    int size() const { return size_; }
    // The code point starting at byte i (0 past the end).
    unsigned index(int i) const;
    // Makes the input own its text (growing its buffer for len bytes).
    void put_in_buffer(int len);

    // Cursor and selection ------------------------------------------------------

    int position() const { return position_; }
    int mark() const { return mark_; }
    int position(int p, int m);
    int position(int p) { return position(p, p); }
    int mark(int m) { return position(position_, m); }

    // Editing -------------------------------------------------------------------

    // Replaces bytes [b, e) by ilen bytes of text (ilen 0: its length);
    // 0 when nothing changed.
    int replace(int b, int e, const char* text, int ilen = 0);
    int cut() { return replace(position_, mark_, nullptr, 0); }
    int insert(const char* t, int l = 0) { return replace(position_, mark_, t, l); }
    // Swaps the last edit back (a second call redoes it); 0 without one.
    int undo();
    // The selection to the clipboard when clipboard is non-zero; 1 when
    // there was a selection.
    int copy(int clipboard);
    // Pastes text filtered by the input type.
    void paste_text(const char* text, int len);
    void paste_from_clipboard(bool retry);

    // Lines and words -------------------------------------------------------------

    int line_start(int i) const;
    int line_end(int i, int skip_cr = 0) const;
    int word_start(int i) const;
    int word_end(int i) const;
    int linesPerPage();

    // Multi-line metrics for the widget library's scroll bars.
    void measure_text(bool again);

    // Fields ------------------------------------------------------------------------

    int input_type() const { return type() & FL_INPUT_TYPE; }
    bool multiline() const { return input_type() == FL_MULTILINE_INPUT; }
    bool secret() const { return input_type() == FL_SECRET_INPUT; }
    bool readonly() const { return (type() & FL_INPUT_READONLY) != 0; }
    bool wrap() const { return multiline() && (type() & FL_INPUT_WRAP); }
    int maximum_size() const { return maximum_size_; }
    void maximum_size(int m) { maximum_size_ = m; }
    int shortcut() const { return shortcut_; }
    void shortcut(int s) { shortcut_ = s; }
    Fl_Font textfont() const { return textfont_; }
    void textfont(Fl_Font f) { textfont_ = f; }
    Fl_Fontsize textsize() const { return textsize_; }
    void textsize(Fl_Fontsize s) { textsize_ = s; }
    Fl_Color textcolor() const { return textcolor_; }
    void textcolor(Fl_Color c) { textcolor_ = c; }
    Fl_Color cursor_color() const { return cursor_color_; }
    void cursor_color(Fl_Color c) { cursor_color_ = c; }
    int tab_nav() const { return tab_nav_; }
    void tab_nav(int v) { tab_nav_ = v; }

    // Runs the callback when the text changed or `when` asks for calls
    // without a change.
    void maybe_do_callback();

    // Process-wide undo record (shared by all inputs).
    static Fl_Input_* undo_owner();
    // Bytes removed and inserted by the record.
    static int undo_cut_size();
    static int undo_insert_size();
    static const char* undo_cut_bytes();

    const char* value_;
    char* buffer = nullptr;
    int size_ = 0;
    int bufsize = 0;
    int position_ = 0;
    int mark_ = 0;
    int tab_nav_ = 1;
    int xscroll_ = 0;
    int yscroll_ = 0;
    int line_count_ = 0;
    int visible_lines_ = 0;
    int max_chars_ = 0;
    int max_width_ = 0;
    double avg_char_width_ = 0;
    int visible_chars_ = 0;
    int h_range_ = 0;
    int v_range_ = 0;
    int scrollbar_size_ = 0;
    int vbar_w_ = 0;
    int hbar_h_ = 0;
    uchar hscroll_enabled_ = 1;
    uchar vscroll_enabled_ = 1;
    // Read only by the widget library.
    uchar library_flag1_ = 1;
    uchar library_flag2_ = 1;
    uchar library_flag3_ = 0;
    int first_line_ = 0;
    int shown_lines_ = 0;
    int mu_p = 0;
    int maximum_size_ = 32767;
    int shortcut_ = 0;
    uchar erase_cursor_only = 0;
    Fl_Font textfont_ = 0;
    Fl_Fontsize textsize_ = FL_NORMAL_SIZE;
    Fl_Color textcolor_ = FL_FOREGROUND_COLOR;
    Fl_Color cursor_color_ = FL_FOREGROUND_COLOR;
    uchar measuring_ = 0;
    uchar paste_single_line_ = 0;

protected:
    Fl_Input_(int x, int y, int w, int h, const char* label = nullptr);

    // The displayed form of the line starting at p into buf (kLineBuffer
    // bytes); returns where the display line ends in the text.
    const char* expand(const char* p, char* buf, int skip_cr) const;
    // The width of the displayed form of [p, e); buf holds the line's
    // expansion. chars (when given) gets the displayed byte count.
    double expandpos(const char* p, const char* e, const char* buf, int* chars = nullptr) const;
    void minimal_update(int p);
    void minimal_update(int p, int q);
    void up_down_position(int i, int keepmark);
    void handle_mouse(int X, int Y, int drag);
    int handletext(int event, int X, int Y);
    void drawtext(int X, int Y, int W, int H);
    // Where the next display line starts after one ending at e.
    const char* next_line(const char* e) const;
    // The wrap width of display lines.
    int wrap_width() const;

    // Drag-and-drop of text inside an input (process-wide).
    static inline int drag_start = -1;
    static inline int dnd_save_position = 0;
    static inline int dnd_save_mark = 0;
    static inline Fl_Widget* dnd_save_focus = nullptr;
    // The last cursor move was vertical; the pixel column kept for it.
    static inline int was_up_down = 0;
    static inline double up_down_pos = 0;

private:
    void scroll_to_cursor();
    void repaint_box_area(int X, int Y, int W, int H);
    static void paste_retry(void* input);
};
