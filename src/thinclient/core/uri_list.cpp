#include "core/uri_list.h"

#include <cstring>
#include <unistd.h>

namespace core {

namespace {

int uriHexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool uriUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// This machine's names for itself in a file: URI.
bool uriHostIsLocal(adt::StringView host) {
    if (host.IsEmpty() || host.Equals("localhost") || host.Equals("127.0.0.1")) return true;
    char name[256];
    if (gethostname(name, sizeof name - 1) != 0) return false;
    name[sizeof name - 1] = 0;
    return host.Equals(name);
}

// The path of one uri-list line; false when the line names no local file.
bool uriLinePath(adt::StringView line, adt::StringBuffer& path) {
    path.Clear();
    adt::StringView rest = line;
    if (rest.StartsWith("file://")) {
        rest.RemovePrefix(7);
        const char* slash = nullptr;
        for (const char* p = rest.begin(); p != rest.end(); ++p) {
            if (*p == '/') {
                slash = p;
                break;
            }
        }
        if (!slash) return false;
        if (!uriHostIsLocal(adt::StringView(rest.data(), static_cast<int>(slash - rest.data())))) return false;
        rest.SkipTo(slash);
    } else if (rest.StartsWith("file:/")) {
        rest.RemovePrefix(5);
    } else if (!rest.StartsWith("/")) {
        return false;
    }
    for (int i = 0; i < rest.Length(); ++i) {
        char c = rest[i];
        if (c == '%' && i + 2 < rest.Length()) {
            int high = uriHexDigit(rest[i + 1]), low = uriHexDigit(rest[i + 2]);
            if (high >= 0 && low >= 0) {
                c = static_cast<char>(high * 16 + low);
                i += 2;
            }
        }
        if (c == '\n' || c == '\r' || c == 0) return false;
        path.Append(c);
    }
    return path.Length() > 0;
}

}  // namespace

void uriListToPaths(const char* data, uint32_t size, adt::Array<adt::LongString>& paths) {
    adt::StringBuffer path;
    uint32_t start = 0;
    while (start < size) {
        uint32_t end = start;
        while (end < size && data[end] != '\n') ++end;
        // Lines end in CR LF (LF alone is taken too); blanks around a URI
        // are no part of it.
        uint32_t first = start, last = end;
        while (first < last && (data[first] == ' ' || data[first] == '\t')) ++first;
        while (last > first && (data[last - 1] == '\r' || data[last - 1] == ' ' || data[last - 1] == '\t')) --last;
        adt::StringView line(data + first, static_cast<int>(last - first));
        if (!line.IsEmpty() && line[0] != '#' && uriLinePath(line, path)) paths.add(adt::LongString(path));
        start = end + 1;
    }
}

void pathsToUriList(const adt::Array<adt::LongString>& paths, adt::StringBuffer& out) {
    static const char digits[] = "0123456789ABCDEF";
    for (const adt::LongString& path : paths) {
        if (path.IsEmpty()) continue;
        out.Append("file://");
        if (path.c_str()[0] != '/') out.Append('/');
        for (int i = 0; i < path.Length(); ++i) {
            unsigned char c = static_cast<unsigned char>(path.c_str()[i]);
            if (uriUnreserved(c) || c == '/') {
                out.Append(static_cast<char>(c));
            } else {
                out.Append('%').Append(digits[c >> 4]).Append(digits[c & 15]);
            }
        }
        out.Append("\r\n");
    }
}

void splitFileListText(const char* data, uint32_t size, adt::Array<adt::LongString>& paths) {
    adt::StringBuffer path;
    for (uint32_t i = 0; i < size; ++i) {
        char c = data[i];
        if (c == '\n') {
            if (path.Length() > 0) paths.add(adt::LongString(path));
            path.Clear();
        } else if (c != '\r') {
            path.Append(c);
        }
    }
    if (path.Length() > 0) paths.add(adt::LongString(path));
}

}  // namespace core
