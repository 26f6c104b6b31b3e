#include "loopback/loopback_fonts.h"

#include <utility>

namespace loopback {

namespace {

constexpr uint32_t kFontsRequest = 557;

// {tag, size} up to 240 bytes, else {255, tag, 32-bit size}; then the data.
void putItem(std::vector<uint8_t>& out, uint8_t tag, const void* data, size_t size) {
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

// The data of the first item with the tag; false when there is none or the
// block is damaged.
bool findItem(const std::vector<uint8_t>& block, uint8_t wanted, std::string& data) {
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
        if (tag == wanted) {
            data.assign(reinterpret_cast<const char*>(block.data() + p), size);
            return true;
        }
        p += size;
    }
    return false;
}

}  // namespace

std::string FontServer::cp1251(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto b = uint8_t(utf8[i]);
        if (b < 0x80) {
            out += char(b);
            ++i;
            continue;
        }
        if ((b & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            const uint32_t cp = (uint32_t(b & 0x1F) << 6) | (uint8_t(utf8[i + 1]) & 0x3F);
            if (cp >= 0x410 && cp <= 0x44F)
                out += char(0xC0 + (cp - 0x410));
            else if (cp == 0x401)
                out += char(0xA8);
            else if (cp == 0x451)
                out += char(0xB8);
            else
                out += '?';
            i += 2;
            continue;
        }
        out += '?';
        ++i;
        while (i < utf8.size() && (uint8_t(utf8[i]) & 0xC0) == 0x80) ++i;
    }
    return out;
}

std::string FontServer::utf8(const std::string& cp1251) {
    std::string out;
    for (char c : cp1251) {
        const auto b = uint8_t(c);
        uint32_t cp = b < 0x80 ? b : b >= 0xC0 ? 0x410 + (b - 0xC0) : b == 0xA8 ? 0x401 : b == 0xB8 ? 0x451 : '?';
        if (cp < 0x80) {
            out += char(cp);
        } else {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

void FontServer::install(LoopbackService& service) {
    service.respond(kFontsRequest, [this](const RequestItem& request) { return answer(request); });
}

void FontServer::addFile(const std::string& name, std::vector<uint8_t> bytes) {
    std::lock_guard<std::mutex> guard(_lock);
    _files[cp1251(name)] = std::move(bytes);
}

void FontServer::setFault(const std::string& name, Fault fault, const std::string& text) {
    std::lock_guard<std::mutex> guard(_lock);
    _faults[cp1251(name)] = {fault, text};
}

std::vector<std::string> FontServer::requested() const {
    std::lock_guard<std::mutex> guard(_lock);
    return _requested;
}

Reply FontServer::answer(const RequestItem& request) {
    std::lock_guard<std::mutex> guard(_lock);
    Reply reply;
    reply.echo = false;
    std::string name;
    if (!findItem(request.content, 2, name)) {
        reply.action = Reply::Error;
        reply.message = "loopback: the fonts request names no file";
        return reply;
    }
    _requested.push_back(utf8(name));
    Fault fault = Serve;
    std::string text;
    if (auto f = _faults.find(name); f != _faults.end()) std::tie(fault, text) = f->second;
    auto file = _files.find(name);
    if (fault == Serve && file == _files.end()) {
        fault = ErrorText;
        text = "loopback: no font file " + utf8(name);
    }
    switch (fault) {
    case Serve: putItem(reply.content, 3, file->second.data(), file->second.size()); break;
    case Empty: putItem(reply.content, 3, nullptr, 0); break;
    case ErrorText: {
        // A wire text: the marker 0x07 0x0B and the UTF-8 bytes.
        std::string marked = "\x07\x0B" + text;
        putItem(reply.content, 1, marked.data(), marked.size());
        break;
    }
    case Silence: reply.action = Reply::Silent; break;
    case Failure:
        reply.action = Reply::Error;
        reply.message = text.empty() ? "loopback: the fonts request failed" : text;
        break;
    }
    return reply;
}

void installFonts(LoopbackService& service, FontServer& server) {
    server.install(service);
}

}  // namespace loopback
