// The list data of plain texts: a list of texts that typing filters by
// substring, and the font list of the scheme editor (recently used fonts
// before all fonts). UI thread only.
#pragma once

#include "gui/inplace_list_data.h"

namespace gui {

// A list of texts; with _filterable set, typed text narrows it to the
// items containing it.
class TextInplaceListData : public InplaceListData {
public:
    // Lists longer than this keep their first kMaxTexts texts.
    static constexpr int kMaxTexts = 1024;

    TextInplaceListData() = default;
    // From a null-terminated array of C strings (a null array is empty).
    explicit TextInplaceListData(const char* const* texts);
    explicit TextInplaceListData(const adt::Array<adt::LongString>& texts);

    // The widest display text of the first maxRows items, plus the theme's
    // list paddings (left and right) and the left padding once more.
    int listWidth(int maxRows) override;
    // The passing items while filtered, else all.
    int count() override;
    void text(int index, adt::LongString& out) override;
    void setText(int index, const adt::LongString& text) override;
    void clearFilter() override;
    bool isFiltered() override;
    void setFilter(const adt::LongString& text) override;
    void filterText(adt::LongString& out) override { out = _filter; }

    // The owner changed _items: the filter is applied again when next read.
    void itemsChanged() { _filterDirty = true; }

    adt::Array<adt::LongString> _items;
    adt::Array<int32_t> _filtered;  // indexes into _items that pass the filter
    adt::LongString _filter;
    bool _filterDirty = true;
    // Substring filtering; every list of the program keeps it on.
    bool _substringMode = true;

protected:
    adt::StringView searchText(int index, adt::LongString& holder) override;

private:
    // Rebuilds _filtered for _filter.
    void applyFilter();
    // The item index behind a shown row (checked).
    int itemIndexOf(int index);
};

// The scheme editor's font box: the recent fonts first, then all fonts.
class FontSchemeEditorInplaceListData : public TextInplaceListData {
public:
    int count() override { return int(_recentFonts.count() + _allFonts.count()); }
    void text(int index, adt::LongString& out) override { out = fontAt(index); }
    void setText(int index, const adt::LongString& text) override;
    // Puts the name first among the recent fonts, dropping the oldest when
    // the list is full; a name already there keeps the order as it is.
    void addRecent(const adt::LongString& name);
    // The name at an index of the two-part sequence (checked).
    const adt::LongString& fontAt(int index) const;

    adt::Array<adt::LongString> _allFonts;
    adt::Array<adt::LongString> _recentFonts;
    int32_t _maxRecent = 0;

protected:
    adt::StringView searchText(int index, adt::LongString&) override { return fontAt(index); }
};

}  // namespace gui
