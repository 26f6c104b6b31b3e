// The file types of the program's own file dialog, built from the filter
// list the file-choice entry points take ("png,jpg;pdf": groups separated
// by ";", ":" or blanks, extensions inside a group by ",") and the caller's
// captions for the groups. The system chooser reads the same list its own
// way (gui::fileDialogTypes); this reading is the in-app dialog's.
#pragma once

#include "adt/adt_array.h"
#include "adt/adt_strings.h"
#include "syswin/file_list.h"

namespace gui::FileDialog {

// The caption of the filter that lists every file.
constexpr const char* kAllFilesFilterCaption = "Все файлы (*.*)";

// "*", "" and ".ext" stay; anything else gets a "." in front.
adt::LongString normalizeExtension(const adt::LongString& pattern);

// One filter per group, captioned "Файлы *.png, *.jpg"; patterns are the
// group's bare extensions (normalizeExtension makes them ".png").
void parseFilterList(const char* filterList, adt::Array<Filter>& out);
// Captioned by the tips: one tip takes every extension of the whole list;
// several take group i under tip i, groups beyond the tips dropped and
// tips beyond the groups unused. A missing tip falls back to the caption
// parseFilterList would give.
void parseFilterTips(const char* filterList, const adt::Array<adt::LongString>& tips,
                     adt::Array<Filter>& out);
// The dialog's whole list: parseFilterList without tips, parseFilterTips
// with them, then the all-files filter when asked for.
adt::Array<Filter> buildFilters(const char* filterList, const adt::Array<adt::LongString>& tips,
                                bool addAllFiles);

}  // namespace gui::FileDialog
