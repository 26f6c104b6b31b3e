// Helpers of the in-place list and editor tests: a fake clock for the
// time-sliced searches, list data built from plain strings, and a list that
// logs which items its searches read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "adt/adt_strings.h"
#include "gui/fltk/Fl.h"
#include "gui/inplace_list_data.h"
#include "gui/inplace_list_text.h"
#include "test_helpers.h"

namespace guitest {

// Replaces the searches' clock with one the test moves, and puts the real
// clock and the iteration stamp back afterwards.
class FakeListClock {
public:
    FakeListClock() : _savedFrame(Fl::frame_time) {
        now() = 1000;
        step() = 0;
        Fl::frame_time = 1000;
        gui::setInplaceListClock(&read);
    }
    FakeListClock(const FakeListClock&) = delete;
    FakeListClock& operator=(const FakeListClock&) = delete;
    ~FakeListClock() {
        gui::setInplaceListClock(nullptr);
        Fl::frame_time = _savedFrame;
    }
    // The clock's time; every read adds step milliseconds afterwards.
    static uint32_t& now() {
        static uint32_t value = 0;
        return value;
    }
    static uint32_t& step() {
        static uint32_t value = 0;
        return value;
    }
    // A new main-loop iteration starts now.
    static void newIteration() { Fl::frame_time = now(); }

private:
    static uint32_t read() {
        const uint32_t value = now();
        now() += step();
        return value;
    }
    uint32_t _savedFrame;
};

inline adt::Array<adt::LongString> listTexts(const std::vector<std::string>& texts) {
    adt::Array<adt::LongString> out;
    for (const std::string& t : texts) out.add(adt::LongString(t.c_str(), int(t.size())));
    return out;
}

// A text list whose reads go through text(), logging each index read.
class CountingList : public gui::InplaceListData {
public:
    explicit CountingList(std::vector<std::string> texts) : texts(std::move(texts)) {}
    int count() override { return int(texts.size()); }
    void text(int index, adt::LongString& out) override {
        reads.push_back(index);
        const std::string& t = texts.at(size_t(index));
        out = adt::LongString(t.c_str(), int(t.size()));
    }
    void setText(int index, const adt::LongString& text) override {
        texts.at(size_t(index)) = std::string(text.c_str(), size_t(text.Length()));
        ++_version;
    }
    std::vector<std::string> texts;
    std::vector<int> reads;
};

}  // namespace guitest
