// The platform words this build sends in the client description. The
// self-update offers packages by them, so they must name the system and
// processor the program was built for, never another one's.
#pragma once

namespace net {

#if defined(__linux__) && defined(__x86_64__)
constexpr const char* kClientPlatform = "linux";
constexpr const char* kClientArchitecture = "x64";
#else
#error "name the platform words of this build"
#endif

}  // namespace net
