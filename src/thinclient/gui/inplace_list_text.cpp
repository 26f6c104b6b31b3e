#include "gui/inplace_list_text.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "adt/adt_assert.h"
#include "core/core_strings.h"
#include "gui/fltk/fl_draw.h"
#include "gui/theme_settings.h"

namespace gui {

TextInplaceListData::TextInplaceListData(const char* const* texts) {
    for (int i = 0; texts && texts[i] && i < kMaxTexts; ++i) _items.add(adt::LongString(texts[i]));
}

TextInplaceListData::TextInplaceListData(const adt::Array<adt::LongString>& texts) : _items(texts) {}

int TextInplaceListData::listWidth(int maxRows) {
    const int n = std::min(count(), std::max(maxRows, 0));
    double widest = 0;
    adt::LongString shown;
    for (int i = 0; i < n; ++i) {
        displayText(i, shown);
        widest = std::max(widest, fl_width(shown.c_str(), shown.Length()));
    }
    const theme::ThemeSettings& theme = theme::settings();
    return int(std::lround(widest + theme.derived.cellPaddingH + theme.cellPadding.left));
}

int TextInplaceListData::count() { return isFiltered() ? int(_filtered.count()) : int(_items.count()); }

int TextInplaceListData::itemIndexOf(int index) {
    if (!isFiltered()) return index;
    return _filtered[size_t(index)];
}

void TextInplaceListData::text(int index, adt::LongString& out) { out = _items[size_t(itemIndexOf(index))]; }

void TextInplaceListData::setText(int index, const adt::LongString& text) {
    _items[size_t(itemIndexOf(index))] = text;
}

adt::StringView TextInplaceListData::searchText(int index, adt::LongString&) {
    // The searches call count() first, which brought the filter up to date.
    const bool filtered = _filterable && !_filter.IsEmpty();
    return _items[size_t(filtered ? _filtered[size_t(index)] : index)];
}

void TextInplaceListData::clearFilter() {
    _filter = adt::LongString();
    _filtered = adt::Array<int32_t>();
}

bool TextInplaceListData::isFiltered() {
    if (!_filterable || _filter.IsEmpty()) return false;
    if (_filterDirty) applyFilter();
    return true;
}

void TextInplaceListData::setFilter(const adt::LongString& text) {
    if (!_filterable) return;
    if (!_filterDirty && adt::StringView(text) == adt::StringView(_filter)) return;
    _filter = text;
    applyFilter();
}

void TextInplaceListData::applyFilter() {
    _filterDirty = false;
    // What the list shows changes with every new filter, also when nothing
    // passes or the filter is cleared: the drop-down and the step search
    // key on the version.
    ++_version;
    _filtered.clear();
    const int filterLength = _filter.Length();
    if (filterLength == 0) return;
    const char* filter = _filter.c_str();
    int firstStart = -1;
    const int n = int(_items.count());
    const adt::LongString* items = _items.data();
    for (int i = 0; i < n; ++i) {
        const adt::LongString& item = items[i];
        const int length = item.Length();
        bool passes;
        if (_substringMode) {
            passes = length >= filterLength && memmem(item.c_str(), size_t(length), filter, size_t(filterLength));
            if (passes && firstStart < 0 && std::memcmp(item.c_str(), filter, size_t(filterLength)) == 0)
                firstStart = int(_filtered.count());
        } else {
            passes = core::compareTextNoCase(item, _filter) == 0;
        }
        if (passes) _filtered.add(i);
    }
    if (_filtered.count() > 0) _highlightIndex = firstStart >= 0 ? firstStart : 0;
}

void FontSchemeEditorInplaceListData::setText(int index, const adt::LongString& text) {
    const int recent = int(_recentFonts.count());
    if (index < recent) _recentFonts[size_t(index)] = text;
    else _allFonts[size_t(index - recent)] = text;
}

const adt::LongString& FontSchemeEditorInplaceListData::fontAt(int index) const {
    const int recent = int(_recentFonts.count());
    if (index >= 0 && index < recent) return _recentFonts[size_t(index)];
    return _allFonts[size_t(index - recent)];
}

void FontSchemeEditorInplaceListData::addRecent(const adt::LongString& name) {
    for (const adt::LongString& known : _recentFonts)
        if (adt::StringView(known) == adt::StringView(name)) return;
    if (_maxRecent <= 0) return;
    while (int(_recentFonts.count()) >= _maxRecent) _recentFonts.deleteAt(_recentFonts.count() - 1);
    _recentFonts.insert(0, name);
    ++_version;
}

}  // namespace gui
