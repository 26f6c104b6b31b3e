// The surroundings a connection test needs, made on the spot: a private
// temporary folder, a test certificate authority with server certificates
// (made with the openssl command), and real HTTP proxies (squid with Basic
// or Digest authentication, tinyproxy with Basic) on loopback ports.
//
// Everything lives in temporary folders and every process started here is
// ended by its owner, or by its watcher when the owning program dies.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace loopback {

// A folder of its own under $TMPDIR, removed with everything in it.
class TempFolder {
public:
    explicit TempFolder(const char* prefix = "orvo-loopback");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return _path; }
    std::string file(const std::string& name) const { return _path + "/" + name; }

private:
    std::string _path;
};

// Runs a command line through the shell; true when it exited with 0. Its
// output goes to the log file when one is given.
bool runCommand(const std::string& command, const std::string& logFile = std::string());
// The full path of a program found in PATH or in the given folders; empty
// when it is not there.
std::string findProgram(const char* name, const char* extraFolders = "/usr/sbin:/sbin:/usr/lib/squid");

// A test authority and certificates signed by it, made once per process.
struct TestCertificates {
    std::string caFile;       // the authority's certificate (PEM)
    std::string trustFolder;  // a "cert" folder that trusts it (hashed names)
    std::string serverCert;   // "localhost", with its chain
    std::string serverKey;
    std::string otherHostCert;  // signed by the authority, for "otherhost"
    std::string otherHostKey;
    std::string strangerCert;  // "localhost", signed by an authority nobody trusts
    std::string strangerKey;

    // Null when the openssl command is missing or fails; reason says why.
    static const TestCertificates* get(std::string* reason = nullptr);
};

// An HTTP proxy on a loopback port, running while the object lives.
class ProxyProcess {
public:
    enum Kind { SquidBasic, SquidDigest, TinyproxyBasic };

    // Proxy credentials of every test proxy.
    static constexpr const char* kUser = "orvo";
    static constexpr const char* kPassword = "s3cret-pass";
    static constexpr const char* kDigestRealm = "orvo-digest";

    ~ProxyProcess();
    ProxyProcess(const ProxyProcess&) = delete;
    ProxyProcess& operator=(const ProxyProcess&) = delete;

    // Starts a new proxy; null with the reason when its program is not
    // installed or it does not come up.
    static std::unique_ptr<ProxyProcess> start(Kind kind, std::string& reason);
    // One proxy of the kind for the whole process, started on first use
    // and ended at exit.
    static ProxyProcess* shared(Kind kind, std::string& reason);

    uint16_t port() const { return _port; }
    Kind kind() const { return _kind; }
    // "127.0.0.1:<port>"
    std::string address() const;
    // What the proxy logged, for failure messages.
    std::string log() const;
    void stop();

private:
    ProxyProcess(Kind kind) : _kind(kind) {}

    Kind _kind;
    std::unique_ptr<TempFolder> _folder;
    int _pid = -1;
    uint16_t _port = 0;
    std::string _logFile;
};

// A free TCP port on 127.0.0.1 at the time of asking.
uint16_t freeLoopbackPort();
// A loopback port on which nothing listens, held for the life of the
// process: connecting is refused.
uint16_t refusedLoopbackPort();

}  // namespace loopback
