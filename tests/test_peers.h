// What a test does when a peer program it checks against (squid, tinyproxy,
// the KDC, OpenSSL's tools, 7-Zip, a locale) is missing: on a developer's
// machine it skips with a warning; under CI (CI=true), whose install step
// brings every peer, the missing peer fails the test, so a lost install
// step cannot hide behind a skip.
#pragma once

#include <catch2/catch.hpp>

#include <cstdlib>
#include <cstring>

inline bool peersRequired() {
    const char* ci = std::getenv("CI");
    return ci && std::strcmp(ci, "true") == 0;
}

#define ORVO_PEER_MISSING(message)                    \
    do {                                              \
        if (peersRequired())                          \
            FAIL("missing peer: " << message);        \
        else                                          \
            WARN("skipped: " << message);             \
    } while (0)
