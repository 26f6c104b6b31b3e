// The zenity chooser: its argument vector, running it while the main loop
// keeps stepping, and reading the paths it prints.
#include <fnmatch.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "adt/adt_log.h"
#include "gui/file_dialog.h"
#include "platform/child_process.h"

namespace gui {

namespace {

// Poll time-out between two loop steps while the chooser runs.
constexpr int kZenityStepMs = 20;
constexpr const char* kZenityFailedText = "File dialog box show failed.";

// A type's patterns as zenity lists them: blank-separated, and "*.*" (all
// files, as the other platform spells it) as "*".
std::string zenityPatterns(const adt::LongString& spec) {
    std::string out;
    const std::string text(spec.c_str(), size_t(spec.Length()));
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        std::string pattern = text.substr(start, end - start);
        if (pattern == "*.*") pattern = "*";
        if (!pattern.empty()) {
            if (!out.empty()) out += ' ';
            out += pattern;
        }
        start = end + 1;
    }
    return out;
}

const char* zenityFileName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// Reads what is there on a non-blocking pipe; false at its end or on an
// error.
bool drainZenityPipe(int fd, std::string* into) {
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n > 0) {
            if (into) into->append(chunk, size_t(n));
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) return true;
        return false;
    }
}

}  // namespace

adt::Array<adt::LongString> zenityArguments(const FileDialogState& state, const char* program) {
    adt::Array<adt::LongString> args;
    args.add(adt::LongString(program));
    args.add(adt::LongString("--file-selection"));
    args.add(adt::LongString(("--title=" + std::string(state.title.c_str())).c_str()));
    std::string start(state.defaultFolder.c_str(), size_t(state.defaultFolder.Length()));
    if (!start.empty() && start.back() != '/') start += '/';
    if (state.mode != FileDialogState::Mode::Folder) start += state.defaultName.c_str();
    if (!start.empty()) args.add(adt::LongString(("--filename=" + start).c_str()));
    switch (state.mode) {
    case FileDialogState::Mode::Open: break;
    case FileDialogState::Mode::OpenMultiple:
        args.add(adt::LongString("--multiple"));
        args.add(adt::LongString("--separator=\n"));
        break;
    case FileDialogState::Mode::Save:
        args.add(adt::LongString("--save"));
        args.add(adt::LongString("--confirm-overwrite"));
        break;
    case FileDialogState::Mode::Folder: args.add(adt::LongString("--directory")); break;
    }
    if (state.mode != FileDialogState::Mode::Folder) {
        for (size_t i = 0; i < state.types.count(); ++i) {
            const FileDialogType& type = state.types[i];
            const std::string patterns = zenityPatterns(type.spec);
            if (patterns.empty()) continue;
            const std::string name = type.name.IsEmpty() ? patterns : std::string(type.name.c_str());
            args.add(adt::LongString(("--file-filter=" + name + " | " + patterns).c_str()));
        }
    }
    return args;
}

bool readZenityOutput(const char* data, size_t length, FileDialogState::Mode mode,
                      adt::Array<adt::LongString>& paths, adt::LongString& error) {
    paths.clear();
    if (std::memchr(data, 0, length)) {
        error = "The file dialog answered with a NUL byte";
        return false;
    }
    std::string text(data, length);
    // One line ending from the chooser's print.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    const bool multiple = mode == FileDialogState::Mode::OpenMultiple;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = multiple ? text.find('\n', start) : std::string::npos;
        if (end == std::string::npos) end = text.size();
        const std::string path = text.substr(start, end - start);
        if (path.empty() || path[0] != '/') {
            paths.clear();
            error = path.empty() ? "The file dialog answered no path" : "The file dialog answered a relative path";
            return false;
        }
        paths.add(adt::LongString(path.c_str(), int(path.size())));
        start = end + 1;
    }
    return true;
}

