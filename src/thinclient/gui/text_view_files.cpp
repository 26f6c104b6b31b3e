// The text view's file commands: saving the shown text through the save
// dialog and importing a text file as new content.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include "core/core_files.h"
#include "adt/adt_exception.h"
#include "adt/adt_file.h"
#include "adt/adt_log.h"
#include "gui/file_dialog.h"
#include "gui/style_edit.h"
#include "text_view.h"

namespace gui {

namespace {

const char* const kTextViewExportProblem = " MemoImg: problem open for export file. ";
const char* const kTextViewImportProblem = " MemoImg: Problem open for import file. ";

[[noreturn]] void throwTextViewDialogError() {
    const char* text = NFD_GetError();
    adt::WriteLog(adt::LogErrorLevel, text ? text : "");
    throw adt::Exception(text ? text : "");
}

}  // namespace

void MemoImg::saveToFile() {
    const TextViewSaveFilter filter = textViewSaveFilter(fileExtension.c_str());
    const char* tips[] = {filter.tip.c_str()};
    adt::LongString chosen;
    // The dialog takes extensions as its filter and the text as its tip.
    const nfdresult_t result =
        NFD_SaveDialog(filter.extension.empty() ? nullptr : filter.extension.c_str(), nullptr, fileName.c_str(),
                       tips, 1, chosen, nullptr, filter.extension.c_str(), filter.extension.empty() ? 1 : 0);
    if (result == NFD_CANCEL) return;
    if (result != NFD_OKAY) throwTextViewDialogError();
    const std::string path = chosen.c_str();

    // Written beside the target and then put in its place: a failed write
    // never costs the file that was there.
    try {
        adt::MemoryBuffer text;
        text.Assign(value(), uint32_t(size()));
        core::replaceFileAtomically(path.c_str(), text);
    } catch (const adt::Exception&) {
        adt::WriteLog(adt::LogErrorLevel, kTextViewExportProblem);
    }
}

void MemoImg::insertFromFile() {
    const char* tips[] = {"Text files (*.txt, *.xml, *.js, *.log, *.sql)"};
    adt::LongString chosen;
    const nfdresult_t result =
        NFD_OpenDialogOrTestPath("txt,xml,js,log,sql", nullptr, nullptr, tips, 1, chosen, nullptr, 0);
    if (result == NFD_CANCEL) return;
    if (result != NFD_OKAY) throwTextViewDialogError();

    adt::File file;
    bool opened = false;
    try {
        opened = file.TryOpenUtf8(chosen.c_str(), adt::FileRead);
    } catch (const adt::Exception&) {
        opened = false;
    }
    if (!opened) {
        adt::WriteLog(adt::LogErrorLevel, kTextViewImportProblem);
        return;
    }
    // Read to the end rather than trusting the reported size: files that
    // grow or report 0 (pipes, /proc) come in whole, up to the limit.
    uint32_t total = 0;
    for (;;) {
        // The buffer doubles as it fills, so a large file is not copied
        // over and over.
        const uint64_t need = uint64_t(total) + kImportChunk;
        const uint64_t grown = std::max<uint64_t>(need, uint64_t(importBuffer.Size()) * 2);
        uint8_t* room = prepareImportBuffer(uint32_t(std::min<uint64_t>(grown, kImportLimit + kImportChunk))) + total;
        const uint32_t n = file.Read(room, kImportChunk);
        if (n == 0) break;
        total += n;
        if (total > kImportLimit) {
            file.Close();
            importBuffer.Clear();
            adt::LongString text("MemoImg: the import file is larger than 64 MiB: ");
            text += chosen;
            adt::WriteLog(adt::LogErrorLevel, text);
            throw adt::Exception(text);
        }
    }
    file.Close();
    importDone(total, chosen.c_str());
}

}  // namespace gui
