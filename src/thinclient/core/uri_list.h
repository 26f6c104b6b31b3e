// File lists as other programs exchange them on the clipboard: a
// text/uri-list (RFC 2483) of file: URIs, one a line. The program keeps a
// file list as UTF-8 paths, one a line; these convert between the two.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_strings.h"

namespace core {

// The local paths of a uri-list, percent-decoded, in list order. Comment
// lines, URIs of other schemes or other hosts, and paths that cannot stand
// on one line of a file list (empty, a line break or a zero byte in them)
// are left out.
void uriListToPaths(const char* data, uint32_t size, adt::Array<adt::LongString>& paths);
// A uri-list of file: URIs for the paths, each line ended by CR LF; every
// byte outside the unreserved characters and "/" is percent-encoded.
void pathsToUriList(const adt::Array<adt::LongString>& paths, adt::StringBuffer& out);
// The program's file list text (paths separated by line feeds, carriage
// returns dropped) as separate paths; empty lines are skipped.
void splitFileListText(const char* data, uint32_t size, adt::Array<adt::LongString>& paths);

}  // namespace core
