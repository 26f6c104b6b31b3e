// What makes a downloaded client package safe to install: its Ed25519
// signature, made by the publisher's key over the package bytes, the
// offered version and the build record, and a plan of its entries checked
// whole before anything is written (no absolute name, no "..", no NUL, no
// link, sizes within bounds). The package arrives over a connection that
// may be plain TCP, so nothing in it is trusted before both checks pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "adt/adt_array.h"
#include "adt/adt_strings.h"
#include "common/zip.h"

namespace core {

struct ClientUpdateInfo;

constexpr size_t kUpdateKeySize = 32;
constexpr size_t kUpdateSignatureSize = 64;
// Bounds of one package: it is held in memory whole, and each entry is
// extracted into memory before it is written.
constexpr uint64_t kUpdateEntrySizeLimit = uint64_t(512) << 20;
constexpr uint64_t kUpdateTotalSizeLimit = uint64_t(2) << 30;
constexpr size_t kUpdateEntryCountLimit = 65536;

// The public key (32 bytes) packages must be signed with: the build setting
// ORVO_UPDATE_KEY (hex). Empty when the build names none, and then no
// package is ever installed. Test programs link a definition of their own.
std::string trustedUpdateKey();

// The bytes the signature covers: SHA-512 of the package, the offered
// major, minor, build and revision (32-bit little-endian each), then the
// build record's product, platform, architecture and label, each as a
// 32-bit little-endian length and its bytes.
std::string updatePackageSignedBytes(const void* package, size_t size, const ClientUpdateInfo& info);

// Whether the description's signature verifies over the package with key
// (32 bytes).
bool verifyUpdatePackage(const void* package, size_t size, const ClientUpdateInfo& info,
                         const std::string& key);

// One entry of a package as it will be written.
struct UpdatePlanEntry {
    int index = 0;
    // Relative to the unpack folder, '/' between parts, no trailing '/'.
    std::string path;
    bool folder = false;
    // 0755 for a program (an execute bit in the entry's Unix mode), else
    // 0644; never more.
    uint32_t mode = 0644;
    uint64_t size = 0;
};

struct UpdatePlan {
    std::vector<UpdatePlanEntry> entries;
    // The first part of every name, in first-seen order, each once.
    adt::Array<adt::LongString> topLevelNames;
};

// Checks every entry and plans the unpacking; folderLength is the length of
// the unpack folder the paths are joined to. False with the offending name
// and the reason in error when any entry is refused; then nothing may be
// written.
bool planUpdatePackage(const adt::Array<zip::ZipEntry>& entries, size_t folderLength, UpdatePlan& plan,
                       std::string& error);

}  // namespace core
