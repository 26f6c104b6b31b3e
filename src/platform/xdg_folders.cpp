#include "platform/xdg_folders.h"

#include <cstdlib>
#include <cstring>

#include "platform/child_process.h"
#include "platform/desktop_commands.h"

namespace platform {

namespace {

// The helper answers at once; one that hangs must not hold the caller up.
constexpr uint32_t kHelperTimeoutMs = 10000;

void addAbsolute(adt::Array<adt::LongString>& out, const char* begin, const char* end) {
    while (end > begin + 1 && end[-1] == '/') --end;
    if (begin < end && *begin == '/') out.add(adt::LongString(begin, static_cast<int>(end - begin)));
}

}  // namespace

adt::LongString dataHomeFolder() {
    const char* v = std::getenv("XDG_DATA_HOME");
    if (v && v[0] == '/') return adt::LongString(v);
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') return adt::LongString();
    adt::StringBuffer b;
    b.Append(home);
    if (b[b.Length() - 1] != '/') b.Append('/');
    b.Append(".local/share");
    return adt::LongString(b);
}

adt::Array<adt::LongString> dataFolders() {
    adt::Array<adt::LongString> out;
    adt::LongString home = dataHomeFolder();
    if (!home.IsEmpty()) out.add(home);
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    if (!dirs || !*dirs) dirs = "/usr/local/share:/usr/share";
    for (const char* p = dirs; *p;) {
        const char* colon = std::strchr(p, ':');
        const char* end = colon ? colon : p + std::strlen(p);
        addAbsolute(out, p, end);
        p = colon ? colon + 1 : end;
    }
    return out;
}

adt::LongString desktopFolder() {
    const char* program = desktopCommand(DesktopCommand::UserFolder);
    char* argv[] = {const_cast<char*>(program), const_cast<char*>("DESKTOP"), nullptr};
    adt::StringBuffer output;
    int32_t exitCode = -1;
    if (runForOutput(program, argv, kHelperTimeoutMs, output, exitCode) != 0 || exitCode != 0) {
        return adt::LongString();
    }
    // One line: the path.
    const char* text = output.c_str();
    const char* end = std::strchr(text, '\n');
    if (!end) end = text + output.Length();
    adt::Array<adt::LongString> one;
    addAbsolute(one, text, end);
    return one.isEmpty() ? adt::LongString() : one[0];
}

}  // namespace platform
