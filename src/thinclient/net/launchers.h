// Starting other programs and making this one startable: a new instance of
// this client with a given login, an external program, the older desktop
// client (which never exists on this system), and the "orvo" link scheme.
// Every start is an argument vector through posix_spawn, never a shell or
// a command line to split; a password goes through a pipe the new instance
// inherits, never among the arguments that every user can read in /proc.
// The started programs are detached and not waited for.
#pragma once

#include <string>
#include <vector>

#include "adt/adt_strings.h"
#include "net/client_relaunch.h"

namespace core {

// The older desktop client of the platform is a Windows program: there is
// none on this system, so its commands stay disabled.
bool isOldClientInstalled();
// Opens a node in the older client; with none installed it does nothing.
void startOldClient(int kind, double userId, double nodeId);

// What a new instance of this client is started with.
struct InstanceLaunch {
    bool loginWindow = false;
    adt::LongString serverAddress;
    adt::LongString databaseName;
    adt::LongString userName;
    adt::LongString password;
    // Pass on this instance's own login (launch settings) instead of the
    // user and password above.
    bool useCurrentLogin = false;
    // Further arguments as one text, split by the Windows command-line rules.
    adt::LongString extraArguments;
    bool runNode = false;
    double nodeId = 0;
};

// The new instance's start: this program with --login-dialog, -s and -p
// from the address, -n, -u (or -c), the password descriptor, -l1,
// --authorized-key=, the extra arguments and --runnodeid= (for a node other
// than 0).
RelaunchCommand buildInstanceCommandLine(const InstanceLaunch& launch);

// Kind 0: the program (looked up in PATH when its name has no "/") with the
// arguments split by the Windows command-line rules, in the working folder
// when one is given. Kind 1: a new instance of this client. Other kinds do
// nothing. A failed start raises adt::DetailedException with the system's
// error text and the command.
void startApplication(int kind, const adt::LongString& program, const adt::LongString& arguments,
                      const adt::LongString& workingFolder, const InstanceLaunch& instance);

// Splits an argument text as Windows programs read their command line:
// blanks separate, double quotes group (two inside quotes make one), and
// backslashes escape only a double quote that follows them.
std::vector<std::string> splitWindowsArguments(const adt::LongString& text);

// The desktop file that opens "orvo" links in this client, in the user's
// applications folder.
constexpr const char* kUrlSchemeDesktopFile = "orvo-re-url.desktop";
constexpr const char* kUrlSchemeMimeType = "x-scheme-handler/orvo";

// Registers this program for "orvo" links, for this user: writes the
// desktop file and makes it the scheme's default with xdg-mime. No rights
// beyond the user's are needed, so forced changes nothing. False when a
// step failed.
bool registerUrlProtocol(bool forced);

}  // namespace core
