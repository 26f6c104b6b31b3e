// Zelt buffers of both forms over arbitrary bytes. Bad input may only end
// in the library's exceptions; whatever reads must write back, and writing
// what that reads again must give the same bytes.
#include <cstdint>
#include <cstdlib>

#include "adt/adt_tagged.h"
#include "js/duktape/duk_errors.h"
#include "js/duktape/zelt.h"

namespace {

duk_context* heap() {
    static duk_context* ctx = duk_create_heap(nullptr, nullptr, nullptr, nullptr, dukFatalHandler);
    return ctx;
}

// Reads a buffer; false when the reader refused it with its own error.
bool read(duk_context* ctx, const void* data, uint32_t size) {
    try {
        return zeltRead(ctx, data, size);
    } catch (const adt::Exception&) {
        return false;
    }
}

void write(duk_context* ctx, adt::MemoryBuffer& out) {
    adt::TaggedBufferWriter w(out);
    zeltWrite(ctx, -1, w);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    static unsigned runs = 0;
    duk_context* ctx = heap();
    duk_set_top(ctx, 0);
    if (read(ctx, data, static_cast<uint32_t>(size))) {
        adt::MemoryBuffer first;
        write(ctx, first);
        duk_set_top(ctx, 0);
        if (!read(ctx, first.Data(), first.Size())) std::abort();
        adt::MemoryBuffer second;
        write(ctx, second);
        if (first != second) std::abort();
    }
    duk_set_top(ctx, 0);
    if (++runs % 256 == 0) duk_gc(ctx, 0);
    return 0;
}
