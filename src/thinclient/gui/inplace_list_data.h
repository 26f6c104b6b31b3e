// The data behind a drop-down list: what the list shows, how tall and wide
// it is, where typed text matches and how typing filters it, and which
// item is current, chosen or remembered. One object is shared (through
// adt::SharedPtr) by its owner, the edit field or in-place editor that
// completes from it and the drop-down grid that shows it; none of them
// owns it alone.
//
// Long searches are time-sliced: findPrefixStep gives way once 100 ms of
// the current main-loop iteration have passed (the iteration's start is
// Fl::frame_time, which the main loop stamps; the clock it is compared
// with is replaceable for tests) and continues at the same item on the
// next call. UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"

namespace gui {

// Milliseconds on the clock the main loop stamps Fl::frame_time with.
using InplaceListClock = uint32_t (*)();
// Replaces the clock of the time-sliced searches; null restores SDL's tick
// count, the main loop's own clock.
void setInplaceListClock(InplaceListClock clock);
uint32_t inplaceListNow();
// A time-sliced search gives way after this much of one iteration.
constexpr uint32_t kInplaceSearchSliceMs = 100;

// One row of a drop-down list as the grid draws it.
struct InplaceListItem {
    enum Flags : uint8_t { kSeparatorAbove = 0x01 };
    // A colour that means "the grid's text colour" (toolkit no-colour).
    static constexpr uint32_t kGridColour = 0xFFFFFF1F;  // -225

    int32_t value = 0;              // the owner's value of the item
    int32_t iconId = -1;            // global image list id; drawn when positive
    adt::LongString text;
    int32_t indent = 0;             // extra left indent, pixels
    int32_t fontFace = -1;          // negative: the list's font
    uint32_t colour = kGridColour;  // text colour
    uint8_t flags = 0;
    adt::LongString extra;          // the owner's second text
};

// The list data base. count and text are every data class's own; the rest
// has a plain default.
class InplaceListData : public adt::RcObject {
public:
    InplaceListData() = default;
    InplaceListData(const InplaceListData&) = delete;
    InplaceListData& operator=(const InplaceListData&) = delete;
    ~InplaceListData() override = default;

    // Called before the list is shown.
    virtual void prepare() {}
    // The current font's line height plus 4.
    virtual int rowHeight();
    // The widest item text in the current font; maxRows is not used here.
    virtual int listWidth(int maxRows);
    // Size class of the item icons in the global image list.
    virtual int iconSizeClass() { return 0; }
    virtual int count() = 0;
    virtual void text(int index, adt::LongString& out) = 0;
    virtual void setText(int index, const adt::LongString& text) {}
    virtual void displayText(int index, adt::LongString& out) { text(index, out); }
    // The whole item; the base fills only its text (the display text).
    virtual void item(int index, InplaceListItem& out);
    // The user accepted the item; accepted follows directly.
    virtual void chosen(int index) {}
    virtual void accepted() {}
    // The display text, left aligned and clipped to the rectangle.
    virtual void drawItem(int index, int x, int y, int w, int h);
    // The first item, from the current one on and then from the top, whose
    // text starts with typed; its index with its text in out, or -1. A
    // filtered list without a match answers item 0.
    virtual int findPrefix(const adt::LongString& typed, adt::LongString& out, bool caseSensitive);
    // findPrefix in slices: 1 while it must be called again (the slice of
    // this iteration is used up), 0 when done with outIndex the match or
    // -1. The position survives between calls; a change of _version
    // starts the search again.
    virtual int findPrefixStep(const adt::LongString& typed, adt::LongString& out, bool caseSensitive,
                               int& outIndex);
    virtual void clearFilter() {}
    virtual bool isFiltered() { return false; }
    // True while a background filter has not finished.
    virtual bool isFilterPending() { return false; }
    virtual void setFilter(const adt::LongString& text) {}
    virtual void filterText(adt::LongString& out);
    virtual bool canAccept() { return true; }

    // What the edit field asks of its completion list: the field's value
    // item, its pending choice (the chosen index), whether typing is free
    // (a filterable list: the typed text filters), an item's text (empty
    // outside the list) and the prefix search (matchFlag asks for exact
    // case).
    virtual int currentIndex() const { return _currentIndex; }
    virtual void setPendingIndex(int index) { _chosenIndex = index; }
    virtual int pendingIndex() const { return _chosenIndex; }
    virtual bool isFreeText() const { return _filterable; }
    virtual adt::LongString itemText(int index) const;
    virtual int search(const adt::LongString& text, int matchFlag, adt::LongString& found) {
        return findPrefix(text, found, matchFlag != 0);
    }

    // Fields, in the order the list keeps them.
    int32_t _currentIndex = -1;    // item of the editor's current value
    int32_t _defaultIndex = -1;    // where to start without a current item
    int32_t _chosenIndex = -1;     // what the user accepted; -1 after a cancel
    int32_t _highlightIndex = -1;  // item to scroll to after the filter changed
    int32_t _savedIndex = -1;      // chosen item kept between openings
    int32_t _fontFace = 0;         // with size 0: the grid's font
    int32_t _fontSize = 0;
    int32_t _visibleRows = -1;     // not positive: as many as fit
    int32_t _searchPhase = 0;      // 0 idle, 1 first pass, 2 wrap-around pass
    int32_t _searchPos = 0;
    int32_t _searchEnd = 0;
    int32_t _version = 0;          // counts content and filter changes
    int32_t _searchVersion = -1;   // _version the step search started for
    bool _ownerOption = true;      // the owning class's own switch
    bool _filterable = false;      // typed text filters the list
    bool _keepChosen = false;      // the chosen item survives reopening

protected:
    // Item index's text for the searches. The base copies it through text;
    // classes holding their texts answer a view without copying.
    virtual adt::StringView searchText(int index, adt::LongString& holder);
};

// Prefix test of the searches: whether text starts with typed, compared
// byte for byte or, with caseSensitive false, after the foundation's
// lower-casing of both; typedLowered is typed already lower-cased then.
bool inplaceTextStartsWith(adt::StringView text, adt::StringView typedLowered, bool caseSensitive);

}  // namespace gui
