// Filter lists and filter texts from scripts and forms: file types are
// built and texts split without reading past the input, and an over-long
// group fails its check instead of overrunning the pattern buffer.
#include <cstdint>
#include <string>

#include "adt/adt_exception.h"
#include "gui/file_dialog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* tips[] = {"Первая", "", "Третья"};
    try {
        const adt::Array<gui::FileDialogType> types =
            gui::fileDialogTypes(text.c_str(), tips, 3, size > 0 && (data[0] & 1));
        if (types.count() > NFD_TIPS_BUFFER + 1) __builtin_trap();
    } catch (const adt::Exception&) {
    }
    adt::Array<adt::LongString> tokens;
    NFDi_SplitFilterSpec(text.c_str(), tokens, size > 1 && (data[1] & 1));
    for (const adt::LongString& t : tokens)
        if (t.IsEmpty()) __builtin_trap();
    return 0;
}
