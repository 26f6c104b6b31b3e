// The on-screen keyboard's keys, modes, typing, showing and closing.
#include "syswin/virtual_keyboard.h"

#include <cstring>
#include <string>

#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Input.h"
#include "gui/fltk/Fl_Input_.h"
#include "gui/fltk/Fl_Window.h"
#include "gui/fltk/fl_input_clipboard.h"
#include "gui/fltk/gui_copyable.h"
#include "gui/input_field.h"
#include "gui/modal_chain.h"
#include "gui/run_state.h"
#include "tools/proxy_clipboard.h"

namespace gui {

namespace {

VirtualKeyboardWindow* s_keyboard = nullptr;

// A character key's five texts: lower, second lower, upper, second upper,
// symbol.
struct CharacterKeyDef {
    const char* texts[5];
};

const CharacterKeyDef kRow2[] = {
    {{"q", "й", "Q", "Й", "!"}}, {{"w", "ц", "W", "Ц", "@"}}, {{"e", "у", "E", "У", "#"}},
    {{"r", "к", "R", "К", "$"}}, {{"t", "е", "T", "Е", "%"}}, {{"y", "н", "Y", "Н", "^"}},
    {{"u", "г", "U", "Г", "&"}}, {{"i", "ш", "I", "Ш", "*"}}, {{"o", "щ", "O", "Щ", "("}},
    {{"p", "з", "P", "З", ")"}}, {{"{", "х", "{", "Х", "~"}},
};
const CharacterKeyDef kRow3[] = {
    {{"a", "ф", "A", "Ф", "'"}}, {{"s", "ы", "S", "Ы", "\""}}, {{"d", "в", "D", "В", "№"}},
    {{"f", "а", "F", "А", ":"}}, {{"g", "п", "G", "П", ";"}}, {{"h", "р", "H", "Р", "?"}},
    {{"j", "о", "J", "О", ","}}, {{"k", "л", "K", "Л", "."}}, {{"l", "д", "L", "Д", "{"}},
    {{";", "ж", ";", "Ж", "}"}}, {{"'", "э", "'", "Э", "/"}},
};
const CharacterKeyDef kRow4Middle[] = {
    {{"z", "ч", "Z", "Ч", "_"}}, {{"x", "с", "X", "С", "+"}}, {{"c", "м", "C", "М", "="}},
    {{"v", "и", "V", "И", "<"}}, {{"b", "т", "B", "Т", ">"}}, {{"n", "ь", "N", "Ь", "["}},
    {{"m", "б", "M", "Б", "]"}},
};
const CharacterKeyDef kYaKey = {{"", "я", "", "Я", "-"}};
const CharacterKeyDef kYuKey = {{"", "ю", "", "Ю", "\\"}};

// Holds the bytes of the last typed text for the event.
std::string& typedTextStore() {
    static std::string text;
    return text;
}

// A label shows '&' only doubled: a single one marks a shortcut letter.
std::string keyLabel(const adt::LongString& text) {
    std::string label;
    for (int i = 0; i < text.Length(); ++i) {
        label += text.c_str()[i];
        if (text.c_str()[i] == '&') label += '&';
    }
    return label;
}

void inputKeyboardHook(Input* field, int y) {
    showVirtualKeyboard(field, y);
}

void toolkitInputKeyboardHook(Fl_Input* input, int, int y) {
    showVirtualKeyboard(input, y);
}

}  // namespace

// --- Keys -----------------------------------------------------------------------

VirtualKeyboardButton::VirtualKeyboardButton(VirtualKeyboardWindow* owner, int32_t kindOfKey)
    : Button(nullptr), kind(kindOfKey), _owner(owner) {
    clear_visible_focus();
    callback([](Fl_Widget* w, void*) {
        auto* key = static_cast<VirtualKeyboardButton*>(w);
        if (key->_owner) key->_owner->pressKey(*key);
    });
}

void VirtualKeyboardButton::collectLabels(std::vector<const char*>& out) const {
    if (kind == Symbols) {
        out.push_back(VirtualKeyboardWindow::kSymbolsLabel);
        return;
    }
    if (kind != Character) return;
    out.push_back(lowerText.c_str());
    out.push_back(upperText.c_str());
    if (hasSecondLayout) {
        out.push_back(secondLowerText.c_str());
        out.push_back(secondUpperText.c_str());
    }
    if (hasSymbol) out.push_back(symbolText.c_str());
}

void VirtualKeyboardButton::repeatTick(void* key) {
    auto* self = static_cast<VirtualKeyboardButton*>(key);
    if (self->_owner) self->_owner->pressSpecialKey(Backspace);
    Fl::add_timeout(kRepeatInterval, &VirtualKeyboardButton::repeatTick, key);
}

int VirtualKeyboardButton::handle(int event) {
    switch (event) {
        case FL_FOCUS:
            return 0;  // keys never take the focus
        case FL_PUSH:
            if (kind == Backspace && Fl::event_button() == 1) {
                Fl::remove_timeout(&VirtualKeyboardButton::repeatTick, this);
                Fl::add_timeout(kRepeatDelay, &VirtualKeyboardButton::repeatTick, this);
            }
            break;
        case FL_RELEASE:
        case FL_HIDE:
            Fl::remove_timeout(&VirtualKeyboardButton::repeatTick, this);
            break;
        default:
            break;
    }
    return Button::handle(event);
}

// --- The window -------------------------------------------------------------------

VirtualKeyboardWindow::Modes& VirtualKeyboardWindow::savedModes() {
    static Modes modes;
    return modes;
}

int& VirtualKeyboardWindow::savedWidth() {
    static int width = 360;
    return width;
}

int& VirtualKeyboardWindow::savedHeight() {
    static int height = 240;
    return height;
}

VirtualKeyboardWindow::VirtualKeyboardWindow(Fl_Widget* target)
    : Window(adt::LongString(kCaption), RESIZABLE | CLOSE_BUTTON), _target(target) {
    Fl::watch_widget_pointer(_target);
    Fl::watch_widget_pointer(_savedFocus);
    _modes = savedModes();
    buildKeys();
    relabelKeys();
    if (!runState().mobile) size(savedWidth(), savedHeight());
}

VirtualKeyboardWindow::~VirtualKeyboardWindow() {
    Fl::remove_timeout(&VirtualKeyboardWindow::destroyLater, this);
    Fl::remove_timeout(&VirtualKeyboardWindow::deleteNow, this);
    for (VirtualKeyboardButton* key : _keys) Fl::remove_timeout(nullptr, key);
    Modes& saved = savedModes();
    saved.symbols = _modes.symbols;
    saved.secondLayout = _modes.secondLayout;
    saved.clipboard = _modes.clipboard;
    saved.shift = _modes.shift;
    // Caps lock is kept only together with shift.
    saved.capsLock = _modes.shift && _modes.capsLock;
    if (!runState().mobile && _lastLayoutBySize) {
        savedWidth() = w();
        savedHeight() = h();
    }
    Fl::release_widget_pointer(_target);
    Fl::release_widget_pointer(_savedFocus);
    if (s_keyboard == this) s_keyboard = nullptr;
}

VirtualKeyboardButton* VirtualKeyboardWindow::addCharacter(const char* lower, const char* secondLower,
                                                           const char* upper, const char* secondUpper,
                                                           const char* symbol) {
    auto* key = new VirtualKeyboardButton(this, VirtualKeyboardButton::Character);
    key->lowerText = lower;
    key->secondLowerText = secondLower;
    key->upperText = upper;
    key->secondUpperText = secondUpper;
    key->symbolText = symbol;
    key->hasSecondLayout = key->hasSymbol = key->releasesShift = true;
    add(key);
    _keys.push_back(key);
    return key;
}

VirtualKeyboardButton* VirtualKeyboardWindow::addDigit(const char* digit, int32_t clipboardAction) {
    VirtualKeyboardButton* key = addCharacter(digit, digit, digit, digit, digit);
    // Digits ignore the second layout and symbols mode and keep a shift.
    key->hasSecondLayout = key->hasSymbol = key->releasesShift = false;
    key->clipboardAction = clipboardAction;
    return key;
}

void VirtualKeyboardWindow::buildKeys() {
    auto special = [&](int32_t kind) {
        auto* key = new VirtualKeyboardButton(this, kind);
        add(key);
        _keys.push_back(key);
        return key;
    };
    static const char* const kDigits[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
    for (int i = 0; i < 10; ++i) {
        const int32_t action = i == 0 ? VirtualKeyboardButton::CopyKey
                               : i == 1 ? VirtualKeyboardButton::PasteKey
                                        : VirtualKeyboardButton::Inert;
        _rows[0].push_back(addDigit(kDigits[i], action));
    }
    _rows[0].push_back(special(VirtualKeyboardButton::Close));
    for (const CharacterKeyDef& d : kRow2)
        _rows[1].push_back(addCharacter(d.texts[0], d.texts[1], d.texts[2], d.texts[3], d.texts[4]));
    for (const CharacterKeyDef& d : kRow3)
        _rows[2].push_back(addCharacter(d.texts[0], d.texts[1], d.texts[2], d.texts[3], d.texts[4]));
    _hiddenExtra = {_rows[1].back(), _rows[2][9], _rows[2][10]};
    _rows[3].push_back(special(VirtualKeyboardButton::Shift));
    _rows[3].push_back(addCharacter(kYaKey.texts[0], kYaKey.texts[1], kYaKey.texts[2], kYaKey.texts[3], kYaKey.texts[4]));
    for (const CharacterKeyDef& d : kRow4Middle)
        _rows[3].push_back(addCharacter(d.texts[0], d.texts[1], d.texts[2], d.texts[3], d.texts[4]));
    _rows[3].push_back(addCharacter(kYuKey.texts[0], kYuKey.texts[1], kYuKey.texts[2], kYuKey.texts[3], kYuKey.texts[4]));
    _rows[3].push_back(special(VirtualKeyboardButton::Backspace));
    _inactiveExtra = {_rows[3][1], _rows[3][9]};
    // Row 5: the left keys, Space, then the right keys.
    _rows[4].push_back(special(VirtualKeyboardButton::Clipboard));
    _rows[4].push_back(special(VirtualKeyboardButton::Symbols));
    _rows[4].push_back(special(VirtualKeyboardButton::Language));
    VirtualKeyboardButton* comma = addCharacter(",", ",", ",", ",", ",");
    VirtualKeyboardButton* dot = addCharacter(".", ".", ".", ".", ".");
    for (VirtualKeyboardButton* k : {comma, dot}) k->hasSecondLayout = k->hasSymbol = k->releasesShift = false;
    _rows[4].push_back(comma);
    _rows[4].push_back(special(VirtualKeyboardButton::Space));
    _rows[4].push_back(dot);
    _rows[4].push_back(special(VirtualKeyboardButton::Enter));
}

VirtualKeyboardButton* VirtualKeyboardWindow::specialKey(int32_t kind) const {
    for (VirtualKeyboardButton* key : _keys)
        if (key->kind == kind) return key;
    return nullptr;
}

VirtualKeyboardButton* VirtualKeyboardWindow::characterKey(const char* lower) const {
    for (VirtualKeyboardButton* key : _keys)
        if (key->kind == VirtualKeyboardButton::Character && key->lowerText == lower) return key;
    return nullptr;
}

adt::LongString VirtualKeyboardWindow::keyText(const VirtualKeyboardButton& key) const {
    if (key.kind == VirtualKeyboardButton::Space) return adt::LongString(" ");
    if (key.kind != VirtualKeyboardButton::Character) return adt::LongString();
    if (_modes.symbols && key.hasSymbol) return key.symbolText;
    if (_modes.secondLayout && key.hasSecondLayout) return _modes.shift ? key.secondUpperText : key.secondLowerText;
    return _modes.shift ? key.upperText : key.lowerText;
}

void VirtualKeyboardWindow::relabelKeys() {
    for (VirtualKeyboardButton* key : _keys) {
        switch (key->kind) {
            case VirtualKeyboardButton::Symbols:
                key->copy_label(kSymbolsLabel);
                key->shownPressed = _modes.symbols;
                break;
            case VirtualKeyboardButton::Character: {
                const bool faceOnly = _modes.clipboard && key->clipboardAction != VirtualKeyboardButton::NoClipboardAction;
                key->copy_label(faceOnly ? "" : keyLabel(keyText(*key)).c_str());
                break;
            }
            case VirtualKeyboardButton::Shift:
                key->copy_label("");
                key->shownPressed = _modes.shift;
                break;
            case VirtualKeyboardButton::Clipboard:
                key->copy_label("");
                key->shownPressed = _modes.clipboard;
                break;
            default:
                key->copy_label("");
                break;
        }
        key->redraw();
    }
    // The font is fitted again at the next layout.
    _laidOutW = _laidOutH = -1;
}

void VirtualKeyboardWindow::typeText(const adt::LongString& text) {
    if (!_target || Fl::focus() != _target) return;
    Fl::e_state = (Fl::e_state & FL_BUTTONS) | (_modes.shift ? FL_SHIFT : 0);
    std::string& store = typedTextStore();
    store.assign(text.c_str(), size_t(text.Length()));
    Fl::e_text = store.data();
    Fl::e_length = int(store.size());
    _target->handle(FL_KEYBOARD);
}

void VirtualKeyboardWindow::pressKey(VirtualKeyboardButton& key) {
    if (key.kind != VirtualKeyboardButton::Character) {
        pressSpecialKey(key.kind);
        return;
    }
    if (_modes.clipboard && key.clipboardAction != VirtualKeyboardButton::NoClipboardAction) {
        const bool focused = _target && Fl::focus() == _target;
        if (key.clipboardAction == VirtualKeyboardButton::CopyKey && focused) {
            if (auto* copyable = dynamic_cast<ICopyable*>(_target)) {
                if (!copyable->has_selection()) {
                    if (auto* input = dynamic_cast<Input*>(_target)) input->setPosition(0, input->size());
                    else if (auto* plain = dynamic_cast<Fl_Input_*>(_target)) plain->position(0, plain->size());
                }
                if (copyable->can_copy()) {
                    const std::string text = copyable->selected_text();
                    core::Clipboard::putData(text.data(), uint32_t(text.size()));
                }
            }
        } else if (key.clipboardAction == VirtualKeyboardButton::PasteKey && focused) {
            Fl_Input_Clipboard& clipboard = fl_input_clipboard();
            if (clipboard.has_text && clipboard.has_text()) _target->handle(FL_PASTE);
        }
        return;
    }
    const bool shiftWasOn = _modes.shift;
    typeText(keyText(key));
    if (shiftWasOn && !_modes.capsLock && key.releasesShift) {
        _modes.shift = false;
        relabelKeys();
        _lastSpecialKey = VirtualKeyboardButton::Shift;
    }
}

void VirtualKeyboardWindow::pressSpecialKey(int32_t kind) {
    const bool focused = _target && Fl::focus() == _target;
    switch (kind) {
        case VirtualKeyboardButton::Shift:
            if (_lastSpecialKey == VirtualKeyboardButton::Shift && _modes.shift && !_modes.capsLock) {
                _modes.capsLock = true;
            } else {
                _modes.capsLock = false;
                _modes.shift = !_modes.shift;
            }
            relabelKeys();
            break;
        case VirtualKeyboardButton::Backspace:
            if (focused) {
                Fl::e_text = Fl::e_text_buffer;
                Fl::e_text_buffer[0] = 0;
                Fl::e_length = 0;
                Fl::e_keysym = kBackspaceKey;
                _target->handle(FL_KEYBOARD);
            }
            break;
        case VirtualKeyboardButton::Symbols:
            _modes.symbols = !_modes.symbols;
            relabelKeys();
            relayout(FL_LAYOUT_ALL);
            redraw();
            break;
        case VirtualKeyboardButton::Language:
            _modes.secondLayout = !_modes.secondLayout;
            relabelKeys();
            relayout(FL_LAYOUT_ALL);
            redraw();
            break;
        case VirtualKeyboardButton::Space:
            typeText(adt::LongString(" "));
            break;
        case VirtualKeyboardButton::Enter:
            if (focused) {
                Fl::e_text = Fl::e_text_buffer;
                Fl::e_text_buffer[0] = 0;
                Fl::e_length = 0;
                Fl::e_keysym = kEnterKey;
                if (!_target->handle(FL_KEYBOARD)) {
                    Fl_Widget* previous = Fl::focus();
                    Fl::focus(_target);
                    if (Fl_Window* window = _target->window()) Fl::handle(FL_KEYBOARD, window);
                    Fl::focus(previous);
                }
            }
            break;
        case VirtualKeyboardButton::Close:
            if (isDialog() && visible()) {
                if (Modality::top() == this) {
                    if (_savedFocus) Fl::focus(_savedFocus);
                    _lastSpecialKey = kind;
                    // The end callback may take the keyboard away: nothing
                    // of it is touched after.
                    endModal(kResultCancel);
                    return;
                }
            } else {
                closeLater();
            }
            break;
        case VirtualKeyboardButton::Clipboard:
            _modes.clipboard = !_modes.clipboard;
            relabelKeys();
            break;
        default:
            return;
    }
    _lastSpecialKey = kind;
}

void VirtualKeyboardWindow::pasteText(const adt::LongString& text) {
    if (!_target || Fl::focus() != _target) return;
    adt::LongString current;
    core::ProxyClipboard::instance().readTextString(current);
    if (current != text) core::Clipboard::putData(text.c_str(), uint32_t(text.Length()));
    _target->handle(FL_PASTE);
}

// --- Showing and closing -----------------------------------------------------------

void VirtualKeyboardWindow::showForTarget() {
    _savedFocus = Fl::focus();
    Fl::watch_widget_pointer(_savedFocus);
    showModal(MODAL_DIALOG, this, &VirtualKeyboardWindow::onEnded);
    // The keys never take the focus: it stays with the target.
    if (_savedFocus) Fl::focus(_savedFocus);
}

int VirtualKeyboardWindow::onEnded(core::Callback* binding) {
    auto* self = binding->receiverAs<VirtualKeyboardWindow>();
    if (self) {
        // Hidden now; deleted at the next frame, since the key whose press
        // ended it is still on the call stack.
        Fl::remove_timeout(&VirtualKeyboardWindow::destroyLater, self);
        if (s_keyboard == self) s_keyboard = nullptr;
        Fl::add_timeout(0.0, &VirtualKeyboardWindow::deleteNow, self);
    }
    return 0;
}

void VirtualKeyboardWindow::deleteNow(void* keyboard) {
    auto* self = static_cast<VirtualKeyboardWindow*>(keyboard);
    if (self->parent()) self->parent()->remove(self);
    delete self;
}

void VirtualKeyboardWindow::closeLater() {
    if (_closing) return;
    _closing = true;
    Fl::add_timeout(0.0, &VirtualKeyboardWindow::destroyLater, this);
}

void VirtualKeyboardWindow::cancelClosing() {
    _closing = false;
    Fl::remove_timeout(&VirtualKeyboardWindow::destroyLater, this);
}

void VirtualKeyboardWindow::destroyLater(void* keyboard) {
    auto* self = static_cast<VirtualKeyboardWindow*>(keyboard);
    if (Modality::top() == self) {
        // Ending the modal state runs the end callback, which destroys it.
        self->endModal(kResultCancel);
        return;
    }
    if (s_keyboard == self) s_keyboard = nullptr;
    self->hide();
    deleteNow(self);
}

int VirtualKeyboardWindow::handle(int event) {
    switch (event) {
        case FL_KEYBOARD:
        case FL_SHORTCUT:
            if (Fl::event_key() == FL_Escape) {
                closeLater();
                return 1;
            }
            return 0;
        case FL_PUSH:
            if (!Fl::event_inside(this)) {
                const bool inTarget = _target && _target->visible_r() && Fl::event_inside(_target);
                if (!inTarget) closeLater();
                return 1;
            }
            break;
        case FL_RELEASE:
        case FL_DRAG:
        case FL_MOVE:
        case FL_MOUSEWHEEL:
            if (!Fl::event_inside(this)) return 1;
            break;
        default:
            break;
    }
    return Window::handle(event);
}

void VirtualKeyboardWindow::draw() {
    if (!_target || Fl::focus() != _target) closeLater();
    Window::draw();
}

void showVirtualKeyboard(Fl_Widget* target, int referenceHeight) {
    if (!target) return;
    if (VirtualKeyboardWindow* existing = s_keyboard) {
        if (existing->target() == target) {
            // A pending self-destruction is cancelled.
            existing->cancelClosing();
            if (existing->visible()) return;
            existing->showForTarget();
            existing->placeFor(referenceHeight);
            return;
        }
        s_keyboard = nullptr;
        if (Modality::top() == existing) existing->closeModal();
        if (existing->parent()) existing->parent()->remove(existing);
        delete existing;
    }
    auto* keyboard = new VirtualKeyboardWindow(target);
    s_keyboard = keyboard;
    keyboard->showForTarget();
    keyboard->placeFor(referenceHeight);
}

VirtualKeyboardWindow* currentVirtualKeyboard() {
    return s_keyboard;
}

void enableVirtualKeyboard(bool enabled) {
    Fl_Input::virtual_keyboard_mode = enabled;
    Input::virtualKeyboardHook = enabled ? &inputKeyboardHook : nullptr;
    Fl_Input::open_virtual_keyboard = enabled ? &toolkitInputKeyboardHook : nullptr;
}

}  // namespace gui
