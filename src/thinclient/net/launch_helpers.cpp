#include "net/launch_helpers.h"

#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <krb5/krb5.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "adt/adt_log.h"
#include "core/client_update_lock.h"
#include "core/update_files.h"

namespace core {

namespace {

constexpr const char* kWindowKey = "Software\\Veldor\\Orvo\\re\\window";
constexpr const char* kOldClientKey = "Software\\Veldor\\Orvo\\5.x";
// The longest value a stored text keeps, in UTF-16 units.
constexpr int kMaxValueUnits = 1023;

struct Entry {
    std::string section;
    std::string name;
    std::string value;
};

bool equalsNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string keyPath(const char* baseKey, const char* subKey) {
    std::string key = baseKey ? baseKey : "";
    if (subKey && *subKey) key.append("\\").append(subKey);
    return key;
}

std::string escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

std::string unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            char n = text[++i];
            out += n == 'n' ? '\n' : n == 'r' ? '\r' : n;
        } else {
            out += c;
        }
    }
    return out;
}

bool readWholeFile(const std::string& path, std::string& text, struct stat* info) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    if (info) ::fstat(fd, info);
    char buffer[4096];
    for (;;) {
        ssize_t r = ::read(fd, buffer, sizeof buffer);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        text.append(buffer, size_t(r));
    }
    ::close(fd);
    return true;
}

std::vector<Entry> parseSettings(const std::string& text) {
    std::vector<Entry> entries;
    std::string section;
    size_t p = 0;
    while (p < text.size()) {
        size_t eol = text.find('\n', p);
        std::string line = text.substr(p, eol == std::string::npos ? std::string::npos : eol - p);
        p = eol == std::string::npos ? text.size() : eol + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos || section.empty()) continue;
        entries.push_back({section, line.substr(0, eq), unescape(line.substr(eq + 1))});
    }
    return entries;
}

std::string formatSettings(const std::vector<Entry>& entries) {
    std::vector<std::string> sections;
    for (const Entry& e : entries) {
        bool known = false;
        for (const std::string& s : sections) known = known || equalsNoCase(s, e.section);
        if (!known) sections.push_back(e.section);
    }
    std::string text;
    for (const std::string& s : sections) {
        text += "[" + s + "]\n";
        for (const Entry& e : entries)
            if (equalsNoCase(e.section, s)) text += e.name + "=" + escape(e.value) + "\n";
    }
    return text;
}

// The text cut to at most kMaxValueUnits UTF-16 units, never inside a
// character.
std::string cutToUnits(const std::string& text) {
    int units = 0;
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        int needed = length == 4 ? 2 : 1;
        if (units + needed > kMaxValueUnits) break;
        units += needed;
        i = std::min(text.size(), i + length);
    }
    return text.substr(0, i);
}

// Reads one value; the file's status is filled when asked.
bool findValue(const std::string& key, const char* valueName, std::string& value,
               struct stat* info = nullptr) {
    std::string text;
    if (!readWholeFile(settingsFilePath().c_str(), text, info)) return false;
    for (const Entry& e : parseSettings(text)) {
        if (equalsNoCase(e.section, key) && equalsNoCase(e.name, valueName)) {
            value = e.value;
            return true;
        }
    }
    return false;
}

// The folder of the settings file; empty when no home folder is known.
std::string configurationRoot() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') return config;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') {
        std::string root = home;
        if (root.back() != '/') root += '/';
        return root + ".config";
    }
    return std::string();
}

bool isFolder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string joinPath(const std::string& folder, const char* name) {
    if (folder.empty()) return std::string();
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

adt::LongString text(const std::string& s) {
    return adt::LongString(s.c_str(), int(s.size()));
}

std::string placementKey(const adt::LongString& profile) {
    return keyPath(kWindowKey, profile.c_str());
}

// The number at the start of a stored text; false when there is none.
bool parseNumber(const adt::LongString& value, long& number) {
    if (value.IsEmpty()) return false;
    char* end = nullptr;
    errno = 0;
    number = std::strtol(value.c_str(), &end, 10);
    return end != value.c_str() && errno != ERANGE && number >= INT32_MIN && number <= INT32_MAX;
}

adt::LongString userName() {
    std::vector<char> buffer(16384);
    passwd pw;
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &pw, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_name)
        return adt::LongString();
    return adt::LongString(found->pw_name);
}

