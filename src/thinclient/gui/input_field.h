// The program's own edit field: a plain toolkit widget with its own UTF-8
// buffer, cursor and selection, one undo record shared by all fields,
// number filters, clipboard copy and paste, input masks, value-format
// templates and an in-place completion list.
//
// Positions are byte offsets. Whatever bytes a field is given (values,
// pastes and drops are outside input), every step is bounded by the text
// length, and cursor and mark stay on character starts within the text.
// UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "core/value_format.h"
#include "gui/fltk/gui_copyable.h"
#include "gui/fltk/gui_paste_input_receiver.h"
#include "gui_widget.h"
#include "style_edit.h"
#include "input_list_data.h"
#include "input_owner.h"

namespace gui {

// The edit field. Drawing and event handling build on the editing
// operations declared here.
class Input : public Widget<Fl_Widget>, public ICopyable, public InplaceListHost, public IPasteInputReceiver {
public:
    // Field kinds: the low three bits of the type byte.
    enum Kind : uchar {
        KindText = 0,
        KindDecimal = 1,
        KindInteger = 2,
        KindHidden = 3,
        KindMultiline = 4,
        KindSecret = 5,
        KindMask = 7,
        TypeReadOnly = 8,
        TypeWrap = 16,
    };
    static constexpr int kDefaultMaximumSize = 32767;
    // Expanded display lines: the buffer's size and how much is written.
    static constexpr int kExpandBuffer = 1024;
    static constexpr int kExpandLimit = 1020;

    explicit Input(Fl_Group* parent = nullptr, int sizeKind = 5);
    ~Input() override;

    // Widget
    void resize(int x, int y, int w, int h) override;

    void draw() override;
    int handle(int event) override;

    // Own operations.
    // A key-down event; non-zero when the key was used.
    virtual int handleKey();
    // True in mobile mode for an editable field.
    virtual bool wantsVirtualKeyboard() const;
    // Forwards a code to the owner's notifyHook; false without an owner.
    virtual bool notifyOwner(int code);

    // Text -----------------------------------------------------------------

    // Shows len bytes at text without copying them; 0 when nothing changed.
    int setValue(const char* text, int len);
    // Copies the text in (setValue + putInBuffer).
    int copyValue(const char* text, int len);
    const char* value() const { return _value; }
    int size() const { return _size; }
    // Makes the text live in the field's buffer with room for len bytes.
    void putInBuffer(int len);

    // Cursor and selection ---------------------------------------------------

    int position() const { return _position; }
    int mark() const { return _mark; }
    // 1 when cursor or mark changed.
    int setPosition(int position, int mark);
    int setPosition(int position) { return setPosition(position, position); }

    // Editing ------------------------------------------------------------------

    // Replaces bytes [from, to) by len bytes of text (0: its string
    // length); the one editing primitive. 0 when nothing changed.
    int replace(int from, int to, const char* text, int len, bool reportChange = false, bool fromPaste = false);
    // Swaps the last edit of this field back; a second call redoes it.
    int undo();
    int copy(bool toClipboard);
    void cut();
    void paste();
    void pasteText(const char* text, int len);
    void pasteFromClipboard(bool retry);

    // Lines, words and moves ---------------------------------------------------

    int lineStart(int i) const;
    int lineEnd(int i) const;
    int wordLeft(int i) const;
    int wordRight(int i) const;
    int wordStart(int i) const;
    int wordEnd(int i) const;
    // True for a word character at p (of the n bytes there); len gets its
    // byte length.
    static bool isWordChar(const char* p, int n, int* len = nullptr);
    int deleteCharLeft();
    int deleteCharRight();
    int moveLeft();
    int moveRight();
    int moveUp(int lines);
    int moveDown(int lines);
    int moveToColumn(int lineStart, bool keepMark);
    // Takes the cursor's pixel column as the one Up and Down keep, unless
    // one is remembered already.
    void rememberColumn();
    int linesPerPage();

    bool containsDecimalPoint() const;
    // Characters in len bytes of text.
    static int charCount(const char* text, int len);
    // Bytes taken by count characters of text from offset on (len bytes
    // in all); 0 when the text ends first.
    static int charBytes(const char* text, int len, int count, int offset);

    // Callbacks ----------------------------------------------------------------

    // The callback when the when-flags contain "changed".
    void doChangeCallback();
    // The callback when the changed flag is set or the when-flags contain
    // "not changed".
    void maybeDoCallback();

    // Display -------------------------------------------------------------------

