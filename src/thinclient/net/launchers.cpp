#include "net/launchers.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "adt/adt_exception.h"
#include "adt/adt_file.h"
#include "adt/adt_log.h"
#include "core/update_files.h"
#include "net/launch_helpers.h"
#include "platform/child_process.h"
#include "platform/desktop_entry.h"
#include "platform/xdg_folders.h"

namespace core {

namespace {

// xdg-mime is a script that may look through the desktop's settings.
constexpr uint32_t kXdgMimeTimeoutMs = 20000;

std::string launcherText(const adt::LongString& text) {
    return std::string(text.c_str(), size_t(text.Length()));
}

std::string thisProgramFolder() {
    std::string path = currentExecutablePath();
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

void appendLoginArguments(RelaunchCommand& command, const adt::LongString& user,
                          const adt::LongString& password) {
    command.arguments.push_back("-u" + launcherText(user));
    command.password = launcherText(password);
    command.passPassword = !command.password.empty();
    command.arguments.push_back(command.passPassword ? std::string(kPasswordDescriptorOption) +
                                                           std::to_string(platform::kPassedDescriptorNumber)
                                                     : std::string("-x"));
}

std::string commandText(const RelaunchCommand& command) {
    std::string text;
    for (const std::string& argument : command.arguments) {
        if (!text.empty()) text += ' ';
        text += argument;
    }
    return text;
}

// Starts the command detached: 0 or an errno value.
int startLauncherCommand(const RelaunchCommand& command, const char* workingFolder) {
    std::vector<char*> argv;
    for (const std::string& argument : command.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int pipeEnd = -1;
    if (command.passPassword) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) return errno;
        // A password is far smaller than a pipe's buffer: the write never
        // waits for the reader.
        const bool written = ::write(ends[1], command.password.data(), command.password.size()) ==
                             ssize_t(command.password.size());
        ::close(ends[1]);
        if (!written) {
            ::close(ends[0]);
            return EPIPE;
        }
        pipeEnd = ends[0];
    }
    platform::SpawnOptions options;
    options.program = command.program.c_str();
    options.argv = argv.data();
    options.passedDescriptor = pipeEnd;
    options.workingFolder = workingFolder;
    platform::ChildProcess child;
    int rc = child.start(options);
    if (pipeEnd >= 0) ::close(pipeEnd);
    child.release();
    return rc;
}

[[noreturn]] void throwStartFailure(int code, const RelaunchCommand& command) {
    adt::LongString message = lastErrorText(code);
    std::string text = commandText(command);
    throw adt::DetailedException(message.c_str(), text.c_str());
}

}  // namespace

bool isOldClientInstalled() {
    return false;
}

void startOldClient(int, double, double) {}

std::vector<std::string> splitWindowsArguments(const adt::LongString& text) {
    std::vector<std::string> arguments;
    const char* p = text.c_str();
    const char* end = p + text.Length();
    for (;;) {
        while (p < end && (*p == ' ' || *p == '\t')) ++p;
        if (p >= end) break;
        std::string argument;
        bool quoted = false;
        while (p < end && (quoted || (*p != ' ' && *p != '\t'))) {
            if (*p == '\\') {
                size_t slashes = 0;
                while (p < end && *p == '\\') {
                    ++slashes;
                    ++p;
                }
                if (p < end && *p == '"') {
                    argument.append(slashes / 2, '\\');
                    if (slashes % 2) {
                        argument += '"';
                        ++p;
                    }
                } else {
                    argument.append(slashes, '\\');
                }
                continue;
            }
            if (*p == '"') {
                if (quoted && p + 1 < end && p[1] == '"') {
                    argument += '"';
                    p += 2;
                    continue;
                }
                quoted = !quoted;
                ++p;
                continue;
            }
            argument += *p++;
        }
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

RelaunchCommand buildInstanceCommandLine(const InstanceLaunch& launch) {
    const LaunchSettings& settings = launchSettings();
    RelaunchCommand command;
    command.program = thisProgramFolder() + "/" + launcherText(settings.executableName);
    std::vector<std::string>& a = command.arguments;
    a.push_back(command.program);
    if (launch.loginWindow) a.push_back("--login-dialog");
    if (!launch.serverAddress.IsEmpty()) {
        std::string address = launcherText(launch.serverAddress);
        size_t colon = address.find(':');
        if (colon != std::string::npos) {
            a.push_back("-s" + address.substr(0, colon));
            a.push_back("-p" + address.substr(colon + 1));
        } else {
            a.push_back("-s" + address);
        }
    }
    if (!launch.databaseName.IsEmpty()) a.push_back("-n" + launcherText(launch.databaseName));
    if (!launch.useCurrentLogin) {
        if (!launch.userName.IsEmpty()) appendLoginArguments(command, launch.userName, launch.password);
    } else if (settings.windowsUserLogin) {
        a.push_back("-c");
    } else {
        appendLoginArguments(command, settings.userName, settings.password);
        if (settings.directoryLogin) a.push_back("-l1");
        if (!settings.authorizedKeyPath.IsEmpty())
            a.push_back("--authorized-key=" + launcherText(settings.authorizedKeyPath));
    }
    for (std::string& extra : splitWindowsArguments(launch.extraArguments)) a.push_back(std::move(extra));
    if (launch.runNode && launch.nodeId != 0) {
        adt::StringBuffer node;
        node.Append("--runnodeid=").Append(launch.nodeId);
        a.push_back(node.c_str());
    }
    return command;
}

void startApplication(int kind, const adt::LongString& program, const adt::LongString& arguments,
                      const adt::LongString& workingFolder, const InstanceLaunch& instance) {
    RelaunchCommand command;
    const char* folder = nullptr;
    if (kind == 0) {
        command.program = launcherText(program);
        command.arguments.push_back(command.program);
        for (std::string& argument : splitWindowsArguments(arguments))
            command.arguments.push_back(std::move(argument));
        if (!workingFolder.IsEmpty()) folder = workingFolder.c_str();
    } else if (kind == 1) {
        command = buildInstanceCommandLine(instance);
    } else {
        return;
    }
    if (command.program.empty()) throwStartFailure(ENOENT, command);
    if (int rc = startLauncherCommand(command, folder)) throwStartFailure(rc, command);
}

bool registerUrlProtocol(bool) {
    const std::string program = currentExecutablePath();
    const adt::LongString data = platform::dataHomeFolder();
    if (program.empty() || data.IsEmpty()) return false;
    const std::string folder = launcherText(data) + "/applications";
    if (!createFolderPath(folder)) return false;
    adt::StringBuffer text;
    text.Append("[Desktop Entry]\nType=Application\nName=");
    platform::appendEscapedValue(text, "ОРВО-клиент (ссылки orvo)");
    text.Append("\nExec=");
    platform::appendExecArgument(text, adt::StringView(program.c_str(), int(program.size())));
    text.Append(" %u\nMimeType=").Append(kUrlSchemeMimeType).Append(";\nNoDisplay=true\nTerminal=false\n");
    const std::string path = folder + "/" + kUrlSchemeDesktopFile;
    const std::string temporary = path + ".part";
    try {
        adt::File file;
        file.Open(temporary.c_str(), adt::FileCreateAlways);
        file.Write(text.c_str(), uint32_t(text.Length()));
        file.Close();
    } catch (const adt::Exception& e) {
        adt::LogException(e);
        ::unlink(temporary.c_str());
        return false;
    }
    if (::chmod(temporary.c_str(), 0644) != 0 || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    const char* argv[] = {"xdg-mime", "default", kUrlSchemeDesktopFile, kUrlSchemeMimeType, nullptr};
    adt::StringBuffer output;
    int32_t exitCode = -1;
    int rc = platform::runForOutput("xdg-mime", const_cast<char* const*>(argv), kXdgMimeTimeoutMs, output,
                                    exitCode);
    if (rc != 0 || exitCode != 0) {
        adt::WriteLog(adt::LogWarning,
                      "registerUrlProtocol: xdg-mime could not make the link scheme's default");
        return false;
    }
    return true;
}

}  // namespace core
