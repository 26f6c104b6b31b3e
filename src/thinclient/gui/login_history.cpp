#include "gui/login_history.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "adt/adt_exception.h"
#include "adt/adt_log.h"
#include "adt/adt_memorybuffer.h"
#include "adt/adt_tagged.h"

namespace gui {

namespace {

constexpr const char kLoginHistoryFolder[] = "orvo-client";
constexpr const char kLoginHistoryFile[] = ".login";
// The history is a few kilobytes; anything far beyond is not ours to read
// into memory whole.
constexpr off_t kLoginHistoryMaxBytes = 16 * 1024 * 1024;

// The path the history lives at; empty until worked out.
adt::LongString& loginHistoryPathSlot() {
    static adt::LongString path;
    return path;
}
bool& loginHistoryPathKnown() {
    static bool known = false;
    return known;
}

// $XDG_CONFIG_HOME/orvo-client, else ~/.config/orvo-client; relative
// values name no folder.
adt::LongString loginHistoryFolder() {
    adt::StringBuffer folder;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (config && config[0] == '/') {
        folder.Append(config);
    } else if (home && home[0] == '/') {
        folder.Append(home);
        if (folder[folder.Length() - 1] != '/') folder.Append('/');
        folder.Append(".config");
    } else {
        return adt::LongString();
    }
    if (folder[folder.Length() - 1] != '/') folder.Append('/');
    folder.Append(kLoginHistoryFolder);
    return adt::LongString(folder);
}

// Keeps the first maxChars UTF-8 characters and drops every CR and LF.
adt::LongString cleanHistoryUserName(const adt::LongString& name, int maxChars) {
    adt::StringBuffer out;
    int chars = 0;
    const char* p = name.c_str();
    for (int i = 0; i < name.Length(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(p[i]);
        if ((byte & 0xC0) != 0x80 && ++chars > maxChars) break;
        if (byte == '\r' || byte == '\n') continue;
        out.Append(p[i]);
    }
    return adt::LongString(out);
}

// A name ends at its first NUL, whichever form it came in: the marker form
// stops there anyway, and a name must read the same after it is written.
void readHistoryText(adt::TaggedReader& reader, adt::LongString& text) {
    reader.GetString(text);
    const size_t length = std::strlen(text.c_str());
    if (length < static_cast<size_t>(text.Length())) text = adt::LongString(text.c_str(), static_cast<int>(length));
}

bool sameHistoryText(const adt::LongString& a, const adt::LongString& b) {
    return a.Length() == b.Length() && std::memcmp(a.c_str(), b.c_str(), static_cast<size_t>(a.Length())) == 0;
}

// The whole file into bytes; false when it is missing or cannot be read.
bool readLoginHistoryFile(const char* path, adt::MemoryBuffer& bytes) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kLoginHistoryMaxBytes;
    char chunk[8192];
    while (ok) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        bytes.Append(chunk, static_cast<uint32_t>(n));
    }
    ::close(fd);
    return ok;
}

// Creates the folders of path that are missing (0700 for new ones).
void makeLoginHistoryFolders(const char* path) {
    adt::LongString copy(path);
    char* chars = copy.Reallocate(copy.Length());
    for (char* p = chars + 1; *p; ++p) {
        if (*p != '/') continue;
        *p = 0;
        ::mkdir(chars, 0700);
        *p = '/';
    }
}

// Writes bytes as the file's whole content: a private temporary file beside
// it, then renamed over it, so a reader never sees half a history and the
// file is never readable by others.
void replaceLoginHistoryFile(const char* path, const adt::MemoryBuffer& bytes) {
    makeLoginHistoryFolders(path);
    adt::StringBuffer name;
    name.Append(path).Append(".XXXXXX");
    adt::LongString temp(name);
    char* tempChars = temp.Reallocate(temp.Length());
    const int fd = ::mkostemp(tempChars, O_CLOEXEC);
    if (fd < 0) throw adt::Exception("cannot create the login history file");
    bool ok = ::fchmod(fd, 0600) == 0;
    const uint8_t* data = bytes.Data();
    uint32_t left = bytes.Size();
    while (ok && left) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        data += n;
        left -= static_cast<uint32_t>(n);
    }
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = ::rename(tempChars, path) == 0;
    if (!ok) {
        ::unlink(tempChars);
        throw adt::Exception("cannot write the login history file");
    }
}

}  // namespace

