// Starting the updated client in place of this one, with the options this
// one was started with. The start is an argument vector (no shell, no
// command line to split). The password never appears among the arguments,
// which every user can read in /proc: it travels through a pipe the new
// client inherits as descriptor 3, named by "--password-fd=3", and the
// start-up reads it from there.
#pragma once

#include <string>
#include <vector>

namespace core {

// The program's arguments as main received them, argv[0] excluded; the
// start-up sets them once.
void setProgramArguments(int argc, const char* const* argv);
const std::vector<std::string>& programArguments();

// The option that names the descriptor carrying the password.
constexpr const char* kPasswordDescriptorOption = "--password-fd=";

struct RelaunchCommand {
    // The client folder and the program's file name.
    std::string program;
    // argv[0] is the program.
    std::vector<std::string> arguments;
    // Written into the inherited pipe; empty for none.
    std::string password;
    bool passPassword = false;
};

// The new client's start: the options of ours that do not name the server,
// database or user (single-dash c, l, n, p, s, u, x are dropped), then -s
// and -p from the server address, -n with the database name, -c or -u with
// the password descriptor and -l1, --authorized-key= with the key path, and
// --updated last.
RelaunchCommand buildRelaunchCommandLine(const std::string& clientFolder);

// Starts the command: 0, or the errno value of the failure.
int startRelaunchedClient(const RelaunchCommand& command);

}  // namespace core
