// The on-screen keyboard for touch screens: a small modal window
// "Клавиатура" that types into the text input the user has just clicked.
// At most one exists; it belongs to one target widget and goes away when
// that widget loses the keyboard focus. Its modes and its size outlive it
// for the rest of the process. UI thread only: the Backspace repeat and the
// self-destruction run from toolkit timeouts.
#pragma once

#include <cstdint>
#include <vector>

#include "adt/adt_strings.h"
#include "gui/gui_button.h"
#include "gui/gui_window.h"

namespace gui {

class VirtualKeyboardWindow;

// One key of the on-screen keyboard.
class VirtualKeyboardButton : public Button {
public:
    enum Kind : int32_t {
        Character = 0,
        Shift = 1,
        Backspace = 2,
        Symbols = 3,
        Language = 4,
        Space = 5,
        Enter = 6,
        Close = 7,
        Clipboard = 8,
    };
    // What a digit key does in clipboard mode.
    enum ClipboardAction : int32_t { NoClipboardAction = 0, Inert = 1, CopyKey = 2, PasteKey = 3 };
    static constexpr double kRepeatDelay = 1.0;
    static constexpr double kRepeatInterval = 0.1;
    static constexpr Fl_Color kGlyphGrey = 0x80808000;
    static constexpr Fl_Color kCloseRed = 0xE8112300;
    static constexpr Fl_Color kSpaceBarColour = 50;
    static constexpr Fl_Color kInertDigitColour = 54;

    VirtualKeyboardButton(VirtualKeyboardWindow* owner, int32_t kind);

    int32_t kind = Character;
    int32_t clipboardAction = NoClipboardAction;
    adt::LongString lowerText, secondLowerText, upperText, secondUpperText, symbolText;
    bool hasSecondLayout = false;
    bool hasSymbol = false;
    bool releasesShift = false;
    // The sticky pressed look of Shift, Symbols and Clipboard.
    bool shownPressed = false;

    // The texts this key may show, for fitting the font.
    void collectLabels(std::vector<const char*>& out) const;

    int handle(int event) override;
    // The sticky keys force the pressed look while their mode is on.
    bool look_override(int which) const override;

protected:
    void draw() override;

private:
    static void repeatTick(void* key);
    void drawGlyph(int m, int s);

    VirtualKeyboardWindow* _owner;
};

// The keyboard window.
class VirtualKeyboardWindow : public Window {
public:
    static constexpr const char* kCaption = "Клавиатура";
    static constexpr int kWindowKind = 14;
    static constexpr int kMinWidth = 185;
    static constexpr int kMinHeight = 125;
    static constexpr int kRowCount = 5;
    static constexpr int kGap = 2;
    static constexpr double kRowHeight = 0.2;
    static constexpr double kKeyWidth = 0.09;
    static constexpr double kBackspaceWidth = 0.14;
    static constexpr double kModeKeyWidth = 0.13;
    static constexpr double kEnterWidth = 0.15;
    static constexpr double kSpaceWidth = 1 - 0.15 - 0.13 - 0.13;
    static constexpr const char* kSymbolsLabel = "!#^*";
    static constexpr int kEnterKey = 0xFF0D;
    static constexpr int kBackspaceKey = 0xFF08;

    // The modes kept across keyboards.
    struct Modes {
        bool symbols = false;
        bool shift = false;
        bool secondLayout = false;
        bool clipboard = false;
        bool capsLock = false;
    };
    static Modes& savedModes();
    // The last keyboard's size outside mobile mode; 360 x 240 at start.
    static int& savedWidth();
    static int& savedHeight();

    explicit VirtualKeyboardWindow(Fl_Widget* target);
    ~VirtualKeyboardWindow() override;

    Fl_Widget* target() const { return _target; }
    Fl_Widget* savedFocus() const { return _savedFocus; }
    const Modes& modes() const { return _modes; }
    bool capsLock() const { return _modes.capsLock; }
    int32_t lastSpecialKey() const { return _lastSpecialKey; }
    const std::vector<VirtualKeyboardButton*>& keys() const { return _keys; }
    // The key of a kind, or the character key whose lower text is lower.
    VirtualKeyboardButton* specialKey(int32_t kind) const;
    VirtualKeyboardButton* characterKey(const char* lower) const;
    // The font size the last layout found for the labels.
    int keyFontSize() const { return _fontSize; }

    // Delivers text to the target as a key event.
    void typeText(const adt::LongString& text);
    // The press of any key.
    void pressKey(VirtualKeyboardButton& key);
    void pressSpecialKey(int32_t kind);
    // Sets every key's label for the current modes.
    void relabelKeys();
    // Puts the text on the clipboard and pastes it into the target.
    void pasteText(const adt::LongString& text);
    // Places the window for a click at reference height a.
    void placeFor(int referenceHeight);
    // Remembers the focus and shows the window modally.
    void showForTarget();
    // Destroys the keyboard from a zero-delay timeout.
    void closeLater();
    void cancelClosing();
    bool closing() const { return _closing; }

    int windowKind() override { return kWindowKind; }
    void layout() override;
    int handle(int event) override;
    void size_range(int& minW, int& maxW, int& minH, int& maxH) override;

protected:
    void draw() override;

private:
    static int onEnded(core::Callback* binding);
    static void destroyLater(void* keyboard);
    static void deleteNow(void* keyboard);
    void buildKeys();
    VirtualKeyboardButton* addCharacter(const char* lower, const char* secondLower, const char* upper,
                                        const char* secondUpper, const char* symbol);
    VirtualKeyboardButton* addDigit(const char* digit, int32_t clipboardAction);
    // The text typing the key produces now.
    adt::LongString keyText(const VirtualKeyboardButton& key) const;
    // The х, ж, э keys show and the я, ю keys act only with the second
    // layout or symbols mode.
    bool extraKeysOn() const { return _modes.secondLayout || _modes.symbols; }
    void fitFont(int rowHeight);

    Fl_Widget* _target = nullptr;      // watched
    Fl_Widget* _savedFocus = nullptr;  // watched
    Modes _modes;
    int32_t _lastSpecialKey = -1;
    std::vector<VirtualKeyboardButton*> _keys;
    // The keys of each row, left to right (row 5: left keys, then right).
    std::vector<VirtualKeyboardButton*> _rows[kRowCount];
    std::vector<VirtualKeyboardButton*> _hiddenExtra;  // х ж э
    std::vector<VirtualKeyboardButton*> _inactiveExtra;  // я ю
    int _fontSize = 100;
    bool _lastLayoutBySize = false;
    int _laidOutW = -1, _laidOutH = -1;
    bool _closing = false;
};

// Shows the keyboard for the target (the same one again changes nothing
// while it is visible; another target replaces it). referenceHeight: the
// click's y plus 10.
void showVirtualKeyboard(Fl_Widget* target, int referenceHeight);
// The keyboard of the process, or null.
VirtualKeyboardWindow* currentVirtualKeyboard();
// Turns the keyboard on for the inputs (and the mobile placement with
// runState().mobile) and installs the inputs' hooks.
void enableVirtualKeyboard(bool enabled);

}  // namespace gui
