// The web custom format map: the JSON object through which web pages and
// programs exchange custom MIME types on the Windows clipboard, each MIME
// type mapped to the name ("Web Custom Format" and a number) that carries
// its data. The program writes and reads it for its own formats.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_strings.h"
#include "core/core_clipboard.h"

namespace core {

// One member of a map as read: the MIME type and the number of its name.
struct WebCustomFormatMember {
    adt::LongString mimeType;
    uint32_t number = 0;
};

// Reads a map. The text starts with "{"; strings are keys and values in
// turn; a quote after a backslash belongs to its string (a key loses such
// backslashes); a colon may stand only between a key and its value, a comma
// only between members, "}" only as the last character (a missing one is
// accepted); a second "{", anything else out of place or a key without a
// value makes the text unreadable (false, members unchanged). A value's
// number is the decimal number after its leading "Web Custom Format" (0
// without digits).
bool parseWebCustomFormatMapText(const char* text, uint32_t length, adt::Array<WebCustomFormatMember>& members);

// The map of a list: {"type":"Web Custom Format0","type":"Web Custom
// Format1"} with entry i carried by the name of number i.
void buildWebCustomFormatMapText(const adt::Array<Clipboard::WebCustomFormat>& formats, adt::StringBuffer& out);

}  // namespace core
