// Content loaders: the bytes of one font file under its file name, read
// from disk or fetched from the server with the fonts request (code 557:
// tag 2 the name in Windows-1251; the reply's tag 3 the bytes, tag 1 an
// error text). The table keeps every loader for the whole run, so a file is
// read or fetched at most once; font export walks the same table.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_memorybuffer.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "adt/adt_tagged.h"
#include "core/request_task.h"

namespace FontFileType {

// The bytes of one font file, whichever way they came.
class FileContentLoader : public adt::RcObject, public core::RequestCallback {
public:
    ~FileContentLoader() override = default;

    void requestComplete(core::RequestCallbackTask* task) override;
    void requestError(core::RequestCallbackTask* task) override;

    adt::MemoryBuffer content;
    // Loading has ended, successfully or not.
    bool done = false;
    // The content is usable.
    bool ok = false;
    adt::LongString error;
    adt::LongString name;
};

using LoaderRef = adt::SharedPtr<FileContentLoader>;

// A loader that has read the file at path (done at once; ok when the file
// opened, with no error text when it did not). Its name is the part after
// the last "/" or "\".
LoaderRef makeLocalLoader(const adt::LongString& path);
// A loader whose request for name has been sent.
LoaderRef makeServerLoader(const adt::LongString& name);

void addLoader(const LoaderRef& loader);
// The loader registered under name (exact), or null.
FileContentLoader* findLoader(const adt::LongString& name);
// True when every registered loader is done (also with none).
bool allFontFilesLoaded();
// Whether a loader of that name exists; loading = not done; error = its
// error text once done, "Unknown error." when done without content and text.
bool loaderStatus(const adt::LongString& name, bool& loading, adt::LongString& error);
int loaderCount();
// Every loader in the order it was registered.
const adt::Array<LoaderRef>& loadersInOrder();

// The file name of a path: after the last "/" or "\".
adt::LongString fileNamePart(const adt::LongString& path);

// Set by an export, cleared by the report.
extern bool fontsExported;
// Writes every loaded font file: tag 2 name, tag 3 bytes, tag 4 face name
// ("family-Regular|Bold|Italic|ItalicBold"), names in Windows-1251.
void exportFontFiles(adt::TaggedWriter& writer);

// What the report of missing fonts needs of the wait window; the window
// installs it while it exists.
class WaitTaskLines {
public:
    virtual ~WaitTaskLines() = default;
    // The wait window has a current task.
    virtual bool hasCurrentTask() = 0;
    // A message line for the current task.
    virtual void addLine(const adt::LongString& line) = 0;
};
void setWaitTaskLines(WaitTaskLines* lines);
WaitTaskLines* installedWaitTaskLines();
// After an export: the fonts that were not found, as lines of the wait
// window's current task.
void reportMissingFonts();

// Forgets every loader and the export flag (tests only).
void resetLoadersForTesting();

}  // namespace FontFileType
