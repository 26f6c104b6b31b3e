#include "core/client_version.h"

#include <cstring>
#include <string>

#include "core/client_update_info.h"

namespace core {

const ClientVersion& programClientVersion() {
    static const ClientVersion version{6, 0, 1111, 16, "r"};
    return version;
}

ClientVersion offeredClientVersion(const ClientUpdateInfo& info) {
    ClientVersion v;
    v.major = info.version.major;
    v.minor = info.version.minor;
    v.build = info.version.release;
    v.revision = info.buildNumber;
    v.suffix = info.buildLabel;
    return v;
}

int compareClientVersions(const ClientVersion& a, const ClientVersion& b) {
    const int32_t left[] = {a.major, a.minor, a.build, a.revision};
    const int32_t right[] = {b.major, b.minor, b.build, b.revision};
    for (int i = 0; i < 4; ++i) {
        if (left[i] != right[i]) return left[i] < right[i] ? -1 : 1;
    }
    const int la = a.suffix.Length();
    const int lb = b.suffix.Length();
    const int common = la < lb ? la : lb;
    if (int c = common ? std::memcmp(a.suffix.c_str(), b.suffix.c_str(), size_t(common)) : 0) return c;
    return la == lb ? 0 : la < lb ? -1 : 1;
}

}  // namespace core

namespace adt {

void AppendVersionText(LongString& text, const core::ClientVersion& version) {
    std::string t(text.c_str(), size_t(text.Length()));
    t += std::to_string(version.major);
    if (version.major == 0 || version.minor != 0) t += "." + std::to_string(version.minor);
    t += "." + std::to_string(version.build);
    if (version.suffix.Length() > 0) {
        t.append(version.suffix.c_str(), size_t(version.suffix.Length()));
        t += std::to_string(version.revision);
    }
    text = LongString(t.c_str(), int(t.size()));
}

}  // namespace adt
