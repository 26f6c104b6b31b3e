// The program keeps copied HTML as the Windows clipboard's "HTML Format"
// text (header lines with byte offsets, then the document); other programs
// here exchange plain HTML as text/html. These convert between the two.
#pragma once

#include <cstdint>

#include "adt/adt_strings.h"

namespace core {

// The HTML of an "HTML Format" text: the bytes from StartHTML to EndHTML
// (StartFragment to EndFragment when those are missing). Text without a
// readable header is taken as HTML as it is.
adt::StringView htmlOfClipboardText(const char* data, uint32_t size);
// An "HTML Format" text around the HTML, marked as one fragment. HTML in
// UTF-16 (it starts with a byte-order mark, as some browsers send it) is
// turned into UTF-8 first.
void clipboardTextOfHtml(const char* html, uint32_t size, adt::StringBuffer& out);

}  // namespace core
