// The user-dirs.dirs reader and %VAR% expansion over arbitrary bytes: the
// reader must stay inside its input and give either nothing or an absolute
// path; the expansion must stay within its output bound however the
// variables refer to each other.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/user_dirs.h"
#include "syswin/file_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const adt::StringView text(reinterpret_cast<const char*>(data), int(size));
    adt::LongString out;
    if (platform::parseUserDirsEntry(text, "DOCUMENTS", "/home/u", out) && out[0] != '/') std::abort();

    // The first line becomes a variable the rest may refer to, itself too.
    const char* nl = static_cast<const char*>(std::memchr(data, '\n', size));
    const size_t split = nl ? size_t(nl - reinterpret_cast<const char*>(data)) : size;
    std::string value(reinterpret_cast<const char*>(data), split);
    value.erase(std::strlen(value.c_str()));
    ::setenv("ORVO_FUZZ", value.c_str(), 1);
    std::string rest = split < size ? std::string(reinterpret_cast<const char*>(data) + split + 1, size - split - 1)
                                    : std::string();
    rest.erase(std::strlen(rest.c_str()));
    const adt::LongString expanded = gui::FileDialog::expandEnvironment(adt::LongString(rest.c_str()));
    if (expanded.Length() > gui::FileDialog::kMaxExpandedBytes + 4 * 1024) std::abort();
    return 0;
}
