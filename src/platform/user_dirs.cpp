#include "platform/user_dirs.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>


namespace platform {

namespace {

constexpr size_t kUserDirsFileLimit = 64 * 1024;

// Reads one quoted value starting after the opening quote; false when the
// closing quote is missing.
bool readUserDirsQuoted(const char*& p, const char* end, adt::StringBuffer& out) {
    while (p < end && *p != '"') {
        if (*p == '\\' && p + 1 < end) ++p;
        out.Append(*p++);
    }
    if (p >= end) return false;
    ++p;
    return true;
}

}  // namespace

bool parseUserDirsEntry(adt::StringView text, adt::StringView name, adt::StringView home, adt::LongString& out) {
    adt::StringBuffer key;
    key.Append("XDG_").Append(name).Append("_DIR=");
    bool found = false;
    const char* p = text.data();
    const char* end = p + text.Length();
    while (p < end) {
        const char* lineEnd = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        if (!lineEnd) lineEnd = end;
        const char* q = p;
        while (q < lineEnd && (*q == ' ' || *q == '\t')) ++q;
        const size_t keyLength = size_t(key.Length());
        if (size_t(lineEnd - q) > keyLength && std::memcmp(q, key.c_str(), keyLength) == 0 && q[keyLength] == '"') {
            q += keyLength + 1;
            adt::StringBuffer value;
            if (readUserDirsQuoted(q, lineEnd, value)) {
                const char* v = value.c_str();
                if (std::strncmp(v, "$HOME", 5) == 0 && (v[5] == '/' || v[5] == 0)) {
                    adt::StringBuffer full;
                    full.Append(home).Append(v + 5);
                    out = adt::LongString(full);
                    found = true;
                } else if (v[0] == '/') {
                    out = adt::LongString(value);
                    found = true;
                }
            }
        }
        p = lineEnd + 1;
    }
    return found;
}

adt::LongString userDirectory(const char* name) {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return adt::LongString();
    adt::StringBuffer path;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config == '/')
        path.Append(config);
    else
        path.Append(home).Append("/.config");
    path.Append("/user-dirs.dirs");
    adt::LongString value;
    // An unreadable file is the same as none; the file is a few lines, so
    // anything past kUserDirsFileLimit is not read.
    std::ifstream file(path.c_str(), std::ios::binary);
    if (file) {
        std::string contents(kUserDirsFileLimit, '\0');
        file.read(contents.data(), std::streamsize(contents.size()));
        contents.resize(size_t(file.gcount()));
        if (parseUserDirsEntry(adt::StringView(contents.data(), int(contents.size())), name, home, value)) return value;
    }
    adt::StringBuffer fallback;
    fallback.Append(home);
    if (std::strcmp(name, "DESKTOP") == 0) fallback.Append("/Desktop");
    return adt::LongString(fallback);
}

}  // namespace platform
