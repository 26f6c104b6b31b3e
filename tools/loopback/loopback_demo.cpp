#include "loopback/loopback_demo.h"

#include <openssl/evp.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "loopback/loopback_icon_files.h"

namespace loopback {

namespace {

std::runtime_error keyFileError(const std::string& path, const std::string& what) {
    return std::runtime_error("key file " + path + ": " + what);
}

// An SSH wire string at pos: its bytes, pos moved past it.
bool sshString(const std::vector<uint8_t>& blob, size_t& pos, std::vector<uint8_t>& out) {
    if (pos > blob.size() || blob.size() - pos < 4) return false;
    const uint32_t n = uint32_t(blob[pos]) << 24 | uint32_t(blob[pos + 1]) << 16 | uint32_t(blob[pos + 2]) << 8 |
                       uint32_t(blob[pos + 3]);
    pos += 4;
    if (blob.size() - pos < n) return false;
    out.assign(blob.begin() + long(pos), blob.begin() + long(pos + n));
    pos += n;
    return true;
}

std::vector<uint8_t> base64Decode(const std::string& text, const std::string& path) {
    if (text.empty() || text.size() % 4 != 0) throw keyFileError(path, "public lines are not base64");
    std::vector<uint8_t> out(text.size() / 4 * 3);
    const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
    if (n < 0) throw keyFileError(path, "public lines are not base64");
    size_t size = size_t(n);
    // EVP_DecodeBlock counts the padding as zero bytes.
    if (text.size() >= 1 && text[text.size() - 1] == '=') --size;
    if (text.size() >= 2 && text[text.size() - 2] == '=') --size;
    out.resize(size);
    return out;
}

// Login item 25 of the server: the application's picture.
constexpr uint8_t kApplicationPictureItem = 25;

std::vector<uint8_t> applicationPictureBeside(const std::string& fixturePath) {
    const size_t slash = fixturePath.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : fixturePath.substr(0, slash);
    std::ifstream in(folder + "/application.png", std::ios::binary);
    if (!in) return {};
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::vector<uint8_t> readPpkEd25519PublicKey(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw keyFileError(path, "cannot be opened");
    std::string line;
    if (!std::getline(in, line) || line.rfind("PuTTY-User-Key-File-", 0) != 0)
        throw keyFileError(path, "not a PuTTY key file");
    std::string base64;
    bool found = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string header = "Public-Lines: ";
        if (line.rfind(header, 0) != 0) continue;
        const std::string count = line.substr(header.size());
        if (count.empty() || count.size() > 4 || count.find_first_not_of("0123456789") != std::string::npos)
            throw keyFileError(path, "bad Public-Lines count");
        for (int i = std::stoi(count); i > 0; --i) {
            if (!std::getline(in, line)) throw keyFileError(path, "public lines cut short");
            if (!line.empty() && line.back() == '\r') line.pop_back();
            base64 += line;
        }
        found = true;
        break;
    }
    if (!found) throw keyFileError(path, "no public lines");
    const std::vector<uint8_t> blob = base64Decode(base64, path);
    size_t pos = 0;
    std::vector<uint8_t> algorithm, key;
    if (!sshString(blob, pos, algorithm)) throw keyFileError(path, "damaged public key");
    if (std::string(algorithm.begin(), algorithm.end()) != "ssh-ed25519")
        throw keyFileError(path, "not an Ed25519 key");
    if (!sshString(blob, pos, key) || pos != blob.size() || key.size() != 32)
        throw keyFileError(path, "damaged public key");
    return key;
}

DemoApplication::DemoApplication(LoopbackServer& server, const DemoOptions& options)
    : _metadata(loadMetadataFixture(options.fixturePath)), _settings(_metadata) {
    LoginConfig login;
    TestUser user;
    user.name = kUserName;
    user.userId = kUserId;
    user.passwordChangeDemanded = options.passwordChangeDemanded;
    // One way in per user: the key file when one is given.
    if (!options.keyFilePath.empty()) {
        user.method = TestUser::KeyFile;
        user.publicKey = readPpkEd25519PublicKey(options.keyFilePath);
        login.users.push_back(user);
    } else if (!options.password.empty()) {
        user.password = options.password;
        login.users.push_back(user);
    }
    for (const TestUser& extra : options.extraUsers) login.users.push_back(extra);
    // The application's picture (login item 25) lies beside the fixture;
    // a tree without one logs in without a picture.
    const std::vector<uint8_t> picture = applicationPictureBeside(options.fixturePath);
    if (!picture.empty()) login.sessionItems.push_back(ReceivedItem{kApplicationPictureItem, picture});
    _service = std::make_unique<LoopbackService>(server);
    _service->setLogin(login);
    // The settings server answers before the tree for the codes both know.
    _metadata.install(*_service);
    installMetaTreeJumps(*_service, _metadata);
    installMetaTreeTypeFilter(*_service, _metadata);
    _settings.install(*_service);
    _startup.install(*_service);
    // The server's font configuration adds nothing to the client's own.
    _fonts.setFault("fonts.ini", FontServer::Empty);
    _fonts.install(*_service);
    std::string iconFolder = options.iconFolder;
    if (iconFolder.empty()) {
        const std::filesystem::path fixtureFolder = std::filesystem::path(options.fixturePath).parent_path();
        iconFolder = (fixtureFolder.empty() ? std::filesystem::path(".") : fixtureFolder) / "icons";
    }
    for (const auto& [id, files] : readIconFolder(iconFolder)) _icons.addIcon(id, files.ico, files.svg);
    _icons.install(*_service);
}

}  // namespace loopback
