// The loopback server's client packages: the update description it puts in
// the login answer (item 62: the offered version, size, token, version list,
// build record and our signature item 20) and the answer to request 69, the
// package sent in chunks. The package holds a test program named like the
// client that records how it was started, a "settings" file, a library
// folder and its manifest "orvo-update.manifest" (product, platform,
// architecture, label, version and the versions it replaces, one "name
// value" a line), which the signature covers with the rest. Hostile variants act out what a server on a plain
// TCP link could send: names that leave the folder, a link, a signature that does not match, a package for
// another system, a damaged package, a failed download.
//
// The signing key is a test fixture: only test programs trust it.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "loopback/loopback_service.h"

namespace loopback {

// The test signing key's public half (32 bytes), which test programs trust.
std::vector<uint8_t> updateTestPublicKey();

enum class UpdateFault {
    None,
    ParentName,     // an entry "../x"
    AbsoluteName,   // an entry "/etc/x"
    Symlink,        // an entry that is a symbolic link
    BadSignature,   // the signature is of other bytes
    WindowsBuild,   // the build record names "windows" and "x32"
    Truncated,      // half a package, signed as it is
    DownloadFails,  // request 69 is answered with an error
    NoManifest,     // the package carries no manifest
    OtherVersion,   // the manifest names a version one build older than the offer
    ListUnsigned,   // the offer's version list is not in the manifest
};

struct UpdateOffer {
    int32_t major = 6;
    int32_t minor = 0;
    int32_t build = 1112;
    int32_t revision = 3;
    std::string label = "r";
    std::string product = "orvo-re";
    std::string platform = "linux";
    std::string architecture = "x64";
    std::string token = "pkg-6.1112";
    // Item 7: versions the server lists (major, minor, build, revision);
    // the package's manifest names them as the versions it replaces.
    std::vector<std::vector<int32_t>> listed;
    // Item 4 is the package's size unless this is set.
    bool sizeUnknown = false;
    uint32_t chunkSize = 4096;
    UpdateFault fault = UpdateFault::None;
    // The program in the package; its file name is the client's.
    std::string programName = "orvo-re";
    std::string programText;
};

// One request 69 as the server read it.
struct DownloadRecord {
    std::vector<uint8_t> params;
    std::string token;
    int32_t major = 0;
    int32_t minor = 0;
    int32_t build = 0;
    // The order of the items, by tag.
    std::vector<uint8_t> tags;
};

class UpdateServer {
public:
    explicit UpdateServer(UpdateOffer offer = UpdateOffer());

    // Adds the description to the login answer and answers request 69.
    void install(LoopbackService& service, LoginConfig& login);

    const std::vector<uint8_t>& package() const { return _package; }
    const std::vector<uint8_t>& description() const { return _description; }
    std::vector<DownloadRecord> downloads() const;

    // The recording program the package holds: a shell script that writes
    // its arguments, one a line, to <its folder>/relaunch.args and what
    // descriptor 3 carries to relaunch.password.
    static std::string recordingProgram();
    // The signed bytes: SHA-512 of the package, the four numbers (32-bit
    // little-endian), then product, platform, architecture and label, each
    // with a 32-bit little-endian length.
    static std::vector<uint8_t> signedBytes(const std::vector<uint8_t>& package, const UpdateOffer& offer);
    // The manifest's text for the offer.
    static std::string manifest(const UpdateOffer& offer);
    // Marks the named central-directory entry as made on Unix with the
    // mode (file type included).
    static void setUnixMode(std::vector<uint8_t>& package, const std::string& name, uint32_t mode);

private:
    void build();

    UpdateOffer _offer;
    std::vector<uint8_t> _package;
    std::vector<uint8_t> _description;
    mutable std::mutex _lock;
    std::vector<DownloadRecord> _downloads;
};

}  // namespace loopback
