#include "core/update_manifest.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace core {

namespace {

enum class ManifestFieldKind { Text, Version, VersionList };

// One field of the manifest: how its value is read and where it goes.
struct ManifestField {
    const char* name;
    ManifestFieldKind kind;
    bool required;
    // Text fields: the text the value becomes.
    adt::LongString& (*text)(UpdateManifest&);
};

const ManifestField kManifestFields[] = {
    {"product", ManifestFieldKind::Text, true,
     [](UpdateManifest& m) -> adt::LongString& { return m.product; }},
    {"platform", ManifestFieldKind::Text, true,
     [](UpdateManifest& m) -> adt::LongString& { return m.platform; }},
    {"architecture", ManifestFieldKind::Text, true,
     [](UpdateManifest& m) -> adt::LongString& { return m.architecture; }},
    {"label", ManifestFieldKind::Text, false,
     [](UpdateManifest& m) -> adt::LongString& { return m.version.suffix; }},
    {"version", ManifestFieldKind::Version, true, nullptr},
    {"replaces", ManifestFieldKind::VersionList, false, nullptr},
};
constexpr size_t kManifestFieldCount = sizeof kManifestFields / sizeof kManifestFields[0];

// Four non-negative decimal numbers with dots between them.
bool readManifestVersion(const std::string& text, ClientVersion& version) {
    int32_t* parts[] = {&version.major, &version.minor, &version.build, &version.revision};
    const char* p = text.c_str();
    for (int i = 0; i < 4; ++i) {
        if (i > 0 && *p++ != '.') return false;
        if (*p < '0' || *p > '9') return false;
        char* end = nullptr;
        errno = 0;
        const long value = std::strtol(p, &end, 10);
        if (errno != 0 || value > INT32_MAX) return false;
        *parts[i] = int32_t(value);
        p = end;
    }
    return *p == 0;
}

}  // namespace

bool readUpdateManifest(const std::string& text, UpdateManifest& manifest, std::string& error) {
    manifest = UpdateManifest();
    bool seen[kManifestFieldCount] = {};
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        const size_t blank = line.find(' ');
        const std::string name = line.substr(0, blank);
        const std::string value = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        for (size_t i = 0; i < kManifestFieldCount; ++i) {
            const ManifestField& field = kManifestFields[i];
            if (name != field.name) continue;
            if (seen[i] && field.kind != ManifestFieldKind::VersionList) {
                error = "\"" + name + "\" given twice";
                return false;
            }
            seen[i] = true;
            ClientVersion version;
            switch (field.kind) {
                case ManifestFieldKind::Text:
                    field.text(manifest) = adt::LongString(value.c_str(), int(value.size()));
                    break;
                case ManifestFieldKind::Version:
                case ManifestFieldKind::VersionList:
                    if (!readManifestVersion(value, version)) {
                        error = "\"" + name + "\" is no version: " + value;
                        return false;
                    }
                    if (field.kind == ManifestFieldKind::VersionList) {
                        manifest.replaces.push_back(version);
                    } else {
                        version.suffix = manifest.version.suffix;
                        manifest.version = version;
                    }
                    break;
            }
        }
    }
    for (size_t i = 0; i < kManifestFieldCount; ++i) {
        if (kManifestFields[i].required && !seen[i]) {
            error = std::string("\"") + kManifestFields[i].name + "\" missing";
            return false;
        }
    }
    return true;
}

bool sameVersionNumbers(const ClientVersion& a, const ClientVersion& b) {
    return a.major == b.major && a.minor == b.minor && a.build == b.build && a.revision == b.revision;
}

}  // namespace core
