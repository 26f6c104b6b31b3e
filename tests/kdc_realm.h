// A throwaway MIT Kerberos realm for tests: its database, a user, a service
// key in a keytab and a KDC on a free loopback port, all in a temporary
// folder that goes with the object. The environment points the Kerberos
// library at the realm while the object lives.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <ftw.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "loopback/loopback_env.h"

namespace kdctest {

using loopback::freeLoopbackPort;

// Sets environment variables for its lifetime.
class EnvGuard {
public:
    EnvGuard() = default;
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

    void set(const char* name, const std::string& value) {
        const char* old = std::getenv(name);
        _saved.push_back({name, old != nullptr, old ? old : ""});
        ::setenv(name, value.c_str(), 1);
    }
    ~EnvGuard() {
        for (auto it = _saved.rbegin(); it != _saved.rend(); ++it) {
            if (it->had)
                ::setenv(it->name.c_str(), it->value.c_str(), 1);
            else
                ::unsetenv(it->name.c_str());
        }
    }

private:
    struct Saved {
        std::string name;
        bool had;
        std::string value;
    };
    std::vector<Saved> _saved;
};

// A new folder under $TMPDIR (or /tmp), removed with everything in it; the
// path is empty when none could be made.
class TempDir {
public:
    TempDir() {
        const char* tmp = std::getenv("TMPDIR");
        path = std::string(tmp && *tmp ? tmp : "/tmp") + "/orvo-krb5-XXXXXX";
        if (!::mkdtemp(path.data())) path.clear();
    }
    ~TempDir() {
        if (!path.empty())
            ::nftw(
                path.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); },
                8, FTW_DEPTH | FTW_PHYS);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string path;
};

inline std::string findProgram(const char* name) {
    for (const char* dir : {"/usr/sbin", "/usr/bin", "/sbin", "/bin", "/usr/local/sbin", "/usr/local/bin"}) {
        std::string p = std::string(dir) + "/" + name;
        if (::access(p.c_str(), X_OK) == 0) return p;
    }
    return std::string();
}

