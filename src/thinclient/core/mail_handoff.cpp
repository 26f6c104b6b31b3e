#include "core/mail_handoff.h"

#include <stdlib.h>
#include <sys/stat.h>

#include "adt/adt_log.h"
#include "core/child_reaper_task.h"
#include "platform/child_process.h"
#include "platform/desktop_commands.h"

namespace core {

namespace {

// The general failure code the hand-off reports for a file it cannot offer.
constexpr unsigned kGeneralFailure = 0x80004005u;

void logCallFailure(const char* call, unsigned code) {
    adt::StringBuffer line;
    line.AppendFormat(" openFileInMailApp: %s retured failed: 0x%x.", call, code);
    adt::WriteLog(adt::LogDebug, line.c_str());
}

}  // namespace

void openFileInMailApp(const adt::LongString& path) {
    struct stat st;
    // The attachment is given by its absolute path, which can never read as
    // an option of the helper.
    char* absolute = path.IsEmpty() ? nullptr : ::realpath(path.c_str(), nullptr);
    if (!absolute || ::stat(absolute, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::free(absolute);
        logCallFailure("GetUIObjectOfPath", kGeneralFailure);
        return;
    }
    const char* program = platform::desktopCommand(platform::DesktopCommand::MailComposer);
    char* argv[] = {const_cast<char*>(program), const_cast<char*>("--attach"), absolute, nullptr};
    int rc = platform::startDetached(program, argv);
    ::free(absolute);
    if (rc != 0) {
        adt::WriteLog(adt::LogDebug, " openFileInMailApp: sendToPidl is NULL.");
        return;
    }
    watchAdoptedChildren();
}

}  // namespace core
