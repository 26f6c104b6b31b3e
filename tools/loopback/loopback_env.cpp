#include "loopback/loopback_env.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <ftw.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <openssl/evp.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

namespace loopback {

namespace {

int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
    return ::remove(path);
}

std::string shellQuoted(const std::string& text) {
    std::string q = "'";
    for (char c : text) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return bool(out);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string md5Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr);
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < size; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

bool canConnect(uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sa.sin_port = htons(port);
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
    ::close(fd);
    return ok;
}

uid_t g_handOverUid;
gid_t g_handOverGid;

// Gives the folder and its files to the unprivileged account a proxy
// switches to when root starts it.
void handOver(const std::string& folder, const char* account) {
    if (::geteuid() != 0) return;
    passwd* pw = ::getpwnam(account);
    if (!pw) return;
    g_handOverUid = pw->pw_uid;
    g_handOverGid = pw->pw_gid;
    ::nftw(
        folder.c_str(),
        [](const char* path, const struct stat*, int, struct FTW*) -> int {
            return ::chown(path, g_handOverUid, g_handOverGid) == 0 ? 0 : 0;
        },
        8, FTW_PHYS);
}

}  // namespace

// TempFolder ------------------------------------------------------------------

TempFolder::TempFolder(const char* prefix) {
    const char* tmp = ::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp: " + std::string(std::strerror(errno)));
    _path = pattern;
}