    // The displayed form of the line starting at p into buf (kExpandBuffer
    // bytes); where the line ends in the text.
    const char* expand(const char* p, char* buf) const;
    // The pixel width of [p, e) as displayed; buf holds the line's
    // expansion. chars gets the displayed byte count.
    double expandPos(const char* p, const char* e, const char* buf, int* chars = nullptr) const;
    // The text rectangle drawing uses.
    void drawTextArea(int& x, int& y, int& w, int& h) const;
    // Draws the text, selection and cursor in the text rectangle.
    void drawText(int X, int Y, int W, int H);
    // The scroll drawText would take, without drawing.
    void updateScroll(int W, int H);
    // One line of text, vertically centred (the pending look).
    void drawPlainText(int X, int Y, int W, int H, const char* text, int len);
    // The frame through the edit style, with its state flags.
    void drawFrame(uint32_t flags);
    // The text rectangle the events use.
    void eventTextArea(int& x, int& y, int& w, int& h) const;
    // The pixel offset of the text start in a right-aligned or centred
    // single-line field of width w.
    int alignOffset(int w, const char* text, int len) const;
    // Places cursor and mark from the mouse over the text rectangle.
    void handleMouse(int X, int Y, int W, int H, bool drag);
    // The event handling shared by several events.
    int handleText(int event, int X, int Y, int W, int H);
    // Opens the on-screen keyboard for the field when it wants one.
    void showVirtualKeyboard(int y);
    // Opens the on-screen keyboard for a field at a window y; installed by
    // the on-screen keyboard window.
    static inline void (*virtualKeyboardHook)(Input* field, int y) = nullptr;

    // Masks and format templates -------------------------------------------------

    // Puts the template's placeholders where the text does not fit it.
    bool normaliseTemplate();
    // The template's key handling; true when the key was used.
    bool templateKey();
    // Steps a date or time value at the cursor.
    bool stepFormattedValue(bool up);
    // Replaces a value that does not fit the mask by the mask's template.
    void checkMask();
    // The mask's placeholder text.
    static adt::LongString maskTemplate(const char* mask);

    // Completion list --------------------------------------------------------------

    void setListData(adt::SharedPtr<InplaceListData> list, const char* typed, int typedLen,
                     const adt::LongString& defaultText);
    bool completionKey();
    bool applyListChoice();

    // InplaceListHost
    void hookCallback(Fl_Callback* callback, void* userData) override;
    void unhookCallback() override;
    adt::LongString currentText() const override { return adt::LongString(_value, _size); }
    int handleEvent(int event) override { return handle(event); }

    // ICopyable
    bool can_copy() const override { return true; }
    bool has_selection() const override { return _position != _mark; }
    std::string selected_text() const override;
    void copy_selection() override { copy(true); }

    // IPasteInputReceiver
    void textInputArea(int& x, int& y, int& w, int& h, int& caretX, int& offsetY) override;

    // Settings ---------------------------------------------------------------------

    int kind() const { return type() & KindMask; }
    bool multiline() const { return kind() == KindMultiline; }
    bool secret() const { return kind() == KindSecret; }
    bool readonly() const { return (type() & TypeReadOnly) != 0; }
    bool wrap() const { return multiline() && (type() & TypeWrap) != 0; }
    // Read-only clear, or an in-place list drives the field.
    bool editable() const { return !readonly() || _callbackHooked; }

    int maximumSize() const { return _maximumSize; }
    void setMaximumSize(int n) { _maximumSize = n; }
    void setMask(const char* mask) { _mask = mask ? mask : ""; }
    const char* mask() const { return _mask; }
    void setAllowedChars(const char* chars) { _allowedChars = chars ? chars : ""; }
    void setFormat(adt::SharedPtr<core::BaseFormat> format) { _format = std::move(format); }
    const adt::SharedPtr<core::BaseFormat>& format() const { return _format; }
    void setUseAltTemplate(int on) { _useAltTemplate = on; }
    void setOwner(InputOwner* owner) { _owner = owner; }
    InputOwner* owner() const { return _owner; }
    // The edit style in use: the field's own or the current one.
    const EditStyle& style() const { return _style ? *_style : EditStyle::instance(); }
    // Takes the style's font, size, text and cursor colours and redraws;
    // null goes back to the current style.
    void setStyle(adt::SharedPtr<EditStyle> style);
    // The template text the format gives (ordinary or alternative).
    const char* templateText() const;

    // The grey hint of an empty field: kept as given, or a private copy
    // freed with the field; null shows the tooltip text instead.
    void setHint(const char* text, bool copy);

    // Completion state and the callbacks it runs.
    int listIndex() const { return _listIndex; }
    const adt::LongString& pendingText() const { return _pendingText; }
    const adt::LongString& typedText() const { return _typedText; }
    const adt::LongString& listText() const { return _listText; }
    const adt::SharedPtr<InplaceListData>& listData() const { return _listData; }
    void setCompletionCallback(Fl_Callback* callback, void* userData) {
        _completionCallback = callback;
        _completionUserData = userData;
    }
    void setUnfocusCallback(Fl_Callback* callback, void* userData) {
        _unfocusCallback = callback;
        _unfocusUserData = userData;
    }

    // The text cursor's remembered pixel column for Up and Down moves.
    static bool upDownColumnValid() { return shared().upDownValid; }
    // The field that made the last change (the undo record's owner).
    static const Input* undoOwner() { return shared().undoOwner; }

