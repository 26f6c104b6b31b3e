#include "syswin/launch_configuration.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "adt/adt_assert.h"
#include "adt/adt_exception.h"
#include "adt/adt_log.h"
#include "adt/adt_tagged.h"
#include "core/core_files.h"
#include "core/core_tasks.h"
#include "gui/run_state.h"
#include "syswin/message_dialogs.h"
#include "tools/theme.h"

namespace gui {

namespace {

constexpr const char kLaunchLoadErrorText[] = "Error in launch config load: ";

adt::LongString& launchProfileName() {
    static adt::LongString name("default");
    return name;
}

void showLaunchLoadError(const char* message, const char* callStack) {
    showError(message, callStack);
}

LaunchConfiguration::LoadErrorReporter& launchLoadErrorReporter() {
    static LaunchConfiguration::LoadErrorReporter reporter = showLaunchLoadError;
    return reporter;
}

// The whole file, or false when it cannot be opened (missing, no access,
// not a plain file).
bool readLaunchFile(const char* path, adt::MemoryBuffer& bytes) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    uint8_t block[4096];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int code = errno;
            ::close(fd);
            errno = code;
            adt::ThrowLastErrorText(path);
        }
        if (n == 0) break;
        bytes.Append(block, static_cast<uint32_t>(n));
    }
    ::close(fd);
    return true;
}

void makeLaunchFolder(const adt::StringBuffer& path) {
    // An existing folder is fine; a folder that cannot be made shows when
    // the file is written.
    ::mkdir(path.c_str(), 0700);
}

}  // namespace

int32_t lineCountScrolledByMouseWheel() {
    return runState().wheelLines;
}

void setLaunchProfile(const adt::LongString& profile) {
    if (profile.IsEmpty() || profile == "." || profile == ".." || std::strchr(profile.c_str(), '/')) {
        adt::StringBuffer msg;
        msg.Append("Profile name \"").Append(profile).Append("\" is not a plain folder name");
        throw adt::Exception(adt::LongString(msg));
    }
    launchProfileName() = profile;
}

adt::LongString launchProfile() {
    return launchProfileName();
}

adt::LongString launchClientFolder() {
    return core::clientConfigFolder();
}

adt::LongString launchFolder() {
    const adt::LongString client = launchClientFolder();
    if (client.IsEmpty()) return client;
    adt::StringBuffer path;
    path.Append(client);
    makeLaunchFolder(path);
    path.Append("/launch");
    makeLaunchFolder(path);
    path.Append('/').Append(launchProfileName());
    return adt::LongString(path);
}

LaunchConfiguration::LoadErrorReporter LaunchConfiguration::setLoadErrorReporter(LoadErrorReporter reporter) {
    LoadErrorReporter old = launchLoadErrorReporter();
    launchLoadErrorReporter() = reporter ? reporter : showLaunchLoadError;
    return old;
}

LaunchConfiguration::LaunchConfiguration() : LaunchConfiguration(launchFolder()) {}

LaunchConfiguration::LaunchConfiguration(const adt::LongString& path) : _fileName(path) {
    if (_fileName.IsEmpty()) return;
    adt::MemoryBuffer bytes;
    if (!readLaunchFile(_fileName.c_str(), bytes)) return;
    load(bytes.Data(), bytes.Size());
}

LaunchConfiguration::~LaunchConfiguration() {
    try {
        if (saveOnDestroy() && needsSave()) save();
    } catch (const adt::DetailedException& e) {
        core::deferDetailedException(e);
    } catch (const std::exception& e) {
        core::deferException(e);
    }
}

void LaunchConfiguration::load(const uint8_t* data, uint32_t size) {
    adt::TaggedBufferReader reader(data, size);
    try {
        while (uint8_t tag = reader.NextTag()) {
            switch (tag) {
                case FileTagItem: {
                    adt::MemoryTaggedReader nested;
                    reader.GetTagged(nested);
                    LaunchItemPtr item(new LaunchItem());
                    item->read(nested);
                    add(item);
                    break;
                }
                case FileTagLastLogin:
                    // A mark before any item has nothing to mark.
                    if (count() > 0) setLastLoginItem((*this)[count() - 1], true);
                    reader.SkipTag();
                    break;
                case FileTagWheelLines: {
                    const int32_t lines = reader.GetInt32();
                    // A count below 1 is none the setter would store.
                    if (lines >= 1) runState().wheelLines = lines;
                    break;
                }
                default:
                    reader.SkipTag();
                    break;
            }
        }
    } catch (const adt::TaggedReaderException& e) {
        adt::StringBuffer line;
        line.Append(kLaunchLoadErrorText).Append(e.what());
        adt::WriteLog(adt::LogErrorLevel, line.c_str());
        adt::StringBuffer stack;
        adt::AppendExceptionCallStack(e, stack, "Callstack:");
        adt::WriteLog(adt::LogErrorLevel, stack.c_str());
        adt::StringBuffer callStack;
        adt::AppendExceptionCallStack(e, callStack, nullptr);
        launchLoadErrorReporter()(e.what(), callStack.c_str());
    }
}

void LaunchConfiguration::serialize(adt::MemoryBuffer& out) const {
    adt::TaggedBufferWriter writer(out);
    for (const LaunchItemPtr& item : *this) {
        adt::MemoryTaggedWriter record;
        item->write(record);
        if (!record.IsEmpty()) writer.PutTagged(FileTagItem, record);
        if (_lastLoginItem && item.get() == _lastLoginItem.get()) writer.PutTag(FileTagLastLogin);
    }
    const int32_t lines = gui::lineCountScrolledByMouseWheel();
    if (lines >= 2) writer.PutInt32(FileTagWheelLines, lines);
    writer.Flush();
}

bool LaunchConfiguration::needsSave() const {
    if (changed()) return true;
    for (const LaunchItemPtr& item : *this) {
        if (item->modified()) return true;
    }
    return false;
}

void LaunchConfiguration::save() {
    adt::MemoryBuffer bytes;
    serialize(bytes);
    if (_fileName.IsEmpty()) throw adt::IOException("Нет папки настроек пользователя для файла подключений");
    core::replacePrivateFileAtomically(_fileName.c_str(), bytes);
}

void LaunchConfiguration::setLastLoginItem(const LaunchItemPtr& item, bool loading) {
    const bool differs = item.get() != _lastLoginItem.get();
    _lastLoginItem = item;
    if (!loading && differs) setChanged();
}

void LaunchConfiguration::removeAt(size_t index) {
    ADT_ASSERT(validIndex(index));
    deleteAt(index);
    setChanged();
    if (_lastLoginItem && indexOf(_lastLoginItem) < 0) setLastLoginItem(LaunchItemPtr());
}

void LaunchConfiguration::lineCountScrolledByMouseWheel(int32_t count) {
    ADT_ASSERT_TEXT(count >= 1, "lineCountScrolledByMouseWheel >= 1");
    runState().wheelLines = count;
    theme::clearGlobalStyles();
    setChanged();
}

}  // namespace gui
