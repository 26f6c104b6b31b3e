// The loopback server's answer to the user's start-up settings (request
// 116, the user's id in the request header): item 2 holds a nested item
// 151 with the start node's id, item 4 the same for the start script (8
// bytes each, little-endian doubles); an id of 0 leaves its item out. It
// records the user ids it was asked for and can answer with raw bytes or an
// error instead.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "loopback/loopback_service.h"

namespace loopback {

class UserStartupServer {
public:
    static constexpr uint32_t kUserStartupRequest = 116;

    void install(LoopbackService& service);
    // The start node and start script of a user.
    void setStartup(double userId, double startNode, double startScript);
    // The user's answer as these bytes (damaged answers).
    void setRawReply(double userId, std::vector<uint8_t> bytes);
    // Every later request fails with these texts.
    void failWith(std::string message, std::string details);

    // The user ids of the requests, in order.
    std::vector<double> askedUsers() const;

    // The bytes of an answer with these ids.
    static std::vector<uint8_t> startupBytes(double startNode, double startScript);

private:
    Reply answer(const RequestItem& request);

    mutable std::mutex _lock;
    std::map<double, std::vector<uint8_t>> _replies;
    bool _fail = false;
    std::string _message;
    std::string _details;
    std::vector<double> _asked;
};

}  // namespace loopback
