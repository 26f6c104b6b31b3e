// The loopback server's icons request (code 563): the request lists ids as
// tag-1 items of 4 bytes (little-endian); the answer holds, per known id,
// tag 1 with the id, then tag 2 with its ICO file and/or tag 3 with its
// SVG text. Unknown ids are left out. Icons and faults are the test's;
// every request's ids are recorded.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "loopback/loopback_service.h"

namespace loopback {

class IconServer {
public:
    // Answers code 563 on the service.
    void install(LoopbackService& service);

    // An icon: ICO bytes and SVG text, either may be empty.
    void addIcon(int32_t id, std::string ico, std::string svg);
    // The request fails with this text instead of being answered.
    void failWith(const std::string& text);
    // The ids of each request, in order.
    std::vector<std::vector<int32_t>> requested() const;

private:
    Reply answer(const RequestItem& request);

    mutable std::mutex _lock;
    std::map<int32_t, std::pair<std::string, std::string>> _icons;
    std::string _failure;
    std::vector<std::vector<int32_t>> _requested;
};

void installIcons(LoopbackService& service, IconServer& server);

}  // namespace loopback
