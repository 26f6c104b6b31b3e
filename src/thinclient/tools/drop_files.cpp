#include "tools/drop_files.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "adt/adt_exception.h"
#include "adt/adt_file.h"
#include "adt/adt_log.h"
#include "js/duktape/duk_define.h"
#include "js/duktape/duk_push.h"
#include "js/duktape/scriptable_binary_object.h"

namespace tools {

namespace {

// The first letter is the Cyrillic "о" (U+043E), as the log has always had it.
constexpr const char kDropAccessText[] = "\xD0\xBEnDropFiles: ошибка доступа к файлу ";

// The whole file into out; out holds what was read if the file shrank.
void readDroppedFile(adt::File& file, const adt::LongString& name, adt::MemoryBuffer& out) {
    const uint64_t size = file.GetSize();
    if (size > UINT32_MAX) {
        adt::StringBuffer text;
        text.Append("Файл слишком велик для чтения в память: ").Append(name);
        throw adt::IOException(adt::LongString(text));
    }
    out.SetSize(static_cast<uint32_t>(size));
    uint32_t done = 0;
    while (done < out.Size()) {
        const ssize_t n = ::read(file.Handle(), out.Data() + done, out.Size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw adt::LastError("read");
        }
        if (n == 0) break;
        done += static_cast<uint32_t>(n);
    }
    out.SetSize(done);
}

}  // namespace

void ScriptFileContent::readContent(adt::MemoryBuffer& out) const {
    if (!_readFromFile) {
        out = _content;
        return;
    }
    adt::File file;
    if (!file.TryOpen(_name.c_str(), adt::FileReadShared)) {
        out.Clear();
        adt::StringBuffer line;
        line.Append(kDropAccessText).Append(_name);
        adt::WriteLog(adt::LogErrorLevel, line.c_str());
        return;
    }
    readDroppedFile(file, _name, out);
}

void ScriptFileContent::initScriptClass(duk_context* ctx) {
    using T = ScriptFileContent;
    dukDefineAccessorBothCases<T>(ctx, "name", dukAccessorTrampoline<T>, &T::scriptName, nullptr);
    dukDefineAccessorBothCases<T>(ctx, "content", dukAccessorTrampoline<T>, &T::scriptContent, nullptr);
}

int ScriptFileContent::scriptName(duk_context* ctx) {
    duk_push_lstring(ctx, _name.c_str(), static_cast<duk_size_t>(_name.Length()));
    return 1;
}

int ScriptFileContent::scriptContent(duk_context* ctx) {
    auto* binary = new ScriptableBinaryObject;
    try {
        readContent(binary->bytes());
    } catch (...) {
        delete binary;
        throw;
    }
    // From here on the script owns it: its counterpart deletes it.
    dukPushNativeObject(ctx, binary);
    return 1;
}

void ScriptDropFiles::addFile(adt::StringView path) {
    _items.add(adt::SharedPtr<ScriptFileContent>(new ScriptFileContent(path)));
}

void ScriptDropFiles::addContent(adt::StringView name, const adt::MemoryBuffer& bytes) {
    _items.add(adt::SharedPtr<ScriptFileContent>(new ScriptFileContent(name, bytes)));
}

ScriptFileContent* ScriptDropFiles::getScriptFileObject(uint32_t index) const {
    ADT_ASSERT_TEXT(_items.validIndex(index), "validIndex(index)");
    return _items[index].get();
}

void ScriptDropFiles::initScriptClass(duk_context* ctx) {
    using T = ScriptDropFiles;
    dukDefineAccessorBothCases<T>(ctx, "fileCount", dukAccessorTrampoline<T>, &T::scriptFileCount, nullptr);
}

int ScriptDropFiles::getItem(duk_context* ctx, int index) {
    if (index < 0 || static_cast<uint32_t>(index) >= _items.count()) return 0;
    dukPushNativeObject(ctx, _items[static_cast<uint32_t>(index)].get());
    return 1;
}

int ScriptDropFiles::scriptFileCount(duk_context* ctx) {
    duk_push_uint(ctx, _items.count());
    return 1;
}

}  // namespace tools
