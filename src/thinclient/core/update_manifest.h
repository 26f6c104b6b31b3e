// The manifest a client package carries about itself: the build it holds
// (product, platform, architecture, label), its own version and the client
// versions it is meant to replace even when they are not older. The package's
// signature covers it with the rest of the package, so what the login answer
// says about the offer beside the signature (its version list above all) is
// taken only where the manifest says the same.
//
// The manifest is the package entry kUpdateManifestName: UTF-8 text, one
// field a line, its name, a blank and its value; versions are four numbers
// with dots (major.minor.build.revision). "replaces" may come any number of
// times; the other fields once. Unknown names are skipped, so that a later
// package may say more.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/client_version.h"

namespace core {

// The entry name of the manifest at the top of a package; it is read, never
// installed.
constexpr const char* kUpdateManifestName = "orvo-update.manifest";
// Larger entries are no manifest.
constexpr size_t kUpdateManifestSizeLimit = 64 * 1024;

struct UpdateManifest {
    adt::LongString product;
    adt::LongString platform;
    adt::LongString architecture;
    // The version, its suffix the build label.
    ClientVersion version;
    std::vector<ClientVersion> replaces;
};

// Reads the manifest's text; false with the reason in error when a field is
// missing, repeated or malformed.
bool readUpdateManifest(const std::string& text, UpdateManifest& manifest, std::string& error);

// Whether the four numbers of the two versions agree (the suffix is not
// compared, as the version list does not).
bool sameVersionNumbers(const ClientVersion& a, const ClientVersion& b);

}  // namespace core
