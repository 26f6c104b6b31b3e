// What the zenity chooser prints: every mode's reader takes any bytes
// without reading past them, answers only absolute paths free of NUL
// bytes, and the type matcher names a type that exists.
#include <cstdint>
#include <cstring>

#include "gui/file_dialog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    static const adt::Array<gui::FileDialogType> types = [] {
        const char* tips[] = {"Картинки", "Документы"};
        return gui::fileDialogTypes("png,jpg;pdf", tips, 2, true);
    }();
    using Mode = gui::FileDialogState::Mode;
    for (Mode mode : {Mode::Open, Mode::OpenMultiple, Mode::Save, Mode::Folder}) {
        adt::Array<adt::LongString> paths;
        adt::LongString error;
        const bool ok = gui::readZenityOutput(text, size, mode, paths, error);
        if (ok == paths.isEmpty()) __builtin_trap();
        if (!ok && error.IsEmpty()) __builtin_trap();
        if (mode != Mode::OpenMultiple && paths.count() > 1) __builtin_trap();
        for (const adt::LongString& p : paths) {
            if (p.IsEmpty() || p.c_str()[0] != '/') __builtin_trap();
            if (std::strlen(p.c_str()) != size_t(p.Length())) __builtin_trap();
            if (gui::fileTypeIndexOf(types, p.c_str()) > types.count()) __builtin_trap();
        }
    }
    return 0;
}
