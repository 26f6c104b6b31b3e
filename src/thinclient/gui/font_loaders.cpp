#include "gui/font_loaders.h"

#include "adt/adt_conv.h"
#include "adt/adt_file.h"
#include "adt/adt_hash.h"
#include "core/connection_seam.h"
#include "core/core_request_tasks.h"

namespace FontFileType {

namespace {

struct LoaderTraits {
    using ItemType = LoaderRef;
    using KeyType = adt::StringView;
    static uint32_t Hash(const adt::StringView& name) {
        uint32_t h = 0;
        for (int i = 0; i < name.Length(); ++i)
            h = ((h << 3) | (h >> 29)) ^ static_cast<unsigned char>(name[i]);
        return h;
    }
    static adt::StringView GetKey(const LoaderRef& loader) { return loader->name; }
    static bool Equal(const adt::StringView& a, const adt::StringView& b) { return a == b; }
};

// The loaders by name, and in the order they came (the order of export).
struct LoaderTable {
    adt::HashTable<LoaderTraits, 4> byName;
    adt::Array<LoaderRef> inOrder;
};

LoaderTable& table() {
    static LoaderTable t;
    return t;
}

// Reads the whole file; a read that fails after opening throws.
bool readWholeFile(const adt::LongString& path, adt::MemoryBuffer& out) {
    adt::File file;
    if (!file.TryOpen(path.c_str(), adt::FileRead)) return false;
    const uint64_t size = file.GetSize();
    if (size > 0x7FFFFFF0u) adt::ThrowIOError("\"%s\": the file is too large", path.c_str());
    out.SetSize(uint32_t(size));
    uint32_t got = 0;
    while (got < size) {
        const uint32_t n = file.Read(out.Data() + got, uint32_t(size - got));
        if (n == 0) break;
        got += n;
    }
    out.SetSize(got);
    return true;
}

}  // namespace

bool fontsExported = false;

adt::LongString fileNamePart(const adt::LongString& path) {
    const char* p = path.c_str();
    const char* name = p;
    for (const char* q = p; *q; ++q)
        if (*q == '/' || *q == '\\') name = q + 1;
    return adt::LongString(name, int(path.Length() - (name - p)));
}

LoaderRef makeLocalLoader(const adt::LongString& path) {
    LoaderRef loader(new FileContentLoader);
    loader->name = fileNamePart(path);
    loader->ok = readWholeFile(path, loader->content);
    loader->done = true;
    return loader;
}

LoaderRef makeServerLoader(const adt::LongString& name) {
    LoaderRef loader(new FileContentLoader);
    loader->name = name;
    adt::MemoryBuffer params;
    {
        adt::TaggedBufferWriter writer(params);
        writer.PutAnsiString(2, name);
        writer.Flush();
    }
    core::submitTask(new core::GetFontsTask(loader.get(), params));
    return loader;
}

void FileContentLoader::requestComplete(core::RequestCallbackTask* task) {
    // A task marked by its creator ran no normal course: nothing is taken.
    if (task->kind == 0) {
        try {
            adt::TaggedBufferReader reader(task->result);
            while (uint8_t tag = reader.NextTag()) {
                if (tag == 1) {
                    reader.GetString(error);
                } else if (tag == 3) {
                    reader.GetBuffer(content);
                } else {
                    reader.SkipTag();
                }
            }
        } catch (const std::exception& e) {
            // A damaged reply ends the loading too, so that the fonts of this
            // file stop waiting for it; the error still goes on to be shown.
            content.Clear();
            done = true;
            error = e.what();
            detachRequest(task);
            throw;
        }
        done = true;
        ok = content.Size() != 0;
        if (error.IsEmpty() && content.Size() == 0) error = "The content is empty";
    }
    detachRequest(task);
}

void FileContentLoader::requestError(core::RequestCallbackTask* task) {
    if (task->kind == 0) {
        done = true;
        error = "The request is completed with an error";
    }
    detachRequest(task);
}

void addLoader(const LoaderRef& loader) {
    LoaderTable& t = table();
    if (t.byName.Insert(loader)) t.inOrder.add(loader);
}

FileContentLoader* findLoader(const adt::LongString& name) {
    LoaderRef* hit = table().byName.FindKey(name);
    return hit ? hit->get() : nullptr;
}

bool allFontFilesLoaded() {
    for (const LoaderRef& l : table().inOrder)
        if (!l->done) return false;
    return true;
}

bool loaderStatus(const adt::LongString& name, bool& loading, adt::LongString& error) {
    FileContentLoader* l = findLoader(name);
    if (!l) return false;
    loading = !l->done;
    if (l->done) error = l->error;
    if (error.IsEmpty() && !(l->done && l->ok)) error = "Unknown error.";
    return true;
}

int loaderCount() {
    return int(table().inOrder.count());
}

const adt::Array<LoaderRef>& loadersInOrder() {
    return table().inOrder;
}

void resetLoadersForTesting() {
    LoaderTable& t = table();
    t.byName.RemoveAll();
    t.inOrder.clear();
    fontsExported = false;
}

}  // namespace FontFileType
