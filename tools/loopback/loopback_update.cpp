#include "loopback/loopback_update.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <stdexcept>

#include "adt/adt_memorybuffer.h"
#include "adt/adt_tagged.h"
#include "common/zip.h"

namespace loopback {

namespace {

// The test signing key (the private seed); its public half is below.
const uint8_t kUpdateTestSeed[32] = {0xee, 0x9b, 0x17, 0x7f, 0xb8, 0xcd, 0x2b, 0xb5, 0x9d, 0x6c, 0xe5,
                                     0x42, 0xc6, 0x5c, 0x4b, 0x77, 0xef, 0x3a, 0x8b, 0x54, 0xc3, 0xa0,
                                     0xb2, 0xf0, 0xf3, 0xca, 0x25, 0xde, 0x09, 0x7b, 0x03, 0x92};
const uint8_t kUpdateTestPublic[32] = {0xcc, 0x69, 0xd5, 0x82, 0x01, 0x5d, 0xd4, 0x45, 0xe2, 0x3f, 0x90,
                                       0x4f, 0x55, 0x3c, 0x74, 0xd6, 0x62, 0x13, 0xed, 0xe8, 0xbc, 0xaf,
                                       0xa1, 0x23, 0xa8, 0x43, 0x32, 0x45, 0x0c, 0xd0, 0x29, 0xc0};

constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr size_t kCentralHeaderBytes = 46;

uint32_t readLe(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint32_t(b[at + size_t(i)]) << (8 * i);
    return v;
}

void writeLe(std::vector<uint8_t>& b, size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

void appendUpdateWord(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

void appendUpdateText(std::vector<uint8_t>& out, const std::string& text) {
    appendUpdateWord(out, uint32_t(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

std::vector<uint8_t> signUpdateBytes(const std::vector<uint8_t>& message) {
    EVP_PKEY* key =
        EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, kUpdateTestSeed, sizeof kUpdateTestSeed);
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    std::vector<uint8_t> signature(64);
    size_t length = signature.size();
    bool ok = key && ctx && EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key) == 1 &&
              EVP_DigestSign(ctx, signature.data(), &length, message.data(), message.size()) == 1;
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(key);
    if (!ok || length != 64) throw std::runtime_error("loopback: the package cannot be signed");
    return signature;
}

void putRawText(adt::TaggedWriter& w, uint8_t tag, const std::string& text) {
    w.PutRaw(tag, text.data(), uint32_t(text.size()));
}

std::vector<uint8_t> bufferBytes(const adt::MemoryBuffer& buffer) {
    return std::vector<uint8_t>(buffer.Data(), buffer.Data() + buffer.Size());
}

}  // namespace

std::vector<uint8_t> updateTestPublicKey() {
    return std::vector<uint8_t>(kUpdateTestPublic, kUpdateTestPublic + sizeof kUpdateTestPublic);
}

std::string UpdateServer::recordingProgram() {
    return "#!/bin/sh\n"
           "# Records how the client was started.\n"
           "record=\"$(dirname \"$0\")/relaunch\"\n"
           "printf '%s\\n' \"$@\" > \"$record.args.part\"\n"
           "if [ -e /proc/self/fd/3 ]; then cat <&3 > \"$record.password\"; fi\n"
           "mv \"$record.args.part\" \"$record.args\"\n";
}

std::vector<uint8_t> UpdateServer::signedBytes(const std::vector<uint8_t>& package,
                                               const UpdateOffer& offer) {
    std::vector<uint8_t> out(SHA512_DIGEST_LENGTH);
    SHA512(package.data(), package.size(), out.data());
    for (int32_t v : {offer.major, offer.minor, offer.build, offer.revision})
        appendUpdateWord(out, uint32_t(v));
    for (const std::string* t : {&offer.product, &offer.platform, &offer.architecture, &offer.label})
        appendUpdateText(out, *t);
    return out;
}

std::string UpdateServer::manifest(const UpdateOffer& offer) {
    auto version = [](int32_t major, int32_t minor, int32_t build, int32_t revision) {
        return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(build) + "." +
               std::to_string(revision);
    };
    std::string text = "product " + offer.product + "\nplatform " + offer.platform + "\narchitecture " +
                       offer.architecture + "\nlabel " + offer.label + "\nversion " +
                       version(offer.major, offer.minor, offer.build, offer.revision) + "\n";
    for (const std::vector<int32_t>& v : offer.listed)
        text += "replaces " + version(v.at(0), v.at(1), v.at(2), v.at(3)) + "\n";
    return text;
}

void UpdateServer::setUnixMode(std::vector<uint8_t>& package, const std::string& name, uint32_t mode) {
    for (size_t p = 0; p + kCentralHeaderBytes <= package.size(); ++p) {
        if (readLe(package, p, 4) != kCentralSignature) continue;
        const size_t nameLength = readLe(package, p + 28, 2);
        if (p + kCentralHeaderBytes + nameLength > package.size()) continue;
        std::string entry(package.begin() + long(p + kCentralHeaderBytes),
                          package.begin() + long(p + kCentralHeaderBytes + nameLength));
        if (entry != name) continue;
        writeLe(package, p + 4, (3u << 8) | 20u, 2);
        writeLe(package, p + 38, mode << 16, 4);
        return;
    }
    throw std::runtime_error("loopback: no package entry " + name);
}

UpdateServer::UpdateServer(UpdateOffer offer) : _offer(std::move(offer)) {
    if (_offer.programText.empty()) _offer.programText = recordingProgram();
    build();
}

void UpdateServer::build() {
    adt::MemoryBuffer zipped;
    {
        zip::ZipWriter writer(zipped, adt::LongString(), true);
        auto add = [&](const std::string& name, const std::string& data) {
            writer.addEntry(adt::LongString(name.c_str(), int(name.size())), 1.0);
            if (!data.empty()) writer.Write(data.data(), uint32_t(data.size()));
        };
        add(_offer.programName, _offer.programText);
        add("settings", "[update]\nversion=6.1112\n");
        add("lib/", "");
        add("lib/x.so", "the first library");
        add("lib/y.so", "the second library");
        UpdateOffer named = _offer;
        if (_offer.fault == UpdateFault::WindowsBuild) {
            named.platform = "windows";
            named.architecture = "x32";
        }
        if (_offer.fault == UpdateFault::OtherVersion) named.build -= 1;
        if (_offer.fault == UpdateFault::ListUnsigned) named.listed.clear();
        if (_offer.fault != UpdateFault::NoManifest) add("orvo-update.manifest", manifest(named));
        switch (_offer.fault) {
            case UpdateFault::ParentName:
                add("../x", "outside");
                break;
            case UpdateFault::AbsoluteName:
                add("/etc/x", "outside");
                break;
            case UpdateFault::Symlink:
                add("lib/link", "/etc/passwd");
                break;
            default:
                break;
        }
        writer.finish();
    }
    _package = bufferBytes(zipped);
    setUnixMode(_package, _offer.programName, 0100755);
    if (_offer.fault == UpdateFault::Symlink) setUnixMode(_package, "lib/link", 0120777);
    if (_offer.fault == UpdateFault::Truncated) _package.resize(_package.size() / 2);

    UpdateOffer described = _offer;
    if (_offer.fault == UpdateFault::WindowsBuild) {
        described.platform = "windows";
        described.architecture = "x32";
    }
    std::vector<uint8_t> signedPackage = _package;
    if (_offer.fault == UpdateFault::BadSignature) signedPackage.push_back(0);
    std::vector<uint8_t> signature = signUpdateBytes(signedBytes(signedPackage, described));

    adt::MemoryBuffer block;
    adt::TaggedBufferWriter w(block);
    w.PutInt32(1, described.major);
    w.PutInt32(2, described.minor);
    w.PutInt32(3, described.build);
    if (!described.sizeUnknown) w.PutUInt32(4, uint32_t(_package.size()));
    putRawText(w, 5, described.token);
    if (!described.listed.empty()) {
        adt::MemoryBuffer list;
        adt::TaggedBufferWriter lw(list);
        for (const std::vector<int32_t>& v : described.listed) {
            lw.PutInt32(1, v.at(0));
            lw.PutInt32(2, v.at(1));
            lw.PutInt32(3, v.at(2));
            lw.PutInt32(11, v.at(3));
        }
        lw.Flush();
        w.PutBuffer(7, list);
    }
    adt::MemoryBuffer record;
    adt::TaggedBufferWriter rw(record);
    putRawText(rw, 1, described.product);
    putRawText(rw, 2, described.platform);
    putRawText(rw, 3, described.architecture);
    putRawText(rw, 4, described.label);
    rw.PutInt32(5, described.revision);
    rw.Flush();
    w.PutBuffer(10, record);
    w.PutRaw(20, signature.data(), uint32_t(signature.size()));
    w.PutTag(6);
    w.Flush();
    _description = bufferBytes(block);
}

std::vector<DownloadRecord> UpdateServer::downloads() const {
    std::lock_guard<std::mutex> g(_lock);
    return _downloads;
}

void UpdateServer::install(LoopbackService& service, LoginConfig& login) {
    login.sessionItems.push_back({62, _description});
    service.respond(69, [this](const RequestItem& request) {
        DownloadRecord record;
        record.params = request.content;
        adt::TaggedBufferReader reader(request.content.data(), uint32_t(request.content.size()));
        while (uint8_t tag = reader.NextTag()) {
            record.tags.push_back(tag);
            adt::LongString token;
            switch (tag) {
                case 1:
                    record.major = reader.GetInt32();
                    break;
                case 2:
                    record.minor = reader.GetInt32();
                    break;
                case 3:
                    record.build = reader.GetInt32();
                    break;
                case 5:
                    reader.GetRawString(token);
                    record.token.assign(token.c_str(), size_t(token.Length()));
                    break;
                default:
                    reader.SkipTag();
                    break;
            }
        }
        {
            std::lock_guard<std::mutex> g(_lock);
            _downloads.push_back(record);
        }
        Reply reply;
        if (_offer.fault == UpdateFault::DownloadFails) {
            reply.action = Reply::Error;
            reply.message = "Пакет обновления не найден";
            reply.details = "no package " + record.token;
            return reply;
        }
        reply.echo = false;
        reply.content = _package;
        reply.chunkSize = _offer.chunkSize;
        return reply;
    });
}

}  // namespace loopback
