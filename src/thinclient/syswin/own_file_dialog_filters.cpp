#include "syswin/own_file_dialog_filters.h"

#include <algorithm>

#include "gui/file_dialog.h"

namespace gui::FileDialog {

namespace {

// The extensions of one group (or of the whole list), in order.
adt::Array<adt::LongString> filterExtensionsOf(const char* text) {
    adt::Array<adt::LongString> out;
    NFDi_SplitFilterSpec(text, out, true);
    return out;
}

// The groups of the list: split at ";", ":" and blanks, never at ",".
adt::Array<adt::LongString> filterGroupsOf(const char* filterList) {
    adt::Array<adt::LongString> out;
    NFDi_SplitFilterSpec(filterList, out, false);
    return out;
}

// "Файлы *.png, *.jpg".
adt::LongString generatedFilterCaption(const adt::Array<adt::LongString>& extensions) {
    adt::StringBuffer caption;
    caption.Append("Файлы ");
    for (uint32_t i = 0; i < extensions.count(); ++i) {
        if (i) caption.Append(", ");
        caption.Append("*.").Append(extensions[i]);
    }
    return adt::LongString(caption);
}

Filter filterOfGroup(const adt::LongString& group) {
    Filter filter;
    filter.patterns = filterExtensionsOf(group.c_str());
    filter.caption = generatedFilterCaption(filter.patterns);
    return filter;
}

}  // namespace

adt::LongString normalizeExtension(const adt::LongString& pattern) {
    if (pattern.IsEmpty() || pattern[0] == '.' || pattern == "*") return pattern;
    adt::LongString out(".");
    out += pattern;
    return out;
}

void parseFilterList(const char* filterList, adt::Array<Filter>& out) {
    for (const adt::LongString& group : filterGroupsOf(filterList)) {
        Filter filter = filterOfGroup(group);
        // A group of separators alone has nothing to offer.
        if (!filter.patterns.isEmpty()) out.add(std::move(filter));
    }
}

void parseFilterTips(const char* filterList, const adt::Array<adt::LongString>& tips,
                     adt::Array<Filter>& out) {
    const auto captionOr = [&](uint32_t index, const Filter& filter) {
        return index < tips.count() && !tips[index].IsEmpty() ? tips[index] : filter.caption;
    };
    if (tips.count() == 1) {
        Filter filter;
        filter.patterns = filterExtensionsOf(filterList);
        if (filter.patterns.isEmpty()) return;
        filter.caption = generatedFilterCaption(filter.patterns);
        filter.caption = captionOr(0, filter);
        out.add(std::move(filter));
        return;
    }
    adt::Array<Filter> groups;
    parseFilterList(filterList, groups);
    const uint32_t count = std::min(uint32_t(groups.count()), uint32_t(tips.count()));
    for (uint32_t i = 0; i < count; ++i) {
        groups[i].caption = captionOr(i, groups[i]);
        out.add(std::move(groups[i]));
    }
}

adt::Array<Filter> buildFilters(const char* filterList, const adt::Array<adt::LongString>& tips,
                                bool addAllFiles) {
    adt::Array<Filter> filters;
    if (tips.isEmpty())
        parseFilterList(filterList, filters);
    else
        parseFilterTips(filterList, tips, filters);
    if (addAllFiles) {
        Filter all;
        all.caption = kAllFilesFilterCaption;
        all.patterns.add(adt::LongString("*"));
        filters.add(std::move(all));
    }
    return filters;
}

}  // namespace gui::FileDialog
