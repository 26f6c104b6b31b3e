// The public half of a PuTTY key file, for the tests that let the loopback
// server know a key user.
#pragma once

#include <catch2/catch.hpp>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "adt/adt_memorybuffer.h"
#include "common/base64.h"

namespace keytest {

// The 32 public key bytes of an Ed25519 key file (its public blob's last
// string).
inline std::vector<uint8_t> publicKeyOf(const std::string& ppk) {
    std::istringstream in(ppk);
    std::string line, blob;
    int lines = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (lines > 0) {
            blob += line;
            --lines;
        } else if (line.rfind("Public-Lines: ", 0) == 0) {
            lines = std::atoi(line.c_str() + 14);
        }
    }
    adt::MemoryBuffer decoded;
    DecodeBase64(blob.c_str(), int(blob.size()), decoded);
    REQUIRE(decoded.Size() >= 32);
    return std::vector<uint8_t>(decoded.Data() + decoded.Size() - 32, decoded.Data() + decoded.Size());
}

}  // namespace keytest