TempFolder::~TempFolder() {
    if (!_path.empty()) ::nftw(_path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

// Commands --------------------------------------------------------------------

bool runCommand(const std::string& command, const std::string& logFile) {
    std::string line = command;
    line += logFile.empty() ? " >/dev/null 2>&1" : " >>" + shellQuoted(logFile) + " 2>&1";
    int status = std::system(line.c_str());
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string findProgram(const char* name, const char* extraFolders) {
    const char* path = ::getenv("PATH");
    std::string folders =
        std::string(path ? path : "/usr/bin:/bin") + ":" + (extraFolders ? extraFolders : "");
    std::stringstream s(folders);
    std::string folder;
    while (std::getline(s, folder, ':')) {
        if (folder.empty()) continue;
        std::string candidate = folder + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::string();
}

// Certificates ----------------------------------------------------------------

namespace {

struct CertificateStore {
    std::unique_ptr<TempFolder> folder;
    TestCertificates certificates;
    bool ready = false;
    std::string reason;
};

// A key and a certificate for name, signed by the authority ca (its files
// ca.pem and ca.key in the folder).
bool makeLeaf(const std::string& dir, const std::string& openssl, const std::string& ca,
              const std::string& name, const std::string& base, const std::string& log) {
    std::string ext = dir + "/" + base + ".ext";
    std::string altNames = "DNS:" + name + (name == "localhost" ? ",IP:127.0.0.1" : "");
    if (!writeFile(
            ext, "subjectAltName=" + altNames +
                     "\nbasicConstraints=CA:FALSE\nkeyUsage=digitalSignature\nextendedKeyUsage=serverAuth\n"))
        return false;
    std::string key = shellQuoted(dir + "/" + base + ".key");
    std::string csr = shellQuoted(dir + "/" + base + ".csr");
    std::string pem = shellQuoted(dir + "/" + base + ".pem");
    return runCommand(openssl + " req -new -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout " +
                          key + " -out " + csr + " -subj " + shellQuoted("/CN=" + name),
                      log) &&
           runCommand(openssl + " x509 -req -in " + csr + " -CA " + shellQuoted(dir + "/" + ca + ".pem") +
                          " -CAkey " + shellQuoted(dir + "/" + ca + ".key") + " -CAcreateserial -days 3 -out " +
                          pem + " -extfile " + shellQuoted(ext),
                      log);
}

bool makeAuthority(const std::string& dir, const std::string& openssl, const std::string& base,
                   const std::string& subject, const std::string& log) {
    return runCommand(
        openssl + " req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout " +
            shellQuoted(dir + "/" + base + ".key") + " -out " + shellQuoted(dir + "/" + base + ".pem") +
            " -days 3 -subj " + shellQuoted(subject) +
            " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign",
        log);
}

}  // namespace

const TestCertificates* TestCertificates::get(std::string* reason) {
    static CertificateStore store;
    static std::once_flag once;
    std::call_once(once, [] {
        std::string openssl = findProgram("openssl");
        if (openssl.empty()) {
            store.reason = "the openssl command is not installed";
            return;
        }
        store.folder = std::make_unique<TempFolder>("orvo-test-certs");
        const std::string dir = store.folder->path();
        const std::string log = dir + "/openssl.log";
        openssl = shellQuoted(openssl);
        TestCertificates& c = store.certificates;
        bool ok = makeAuthority(dir, openssl, "ca", "/CN=orvo test authority", log) &&
                  makeLeaf(dir, openssl, "ca", "localhost", "server", log) &&
                  makeLeaf(dir, openssl, "ca", "otherhost", "other", log) &&
                  makeAuthority(dir, openssl, "stranger-ca", "/CN=orvo stranger authority", log) &&
                  makeLeaf(dir, openssl, "stranger-ca", "localhost", "stranger", log);
        c.trustFolder = dir + "/cert";
        ok = ok && ::mkdir(c.trustFolder.c_str(), 0700) == 0 &&
             writeFile(c.trustFolder + "/ca.pem", readFile(dir + "/ca.pem")) &&
             runCommand(openssl + " rehash " + shellQuoted(c.trustFolder), log);
        if (!ok) {
            store.reason = "making the test certificates failed: " + readFile(log);
            return;
        }
        c.caFile = dir + "/ca.pem";
        c.serverCert = dir + "/server.pem";
        c.serverKey = dir + "/server.key";
        c.otherHostCert = dir + "/other.pem";
        c.otherHostKey = dir + "/other.key";
        c.strangerCert = dir + "/stranger.pem";
        c.strangerKey = dir + "/stranger.key";
        store.ready = true;
    });
    if (!store.ready && reason) *reason = store.reason;
    return store.ready ? &store.certificates : nullptr;
}

// Ports -----------------------------------------------------------------------

uint16_t freeLoopbackPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof sa;
    uint16_t port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) == 0)
        port = ntohs(sa.sin_port);
    ::close(fd);
    return port;
}

uint16_t refusedLoopbackPort() {
    // Bound but never listened on: every connection is refused, and while
    // the socket stays open (the life of the process) no other test or
    // outgoing connection can be given the port.
    static const uint16_t port = [] {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return uint16_t(0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof sa;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) {
            ::close(fd);
            return uint16_t(0);
        }
        return ntohs(sa.sin_port);
    }();
    return port;
}

// Proxies ---------------------------------------------------------------------

std::string ProxyProcess::address() const {
    return "127.0.0.1:" + std::to_string(_port);
}

std::string ProxyProcess::log() const {
    return readFile(_logFile);
}

std::unique_ptr<ProxyProcess> ProxyProcess::start(Kind kind, std::string& reason) {
    const bool squid = kind != TinyproxyBasic;
    std::string program = findProgram(squid ? "squid" : "tinyproxy");
    if (program.empty()) {
        reason = squid ? "squid is not installed (apt-get install squid)"
                       : "tinyproxy is not installed (apt-get install tinyproxy)";
        return nullptr;
    }
    std::unique_ptr<ProxyProcess> proxy(new ProxyProcess(kind));
    proxy->_folder = std::make_unique<TempFolder>(squid ? "orvo-squid" : "orvo-tinyproxy");
    const std::string dir = proxy->_folder->path();
    proxy->_logFile = dir + "/output.log";
    proxy->_port = freeLoopbackPort();
    const std::string port = std::to_string(proxy->_port);
    std::string command;

    if (squid) {
        std::string helper;
        if (kind == SquidBasic) {
            helper = findProgram("basic_ncsa_auth", "/usr/lib/squid:/usr/lib64/squid:/usr/libexec/squid");
            std::string htpasswd = findProgram("htpasswd");
            if (helper.empty() || htpasswd.empty()) {
                reason =
                    "squid's basic_ncsa_auth or htpasswd is missing (apt-get install squid apache2-utils)";
                return nullptr;
            }
            if (!runCommand(shellQuoted(htpasswd) + " -b -c -m " + shellQuoted(dir + "/passwd") + " " + kUser + " " +
                                shellQuoted(kPassword),
                            proxy->_logFile)) {
                reason = "htpasswd failed: " + proxy->log();
                return nullptr;
            }
        } else {
            helper = findProgram("digest_file_auth", "/usr/lib/squid:/usr/lib64/squid:/usr/libexec/squid");
            if (helper.empty()) {
                reason = "squid's digest_file_auth is missing (apt-get install squid)";
                return nullptr;
            }
            // The form htdigest writes: user, realm and HA1.
            std::string ha1 = md5Hex(std::string(kUser) + ":" + kDigestRealm + ":" + kPassword);
            writeFile(dir + "/passwd", std::string(kUser) + ":" + kDigestRealm + ":" + ha1 + "\n");
        }
        std::string scheme = kind == SquidBasic ? "basic" : "digest";
        std::string conf = "http_port 127.0.0.1:" + port + "\n" +
                           "pid_filename none\n"
                           "cache_log " +
                           dir +
                           "/cache.log\n"
                           "access_log none\n"
                           "cache deny all\n"
                           "cache_mem 8 MB\n"
                           "coredump_dir " +
                           dir +
                           "\n"
                           "visible_hostname orvo-loopback-proxy\n"
                           // Nothing but loopback: no resolver, no pinger, no sibling traffic.
                           "dns_nameservers 127.0.0.1\n"
                           "pinger_enable off\n"
                           "icp_port 0\n"
                           "htcp_port 0\n"
                           "shutdown_lifetime 0 seconds\n"
                           "max_filedescriptors 1024\n"
                           "auth_param " +
                           scheme + " program " + helper + (kind == SquidDigest ? " -c " : " ") + dir +
                           "/passwd\n" + "auth_param " + scheme + " children 2 startup=1 idle=1\n" +
                           "auth_param " + scheme + " realm " +
                           (kind == SquidDigest ? kDigestRealm : "orvo-basic") + "\n" +
                           "acl authed proxy_auth REQUIRED\n"
                           "http_access allow authed\n"
                           "http_access deny all\n";
        if (::geteuid() == 0) conf += "cache_effective_user proxy\n";
        writeFile(dir + "/squid.conf", conf);
        handOver(dir, "proxy");
        command = shellQuoted(program) + " -N -f " + shellQuoted(dir + "/squid.conf");
    } else {
        std::string conf = "Port " + port +
                           "\nListen 127.0.0.1\nTimeout 30\nMaxClients 20\nLogLevel Error\n" + "BasicAuth " +
                           kUser + " " + kPassword + "\n";
        if (::geteuid() == 0) conf += "User nobody\nGroup nogroup\n";
        writeFile(dir + "/tinyproxy.conf", conf);
        handOver(dir, "nobody");
        command = shellQuoted(program) + " -d -c " + shellQuoted(dir + "/tinyproxy.conf");
    }

    // A small shell watches the proxy: it ends it when told to stop, and
    // also when this program dies without stopping it.
    std::string watcher =
        command + " >>" + shellQuoted(proxy->_logFile) +
        " 2>&1 & p=$!; "
        "trap 'kill -TERM $p 2>/dev/null; for i in 1 2 3 4 5 6 7 8 9 10; do "
        "kill -0 $p 2>/dev/null || exit 0; sleep 0.1; done; kill -KILL $p 2>/dev/null; exit 0' "
        "TERM INT HUP; wait $p";
    pid_t parent = ::getpid();
    pid_t pid = ::fork();
    if (pid < 0) {
        reason = "fork failed";
        return nullptr;
    }
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) ::_exit(0);
        ::execl("/bin/sh", "sh", "-c", watcher.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    proxy->_pid = pid;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!canConnect(proxy->_port)) {
        int status;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            proxy->_pid = -1;
            reason = std::string(squid ? "squid" : "tinyproxy") + " did not start: " + proxy->log() +
                     readFile(dir + "/cache.log");
            return nullptr;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            reason = std::string(squid ? "squid" : "tinyproxy") + " did not listen in time: " + proxy->log();
            return nullptr;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return proxy;
}

ProxyProcess* ProxyProcess::shared(Kind kind, std::string& reason) {
    struct Entry {
        std::unique_ptr<ProxyProcess> proxy;
        std::string reason;
        bool tried = false;
    };
    static std::mutex lock;
    static std::map<int, Entry> proxies;
    std::lock_guard<std::mutex> g(lock);
    Entry& e = proxies[kind];
    if (!e.tried) {
        e.tried = true;
        e.proxy = start(kind, e.reason);
    }
    reason = e.reason;
    return e.proxy.get();
}

void ProxyProcess::stop() {
    if (_pid <= 0) return;
    ::kill(_pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status;
    while (::waitpid(_pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    _pid = -1;
}

ProxyProcess::~ProxyProcess() {
    stop();
}

}  // namespace loopback
