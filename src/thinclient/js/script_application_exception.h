// ScriptableApplicationException: what scripts throw with
// "new ApplicationException(text, icon, detail)", a message for the user
// with an icon and a detail text. The runtime's error reader takes text,
// detail and icon from it through its "exceptionText" member.
#pragma once

#include <cstdint>

#include "adt/adt_strings.h"
#include "js/duktape/scriptable_object.h"

class ScriptableApplicationException : public ScriptableObject {
public:
    // Icon kinds of the message (the alert icons of the dialogs).
    enum IconKind : uint8_t { IconNone = 0, IconWarning = 1, IconQuestion = 2, IconError = 3, IconInfo = 4 };

    ScriptableApplicationException(const adt::LongString& text, uint8_t iconKind,
                                   const adt::LongString& detail)
        : _text(text), _detail(detail), _iconKind(iconKind) {}

    // The icon of MessageBox icon flags: 16 error, 32 question, 48
    // warning, 64 info, anything else none.
    static uint8_t iconKindOfFlags(int flags);

    const adt::LongString& text() const { return _text; }
    const adt::LongString& detail() const { return _detail; }
    uint8_t iconKind() const { return _iconKind; }
    // ApplicationException('text'[, icon[, 'detail']]): the icon when it or
    // the detail is there, the detail when it is not empty.
    adt::LongString describe() const;

    void initScriptClass(duk_context* ctx) override;
    // The script value owns the object.
    void onScriptFinalize() override { delete this; }

    int scriptToString(duk_context* ctx);  // "toString"
    int scriptText(duk_context* ctx);      // "exceptionText"
    int scriptDetail(duk_context* ctx);    // "exceptionDetail"
    int scriptIcon(duk_context* ctx);      // "exceptionIcon"

private:
    adt::LongString _text;
    adt::LongString _detail;
    uint8_t _iconKind = IconNone;
};