    // Fields, in the order the widget keeps them.
    const char* _value = "";
    char* _buffer = nullptr;
    int _size = 0;
    int _bufferSize = 0;
    int _position = 0;
    int _mark = 0;
    int _tabNav = 1;
    int _xScroll = 0;
    int _yScroll = 0;
    int _updateFrom = 0;
    int _maximumSize = kDefaultMaximumSize;
    int _shortcut = 0;
    uchar _eraseCursorOnly = 0;
    Fl_Font _textFont = 0;
    Fl_Fontsize _textSize = FL_NORMAL_SIZE;
    Fl_Color _textColor = 0;
    int _completionMode = 0;
    const char* _allowedChars = "";
    const char* _mask = "";
    uchar _revertWhenEmptied = 0;
    Fl_Color _cursorColor = 0;
    uchar _hovered = 0;
    uchar _selectAllOnFocus = 0;
    uchar _callbackHooked = 0;
    uchar _textAlign = 1;
    Fl_Callback* _savedCallback = nullptr;
    void* _savedUserData = nullptr;
    char* _hintText = nullptr;
    uchar _hintOwned = 0;
    uchar _noTooltip = 0;
    const char* _displayText = "";
    const char* _placeholder = "";
    uchar _placeholderWhenReadonly = 0;
    uchar _hintVisible = 0;
    InputOwner* _owner = nullptr;
    adt::SharedPtr<EditStyle> _style;
    adt::LongString _listText;
    adt::LongString _typedText;
    adt::LongString _completionText;
    adt::LongString _pendingText;
    int _listIndex = -1;
    adt::SharedPtr<InplaceListData> _listData;
    uchar _restrictToList = 1;
    uchar _matchFlag = 0;
    uchar _appendRest = 0;
    uchar _completeAfterBackspace = 0;
    adt::SharedPtr<core::BaseFormat> _format;
    int _useAltTemplate = 0;
    Fl_Callback* _completionCallback = nullptr;
    void* _completionUserData = nullptr;
    Fl_Callback* _unfocusCallback = nullptr;
    void* _unfocusUserData = nullptr;
    int _pasteFrom = 0;
    int _pasteTo = 0;
    int _pasteCharCount = 0;
    uchar _pastePending = 0;
    // The text's character count while known (-1: count again); the
    // limit check of long texts reads it instead of counting every edit.
    int _charCountCache = -1;

protected:
    // Partial redraws from a byte offset (the lower of two).
    void minimalUpdate(int p);
    void minimalUpdate(int p, int q) { minimalUpdate(p < q ? p : q); }
    // The display line's wrap width.
    int wrapWidth() const;
    // Where the next display line starts after one ending at e.
    const char* nextLine(const char* e) const;
    // The Shift state the moves extend the selection with.
    static bool shiftHeld();
    // Runs the completion callback when one is set.
    void runCompletionCallback();

    // State shared by all fields.
    struct SharedState {
        Input* undoOwner = nullptr;
        int undoPosition = 0;
        int undoCut = 0;
        int undoInsert = 0;
        char* undoBuffer = nullptr;
        int undoCapacity = 0;
        double upDownColumn = 0;
        bool upDownValid = false;
        // The byte offset where a press landed inside the selection of the
        // focused field, or -1.
        int dragStart = -1;
        // The drag record: saved cursor and mark, and the field a text drag
        // started from or the widget that had focus when a drag entered.
        int dragPosition = 0;
        int dragMark = 0;
        Fl_Widget* dragWidget = nullptr;
    };
    static SharedState& shared();

private:
    // The mask step of replace: rebuilds the inserted text through the mask
    // and may extend the range end. Returns the mask positions up to and
    // including the last one a pasted character filled.
    int applyMask(int from, int& to, std::string& text) const;
    void recordUndoCut(int from, int to);
    static void ensureUndoCapacity(int needed);
    void freeBuffer();
    static void pasteRetry(void* field);
    // The empty half-second timeout that marks a press being held.
    static void pressMarker(void* field);
    void removePressMarker();
    // Moves the cursor by a move, extending the selection with Shift.
    int extendTo(int to);
    // The result of a cursor key: whether it moved when arrows may move
    // the focus, else used.
    int movedResult(int moved) const;
    int typeText(const char* text, int len);
    // Scrolls so that the cursor shows; the text colour; true when the
    // scroll changed. Shared by drawing and updateScroll.
    bool scrollToCursor(int W, int H, bool focusedLook, Fl_Color& textColor);
    // The box behind a stretch of the text area.
    void repaintBoxArea(int X, int Y, int W, int H);
    // Draws a substitute text in place of the value, leaving the value,
    // cursor and mark as they were.
    void drawSubstitute(int X, int Y, int W, int H, const char* text, bool asHint);
};

}  // namespace gui
