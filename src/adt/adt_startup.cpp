#include "adt/adt_startup.h"

#include <cstring>

#include "adt/adt_exception.h"
#include "adt/adt_file.h"
#include "adt/adt_log.h"

namespace adt {

void setLogBasePathAtStartup(const char* folder) {
    char exe[4096];
    GetExecutablePath(exe, sizeof exe);
    String<260> name(FilePath::FileNamePart(exe));
    int length = name.Length();
    if (length > 4 && name[length - 4] == '.') name[length - 4] = 0;
    LongString dir = folder && *folder ? LongString(folder) : DefaultLogFolder();
    CreateDirectories(dir.c_str());
    StringBuffer base;
    base.Append(dir);
    if (!dir.IsEmpty() && dir[dir.Length() - 1] != '/') base.Append('/');
    base.Append(name.c_str());
    SetLogBasePath(base.c_str());
    SetMainLogCap(LogFileCap{0x2000000, 0x800000});
}

void installExceptionTranslatorAtStartup() { InstallFaultHandler(); }

}  // namespace adt
