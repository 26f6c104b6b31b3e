// Pointers that must not outlive the widgets they point to: the watched
// pointer variables of event delivery, and the saved-focus list that keeps
// each group's remembered focus child from dangling.
#include <cstdlib>
#include <new>

#include "adt/adt_array.h"
#include "adt/adt_assert.h"
#include "gui/fltk/Fl_Group.h"

namespace {

// Addresses of watched pointer variables; grows 8 entries at a time.
const int kWatchGrowth = 8;
Fl_Widget*** watched = nullptr;
int watchedCount = 0;
int watchedCapacity = 0;

// One group's remembered focus child.
struct SavedFocusRef {
    Fl_Group* owner;
    Fl_Widget* child;
};

adt::Array<SavedFocusRef>& savedFocusList() {
    static adt::Array<SavedFocusRef> list;
    return list;
}

}  // namespace

void Fl::watch_widget_pointer(Fl_Widget*& w) {
    Fl_Widget** p = &w;
    // Watches nest with the calls they guard: the newest are at the end.
    for (int i = watchedCount; i--;)
        if (watched[i] == p) return;
    if (watchedCount == watchedCapacity) {
        const int capacity = watchedCapacity + kWatchGrowth;
        auto** grown = static_cast<Fl_Widget***>(std::realloc(watched, size_t(capacity) * sizeof(Fl_Widget**)));
        if (!grown) throw std::bad_alloc();
        watched = grown;
        watchedCapacity = capacity;
    }
    watched[watchedCount++] = p;
}

void Fl::release_widget_pointer(Fl_Widget*& w) {
    Fl_Widget** p = &w;
    // An address is registered once; the newest usually goes first.
    if (watchedCount && watched[watchedCount - 1] == p) {
        --watchedCount;
        return;
    }
    int j = 0;
    for (int i = 0; i < watchedCount; ++i)
        if (watched[i] != p) watched[j++] = watched[i];
    watchedCount = j;
}

void Fl::clear_widget_pointer(const Fl_Widget* w) {
    if (!w) return;
    for (int i = 0; i < watchedCount; ++i)
        if (*watched[i] == w) *watched[i] = nullptr;
}

void Fl_Widget::add_saved_focus_list(Fl_Group* owner, Fl_Widget* child) {
    ADT_ASSERT_TEXT(owner, "owner");
    if (!child) {
        release_saved_focus_list(owner, true);
        return;
    }
    adt::Array<SavedFocusRef>& list = savedFocusList();
    for (SavedFocusRef& ref : list) {
        if (ref.owner == owner) {
            ref.child = child;
            return;
        }
    }
    list.add(SavedFocusRef{owner, child});
}

void Fl_Widget::release_saved_focus_list(Fl_Widget* w, bool as_owner) {
    adt::Array<SavedFocusRef>& list = savedFocusList();
    for (uint32_t i = list.count(); i--;) {
        SavedFocusRef& ref = list[i];
        if (ref.owner == w) {
            ref.owner->savedfocus_ = nullptr;
        } else if (!as_owner && ref.child == w) {
            if (ref.owner->savedfocus_ == w) ref.owner->savedfocus_ = nullptr;
        } else {
            continue;
        }
        list.deleteAt(i);
    }
}
