// The loopback server's demo application: the demo user (a key file's
// public key or a password), the demo metadata tree, and the answers
// the client's start-up asks for — interface settings, start-up settings,
// fonts, node descriptions and children, the user's configurations and the
// per-node configurations, kept in memory for the run — and its look after
// login: the theme and icon collections of the tree, and every icon of its
// icon folder for the icons request.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "loopback/loopback_fonts.h"
#include "loopback/loopback_icons.h"
#include "loopback/loopback_metadata.h"
#include "loopback/loopback_metatree.h"
#include "loopback/loopback_server.h"
#include "loopback/loopback_service.h"
#include "loopback/loopback_settings.h"
#include "loopback/loopback_startup.h"

namespace loopback {

struct DemoOptions {
    // The metadata tree's fixture file.
    std::string fixturePath;
    // The icons ("ID.ico", "ID.svg") the icons request answers from; empty:
    // "icons" beside the fixture file.
    std::string iconFolder;
    // A PuTTY key file (.ppk) whose Ed25519 public key logs the demo user
    // in; empty: the password below does.
    std::string keyFilePath;
    std::string password;
    // Further users (repeatable --user).
    std::vector<TestUser> extraUsers;
    // Every login of the demo user demands a new password.
    bool passwordChangeDemanded = false;
};

// The 32 bytes of the Ed25519 public key in a PuTTY key file (versions 2
// and 3; only the public lines are read, so an encrypted file serves too).
// Throws std::runtime_error naming the file and what is wrong.
std::vector<uint8_t> readPpkEd25519PublicKey(const std::string& path);

class DemoApplication {
public:
    static constexpr const char* kUserName = "demo";
    static constexpr double kUserId = 7;

    // Installs everything on a server that has not started; throws
    // std::runtime_error when the fixture or the key file cannot be read.
    DemoApplication(LoopbackServer& server, const DemoOptions& options);
    DemoApplication(const DemoApplication&) = delete;
    DemoApplication& operator=(const DemoApplication&) = delete;

    LoopbackService& service() { return *_service; }
    MetadataServer& metadata() { return _metadata; }
    IconServer& icons() { return _icons; }

private:
    // The answers outlive the service, whose end stops the server's threads.
    MetadataServer _metadata;
    SettingsServer _settings;
    UserStartupServer _startup;
    FontServer _fonts;
    IconServer _icons;
    std::unique_ptr<LoopbackService> _service;
};

}  // namespace loopback
