#include "loopback/loopback_password.h"

#include <openssl/sha.h>

#include "common/md5.h"

namespace loopback {

namespace {

constexpr uint8_t kPasswordUserTag = 33;
constexpr uint8_t kPasswordMd5Tag = 30;
constexpr uint8_t kPasswordMd5SaltTag = 31;
constexpr uint8_t kPasswordShaTag = 115;
constexpr uint8_t kPasswordShaSaltTag = 116;

}  // namespace

bool PasswordChangeRecord::digestOf(const std::string& password1251) const {
    const std::string joined = user + ":" + salt + ":" + password1251;
    std::vector<uint8_t> expected;
    if (method == "md5") {
        expected.resize(16);
        Md5Context context;
        md5Init(&context);
        md5Update(&context, joined.data(), joined.size());
        md5Final(expected.data(), &context);
    } else if (method == "sha256") {
        expected.resize(SHA256_DIGEST_LENGTH);
        SHA256(reinterpret_cast<const unsigned char*>(joined.data()), joined.size(), expected.data());
    } else {
        return false;
    }
    return expected == digest;
}

PasswordChangeRecord PasswordChangeServer::read(const std::vector<uint8_t>& content) {
    PasswordChangeRecord record;
    bool hasUser = false;
    size_t p = 0;
    while (p < content.size() && record.fault.empty()) {
        if (content.size() - p < 2) {
            record.fault = "an item head cut short";
            break;
        }
        uint8_t tag;
        size_t size;
        if (content[p] == 255) {
            if (content.size() - p < 6) {
                record.fault = "a long item head cut short";
                break;
            }
            tag = content[p + 1];
            size = size_t(content[p + 2]) | size_t(content[p + 3]) << 8 | size_t(content[p + 4]) << 16 |
                   size_t(content[p + 5]) << 24;
            p += 6;
        } else {
            tag = content[p];
            size = content[p + 1];
            p += 2;
        }
        if (tag == 0) break;
        if (size > content.size() - p) {
            record.fault = "item " + std::to_string(tag) + " runs past the end";
            break;
        }
        const uint8_t* data = content.data() + p;
        p += size;
        switch (tag) {
        case kPasswordUserTag:
            record.user.assign(reinterpret_cast<const char*>(data), size);
            hasUser = true;
            break;
        case kPasswordMd5Tag:
        case kPasswordShaTag:
            if (!record.method.empty()) record.fault = "a second digest";
            record.method = tag == kPasswordMd5Tag ? "md5" : "sha256";
            record.digest.assign(data, data + size);
            break;
        case kPasswordMd5SaltTag:
        case kPasswordShaSaltTag:
            record.salt.assign(reinterpret_cast<const char*>(data), size);
            break;
        default:
            record.fault = "unexpected item " + std::to_string(tag);
            break;
        }
    }
    if (!record.fault.empty()) return record;
    const size_t digestSize = record.method == "md5" ? 16 : 32;
    const size_t saltSize = record.method == "md5" ? 8 : 16;
    if (!hasUser)
        record.fault = "no user name";
    else if (record.method.empty())
        record.fault = "no digest";
    else if (record.digest.size() != digestSize)
        record.fault = "a digest of " + std::to_string(record.digest.size()) + " bytes";
    else if (record.salt.size() != saltSize)
        record.fault = "a salt of " + std::to_string(record.salt.size()) + " bytes";
    return record;
}

void PasswordChangeServer::install(LoopbackService& service) {
    service.respond(106, [this](const RequestItem& request) { return answer(request); });
}

void PasswordChangeServer::refuseNext(int count, const std::string& message, const std::string& details) {
    std::lock_guard<std::mutex> g(_lock);
    _refusals = count;
    _refuseMessage = message;
    _refuseDetails = details;
}

std::vector<PasswordChangeRecord> PasswordChangeServer::recorded() const {
    std::lock_guard<std::mutex> g(_lock);
    return _records;
}

Reply PasswordChangeServer::answer(const RequestItem& request) {
    PasswordChangeRecord record = read(request.content);
    std::lock_guard<std::mutex> g(_lock);
    _records.push_back(record);
    Reply reply;
    if (_refusals > 0) {
        --_refusals;
        reply.action = Reply::Error;
        reply.message = _refuseMessage;
        reply.details = _refuseDetails;
        return reply;
    }
    if (!record.fault.empty()) {
        reply.action = Reply::Error;
        reply.message = "loopback: damaged password change: " + record.fault;
        return reply;
    }
    reply.echo = false;
    return reply;
}

}  // namespace loopback
