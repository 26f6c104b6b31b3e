// Helpers of the edit field tests: a field that draws nothing, a recording
// owner, a list to complete from, and guards for the toolkit's options and
// the local clock.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "core/local_clock.h"
#include "gui/fltk/Fl.h"
#include "gui/input_field.h"

namespace guitest {

// An edit field whose drawing the editing tests do not need.
class FieldProbe : public gui::Input {
public:
    FieldProbe() { resize(0, 0, 200, 24); }
    void draw() override {}

    std::string text() const { return std::string(value(), size_t(size())); }
    // Sets the text (copied) and the selection.
    void set(const std::string& text, int position, int mark) {
        copyValue(text.data(), int(text.size()));
        setPosition(position, mark);
    }
    void set(const std::string& text, int position) { set(text, position, position); }
};

// Sets a toolkit option for the guard's lifetime.
class FieldOptionScope {
public:
    FieldOptionScope(Fl_Option option, bool on) : _option(option), _saved(Fl::option(option)) { Fl::option(option, on); }
    FieldOptionScope(const FieldOptionScope&) = delete;
    FieldOptionScope& operator=(const FieldOptionScope&) = delete;
    ~FieldOptionScope() { Fl::option(_option, _saved); }

private:
    Fl_Option _option;
    bool _saved;
};

// Fixes the local clock for the guard's lifetime.
class FieldClockScope {
public:
    explicit FieldClockScope(double now) { core::setLocalClock(adt::DateTime(now)); }
    FieldClockScope(const FieldClockScope&) = delete;
    FieldClockScope& operator=(const FieldClockScope&) = delete;
    ~FieldClockScope() { core::clearLocalClock(); }
};

// An owner that logs the hooks it is called with and answers as told.
class RecordingOwner : public gui::InputOwner {
public:
    unsigned inputState() const override { return state; }
    bool notifyHook(int code) override {
        calls.push_back("notify " + std::to_string(code));
        return notifyAnswer;
    }
    void focusHook() override { calls.push_back("focus"); }
    void unfocusHook() override { calls.push_back("unfocus"); }
    void acceptHook() override { calls.push_back("accept"); }
    void listClearedHook() override { calls.push_back("cleared"); }
    bool deleteKeyHook(int key) override {
        calls.push_back("delete " + std::to_string(key));
        return deleteAnswer;
    }
    adt::LongString listTextHook() override { return adt::LongString(listText.c_str()); }
    bool clearOnBackspace() override { return clearAnswer; }
    bool drawTextArea(int, int, int, int) override { return false; }
    void rightClickHook(int x, int y) override {
        calls.push_back("right " + std::to_string(x) + " " + std::to_string(y));
    }
    bool looksFocused() const override { return looksFocusedAnswer; }

    unsigned state = gui::InputOwner::StateTemplateKeys;
    bool notifyAnswer = false, deleteAnswer = false, clearAnswer = false, looksFocusedAnswer = false;
    std::string listText;
    std::vector<std::string> calls;
};

// A list searched by case-insensitive prefix (ASCII and Cyrillic as the
// toolkit folds them); the match flag asks for exact case.
class PrefixList : public gui::InplaceListData {
public:
    explicit PrefixList(std::vector<std::string> items, int current = -1) : items(std::move(items)), current(current) {}
    int currentIndex() const override { return current; }
    int count() override { return int(items.size()); }
    void text(int index, adt::LongString& out) override { out = itemText(index); }
    void setPendingIndex(int index) override { pending = index; }
    int pendingIndex() const override { return pending; }
    bool isFreeText() const override { return freeText; }
    adt::LongString itemText(int index) const override {
        if (index < 0 || index >= int(items.size())) return adt::LongString();
        return adt::LongString(items[size_t(index)].c_str());
    }
    int search(const adt::LongString& text, int matchFlag, adt::LongString& found) override {
        ++searches;
        const std::string t(text.c_str(), size_t(text.Length()));
        for (size_t i = 0; i < items.size(); ++i) {
            const std::string& item = items[i];
            if (item.size() < t.size()) continue;
            bool same = true;
            for (size_t k = 0; k < t.size() && same; ++k) {
                char a = item[k], b = t[k];
                if (!matchFlag && a >= 'A' && a <= 'Z') a = char(a - 'A' + 'a');
                if (!matchFlag && b >= 'A' && b <= 'Z') b = char(b - 'A' + 'a');
                same = a == b;
            }
            if (same) {
                found = adt::LongString(item.c_str());
                return int(i);
            }
        }
        return -1;
    }

    std::vector<std::string> items;
    int current = -1;
    int pending = -1;
    bool freeText = false;
    int searches = 0;
};

}  // namespace guitest

namespace guitest {

// Puts a key event into the toolkit's event fields (restore them with
// InputEventFields).
inline void setFieldKey(int key, int state = 0, const char* text = "") {
    Fl::e_keysym = key;
    Fl::e_state = state;
    std::strncpy(Fl::e_text_buffer, text, sizeof Fl::e_text_buffer - 1);
    Fl::e_text_buffer[sizeof Fl::e_text_buffer - 1] = 0;
    Fl::e_text = Fl::e_text_buffer;
    Fl::e_length = int(std::strlen(Fl::e_text_buffer));
    Fl::e_number = FL_KEYBOARD;
}

}  // namespace guitest