adt::LongString defaultRealm() {
    krb5_context context = nullptr;
    if (krb5_init_context(&context) != 0) return adt::LongString();
    adt::LongString realm;
    char* name = nullptr;
    if (krb5_get_default_realm(context, &name) == 0 && name) {
        realm = name;
        krb5_free_default_realm(context, name);
    }
    krb5_free_context(context);
    return realm;
}

ShiftKeyProbe g_shiftProbe = nullptr;

}  // namespace

adt::LongString settingsFilePath() {
    std::string root = configurationRoot();
    if (root.empty()) return adt::LongString();
    return text(root + "/orvo-re/settings.ini");
}

adt::LongString readRegistryString(const char* baseKey, const char* subKey, const char* valueName) {
    std::string value;
    if (!findValue(keyPath(baseKey, subKey), valueName ? valueName : "", value)) return adt::LongString();
    return text(cutToUnits(value));
}

int writeRegistryString(int32_t root, const char* baseKey, const char* subKey, const char* valueName,
                        const adt::LongString& value) {
    if (root != RegistryCurrentUser) return EINVAL;
    std::string name = valueName ? valueName : "";
    std::string key = keyPath(baseKey, subKey);
    // Names and keys must read back as the same line and section.
    if (name.find_first_of("=\r\n") != std::string::npos || (!name.empty() && name[0] == '[') ||
        key.empty() || key.find_first_of("]\r\n") != std::string::npos)
        return EINVAL;
    std::string path = settingsFilePath().c_str();
    if (path.empty()) return ENOENT;
    std::string folder = path.substr(0, path.rfind('/'));
    std::string parent = folder.substr(0, folder.rfind('/'));
    ::mkdir(parent.c_str(), 0700);
    ::mkdir(folder.c_str(), 0700);

    std::string old;
    readWholeFile(path, old, nullptr);
    std::vector<Entry> entries = parseSettings(old);
    bool replaced = false;
    for (Entry& e : entries) {
        if (equalsNoCase(e.section, key) && equalsNoCase(e.name, name)) {
            e.value.assign(value.c_str(), size_t(value.Length()));
            replaced = true;
            break;
        }
    }
    if (!replaced) entries.push_back({key, name, std::string(value.c_str(), size_t(value.Length()))});
    std::string content = formatSettings(entries);

    std::string temp = path + ".tmp." + std::to_string(::getpid());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return errno;
    size_t done = 0;
    while (done < content.size()) {
        ssize_t w = ::write(fd, content.data() + done, content.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            int e = w < 0 ? errno : EIO;
            ::close(fd);
            ::unlink(temp.c_str());
            return e;
        }
        done += size_t(w);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        int e = errno;
        ::unlink(temp.c_str());
        return e;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        int e = errno;
        ::unlink(temp.c_str());
        return e;
    }
    return 0;
}

int readPlacementValue(const adt::LongString& profile, const char* valueName, int defaultValue) {
    std::string key = placementKey(profile);
    long number;
    return parseNumber(readRegistryString(key.c_str(), "", valueName), number) ? int(number) : defaultValue;
}

int readPlacementSize(const adt::LongString& profile, const char* valueName, int defaultValue) {
    int value = readPlacementValue(profile, valueName, -1);
    return value < 0 ? defaultValue : value;
}

void writePlacementValue(const adt::LongString& profile, const char* valueName, int value) {
    char number[16];
    std::snprintf(number, sizeof number, "%d", value);
    std::string key = placementKey(profile);
    writeRegistryString(RegistryCurrentUser, key.c_str(), "", valueName, adt::LongString(number));
}

adt::LongString readOldClientSetting(const char* section, const char* valueName) {
    return readRegistryString(kOldClientKey, section, valueName);
}

LaunchSettings& launchSettings() {
    static LaunchSettings settings;
    return settings;
}

