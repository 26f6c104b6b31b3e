// The mail hand-off gives the mail helper the file's absolute path as the
// attachment; failures end in debug log lines only.
#include <catch2/catch.hpp>

#include <unistd.h>

#include <string>
#include <vector>

#include "core/core_tasks.h"
#include "core/mail_handoff.h"
#include "log_capture.h"
#include "platform/child_reaper.h"
#include "platform/desktop_commands.h"
#include "sandbox_util.h"

namespace {

using Args = std::vector<std::string>;

class MailCommand {
public:
    explicit MailCommand(const std::string& program) {
        platform::setDesktopCommand(platform::DesktopCommand::MailComposer, program.c_str());
    }
    ~MailCommand() {
        platform::setDesktopCommand(platform::DesktopCommand::MailComposer, nullptr);
        platform::waitAdoptedChildren(10000);
        core::runAsyncTasks();
    }
};

}  // namespace

TEST_CASE("The file goes to the mail helper as an attachment, by its absolute path", "[core][mail]") {
    sandbox::TempDir dir;
    const std::string record = dir / "record";
    sandbox::writeArgvRecorder(dir / "mailer", record);
    MailCommand command(dir / "mailer");
    const std::string file = dir / "Отчёт за март, 'итог'.pdf";
    sandbox::writeText(file, "%PDF");

    SECTION("an absolute path") {
        core::openFileInMailApp(adt::LongString(file.c_str()));
    }
    SECTION("a relative one that could read as an option") {
        sandbox::writeText(dir / "-x.pdf", "%PDF");
        char old[4096];
        REQUIRE(::getcwd(old, sizeof old));
        REQUIRE(::chdir(dir.path().c_str()) == 0);
        core::openFileInMailApp("-x.pdf");
        REQUIRE(::chdir(old) == 0);
        REQUIRE(sandbox::waitForFile(record));
        CHECK(sandbox::readRecord(record) == Args{"--attach", dir / "-x.pdf"});
        return;
    }
    // The helper is never left unwatched: a reaper task is queued while it
    // runs, or it has already been reaped (a quick helper is gone before the
    // hand-off returns).
    CHECK((core::asyncTaskCount() >= 1 || platform::adoptedChildCount() == 0));
    REQUIRE(sandbox::waitForFile(record));
    CHECK(sandbox::readRecord(record) == Args{"--attach", file});
}

TEST_CASE("A missing file or mail helper is logged and nothing starts", "[core][mail]") {
    sandbox::TempDir dir;
    LogCapture log;
    const int adopted = platform::adoptedChildCount();
    {
        MailCommand command(dir / "mailer");
        core::openFileInMailApp(adt::LongString((dir / "missing.pdf").c_str()));
        core::openFileInMailApp("");
        core::openFileInMailApp(adt::LongString(dir.path().c_str()));
        CHECK(log.count(" openFileInMailApp: GetUIObjectOfPath retured failed: 0x80004005.") == 3);
        sandbox::writeText(dir / "a.pdf", "%PDF");
        core::openFileInMailApp(adt::LongString((dir / "a.pdf").c_str()));
        CHECK(log.count(" openFileInMailApp: sendToPidl is NULL.") == 1);
    }
    CHECK(platform::adoptedChildCount() == adopted);
}
