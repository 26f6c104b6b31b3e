#include "gui/inplace_list_data.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/core_consts.h"
#include "core/core_strings.h"
#include "core/core_unicase.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/fl_draw.h"
#include "gui/text_draw.h"

namespace gui {

namespace {

InplaceListClock g_inplaceListClock = nullptr;

// Reading the clock costs more than comparing an item, so a search reads
// it before every this many items; that many items take microseconds.
constexpr int kInplaceClockStride = 32;

// Whether the slice of the current main-loop iteration is used up. A clock
// behind the iteration stamp (another clock, or a test's) counts as fresh.
inline bool inplaceSliceUsed() {
    const int32_t elapsed = int32_t(inplaceListNow() - Fl::frame_time);
    return elapsed > int32_t(kInplaceSearchSliceMs);
}

}  // namespace

void setInplaceListClock(InplaceListClock clock) { g_inplaceListClock = clock; }

uint32_t inplaceListNow() { return g_inplaceListClock ? g_inplaceListClock() : SDL_GetTicks(); }

bool inplaceTextStartsWith(adt::StringView text, adt::StringView typed, bool caseSensitive) {
    const int typedLength = typed.Length();
    if (caseSensitive)
        return text.Length() >= typedLength &&
               (typedLength == 0 || std::memcmp(text.data(), typed.data(), size_t(typedLength)) == 0);
    // The lowered text is produced one character at a time and compared as
    // it comes, so a mismatch early in a long item costs nothing more.
    const auto* t = reinterpret_cast<const unsigned char*>(typed.data());
    const char* p = text.data();
    const char* end = p + text.Length();
    int at = 0;
    char chunk[8];
    while (at < typedLength) {
        if (p >= end) return false;
        const auto b = static_cast<unsigned char>(*p);
        if (b < 0x80) {
            const unsigned char lowered = (b >= 'A' && b <= 'Z') ? static_cast<unsigned char>(b + 32) : b;
            if (lowered != t[at]) return false;
            ++at;
            ++p;
            continue;
        }
        const int n = core::utf8LeadLength(b);
        if (n == 0) {  // the lower-casing drops a stray continuation byte
            ++p;
            continue;
        }
        if (n > end - p) return false;  // and stops at a cut-off character
        const int m = core::utf8ToLower(p, n, chunk);
        const int compared = std::min(m, typedLength - at);
        if (std::memcmp(chunk, t + at, size_t(compared)) != 0) return false;
        at += compared;
        p += n;
    }
    return true;
}

int InplaceListData::rowHeight() { return fl_height() + 4; }

int InplaceListData::listWidth(int) {
    double widest = 0;
    adt::LongString holder;
    const int n = count();
    for (int i = 0; i < n; ++i) {
        text(i, holder);
        widest = std::max(widest, fl_width(holder.c_str(), holder.Length()));
    }
    return int(std::lround(widest));
}

void InplaceListData::item(int index, InplaceListItem& out) { displayText(index, out.text); }

void InplaceListData::drawItem(int index, int x, int y, int w, int h) {
    adt::LongString shown;
    displayText(index, shown);
    drawText(shown.c_str(), x, y, w, h, TextAlignLeft | TextClip);
}

adt::StringView InplaceListData::searchText(int index, adt::LongString& holder) {
    text(index, holder);
    return holder;
}

int InplaceListData::findPrefix(const adt::LongString& typed, adt::LongString& out, bool caseSensitive) {
    const int n = count();
    const int start = std::clamp(_currentIndex, 0, n);
    const adt::LongString wanted = caseSensitive ? typed : core::toLowerText(typed);
    const bool empty = typed.IsEmpty();
    adt::LongString holder;
    int found = -1;
    for (int i = start; i < n && found < 0; ++i) {
        const adt::StringView t = searchText(i, holder);
        if (empty ? t.IsEmpty() : inplaceTextStartsWith(t, wanted, caseSensitive)) found = i;
    }
    for (int i = 0; i < start && found < 0; ++i) {
        if (empty || inplaceTextStartsWith(searchText(i, holder), wanted, caseSensitive)) found = i;
    }
    if (found < 0) {
        if (n <= 0 || !isFiltered()) return -1;
        found = 0;
    }
    text(found, out);
    return found;
}

int InplaceListData::findPrefixStep(const adt::LongString& typed, adt::LongString& out, bool caseSensitive,
                                    int& outIndex) {
    if (_searchVersion != _version) {
        _searchPhase = 0;
        _searchVersion = _version;
    }
    const int n = count();
    if (_searchPhase == 0) {
        _searchPhase = 1;
        _searchPos = std::max(_currentIndex, 0);
        _searchEnd = n;
    }
    const adt::LongString wanted = caseSensitive ? typed : core::toLowerText(typed);
    adt::LongString holder;
    int sinceClock = kInplaceClockStride;
    for (;;) {
        // The list may have shrunk without a version change: never read
        // past its end.
        const int end = std::min(_searchEnd, n);
        while (_searchPos < end) {
            if (++sinceClock >= kInplaceClockStride) {
                sinceClock = 0;
                if (inplaceSliceUsed()) return 1;
            }
            if (inplaceTextStartsWith(searchText(_searchPos, holder), wanted, caseSensitive)) {
                text(_searchPos, out);
                outIndex = _searchPos;
                return 0;
            }
            ++_searchPos;
        }
        if (_searchPhase != 1) break;
        _searchPhase = 2;
        _searchPos = 0;
        _searchEnd = _currentIndex;
    }
    outIndex = -1;
    _searchPhase = 0;
    return 0;
}

void InplaceListData::filterText(adt::LongString& out) { out = core::getString(core::String::Empty); }

adt::LongString InplaceListData::itemText(int index) const {
    // The field's interface is const; a filtered list may first bring a
    // stale filter up to date, which is no change of what it shows.
    auto* self = const_cast<InplaceListData*>(this);
    if (index < 0 || index >= self->count()) return adt::LongString();
    adt::LongString out;
    self->text(index, out);
    return out;
}

}  // namespace gui
