// Drop-down list data over arbitrary bytes: the input is split at zero
// bytes into a typed text, a current index and the items. The filter must
// pass exactly the items containing the text, and the prefix searches
// (whole and time-sliced, with and without case) must agree with a plain
// reference on the same texts.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/core_strings.h"
#include "gui/fltk/Fl.h"
#include "gui/inplace_list_text.h"

namespace {

// A clock that never runs out: every search finishes in one call.
uint32_t fuzzListClock() { return Fl::frame_time; }

bool referenceStartsWith(const std::string& text, const std::string& typed, bool caseSensitive) {
    if (caseSensitive) return text.compare(0, typed.size(), typed) == 0 && text.size() >= typed.size();
    const adt::LongString a = core::toLowerText(adt::LongString(text.data(), int(text.size())));
    const adt::LongString b = core::toLowerText(adt::LongString(typed.data(), int(typed.size())));
    return a.Length() >= b.Length() && std::memcmp(a.c_str(), b.c_str(), size_t(b.Length())) == 0;
}

// findPrefix's answer as the plain two passes give it, without the
// filtered list's fallback to item 0.
int referencePrefix(const std::vector<std::string>& items, const std::string& typed, int current,
                    bool caseSensitive) {
    const int n = int(items.size());
    const int start = current < 0 ? 0 : (current > n ? n : current);
    for (int i = start; i < n; ++i)
        if (typed.empty() ? items[size_t(i)].empty() : referenceStartsWith(items[size_t(i)], typed, caseSensitive))
            return i;
    for (int i = 0; i < start; ++i)
        if (typed.empty() || referenceStartsWith(items[size_t(i)], typed, caseSensitive)) return i;
    return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= size && parts.size() < 200) {
        const void* zero = at < size ? std::memchr(data + at, 0, size - at) : nullptr;
        const size_t end = zero ? size_t(static_cast<const uint8_t*>(zero) - data) : size;
        parts.emplace_back(reinterpret_cast<const char*>(data + at), end - at);
        at = end + 1;
    }
    if (parts.size() < 2) return 0;
    const std::string typed = parts[0];
    const int current = parts[1].empty() ? -1 : int(uint8_t(parts[1][0])) - 8;
    const std::vector<std::string> items(parts.begin() + 2, parts.end());

    adt::Array<adt::LongString> texts;
    for (const std::string& t : items) texts.add(adt::LongString(t.data(), int(t.size())));
    adt::SharedPtr<gui::TextInplaceListData> list(new gui::TextInplaceListData(texts));
    list->_filterable = true;
    list->_currentIndex = current;
    gui::setInplaceListClock(&fuzzListClock);

    // Unfiltered: the searches agree with the reference.
    for (bool caseSensitive : {true, false}) {
        adt::LongString out;
        const int expected = referencePrefix(items, typed, current, caseSensitive);
        if (list->findPrefix(adt::LongString(typed.data(), int(typed.size())), out, caseSensitive) != expected)
            std::abort();
        int index = -2;
        ++list->_version;
        if (list->findPrefixStep(adt::LongString(typed.data(), int(typed.size())), out, caseSensitive, index) != 0)
            std::abort();
        // The time-sliced search takes an empty text as matching the first
        // item it scans.
        const int n = int(items.size());
        const int first = current < 0 ? 0 : current;
        const int expectedStep = !typed.empty() ? expected : first < n ? first : (n > 0 && current > 0 ? 0 : -1);
        if (index != expectedStep) std::abort();
        if (index >= 0 && std::string(out.c_str(), size_t(out.Length())) != items[size_t(index)]) std::abort();
    }

    // Filtered: exactly the items containing the text, in order.
    list->setFilter(adt::LongString(typed.data(), int(typed.size())));
    std::vector<std::string> passing;
    if (!typed.empty())
        for (const std::string& t : items)
            if (t.find(typed) != std::string::npos) passing.push_back(t);
    const int shown = list->count();
    if (typed.empty() ? shown != int(items.size()) : shown != int(passing.size())) std::abort();
    for (int i = 0; i < shown && !typed.empty(); ++i) {
        adt::LongString t;
        list->text(i, t);
        if (std::string(t.c_str(), size_t(t.Length())) != passing[size_t(i)]) std::abort();
    }
    if (!passing.empty() && (list->_highlightIndex < 0 || list->_highlightIndex >= shown)) std::abort();
    adt::LongString out;
    const int found = list->findPrefix(adt::LongString(typed.data(), int(typed.size())), out, false);
    if (found < -1 || found >= shown) std::abort();
    gui::setInplaceListClock(nullptr);
    return 0;
}
