#include "core/update_package.h"

#include <limits.h>
#include <sys/stat.h>

#include <cctype>
#include <cstring>
#include <unordered_set>

#include "common/zip.h"
#include "core/client_update_info.h"
#include "core/core_strings.h"
#include "core/update_files.h"
#include "core/update_manifest.h"
#include "putty/hash.h"
#include "putty/keyalg.h"

#ifndef ORVO_UPDATE_KEY
#define ORVO_UPDATE_KEY ""
#endif

namespace core {

namespace {

// The system that made an entry, high byte of "version made by": Unix
// entries carry their file type and mode in the external attributes.
constexpr int kZipHostUnix = 3;

void appendPackageWord(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out += char((value >> (8 * i)) & 0xFF);
}

void appendPackageText(std::string& out, const adt::LongString& text) {
    appendPackageWord(out, uint32_t(text.Length()));
    out.append(text.c_str(), size_t(text.Length()));
}

// An SSH string: 32-bit big-endian length and the bytes.
void appendSshString(std::string& out, const void* data, size_t size) {
    for (int shift = 24; shift >= 0; shift -= 8) out += char((size >> shift) & 0xFF);
    out.append(static_cast<const char*>(data), size);
}

bool refuseEntry(std::string& error, const adt::LongString& name, const char* why) {
    error = "\"";
    error.append(name.c_str(), size_t(name.Length()));
    error += "\": ";
    error += why;
    return false;
}

}  // namespace

__attribute__((weak)) std::string trustedUpdateKey() {
    const char* hex = ORVO_UPDATE_KEY;
    std::string key;
    if (std::strlen(hex) != 2 * kUpdateKeySize) return key;
    for (size_t i = 0; i < kUpdateKeySize; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(hex[2 * i])) ||
            !std::isxdigit(static_cast<unsigned char>(hex[2 * i + 1])))
            return std::string();
        key += char(hexDigitValue(hex[2 * i]) * 16 + hexDigitValue(hex[2 * i + 1]));
    }
    return key;
}

std::string updatePackageSignedBytes(const void* package, size_t size, const ClientUpdateInfo& info) {
    unsigned char digest[64];
    crypto::hash_once(&crypto::ssh_sha512, digest, package, size);
    std::string out(reinterpret_cast<const char*>(digest), sizeof digest);
    appendPackageWord(out, uint32_t(info.version.major));
    appendPackageWord(out, uint32_t(info.version.minor));
    appendPackageWord(out, uint32_t(info.version.release));
    appendPackageWord(out, uint32_t(info.version.build));
    appendPackageText(out, info.product);
    appendPackageText(out, info.platform);
    appendPackageText(out, info.architecture);
    appendPackageText(out, info.buildLabel);
    return out;
}

bool verifyUpdatePackage(const void* package, size_t size, const ClientUpdateInfo& info,
                         const std::string& key) {
    if (key.size() != kUpdateKeySize || size_t(info.signature.Length()) != kUpdateSignatureSize) return false;
    static const char kAlgorithm[] = "ssh-ed25519";
    std::string publicBlob;
    appendSshString(publicBlob, kAlgorithm, sizeof kAlgorithm - 1);
    appendSshString(publicBlob, key.data(), key.size());
    crypto::ssh_key* publicKey = crypto::ssh_ed25519.from_public_blob(
        &crypto::ssh_ed25519, crypto::make_span(publicBlob.data(), publicBlob.size()));
    if (!publicKey) return false;
    std::string signature;
    appendSshString(signature, kAlgorithm, sizeof kAlgorithm - 1);
    appendSshString(signature, info.signature.c_str(), kUpdateSignatureSize);
    std::string message = updatePackageSignedBytes(package, size, info);
    bool ok = crypto::ssh_key_verify(publicKey, crypto::make_span(signature.data(), signature.size()),
                                     crypto::make_span(message.data(), message.size()));
    crypto::ssh_key_free(publicKey);
    return ok;
}

bool planUpdatePackage(const adt::Array<zip::ZipEntry>& entries, size_t folderLength, UpdatePlan& plan,
                       std::string& error) {
    plan = UpdatePlan();
    error.clear();
    if (entries.count() > kUpdateEntryCountLimit) {
        error = "the package holds too many entries";
        return false;
    }
    uint64_t total = 0;
    std::unordered_set<std::string> seenTopLevel;
    for (uint32_t i = 0; i < entries.count(); ++i) {
        const zip::ZipEntry& entry = entries[i];
        const adt::LongString& name = entry.name;
        const size_t length = size_t(name.Length());
        if (length == 0) return refuseEntry(error, name, "empty name");
        if (std::memchr(name.c_str(), 0, length)) return refuseEntry(error, name, "NUL in the name");
        std::string path(name.c_str(), length);
        for (char& c : path) {
            if (c == '\\') c = '/';
        }
        if (path[0] == '/' || (length >= 2 && path[1] == ':'))
            return refuseEntry(error, name, "absolute name");
        const bool folder = path.back() == '/';
        if (folder) path.pop_back();
        if (path.empty() || folderLength + 1 + path.size() > kUpdatePathLimit)
            return refuseEntry(error, name, "path too long");
        std::string topLevel;
        for (size_t start = 0; start <= path.size();) {
            size_t end = path.find('/', start);
            if (end == std::string::npos) end = path.size();
            std::string part = path.substr(start, end - start);
            if (part.empty() || part == "." || part == "..") return refuseEntry(error, name, "bad path part");
            if (part.size() > NAME_MAX) return refuseEntry(error, name, "path part too long");
            if (topLevel.empty()) topLevel = part;
            start = end + 1;
        }
        // The update's own folder lies in the client folder under this name.
        if (topLevel == "autoupdate") return refuseEntry(error, name, "reserved name");
        // The manifest is read from the package, never installed.
        if (topLevel == kUpdateManifestName) {
            if (folder || path != topLevel) return refuseEntry(error, name, "reserved name");
            continue;
        }
        uint32_t mode = 0644;
        if ((entry.madeBy >> 8) == kZipHostUnix) {
            const uint32_t unixMode = entry.externalAttributes >> 16;
            const uint32_t type = unixMode & S_IFMT;
            if (type == S_IFLNK) return refuseEntry(error, name, "symbolic link");
            if (type != 0 && type != S_IFREG && type != S_IFDIR)
                return refuseEntry(error, name, "special file");
            if (unixMode & 0111) mode = 0755;
        }
        if (entry.encrypted) return refuseEntry(error, name, "encrypted entry");
        if (!folder) {
            if (entry.uncompressedSize > kUpdateEntrySizeLimit)
                return refuseEntry(error, name, "entry too large");
            total += entry.uncompressedSize;
            if (total > kUpdateTotalSizeLimit) return refuseEntry(error, name, "package too large");
        }
        UpdatePlanEntry planned;
        planned.index = int(i);
        planned.path = path;
        planned.folder = folder;
        planned.mode = folder ? 0755 : mode;
        planned.size = folder ? 0 : entry.uncompressedSize;
        plan.entries.push_back(std::move(planned));
        if (seenTopLevel.insert(topLevel).second)
            plan.topLevelNames.add() = adt::LongString(topLevel.c_str(), int(topLevel.size()));
    }
    return true;
}

}  // namespace core
