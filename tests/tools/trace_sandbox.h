// A private temporary folder and a stand-in desktop opener for the tests
// of the local file cache: files land under the sandbox, and what the
// desktop was asked to open is recorded instead of opened.
#pragma once

#include <unistd.h>

#include <string>
#include <vector>

#include "core/core_tasks.h"
#include "platform/child_reaper.h"
#include "platform/desktop_commands.h"
#include "sandbox_util.h"
#include "tools/trace_manager.h"

class TraceSandbox {
public:
    TraceSandbox()
        : tmp("TMPDIR", dir / "tmp"),
          path("PATH", dir / "bin" + ":" + (::getenv("PATH") ? ::getenv("PATH") : "")),
          record(dir / "opened") {
        ::mkdir((dir / "tmp").c_str(), 0755);
        ::mkdir((dir / "bin").c_str(), 0755);
        sandbox::writeArgvRecorder(dir / "bin/xdg-open", record);
        sandbox::writeArgvRecorder(dir / "bin/mailer", dir / "mailed");
        platform::setDesktopCommand(platform::DesktopCommand::MailComposer, (dir / "bin/mailer").c_str());
        tools::TraceManager::instance().resetForTesting();
        core::clearDeferredErrors();
    }
    ~TraceSandbox() {
        tools::TraceManager::instance().resetForTesting();
        platform::setDesktopCommand(platform::DesktopCommand::MailComposer, nullptr);
        platform::waitAdoptedChildren(10000);
        core::runAsyncTasks();
        core::clearDeferredErrors();
    }

    std::string cache() const { return dir / "tmp/orvo-re-" + std::to_string(::getuid()) + "/VYR_CACHE/FILE_TRACE"; }

    // The path the desktop opener was last given; empty when it was not
    // called within the time.
    std::string opened(int timeoutMs = 10000) {
        if (!sandbox::waitForFile(record, timeoutMs)) return std::string();
        auto args = sandbox::readRecord(record);
        ::unlink(record.c_str());
        return args.size() == 1 ? args[0] : "<" + std::to_string(args.size()) + " arguments>";
    }

    sandbox::TempDir dir;
    sandbox::EnvGuard tmp;
    sandbox::EnvGuard path;
    std::string record;
};
