// Input masks and value-format templates of the edit field: the mask step
// of every edit, the template's keys and normalising, and stepping dates
// and times at the cursor.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/core_error.h"
#include "core/format_datetime.h"
#include "core/format_interval.h"
#include "core/local_clock.h"
#include "gui/fltk/fl_utf8.h"
#include "input_field.h"
#include "input_utf8.h"

namespace gui {

namespace {

// One position of a mask: its class character (or the literal's bytes)
// and the letter case it converts to.
struct MaskPosition {
    enum Case : uint8_t { Unchanged, Upper, Lower };
    std::string chars;  // the mask character, or the literal
    bool literal = false;
    Case letterCase = Unchanged;
};

bool isMaskClass(char c) {
    return c && std::strchr("09LlAaCc", c) != nullptr;
}

std::vector<MaskPosition> parseMask(const char* mask) {
    std::vector<MaskPosition> positions;
    MaskPosition::Case letterCase = MaskPosition::Unchanged;
    const char* end = mask + std::strlen(mask);
    for (const char* p = mask; p < end;) {
        const int n = inputCharLength(p, end);
        if (*p == '>') {
            letterCase = letterCase == MaskPosition::Lower ? MaskPosition::Unchanged : MaskPosition::Upper;
        } else if (*p == '<') {
            letterCase = letterCase == MaskPosition::Upper ? MaskPosition::Unchanged : MaskPosition::Lower;
        } else {
            MaskPosition pos;
            pos.chars.assign(p, size_t(n));
            pos.literal = !(n == 1 && isMaskClass(*p));
            pos.letterCase = letterCase;
            positions.push_back(std::move(pos));
        }
        p += n;
    }
    return positions;
}

std::string maskPlaceholder(const MaskPosition& pos) {
    return pos.literal ? pos.chars : std::string("_");
}

bool maskIsAsciiLetter(const std::string& c) {
    return c.size() == 1 && ((c[0] >= 'A' && c[0] <= 'Z') || (c[0] >= 'a' && c[0] <= 'z'));
}
bool maskIsAsciiDigit(const std::string& c) {
    return c.size() == 1 && c[0] >= '0' && c[0] <= '9';
}

// Whether the whole character c fits the position.
bool fitsMask(const MaskPosition& pos, const std::string& c) {
    if (pos.literal) return c == pos.chars;
    const bool underscore = c == "_";
    switch (pos.chars[0]) {
    case '0': return maskIsAsciiDigit(c);
    case '9': return maskIsAsciiDigit(c) || underscore;
    case 'L': return maskIsAsciiLetter(c);
    case 'l': return maskIsAsciiLetter(c) || underscore;
    case 'A': return maskIsAsciiLetter(c) || maskIsAsciiDigit(c);
    case 'a': return maskIsAsciiLetter(c) || maskIsAsciiDigit(c) || underscore;
    case 'C': return !underscore;
    default: return true;  // 'c'
    }
}

std::string convertCase(const MaskPosition& pos, const std::string& c) {
    if (pos.letterCase == MaskPosition::Unchanged) return c;
    char buf[32];
    const int n = pos.letterCase == MaskPosition::Upper
                      ? fl_utf_toupper(reinterpret_cast<const unsigned char*>(c.data()), int(c.size()), buf)
                      : fl_utf_tolower(reinterpret_cast<const unsigned char*>(c.data()), int(c.size()), buf);
    return std::string(buf, size_t(n));
}

// The text split into whole characters.
std::vector<std::string> splitChars(const char* text, int len) {
    std::vector<std::string> chars;
    const char* end = text + len;
    for (const char* p = text; p < end;) {
        const int n = inputCharLength(p, end);
        chars.emplace_back(p, size_t(n));
        p += n;
    }
    return chars;
}

// Template positions: a digit or "_" takes a digit.
bool isTemplateDigitPosition(char c) {
    return c == '_' || (c >= '0' && c <= '9');
}
bool isTemplateDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

adt::LongString Input::maskTemplate(const char* mask) {
    std::string text;
    for (const MaskPosition& pos : parseMask(mask ? mask : "")) text += maskPlaceholder(pos);
    return adt::LongString(text.data(), int(text.size()));
}

int Input::applyMask(int b, int& e, std::string& text) const {
    const std::vector<MaskPosition> positions = parseMask(_mask);
    const int count = int(positions.size());
    const std::vector<std::string> current = splitChars(_value, _size);
    const std::vector<std::string> inserted = splitChars(text.data(), int(text.size()));
    const int bi = charCount(_value, b);
    const int ei = charCount(_value, e);
    // The byte offset where character index i of the current text starts.
    auto byteOf = [&](int i) {
        int offset = 0;
        for (int k = 0; k < i && k < int(current.size()); ++k) offset += int(current[k].size());
        return offset;
    };
    std::string out;
    int filled = 0;
    if (inserted.empty()) {
        // Deleting puts the placeholders back; deleting the last character
        // restores everything from there to the mask's end.
        int last = ei;
        if (b < e && e == _size && ei - 1 <= bi) last = count;
        for (int i = bi; i < last && i < count; ++i) out += maskPlaceholder(positions[size_t(i)]);
        const int end = std::min(last, int(current.size()));
        e = std::max(e, byteOf(end));
        text = out;
        return 0;
    }
    size_t next = 0;
    if (b < e) {
        for (int i = bi; i < ei && i < count; ++i) {
            const MaskPosition& pos = positions[size_t(i)];
            if (next < inserted.size() && fitsMask(pos, inserted[next])) {
                out += convertCase(pos, inserted[next++]);
                filled = i - bi + 1;
            } else {
                out += maskPlaceholder(pos);
            }
        }
        text = out;
        return filled;
    }
    int i = bi;
    for (; next < inserted.size() && i < count; ++i) {
        const MaskPosition& pos = positions[size_t(i)];
        if (fitsMask(pos, inserted[next])) {
            out += convertCase(pos, inserted[next++]);
            filled = i - bi + 1;
        } else {
            const std::string placeholder = maskPlaceholder(pos);
            if (i < int(current.size()) && current[size_t(i)] != placeholder) out += current[size_t(i)];
            else out += placeholder;
        }
    }
    // Every written position overwrites the character there.
    e = byteOf(std::min(i, int(current.size())));
    text = out;
    return filled;
}

void Input::checkMask() {
    if (!*_mask) return;
    const std::vector<MaskPosition> positions = parseMask(_mask);
    const std::vector<std::string> chars = splitChars(_value, _size);
    bool fits = _size > 0 && chars.size() == positions.size();
    for (size_t i = 0; fits && i < chars.size(); ++i) fits = fitsMask(positions[i], chars[i]);
    if (fits) return;
    const adt::LongString placeholder = maskTemplate(_mask);
    copyValue(placeholder.c_str(), placeholder.Length());
}

// Format templates ------------------------------------------------------------------

const char* Input::templateText() const {
    if (!_format) return "";
    const char* text = _useAltTemplate ? _format->inputMask() : _format->editTemplate();
    return text ? text : "";
}

namespace {

// The owner's state blocks template keys: its read-only look, or template
// keys not allowed.
bool ownerBlocksTemplate(const InputOwner* owner) {
    if (!owner) return false;
    const unsigned state = owner->inputState();
    return (state & InputOwner::StateReadOnlyLook) || !(state & InputOwner::StateTemplateKeys);
}

}  // namespace

bool Input::normaliseTemplate() {
    if (!_format || ownerBlocksTemplate(_owner)) return false;
    const char* tmpl = templateText();
    const int tlen = int(std::strlen(tmpl));
    if (!tlen) return false;
    const int selFrom = std::min(_position, _mark), selTo = std::max(_position, _mark);
    std::string text(tmpl, size_t(tlen));
    for (int i = 0; i < tlen; ++i) {
        if (i >= _size || (i >= selFrom && i < selTo)) continue;
        const char c = _value[i];
        const bool fits = isTemplateDigitPosition(tmpl[i]) ? isTemplateDigit(c) : (c == tmpl[i] && !isTemplateDigit(c));
        if (fits) text[size_t(i)] = c;
    }
    if (_size == tlen && std::memcmp(_value, text.data(), size_t(tlen)) == 0) return false;
    const int common = std::min(_size, tlen);
    if (_size < tlen || std::memcmp(_value, text.data(), size_t(common)) != 0)
        replace(0, common, text.data(), tlen);
    if (_size > tlen) replace(tlen, _size, nullptr, 0, true);
    const int at = std::min(selFrom, tlen);
    setPosition(at, at);
    return true;
}

bool Input::templateKey() {
    const int key = Fl::event_key();
    const bool deleteKey = key == FL_BackSpace || key == FL_Delete;
    if (_owner && (ownerBlocksTemplate(_owner) || (readonly() && !_callbackHooked))) {
        return deleteKey && _owner->deleteKeyHook(key);
    }
    if (readonly() && !_callbackHooked) return false;
    if (!_format) return false;
    const int length = Fl::event_length();
    const char* typed = Fl::event_text();
    if (_format->type() / 100 == 5 && length > 0) {
        auto* interval = dynamic_cast<core::IntervalFormat*>(_format.get());
        if (interval && interval->isSeparator(static_cast<unsigned char>(typed[0])))
            replace(_position, _mark, ":", 1, true);
    }
    const char* tmpl = templateText();
    const int tlen = int(std::strlen(tmpl));
    if (!tlen) return false;
    if (length > 0) {
        if (!isTemplateDigit(typed[0])) return true;
        normaliseTemplate();
        const int from = std::min(_position, _mark);
        if (from >= tlen) return true;
        int i = from;
        while (i < tlen && !isTemplateDigitPosition(tmpl[i])) ++i;
        if (i >= tlen) return true;
        std::string text(tmpl + from, size_t(i - from));
        text += typed[0];
        const int to = std::min(i + 1, _size);
        replace(from, std::max(to, from), text.data(), int(text.size()));
        setPosition(i + 1, i + 1);
        doChangeCallback();
        return true;
    }
    const bool ctrlOrShift = (Fl::event_state() & (FL_CTRL | FL_SHIFT)) != 0;
    if (key == 'v' || key == 'x' || key == 'z' || key == FL_Insert) return !ctrlOrShift;
    if (!deleteKey) return false;
    // The selection as the user made it: normalising moves the cursor.
    const int from = std::min(_position, _mark), to = std::max(_position, _mark);
    const bool wholeText = from == 0 && to >= _size;
    normaliseTemplate();
    if (from != to) {
        if (!wholeText) {
            const int end = std::min(to, tlen);
            if (end > from) replace(from, end, tmpl + from, end - from);
            setPosition(from, from);
        } else {
            replace(0, _size, nullptr, 0, true);
            setPosition(0, 0);
            if (_owner) _owner->listClearedHook();
        }
    } else if (key == FL_BackSpace) {
        int i = std::min(_position, tlen);
        int at = 0;
        while (i > 0) {
            --i;
            if (i < _size && _value[i] != tmpl[i]) replace(i, i + 1, tmpl + i, 1);
            if (isTemplateDigitPosition(tmpl[i])) {
                at = i;
                break;
            }
        }
        setPosition(at, at);
    } else if (_position < tlen && _position < _size) {
        const int at = _position;
        if (_value[at] != tmpl[at]) replace(at, at + 1, tmpl + at, 1);
        setPosition(at, at);
    }
    doChangeCallback();
    return true;
}

bool Input::stepFormattedValue(bool up) {
    if (!_format || _format->type() / 100 != 4) return false;
    const int code = _format->type();
    if (code != core::DateTimeFormat::Year && code != core::DateTimeFormat::HourMinute &&
        code != core::DateTimeFormat::Time && code != core::DateTimeFormat::Hour)
        return false;
    const double now = core::localNow().Value();
    core::FormatValue parsed;
    parsed.realValue = now;
    core::Error error;
    double value = now;
    if (_format->tryParse(adt::LongString(_value, _size), parsed, error) && parsed.kind != core::FormatValue::Empty &&
        parsed.kind != core::FormatValue::Invalid)
        value = parsed.realValue;
    const int at = _position;
    value = up ? _format->increment(value, at) : _format->decrement(value, at);
    const adt::LongString text = _format->formatNumber(value);
    copyValue(text.c_str(), text.Length());
    setPosition(at, at);
    return true;
}

}  // namespace gui
