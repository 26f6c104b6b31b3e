#include "net/client_relaunch.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "core/update_files.h"
#include "net/launch_helpers.h"
#include "platform/child_process.h"

namespace core {

namespace {

std::vector<std::string>& storedProgramArguments() {
    static std::vector<std::string> arguments;
    return arguments;
}

std::string relaunchText(const adt::LongString& text) {
    return std::string(text.c_str(), size_t(text.Length()));
}

// Options that name the server, database or user: the relaunch writes its
// own.
bool relaunchDropsOption(const std::string& argument) {
    if (argument.size() < 1 || argument[0] != '-') return true;
    if (argument.compare(0, std::strlen(kPasswordDescriptorOption), kPasswordDescriptorOption) == 0)
        return true;
    return argument.size() >= 2 && std::strchr("clnpsux", argument[1]) != nullptr;
}

// Writes the whole text into a fresh pipe and closes its write end; the
// read end, or -1 (errno set).
int passwordPipe(const std::string& password) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return -1;
    size_t done = 0;
    while (done < password.size()) {
        ssize_t n = ::write(ends[1], password.data() + done, password.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            int code = errno ? errno : EPIPE;
            ::close(ends[0]);
            ::close(ends[1]);
            errno = code;
            return -1;
        }
        done += size_t(n);
    }
    ::close(ends[1]);
    return ends[0];
}

}  // namespace

void setProgramArguments(int argc, const char* const* argv) {
    std::vector<std::string>& arguments = storedProgramArguments();
    arguments.clear();
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i] ? argv[i] : "");
}

const std::vector<std::string>& programArguments() {
    return storedProgramArguments();
}

RelaunchCommand buildRelaunchCommandLine(const std::string& clientFolder) {
    const LaunchSettings& settings = launchSettings();
    RelaunchCommand command;
    command.program = clientFolder;
    if (command.program.empty() || command.program.back() != '/') command.program += '/';
    command.program += relaunchText(settings.executableName);
    std::vector<std::string>& a = command.arguments;
    a.push_back(command.program);
    for (const std::string& argument : programArguments()) {
        if (!relaunchDropsOption(argument)) a.push_back(argument);
    }
    std::string address = relaunchText(settings.serverAddress);
    size_t colon = address.find(':');
    if (colon != std::string::npos) {
        a.push_back("-s" + address.substr(0, colon));
        a.push_back("-p" + address.substr(colon + 1));
    } else {
        a.push_back("-s" + address);
    }
    if (!settings.relaunchDatabaseName.IsEmpty())
        a.push_back("-n" + relaunchText(settings.relaunchDatabaseName));
    if (settings.windowsUserLogin) {
        a.push_back("-c");
    } else {
        a.push_back("-u" + relaunchText(settings.userName));
        command.password = relaunchText(settings.password);
        command.passPassword = !command.password.empty();
        a.push_back(command.passPassword ? std::string(kPasswordDescriptorOption) +
                                               std::to_string(platform::kPassedDescriptorNumber)
                                         : std::string("-x"));
        if (settings.directoryLogin) a.push_back("-l1");
    }
    if (!settings.authorizedKeyPath.IsEmpty())
        a.push_back("--authorized-key=" + relaunchText(settings.authorizedKeyPath));
    a.push_back("--updated");
    return command;
}

int startRelaunchedClient(const RelaunchCommand& command) {
    if (command.program.size() > kUpdatePathLimit) return ENAMETOOLONG;
    std::vector<char*> argv;
    for (const std::string& argument : command.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int pipeEnd = -1;
    if (command.passPassword) {
        pipeEnd = passwordPipe(command.password);
        if (pipeEnd < 0) return errno;
    }
    platform::SpawnOptions options;
    options.program = command.program.c_str();
    options.argv = argv.data();
    options.passedDescriptor = pipeEnd;
    platform::ChildProcess child;
    int rc = child.start(options);
    if (pipeEnd >= 0) ::close(pipeEnd);
    // The new client lives on alone; this process is about to end.
    child.release();
    return rc;
}

}  // namespace core