void LoginHistory::addUser(const adt::LongString& name) {
    if (name.IsEmpty()) return;
    const int found = findUser(name);
    if (found >= 0) {
        users.moveItem(0, static_cast<size_t>(found));
        return;
    }
    users.insert(0, name);
    if (users.count() > kMaxUsers) users.setCount(kMaxUsers);
}

void LoginHistory::addServer(const adt::LongString& server, const adt::LongString& database) {
    if (server.IsEmpty()) return;
    const int found = findServer(server);
    if (found >= 0) {
        servers[static_cast<size_t>(found)].database = database;
        servers.moveItem(0, static_cast<size_t>(found));
        return;
    }
    LoginServerHistory& entry = servers.insert(0);
    entry.server = server;
    entry.database = database;
    if (servers.count() > kMaxServers) servers.setCount(kMaxServers);
}

int LoginHistory::findUser(const adt::LongString& name) const {
    for (uint32_t i = 0; i < users.count(); ++i) {
        if (sameHistoryText(users[i], name)) return static_cast<int>(i);
    }
    return -1;
}

int LoginHistory::findServer(const adt::LongString& server) const {
    for (uint32_t i = 0; i < servers.count(); ++i) {
        if (sameHistoryText(servers[i].server, server)) return static_cast<int>(i);
    }
    return -1;
}

void LoginHistory::read(adt::TaggedReader& reader) {
    // The lists are cut on every way out, a damaged file included.
    struct LimitGuard {
        LoginHistory& history;
        ~LimitGuard() {
            if (history.users.count() > kMaxUsers) history.users.setCount(kMaxUsers);
            if (history.servers.count() > kMaxServers) history.servers.setCount(kMaxServers);
        }
    } limits{*this};
    adt::LongString text;
    while (uint8_t tag = reader.NextTag()) {
        switch (tag) {
        case kTagUser:
            readHistoryText(reader, text);
            users.add(cleanHistoryUserName(text, kMaxUserNameChars));
            break;
        case kTagServer:
            readHistoryText(reader, text);
            servers.add().server = text;
            break;
        case kTagDatabase:
            readHistoryText(reader, text);
            // A database before any server belongs to nothing.
            if (!servers.isEmpty()) servers[servers.count() - 1].database = text;
            break;
        case kTagKey:
            readHistoryText(reader, key);
            break;
        default:
            reader.SkipTag();
            break;
        }
    }
}

void LoginHistory::write(adt::TaggedWriter& writer) const {
    if (!key.IsEmpty()) writer.PutString(kTagKey, key);
    for (const adt::LongString& user : users) writer.PutString(kTagUser, user);
    for (const LoginServerHistory& entry : servers) {
        writer.PutString(kTagServer, entry.server);
        writer.PutString(kTagDatabase, entry.database);
    }
}

void LoginHistory::loadFrom(const char* path) {
    if (!path || !*path) return;
    adt::MemoryBuffer bytes;
    if (!readLoginHistoryFile(path, bytes)) return;
    try {
        adt::TaggedBufferReader reader(bytes);
        read(reader);
    } catch (const std::exception&) {
        adt::WriteLog(adt::LogErrorLevel, "Failed load login history");
    }
}

void LoginHistory::saveTo(const char* path) const {
    if (!path || !*path) return;
    try {
        adt::MemoryBuffer bytes;
        {
            adt::TaggedBufferWriter writer(bytes);
            write(writer);
            writer.Flush();
        }
        replaceLoginHistoryFile(path, bytes);
    } catch (const std::exception&) {
        adt::WriteLog(adt::LogErrorLevel, "Failed store login history");
    }
}

void LoginHistory::load() {
    loadFrom(loginHistoryPath().c_str());
}

void LoginHistory::save() const {
    saveTo(loginHistoryPath().c_str());
}

void LoginHistory::store(const adt::LongString& user, const adt::LongString& server,
                         const adt::LongString& database) {
    addUser(user);
    addServer(server, database);
    save();
}

const adt::LongString& loginHistoryPath() {
    adt::LongString& path = loginHistoryPathSlot();
    if (loginHistoryPathKnown()) return path;
    loginHistoryPathKnown() = true;
    const adt::LongString folder = loginHistoryFolder();
    if (folder.IsEmpty()) return path;
    adt::StringBuffer full;
    full.Append(folder).Append('/').Append(kLoginHistoryFile);
    path = adt::LongString(full);
    return path;
}

void resetLoginHistoryPathForTesting() {
    loginHistoryPathSlot() = adt::LongString();
    loginHistoryPathKnown() = false;
}

}  // namespace gui
