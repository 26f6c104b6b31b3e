// Ancestor paths in the node descriptions the metadata trees ask for.
#include "loopback/loopback_metatree.h"

#include <algorithm>
#include <cstring>

namespace loopback {

namespace {

// The data of the first item with the tag in a block of items, or null.
const uint8_t* metaTreeFindItem(const std::vector<uint8_t>& block, uint8_t tag, size_t& size) {
    size_t p = 0;
    while (p < block.size()) {
        uint8_t t;
        size_t n;
        if (block[p] == 255) {
            if (p + 6 > block.size()) return nullptr;
            t = block[p + 1];
            n = size_t(block[p + 2]) | size_t(block[p + 3]) << 8 | size_t(block[p + 4]) << 16 |
                size_t(block[p + 5]) << 24;
            p += 6;
        } else {
            if (p + 2 > block.size()) return nullptr;
            t = block[p];
            n = block[p + 1];
            p += 2;
        }
        if (t == 0 || n > block.size() - p) return nullptr;
        if (t == tag) {
            size = n;
            return block.data() + p;
        }
        p += n;
    }
    return nullptr;
}

// Splits a run of descriptions at each item 1: (start, end) offsets.
std::vector<std::pair<size_t, size_t>> metaTreeRecords(const std::vector<uint8_t>& block) {
    std::vector<std::pair<size_t, size_t>> records;
    size_t p = 0;
    while (p < block.size()) {
        const size_t start = p;
        uint8_t tag;
        size_t n;
        if (block[p] == 255) {
            if (p + 6 > block.size()) break;
            tag = block[p + 1];
            n = size_t(block[p + 2]) | size_t(block[p + 3]) << 8 | size_t(block[p + 4]) << 16 |
                size_t(block[p + 5]) << 24;
            p += 6;
        } else {
            if (p + 2 > block.size()) break;
            tag = block[p];
            n = block[p + 1];
            p += 2;
        }
        if (tag == 0 || n > block.size() - p) break;
        p += n;
        if (tag == 1 || records.empty()) records.push_back({start, p});
        else records.back().second = p;
    }
    return records;
}

}  // namespace

std::vector<double> metaTreeAncestors(MetadataServer& server, double id) {
    std::vector<double> path;
    double current = id;
    // A damaged fixture with a cycle cannot loop forever.
    for (int guard = 0; guard < 4096; ++guard) {
        const std::vector<uint8_t> description = server.describe(current);
        size_t size = 0;
        const uint8_t* parent = metaTreeFindItem(description, 3, size);
        if (!parent || size != 8) break;
        double parentId;
        std::memcpy(&parentId, parent, 8);
        if (parentId == current || server.describe(parentId).empty()) break;
        path.push_back(parentId);
        if (parentId == 0) break;
        current = parentId;
    }
    std::reverse(path.begin(), path.end());
    return path;
}

void installMetaTreeJumps(LoopbackService& service, MetadataServer& server) {
    service.respond(1, [&server](const RequestItem& request) {
        Reply reply = server.handle(request);
        size_t size = 0;
        const uint8_t* options = metaTreeFindItem(request.content, 22, size);
        int32_t value = 0;
        if (options && size == 4) std::memcpy(&value, options, 4);
        if (reply.action != Reply::Result || !(value & kAncestorPathOption)) return reply;
        const std::vector<double> path = metaTreeAncestors(server, request.nodeId);
        const size_t bytes = path.size() * 8;
        if (bytes <= 240) {
            reply.content.push_back(15);
            reply.content.push_back(uint8_t(bytes));
        } else {
            reply.content.push_back(255);
            reply.content.push_back(15);
            for (int i = 0; i < 4; ++i) reply.content.push_back(uint8_t(uint32_t(bytes) >> (8 * i)));
        }
        for (double d : path) {
            uint8_t b[8];
            std::memcpy(b, &d, 8);
            reply.content.insert(reply.content.end(), b, b + 8);
        }
        return reply;
    });
}

void installMetaTreeConfigurations(LoopbackService& service, MetadataServer& server, MetaTreeConfigLog& log) {
    service.respond(134, [&server, &log](const RequestItem& request) {
        // The content travels as the request's attached parameters.
        const std::vector<uint8_t>& content = request.attachment.empty() ? request.content : request.attachment;
        Reply reply;
        reply.echo = false;
        try {
            server.setContent(request.nodeId, "cfg", content);
        } catch (const std::exception&) {
            reply.action = Reply::Error;
            reply.message = "loopback: no configuration node";
            return reply;
        }
        std::lock_guard<std::mutex> g(log.lock);
        log.saves.push_back({request.nodeId, content});
        return reply;
    });
}

void installMetaTreeTypeFilter(LoopbackService& service, MetadataServer& server) {
    service.respond(5, [&server](const RequestItem& request) {
        size_t size = 0;
        const uint8_t* types = metaTreeFindItem(request.content, 3, size);
        if (!types || size == 0 || size % 4 != 0) return server.handle(request);
        std::vector<int32_t> allowed(size / 4);
        std::memcpy(allowed.data(), types, size);
        // The request is recorded as it came; its own answer is not used.
        server.handle(request);
        RequestItem unfiltered = request;
        unfiltered.content.clear();
        Reply reply = server.handle(unfiltered);
        if (reply.action != Reply::Result) return reply;
        std::vector<uint8_t> kept;
        for (const auto& [start, end] : metaTreeRecords(reply.content)) {
            const std::vector<uint8_t> record(reply.content.begin() + long(start), reply.content.begin() + long(end));
            size_t typeSize = 0, childrenSize = 0;
            const uint8_t* type = metaTreeFindItem(record, 2, typeSize);
            int32_t code = -1;
            if (type && typeSize == 4) std::memcpy(&code, type, 4);
            const bool container = metaTreeFindItem(record, 10, childrenSize) != nullptr;
            if (container || std::find(allowed.begin(), allowed.end(), code) != allowed.end())
                kept.insert(kept.end(), record.begin(), record.end());
        }
        reply.content = std::move(kept);
        return reply;
    });
}

}  // namespace loopback
