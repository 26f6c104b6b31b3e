// Files dropped on a grid or a tree, as the form script's "onDropFiles"
// event sees them: a list of items, each with a name and its content. An
// item dropped by path is read only when a script asks for its content (and
// anew at every request), so dropping many large files costs nothing until
// they are used; an item may also carry its bytes itself.
//
// Both classes are reference counted; a script that keeps an item keeps it
// alive after its list is gone.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_memorybuffer.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "js/duktape/scriptable_rc_object.h"

namespace tools {

// One dropped file: "name" and "content" for scripts.
class ScriptFileContent : public dm::ScriptableRcObject {
public:
    // A file by path: the content is read from it at every request.
    explicit ScriptFileContent(adt::StringView path) : _name(path), _readFromFile(true) {}
    // A named content that comes without a file.
    ScriptFileContent(adt::StringView name, const adt::MemoryBuffer& bytes)
        : _name(name), _content(bytes), _readFromFile(false) {}

    const adt::LongString& name() const { return _name; }
    bool readsFromFile() const { return _readFromFile; }

    // The item's bytes: a copy of the carried ones, or the file as it is
    // now. A file that cannot be opened gives nothing and a log line; one
    // that opens but cannot be read throws the system's error.
    void readContent(adt::MemoryBuffer& out) const;

    void initScriptClass(duk_context* ctx) override;
    int scriptName(duk_context* ctx);     // "name"
    int scriptContent(duk_context* ctx);  // "content": a new binary object each time

private:
    adt::LongString _name;  // the full path, or the item's name
    adt::MemoryBuffer _content;
    bool _readFromFile = false;
};

// The list handed to "onDropFiles": "fileCount" and the items by index.
class ScriptDropFiles : public dm::ScriptableRcObject {
public:
    void addFile(adt::StringView path);
    void addContent(adt::StringView name, const adt::MemoryBuffer& bytes);
    // The item at the index; an index not below the count fails the check
    // "validIndex(index)".
    ScriptFileContent* getScriptFileObject(uint32_t index) const;
    uint32_t count() const { return _items.count(); }

    void initScriptClass(duk_context* ctx) override;
    int scriptFlags() override { return kFlagItems; }
    // An index outside the list reads as undefined.
    int getItem(duk_context* ctx, int index) override;
    int scriptFileCount(duk_context* ctx);  // "fileCount"

private:
    adt::Array<adt::SharedPtr<ScriptFileContent>> _items;
};

}  // namespace tools
