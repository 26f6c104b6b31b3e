// Writes the demo run's launch file: one saved connection with the server,
// agent, user and authorization key given, which skips the login window, so
// the start screen connects it with the key when the command line names the
// same values. The file is written by the client's own launch configuration.
#include <cstdio>
#include <exception>

#include "core/core_files.h"
#include "syswin/launch_configuration.h"

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fputs("usage: orvo-demo-launch FILE SERVER AGENT USER KEY\n", stderr);
        return 2;
    }
    try {
        gui::LaunchConfiguration configuration{adt::LongString()};
        gui::LaunchItemPtr item(new gui::LaunchItem());
        item->setServer(adt::LongString(argv[2]));
        item->setAgent(adt::LongString(argv[3]));
        item->setUserName(adt::LongString(argv[4]));
        item->setAuthorizedKey(adt::LongString(argv[5]));
        item->setTitle(adt::LongString(argv[3]));
        item->setShowLoginWindow(false);
        configuration.add(item);
        adt::MemoryBuffer bytes;
        configuration.serialize(bytes);
        core::replacePrivateFileAtomically(argv[1], bytes);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orvo-demo-launch: %s\n", e.what());
        return 1;
    }
    return 0;
}
