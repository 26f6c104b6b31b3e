// The developer's name = value report: rows aligned on " = " in a
// fixed-pitch face, as an error box with its details open or, without a
// message, as a one-button question dialog.
#include <cstdio>

#include "gui/font_table.h"
#include "syswin/confirm_dialogs.h"
#include "syswin/message_dialogs.h"

namespace gui {

namespace {

// The table index of the fixed-pitch face once the lookup gave one; -1
// before.
int& debugAlertFontIndex() {
    static int index = -1;
    return index;
}

}  // namespace

void DebugAlert::add(const char* name, const char* text) {
    Row row;
    row.name = name ? name : "";
    row.value = text ? text : "";
    rows.add(row);
}

void DebugAlert::addNumber(const char* name, double value) {
    char number[40];
    std::snprintf(number, sizeof number, "%.17g", value);
    add(name, number);
}

adt::LongString DebugAlert::composeText() {
    int widest = 0;
    for (Row& row : rows) {
        row.nameLength = adt::Utf8CharCount(row.name.c_str(), row.name.Length());
        if (row.nameLength > widest) widest = row.nameLength;
    }
    adt::LongString text;
    if (!intro.IsEmpty()) {
        text += intro;
        text += "\n";
    }
    for (const Row& row : rows) {
        text += row.name;
        for (int i = row.nameLength; i < widest; ++i) text += " ";
        text += " = ";
        text += row.value;
        text += "\n";
    }
    text += footer;
    return text;
}

bool DebugAlert::show() {
    const adt::LongString text = composeText();
    int& fontIndex = debugAlertFontIndex();
    if (fontIndex < 0) {
        bool loading = false;
        const int index = TableFont::obtain(kDebugAlertFontName, kDebugAlertFontSize, 0, loading);
        if (loading) return false;
        fontIndex = index;
    }
    const adt::LongString title = caption.IsEmpty() ? adt::LongString("Отладка") : caption;
    if (!message.IsEmpty()) {
        auto* box = new ErrorMessageBox(title, message.c_str(), text.c_str(), ALERT_NOTICE, true);
        box->detailView().textfont(fontIndex);
        box->detailView().textsize(kDebugAlertFontSize);
        box->toggleDetail();
    } else {
        ConfirmDialogParams params;
        params.caption = title;
        params.text = text;
        params.firstText = "ОК";
        params.icon = ALERT_NOTICE;
        params.buttonSet = ConfirmDialogParams::kFirstOnly;
        params.defaultButton = 0;
        params.font = DialogFont{fontIndex, kDebugAlertFontSize};
        params.hasFont = true;
        auto* dialog = new ConfirmDialog(params);
        dialog->setModal(true);
        // Nobody keeps the report: it goes once answered.
        dialog->resultCallback().bind(dialog, ConfirmDialog::deleteWhenEnded);
    }
    return true;
}

}  // namespace gui