void setShiftKeyProbe(ShiftKeyProbe probe) {
    g_shiftProbe = probe;
}

bool isShiftKeyHeld() {
    return g_shiftProbe && g_shiftProbe();
}

bool getWindowsUserName(adt::LongString& name, bool honourShift) {
    if (honourShift && isShiftKeyHeld()) return false;
    name = userName();
    return true;
}

adt::LongString lastErrorText() {
    return lastErrorText(errno);
}

adt::LongString lastErrorText(int code) {
    char buffer[512];
    const char* message = ::strerror_r(code, buffer, sizeof buffer);
    std::string t = message ? message : "";
    while (!t.empty() && static_cast<unsigned char>(t.back()) < '!') t.pop_back();
    t += "(" + std::to_string(static_cast<unsigned long>(static_cast<unsigned>(code))) + ")";
    return text(t);
}

void loadLaunchSettings(const adt::LongString& profile) {
    LaunchSettings& s = launchSettings();
    s.executableName = "orvo-re";
    setClientUpdateProgramName(s.executableName);
    lockClientUpdate(currentExecutablePath());

    // Folders. The program's and the shared folder are remembered only when
    // they exist; the older client's folder in any case.
    std::string root = configurationRoot();
    s.dataRoot = text(root);
    std::string program = joinPath(root, "orvo-re");
    if (!program.empty()) ::mkdir(program.c_str(), 0700);
    s.programFolder = isFolder(program) ? text(program) : adt::LongString();
    std::string oldClient = joinPath(root, "orvo-client");
    if (!oldClient.empty()) ::mkdir(oldClient.c_str(), 0700);
    s.oldClientFolder = text(oldClient);
    s.keyFolder = text(joinPath(oldClient, "keys"));
    // The machine-wide folder belongs to the installation; a user's
    // program does not make it.
    std::string shared = "/var/lib/orvo-re";
    s.sharedProgramFolder = isFolder(shared) ? text(shared) : adt::LongString();

    s.osUserName = userName();
    char host[256] = {};
    s.computerName = ::gethostname(host, sizeof host - 1) == 0 ? adt::LongString(host) : adt::LongString();
    s.domainName = defaultRealm();

    // Shift at start keeps the built-in placement and ignores the saved login.
    if (isShiftKeyHeld()) return;

    if (readRegistryString(kOldClientKey, "", "allow_reg_ini") == "1") {
        s.serverAddress = readOldClientSetting("server", "name");
        s.windowsUserLogin = readOldClientSetting("server", "win_user") == "1";
        s.directoryLogin = readOldClientSetting("server", "active_directory") == "1";
        s.databaseName = readOldClientSetting("database", "name");
        s.relaunchDatabaseName = s.databaseName;
        s.userName = readOldClientSetting("database", "user");
        // A saved password is taken only from a file no one else can read.
        std::string password;
        struct stat info {};
        std::string key = keyPath(kOldClientKey, "database");
        if (findValue(key, "password", password, &info)) {
            if (info.st_uid == ::geteuid() && (info.st_mode & 077) == 0) {
                s.password = text(cutToUnits(password));
            } else {
                adt::StringBuffer line;
                line.Append("The saved password is ignored: ").Append(settingsFilePath());
                line.Append(" can be read by other users");
                adt::WriteLog(adt::LogWarning, line.c_str());
            }
        }
        s.loginWindow = readOldClientSetting("database", "login") != "1";
    }

    WindowPlacement& p = s.placement;
    p.display = readPlacementSize(profile, "display", p.display);
    p.x = readPlacementValue(profile, "x", p.x);
    p.y = readPlacementValue(profile, "y", p.y);
    p.width = readPlacementSize(profile, "w", p.width);
    p.height = readPlacementSize(profile, "h", p.height);
    p.style = readPlacementSize(profile, "style", p.style);
    if (p.style >= 3) p.style = 0;
    s.previousPlacement.x = p.x;
    s.previousPlacement.y = p.y;
    s.previousPlacement.width = p.width;
    s.previousPlacement.height = p.height;
}

}  // namespace core
