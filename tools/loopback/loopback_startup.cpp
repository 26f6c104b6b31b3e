#include "loopback/loopback_startup.h"

#include <cstring>

namespace loopback {

namespace {

constexpr uint8_t kStartNodeTag = 2;
constexpr uint8_t kStartScriptTag = 4;
constexpr uint8_t kStartupIdTag = 151;

// {tag, size, data} of a short item.
void appendStartupItem(std::vector<uint8_t>& out, uint8_t tag, const std::vector<uint8_t>& data) {
    out.push_back(tag);
    out.push_back(static_cast<uint8_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
}

std::vector<uint8_t> startupIdItem(double id) {
    std::vector<uint8_t> value(8);
    std::memcpy(value.data(), &id, 8);
    std::vector<uint8_t> nested;
    appendStartupItem(nested, kStartupIdTag, value);
    return nested;
}

}  // namespace

std::vector<uint8_t> UserStartupServer::startupBytes(double startNode, double startScript) {
    std::vector<uint8_t> out;
    if (startNode != 0) appendStartupItem(out, kStartNodeTag, startupIdItem(startNode));
    if (startScript != 0) appendStartupItem(out, kStartScriptTag, startupIdItem(startScript));
    return out;
}

void UserStartupServer::install(LoopbackService& service) {
    service.respond(kUserStartupRequest, [this](const RequestItem& r) { return answer(r); });
}

void UserStartupServer::setStartup(double userId, double startNode, double startScript) {
    setRawReply(userId, startupBytes(startNode, startScript));
}

void UserStartupServer::setRawReply(double userId, std::vector<uint8_t> bytes) {
    std::lock_guard<std::mutex> g(_lock);
    _replies[userId] = std::move(bytes);
}

void UserStartupServer::failWith(std::string message, std::string details) {
    std::lock_guard<std::mutex> g(_lock);
    _fail = true;
    _message = std::move(message);
    _details = std::move(details);
}

std::vector<double> UserStartupServer::askedUsers() const {
    std::lock_guard<std::mutex> g(_lock);
    return _asked;
}

Reply UserStartupServer::answer(const RequestItem& request) {
    std::lock_guard<std::mutex> g(_lock);
    _asked.push_back(request.nodeId);
    Reply reply;
    reply.echo = false;
    if (_fail) {
        reply.action = Reply::Error;
        reply.message = _message;
        reply.details = _details;
        return reply;
    }
    auto it = _replies.find(request.nodeId);
    if (it != _replies.end()) reply.content = it->second;
    return reply;
}

}  // namespace loopback
