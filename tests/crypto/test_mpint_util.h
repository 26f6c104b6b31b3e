// Shared by the integer and curve tests.
#pragma once

#include <memory>
#include <string>

#include "putty/mpint.h"

namespace mpint_test {

struct mp_deleter {
    void operator()(crypto::mpint* x) const { crypto::mp_release(x); }
};
using mp_ptr = std::unique_ptr<crypto::mpint, mp_deleter>;

// Runs a Python script and returns its standard output (empty on failure).
std::string run_python(const char* script);
// Parsed hex resized to nw words (0: as parsed).
mp_ptr hex_sized(const std::string& hex, size_t nw);
std::string hex_of(const crypto::mpint* x);

}  // namespace mpint_test
