// The fonts installed in the system, registered once per run after the
// server's font configuration was handled: the lists of installed font
// files are read, the families the system reports are registered one by
// one (one description per family and style whose file is known), and the
// same registrations feed the font name list of font pick lists.
#pragma once

#include "adt/adt_array.h"
#include "adt/adt_strings.h"

// One installed font file from the system's lists.
struct WinFont {
    // "Family Style (TrueType)", as a rule.
    adt::LongString displayName;
    // The display name in lower case.
    adt::LongString name;
    adt::LongString filePath;
    // The family the system reports for the file; it stands in for opening
    // the file to read its family name.
    adt::LongString reportedFamily;
};

namespace FontFileType {

// The fixed names first ("Times New Roman", "Courier New", "Arial", and
// "MS Sans Serif" in GUI test mode), then the listed families sorted;
// built on first use and kept for the run.
const adt::Array<adt::LongString>& fontNames();
const adt::LongString& fontName(int index);

// GUI test mode (set by the shell from its command line).
void setGuiTestMode(bool on);

// The installed font files read so far, sorted by display name.
const adt::Array<WinFont>& registryFonts();
// The family recorded for a registry entry, or null.
const adt::LongString* faceInfoFamily(const adt::LongString& entryName);

// Forgets the lists, the face records and the name list (tests only).
void resetSystemFontsForTesting();

}  // namespace FontFileType
