// The shortcut file itself: a desktop entry (freedesktop.org's format),
// written whole under a temporary name and then moved into
// place, so a reader never sees half a file and an old shortcut of the
// name is replaced in one step.
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "adt/adt_exception.h"
#include "adt/adt_file.h"
#include "platform/desktop_entry.h"
#include "tools/install.h"

namespace tools {

uint32_t createLinkForFile(const adt::LongString& target, const adt::LongString& linkPath,
                           const adt::LongString& arguments, const adt::LongString& caption, bool launcher) {
    adt::StringBuffer text;
    text.Append("[Desktop Entry]\nType=Application\nName=");
    platform::appendEscapedValue(text, caption);
    text.Append("\nExec=");
    platform::appendExecArgument(text, target);
    if (!arguments.IsEmpty()) {
        text.Append(' ');
        platform::appendExecArgument(text, arguments);
    }
    text.Append("\nTerminal=false\n");
    adt::StringBuffer temporary;
    temporary.Append(linkPath).Append(".part");
    try {
        adt::File file;
        file.Open(temporary.c_str(), adt::FileCreateAlways);
        file.Write(text.c_str(), static_cast<uint32_t>(text.Length()));
        file.Close();
        // Desktops start only launchers their owner may execute.
        if (::chmod(temporary.c_str(), launcher ? 0755 : 0644) != 0 ||
            ::rename(temporary.c_str(), linkPath.c_str()) != 0) {
            ::unlink(temporary.c_str());
            return InstallSaveFailed;
        }
    } catch (const adt::Exception&) {
        ::unlink(temporary.c_str());
        return InstallSaveFailed;
    }
    return 0;
}

}  // namespace tools
