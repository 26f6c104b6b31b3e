// The server's font configuration "fonts.ini": asked for once the
// connection is up, read with the local file's reader as external
// descriptions, and followed by the registration of the system's fonts.
#include "adt/adt_tagged.h"
#include "core/connection_seam.h"
#include "core/core_request_tasks.h"
#include "gui/font_file_cache.h"

namespace {

constexpr const char* kServerConfName = "fonts.ini";

}  // namespace

void FontFileCache::requestServerConf() {
    FontFileCache& cache = instance();
    if (cache.serverConfSettled) return;
    adt::MemoryBuffer params;
    {
        adt::TaggedBufferWriter writer(params);
        writer.PutAnsiString(2, kServerConfName);
        writer.Flush();
    }
    core::submitTask(new core::GetFontsTask(&cache, params));
}

void FontFileCache::requestComplete(core::RequestCallbackTask* task) {
    adt::LongString text;
    // A task marked by its creator ran no normal course: nothing is taken.
    if (task->kind == 0) {
        try {
            adt::TaggedBufferReader reader(task->result);
            while (uint8_t tag = reader.NextTag()) {
                if (tag == 3) {
                    reader.GetRawString(text);
                } else {
                    reader.SkipTag();
                }
            }
        } catch (const std::exception&) {
            // A damaged reply settles the configuration as an error would.
            serverConfSettled = true;
            detachRequest(task);
            throw;
        }
        serverConfSettled = true;
    }
    detachRequest(task);
    if (!text.IsEmpty()) {
        readConf(nullptr, &text, true, true);
        readConf(nullptr, &text, false, true);
    }
    loadSystemFonts();
}

void FontFileCache::requestError(core::RequestCallbackTask* task) {
    if (task->kind == 0) serverConfSettled = true;
    detachRequest(task);
}
