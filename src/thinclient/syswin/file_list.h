// The file dialog's data: listed entries, file-type filters, places and
// the known folders behind the default places. Listing reads a folder
// synchronously (the dialog relists on every folder, filter and search
// change); names are the file system's bytes, shown as UTF-8. UI thread
// only.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_strings.h"

namespace gui::FileDialog {

// Dialog kinds, as the window stores them.
enum DialogKind : int { OpenOneFile = 0, OpenSeveralFiles = 1, SaveFile = 2, ChooseFolder = 3 };

// Icon ids of the listed entries.
constexpr int kFolderIcon = 2;
constexpr int kUnknownFileIcon = 9101;

// One listed entry: a folder (drives included) or a file.
struct FileItem {
    enum Kind : int { Folder = 0, File = 1 };

    int icon = kFolderIcon;
    int kind = Folder;
    adt::LongString name;
    bool marked = false;

    // Folders first, then by name in unsigned byte order.
    struct Comparator {
        bool operator()(const FileItem& a, const FileItem& b) const;
    };
};

// The marked files of the several-files dialog and the folder they are in.
struct FileMarks {
    adt::Array<FileItem> items;
    adt::LongString folder;
};

// One entry of the type field: caption, patterns ("*" or ".ext", ".ext*")
// and, in the window's working copy, the search field's text.
struct Filter {
    adt::LongString caption;
    adt::Array<adt::LongString> patterns;
    adt::LongString searchText;

    // Whether name matches one of the patterns: "*" every name, ".ext*" an
    // extension beginning with ".ext", ".ext" a name ending with it (case
    // folded).
    bool matches(adt::StringView name) const;
    // The search text occurs in name, byte for byte.
    bool containsSearchText(adt::StringView name) const;
    // Exactly one pattern, and it is "*".
    bool isAllFiles() const;
};

// A named starting folder of the place list; neither text is empty.
struct Place {
    adt::LongString title;
    adt::LongString path;
};

// Kinds of the default places.
enum DefaultPlaceType : int { PlaceDocuments = 0, PlaceDesktop = 1, PlaceDownloads = 2 };

// Icon of a file name by its extension (from the last "."); 9101 without a
// known one.
int fileIconFor(adt::StringView name);

// Fills out with the entries of the folder that pass the filter, sorted;
// foldersOnly keeps folders only. The marks are cleared when they belong
// to another folder, and entries named like a mark come out marked. A
// folder that cannot be read gives an empty list; when error is given it
// receives the reason (else it is emptied).
void listFolder(const adt::LongString& path, const Filter& filter, adt::Array<FileItem>& out, bool foldersOnly,
                FileMarks& marks, adt::LongString* error = nullptr);
// The root and the mount points of the disks and of the user's removable
// media, each a folder item named by its whole path, sorted.
void listDrives(adt::Array<FileItem>& out);

// A name as drawn: bytes that are not UTF-8 become U+FFFD.
adt::LongString displayFileName(const adt::LongString& name);

// folder + "/" + name, without doubling a trailing "/".
adt::LongString joinPath(const adt::LongString& folder, adt::StringView name);

// Appends a place unless path is empty or the same place is there already.
void preparePlace(adt::Array<Place>& places, const adt::LongString& title, const adt::LongString& path);
// "Исходная папка" (startFolder), then documents, desktop and downloads.
void addDefaultPlaces(adt::Array<Place>& places, const adt::LongString& startFolder);
// "Документы", "Рабочий стол", "Загрузки"; throws for another type.
adt::LongString defaultPlaceTitle(int type);
// The folder of the type, asked once per process; empty when it is not
// known or does not exist (with a warning in the log).
adt::LongString defaultPlacePath(int type);
// Forgets the cached known folders (tests that change HOME).
void resetDefaultPlacePathsForTesting();

// The bytes besides ASCII letters and digits that may form the name of a
// %NAME% reference.
extern const char* const kEnvNameChars;
// Expands %NAME% references with the environment's values (themselves
// expanded, up to 15 levels: deeper gives ""). The whole expansion stops
// at kMaxExpandedBytes output bytes or kMaxEnvReferences references and
// then gives "", so self-multiplying values cannot grow without bound.
constexpr int kMaxExpandedBytes = 4096;
constexpr int kMaxEnvReferences = 256;
constexpr int kMaxEnvDepth = 15;
adt::LongString expandEnvironment(const adt::LongString& text, int depth = 0);

}  // namespace gui::FileDialog
