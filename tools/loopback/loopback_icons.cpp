#include "loopback/loopback_icons.h"

namespace loopback {

namespace {

constexpr uint32_t kIconsRequest = 563;

// {tag, size} up to 240 bytes, else {255, tag, 32-bit size}; then the data.
void putIconItem(std::vector<uint8_t>& out, uint8_t tag, const void* data, size_t size) {
    if (size <= 240) {
        out.push_back(tag);
        out.push_back(uint8_t(size));
    } else {
        out.push_back(255);
        out.push_back(tag);
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(uint32_t(size) >> (8 * i)));
    }
    const auto* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + size);
}

// The ids of the request's tag-1 items; false when the block is damaged.
bool readIconIds(const std::vector<uint8_t>& block, std::vector<int32_t>& ids) {
    size_t p = 0;
    while (p < block.size()) {
        uint8_t tag;
        size_t size;
        if (block[p] == 255) {
            if (p + 6 > block.size()) return false;
            tag = block[p + 1];
            size = size_t(block[p + 2]) | size_t(block[p + 3]) << 8 | size_t(block[p + 4]) << 16 |
                   size_t(block[p + 5]) << 24;
            p += 6;
        } else {
            if (p + 2 > block.size()) return false;
            tag = block[p];
            size = block[p + 1];
            p += 2;
        }
        if (tag == 0 || size > block.size() - p) return false;
        if (tag == 1) {
            if (size != 4) return false;
            ids.push_back(int32_t(uint32_t(block[p]) | uint32_t(block[p + 1]) << 8 | uint32_t(block[p + 2]) << 16 |
                                  uint32_t(block[p + 3]) << 24));
        }
        p += size;
    }
    return true;
}

}  // namespace

void IconServer::install(LoopbackService& service) {
    service.respond(kIconsRequest, [this](const RequestItem& request) { return answer(request); });
}

void IconServer::addIcon(int32_t id, std::string ico, std::string svg) {
    std::lock_guard<std::mutex> guard(_lock);
    _icons[id] = {std::move(ico), std::move(svg)};
}

void IconServer::failWith(const std::string& text) {
    std::lock_guard<std::mutex> guard(_lock);
    _failure = text;
}

std::vector<std::vector<int32_t>> IconServer::requested() const {
    std::lock_guard<std::mutex> guard(_lock);
    return _requested;
}

Reply IconServer::answer(const RequestItem& request) {
    std::lock_guard<std::mutex> guard(_lock);
    Reply reply;
    reply.echo = false;
    std::vector<int32_t> ids;
    const bool readable = readIconIds(request.content, ids);
    _requested.push_back(ids);
    if (!readable || !_failure.empty()) {
        reply.action = Reply::Error;
        reply.message = readable ? _failure : "loopback: the icons request is damaged";
        return reply;
    }
    for (int32_t id : ids) {
        auto icon = _icons.find(id);
        if (icon == _icons.end()) continue;
        const uint8_t idBytes[4] = {uint8_t(id), uint8_t(uint32_t(id) >> 8), uint8_t(uint32_t(id) >> 16),
                                    uint8_t(uint32_t(id) >> 24)};
        putIconItem(reply.content, 1, idBytes, 4);
        const auto& [ico, svg] = icon->second;
        if (!ico.empty()) putIconItem(reply.content, 2, ico.data(), ico.size());
        if (!svg.empty()) putIconItem(reply.content, 3, svg.data(), svg.size());
    }
    return reply;
}

void installIcons(LoopbackService& service, IconServer& server) {
    server.install(service);
}

}  // namespace loopback
