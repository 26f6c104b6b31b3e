#include "net/client_update_check.h"

#include <cstring>

#include "adt/adt_log.h"
#include "adt/adt_strings.h"
#include "core/client_update_info.h"
#include "core/client_version.h"
#include "core/update_files.h"
#include "core/update_package.h"
#include "net/client_platform.h"

namespace core {

namespace {

bool updateWordEquals(const adt::LongString& text, const char* word) {
    const size_t length = std::strlen(word);
    return size_t(text.Length()) == length && std::memcmp(text.c_str(), word, length) == 0;
}

}  // namespace

bool clientUpdateBuildMatches(const ClientUpdateInfo& info) {
    return updateWordEquals(info.product, "orvo-re") &&
           updateWordEquals(info.platform, net::kClientPlatform) &&
           updateWordEquals(info.architecture, net::kClientArchitecture);
}

bool checkClientUpdate(const ClientUpdateInfo& info, const std::string& executablePath) {
    if (!clientUpdateAllowed) return false;
    checkUpdateFolder(executablePath);
    if (!clientUpdateAllowed) {
        std::string line = "update client: folder \"";
        size_t slash = executablePath.rfind('/');
        line += slash == std::string::npos ? std::string() : executablePath.substr(0, slash);
        line += "\" is not suitable for client updates, the update will not be executed";
        adt::WriteLog(adt::LogInfo, line.c_str());
        return false;
    }
    const ClientVersion offered = offeredClientVersion(info);
    if (!clientUpdateBuildMatches(info) || (offered.major == 0 && offered.minor == 0 && offered.build == 0)) {
        adt::WriteLog(adt::LogInfo,
                      "update client: server does not contain updates, the update will not be executed");
        clientUpdateAllowed = false;
        return false;
    }
    // A package that cannot be verified can never be installed: offering it
    // would only download it for nothing.
    if (trustedUpdateKey().size() != kUpdateKeySize ||
        size_t(info.signature.Length()) != kUpdateSignatureSize) {
        adt::WriteLog(
            adt::LogInfo,
            "update client: the update is not signed for this client, the update will not be executed");
        clientUpdateAllowed = false;
        return false;
    }
    const ClientVersion& program = programClientVersion();
    for (uint32_t i = 0; i < info.versions.count(); ++i) {
        const ClientUpdateInfo::ListedVersion& listed = info.versions[i];
        if (listed.major == program.major && listed.minor == program.minor &&
            listed.release == program.build && listed.build == program.revision)
            return true;
    }
    if (compareClientVersions(program, offered) < 0) return true;
    clientUpdateAllowed = false;
    return false;
}

}  // namespace core