// Runs a program with the given standard input; its exit code, -1 when it
// could not be run.
inline int run(const std::vector<std::string>& argv, const std::string& input = std::string()) {
    int in[2];
    if (::pipe(in) != 0) return -1;
    pid_t pid = ::fork();
    if (pid < 0) {
        ::close(in[0]);
        ::close(in[1]);
        return -1;
    }
    if (pid == 0) {
        ::dup2(in[0], 0);
        ::close(in[0]);
        ::close(in[1]);
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(in[0]);
    if (!input.empty()) (void)!::write(in[1], input.data(), input.size());
    ::close(in[1]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline bool canConnect(uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sa.sin_port = htons(port);
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
    ::close(fd);
    return ok;
}

// The realm ORVO.TEST: the user user1 with kPassword, the service
// orvo/server.test in keytab(), and a KDC on a free loopback port. Without
// the MIT programs skipReason says what is missing; failure says what went
// wrong otherwise. The KDC dies with the object (or with the test process).
class KdcRealm {
public:
    static constexpr const char* kRealm = "ORVO.TEST";
    static constexpr const char* kUser = "user1";
    static constexpr const char* kPassword = "Pa55-word";
    static constexpr const char* kService = "orvo/server.test";

    KdcRealm() {
        for (const char* p : {"krb5kdc", "kdb5_util", "kadmin.local", "kinit"}) {
            std::string path = findProgram(p);
            if (path.empty()) {
                skipReason = std::string("the Kerberos test realm needs ") + p +
                             " (Debian packages krb5-kdc, krb5-admin-server and krb5-user)";
                return;
            }
            _programs.push_back(path);
        }
        if (_dir.path.empty()) {
            skipReason = "no temporary folder";
            return;
        }
        const std::string& d = _dir.path;
        writeConfig(0);
        _env.set("KRB5_CONFIG", d + "/krb5.conf");
        _env.set("KRB5_KDC_PROFILE", d + "/kdc.conf");
        _env.set("KRB5CCNAME", "FILE:" + d + "/ccache");
        _env.set("KRB5_KTNAME", "FILE:" + keytab());
        _env.set("KRB5RCACHEDIR", d);

        const std::string& kdc = _programs[0];
        const std::string& util = _programs[1];
        const std::string& admin = _programs[2];
        if (run({util, "create", "-s", "-r", kRealm, "-P", "master-Pa55"}) != 0 ||
            run({admin, "-q", std::string("addprinc -pw ") + kPassword + " " + kUser}) != 0 ||
            run({admin, "-q", std::string("addprinc -randkey ") + kService}) != 0 ||
            run({admin, "-q", "ktadd -k " + keytab() + " " + kService}) != 0) {
            failure = "the realm's database could not be made";
            return;
        }
        // The port is taken as late as possible, and taken again when the
        // KDC could not have it: between asking and binding, a parallel test
        // may be given the same port.
        for (int attempt = 0; attempt < 5; ++attempt) {
            port = freeLoopbackPort();
            if (port == 0) break;
            writeConfig(port);
            if (startKdc(kdc)) return;
        }
        failure = "the KDC did not start";
    }

    ~KdcRealm() {
        if (_kdc > 0) {
            ::kill(_kdc, SIGTERM);
            for (int i = 0; i < 100; ++i) {
                if (::waitpid(_kdc, nullptr, WNOHANG) == _kdc) return;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            ::kill(_kdc, SIGKILL);
            ::waitpid(_kdc, nullptr, 0);
        }
    }

    KdcRealm(const KdcRealm&) = delete;
    KdcRealm& operator=(const KdcRealm&) = delete;

    // The user's ticket in the default cache, as a logon would leave it.
    bool Kinit(const std::string& password) {
        return run({_programs[3], "-f", std::string(kUser) + "@" + kRealm}, password + "\n") == 0;
    }

    // The file holding the service's key.
    std::string keytab() const { return _dir.path + "/keytab"; }
    const std::string& folder() const { return _dir.path; }

    std::string skipReason;
    std::string failure;
    uint16_t port = 0;

private:
    // krb5.conf for the clients and kdc.conf for the KDC and the database
    // tools, naming port (0 before one is chosen).
    void writeConfig(uint16_t kdcPort) {
        const std::string& d = _dir.path;
        std::ofstream(d + "/krb5.conf") << "[libdefaults]\n"
                                           "  default_realm = ORVO.TEST\n"
                                           "  dns_lookup_kdc = false\n"
                                           "  dns_lookup_realm = false\n"
                                           "  dns_canonicalize_hostname = false\n"
                                           "  rdns = false\n"
                                           "  forwardable = true\n"
                                           "  udp_preference_limit = 1\n"
                                           "[realms]\n"
                                           "  ORVO.TEST = {\n"
                                           "    kdc = 127.0.0.1:"
                                        << kdcPort << "\n  }\n";
        std::ofstream(d + "/kdc.conf") << "[kdcdefaults]\n"
                                          "  kdc_listen = 127.0.0.1:"
                                       << kdcPort << "\n  kdc_tcp_listen = 127.0.0.1:" << kdcPort
                                       << "\n[realms]\n  ORVO.TEST = {\n"
                                          "    database_name = "
                                       << d << "/principal\n    key_stash_file = " << d
                                       << "/stash\n    acl_file = " << d << "/kadm5.acl\n  }\n"
                                       << "[logging]\n  kdc = FILE:" << d << "/kdc.log\n";
    }

    // Starts the KDC on port; true once it answers there. A KDC that ends
    // (it could not bind the port) is reaped and false returned.
    bool startKdc(const std::string& kdc) {
        _kdc = ::fork();
        if (_kdc < 0) return false;
        if (_kdc == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execl(kdc.c_str(), kdc.c_str(), "-n", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        for (int i = 0; i < 500; ++i) {
            if (::waitpid(_kdc, nullptr, WNOHANG) == _kdc) {
                _kdc = -1;
                return false;
            }
            if (canConnect(port)) {
                // Whoever holds a taken port answers too; a KDC that could
                // not bind it ends at once, so it must still be there.
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                if (::waitpid(_kdc, nullptr, WNOHANG) != _kdc) return true;
                _kdc = -1;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::kill(_kdc, SIGKILL);
        ::waitpid(_kdc, nullptr, 0);
        _kdc = -1;
        return false;
    }

    TempDir _dir;
    EnvGuard _env;
    std::vector<std::string> _programs;
    pid_t _kdc = -1;
};

}  // namespace kdctest
