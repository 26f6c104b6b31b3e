// The decision, after each login, whether the server's client package must
// be offered to the user now.
#pragma once

#include <string>

namespace core {

struct ClientUpdateInfo;

// Whether the description names a package built for this program: product
// "orvo-re" and this build's platform words, byte for byte. A package for
// another system must never reach this one.
bool clientUpdateBuildMatches(const ClientUpdateInfo& info);

// True when an update must be offered: the flag is set, the program's
// folder may be replaced, the description names a package for this build
// with a version other than 0.0.0 and a signature this build can check
// (a trusted key is built in), and either the server lists this
// program's version or offers a newer one. Every "no" but the last clears
// clientUpdateAllowed; a client that is not older clears it too.
bool checkClientUpdate(const ClientUpdateInfo& info, const std::string& executablePath);

}  // namespace core
