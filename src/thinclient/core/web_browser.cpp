#include "core/web_browser.h"

#include <cstring>

#include "adt/adt_file.h"
#include "adt/adt_log.h"
#include "core/child_reaper_task.h"
#include "core/core_strings.h"
#include "platform/child_process.h"
#include "platform/desktop_entry.h"
#include "platform/xdg_folders.h"

namespace core {

namespace {

constexpr const char* kHttpHandler = "x-scheme-handler/http";
// Sub-folders of "applications" deeper than this are not looked at (a link
// loop must not hold the caller up).
constexpr int kMaxFolderDepth = 8;

struct EntryFile {
    adt::LongString id;  // relative path with "/" read as "-"
    adt::LongString path;
};

bool isAsciiAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

void collectEntries(const adt::LongString& folder, const adt::LongString& idPrefix, int depth,
                    adt::Array<EntryFile>& out) {
    for (adt::DirectoryIterator it(folder.c_str()); it.Valid(); it.Next()) {
        adt::StringBuffer path;
        path.Append(folder).Append('/').Append(it.Name());
        adt::StringBuffer id;
        id.Append(idPrefix).Append(it.Name());
        if (it.Kind() == adt::DirectoryIterator::Directory) {
            if (depth < kMaxFolderDepth) {
                id.Append('-');
                collectEntries(adt::LongString(path), adt::LongString(id), depth + 1, out);
            }
            continue;
        }
        if (!adt::StringView(it.Name()).EndsWith(".desktop")) continue;
        adt::LongString entryId(id);
        bool seen = false;
        for (const EntryFile& e : out) seen = seen || e.id == entryId;
        if (!seen) out.add(EntryFile{entryId, adt::LongString(path)});
    }
}

}  // namespace

bool hasLinkScheme(const adt::LongString& link) {
    const char* p = link.c_str();
    if (!isAsciiAlpha(*p)) return false;
    for (++p; *p; ++p) {
        if (*p == ':') return true;
        if (!isAsciiAlpha(*p) && !(*p >= '0' && *p <= '9') && *p != '+' && *p != '-' && *p != '.') return false;
    }
    return false;
}

adt::Array<adt::LongString> WebBrowser::listBrowsers(bool withCommands) {
    _names.clear();
    _commands.clear();
    _icons.clear();
    _entryFiles.clear();
    // A user's entry comes first and hides a system entry of the same id.
    adt::Array<EntryFile> files;
    for (const adt::LongString& folder : platform::dataFolders()) {
        adt::StringBuffer apps;
        apps.Append(folder).Append("/applications");
        collectEntries(adt::LongString(apps), adt::LongString(), 0, files);
    }
    files.sort([](const EntryFile& a, const EntryFile& b) { return std::strcmp(a.id.c_str(), b.id.c_str()) < 0; });
    for (const EntryFile& f : files) {
        platform::DesktopEntry entry;
        if (!entry.load(f.path.c_str())) continue;
        if (entry.value("Type") != "Application" || entry.isTrue("Hidden")) continue;
        if (!entry.listContains("MimeType", kHttpHandler)) continue;
        adt::LongString name = entry.value("Name");
        if (name.IsEmpty()) continue;
        if (withCommands) {
            adt::LongString exec = entry.value("Exec");
            if (exec.IsEmpty()) {
                adt::LogError("Shell command line isn't found.");
                continue;
            }
            _commands.add(exec);
            _icons.add(entry.value("Icon"));
            _entryFiles.add(f.path);
        }
        _names.add(name);
    }
    return _names;
}

void WebBrowser::open(const adt::LongString& link, const adt::LongString& browserName) {
    if (!hasLinkScheme(link)) {
        adt::LogError("A link without a scheme is not opened.");
        return;
    }
    if (browserName.IsEmpty()) {
        adt::ShellExecuteVerb(link.c_str(), "open");
        return;
    }
    listBrowsers(true);
    for (size_t i = 0; i < _names.count(); ++i) {
        if (_names[i] != browserName || _commands[i].IsEmpty()) continue;
        platform::ExecContext context{link, _names[i], _icons[i], _entryFiles[i]};
        adt::Array<adt::LongString> args;
        if (!platform::expandExecLine(_commands[i], context, args)) {
            adt::LogError("Shell command line can't be read.");
            return;
        }
        adt::Array<char*> argv;
        for (adt::LongString& a : args) argv.add(const_cast<char*>(a.c_str()));
        argv.add(nullptr);
        if (platform::startDetached(argv[0], argv.data()) == 0) watchAdoptedChildren();
        return;
    }
}

WebBrowser& webBrowser() {
    static WebBrowser instance;
    return instance;
}

void openUrl(const adt::LongString& link) {
    webBrowser().open(toIdnUrl(link), adt::LongString());
}

}  // namespace core