unsigned fileTypeIndexOf(const adt::Array<FileDialogType>& types, const char* path) {
    const char* name = zenityFileName(path);
    for (size_t i = 0; i < types.count(); ++i) {
        const std::string patterns = zenityPatterns(types[i].spec);
        size_t start = 0;
        while (start < patterns.size()) {
            size_t end = patterns.find(' ', start);
            if (end == std::string::npos) end = patterns.size();
            const std::string pattern = patterns.substr(start, end - start);
            if (::fnmatch(pattern.c_str(), name, 0) == 0) return unsigned(i + 1);
            start = end + 1;
        }
    }
    return 0;
}

bool programOnPath(const char* program) {
    if (!program || !*program) return false;
    if (std::strchr(program, '/')) return ::access(program, X_OK) == 0;
    const char* path = std::getenv("PATH");
    if (!path) return false;
    const std::string folders(path);
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        std::string candidate = folders.substr(start, end - start);
        if (candidate.empty()) candidate = ".";
        candidate += '/';
        candidate += program;
        if (::access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

bool installZenityChooserWhenPresent() {
    static ZenityFileChooser chooser;
    if (!programOnPath(ZenityFileChooser::kProgram)) return false;
    installSystemFileChooser(&chooser);
    return true;
}

nfdresult_t ZenityFileChooser::choose(FileDialogState& state) {
    state.selected.clear();
    state.error = adt::LongString();
    const adt::Array<adt::LongString> args = zenityArguments(state, _program.c_str());
    adt::Array<char*> argv;
    for (size_t i = 0; i < args.count(); ++i) argv.add(const_cast<char*>(args[i].c_str()));
    argv.add(nullptr);

    platform::ChildProcess child;
    platform::SpawnOptions options;
    options.program = _program.c_str();
    options.argv = argv.data();
    options.capture = true;
    if (const int rc = child.start(options)) {
        state.error = kZenityFailedText;
        adt::LogError((std::string(kZenityFailedText) + " " + _program.c_str() + ": " + std::strerror(rc)).c_str());
        return NFD_ERROR;
    }

    std::string output;
    int pipes[2] = {child.outputPipe(), child.errorPipe()};
    bool ended = false;
    bool tooLong = false;
    for (;;) {
        for (int i = 0; i < 2; ++i)
            if (pipes[i] >= 0 && !drainZenityPipe(pipes[i], i == 0 ? &output : nullptr)) pipes[i] = -1;
        if (output.size() > kMaxOutputBytes) {
            tooLong = true;
            child.terminate();
            break;
        }
        // One more pass after the end takes what was written last.
        if (ended) break;
        pollfd fds[3] = {{child.pidfd(), POLLIN, 0}, {pipes[0], POLLIN, 0}, {pipes[1], POLLIN, 0}};
        const int n = ::poll(fds, 3, _step ? kZenityStepMs : -1);
        if (n < 0 && errno != EINTR) {
            child.terminate();
            state.error = kZenityFailedText;
            return NFD_ERROR;
        }
        if (n > 0 && fds[0].revents) ended = true;
        if (_step) _step(_stepData);
    }
    if (tooLong) {
        state.error = "The file dialog answered more than the paths it may give";
        return NFD_ERROR;
    }
    const int32_t code = child.exitCode();
    if (code == 1) return NFD_CANCEL;
    if (code != 0) {
        state.error = kZenityFailedText;
        return NFD_ERROR;
    }
    adt::LongString error;
    if (!readZenityOutput(output.data(), output.size(), state.mode, state.selected, error)) {
        state.error = error;
        return NFD_ERROR;
    }
    if (state.fileTypeIndex) {
        // A bare name to save is matched as it will be saved, with the
        // default extension.
        std::string chosen(state.selected[0].c_str());
        const char* extension = state.defaultExtension.c_str();
        if (state.mode == FileDialogState::Mode::Save && extension && *extension &&
            !std::strchr(zenityFileName(chosen.c_str()), '.'))
            chosen += std::string(".") + (extension[0] == '.' ? extension + 1 : extension);
        *state.fileTypeIndex = fileTypeIndexOf(state.types, chosen.c_str());
    }
    return NFD_OKAY;
}

}  // namespace gui
