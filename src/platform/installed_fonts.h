// The fonts installed in the system, as fontconfig knows them: lists of
// font files in the form of the Windows font registry ("Family Style
// (TrueType)" with the file's full path) and the installed families.
// Fontconfig supplies the family of each file, so no font file is opened
// to learn it.
//
// The Windows core fonts ("Arial", "Times New Roman", "Courier New",
// "Calibri", "Cambria") get entries and families of their own only where
// fontconfig maps them to an installed metric-compatible family (Liberation,
// Carlito, Caladea and their kin); a generic fallback never stands in for
// them.
#pragma once

#include "adt/adt_array.h"
#include "adt/adt_strings.h"

namespace platform {

// One installed font file.
struct InstalledFont {
    // "Family Style (TrueType)"; the style is left out when regular.
    adt::LongString entryName;
    adt::LongString path;
    // The family the file belongs to (the alias for metric-compatible files
    // listed under a Windows name).
    adt::LongString family;
};

// Where the system's fonts come from; tests install their own.
class InstalledFontSource {
public:
    virtual ~InstalledFontSource() = default;
    // The machine's font folder, ending in "/"; false when there is none.
    virtual bool fontsFolder(adt::LongString& folder) = 0;
    // The font files of one list: 0 the machine's, 1 the user's own. False
    // when the list cannot be read.
    virtual bool listFiles(int hive, adt::Array<InstalledFont>& files) = 0;
    // The families of scalable fonts, each once, in alphabetical order.
    virtual void listFamilies(adt::Array<adt::LongString>& families) = 0;
};

// The file fontconfig matches for windowsName in a style (bold, italic)
// when its family is one of compatible (a null-terminated list) and it has
// that weight and slant; false otherwise.
bool metricCompatibleFile(const char* windowsName, const char* const* compatible, bool bold, bool italic,
                          adt::LongString& path);

// Fontconfig's answers.
InstalledFontSource& fontconfigFonts();
// The source in use: fontconfig unless another is installed.
InstalledFontSource& installedFonts();
// Installs a source (null: fontconfig again); the caller keeps it alive.
void setInstalledFontSource(InstalledFontSource* source);

}  // namespace platform
