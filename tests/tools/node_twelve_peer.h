// The loopback server with a small tree around node 12 (the server's theme
// and the parent of the icon collections), a connection logged in to it,
// and the program state such a test changes, put back afterwards.
#pragma once

#include <catch2/catch.hpp>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/core_tasks.h"
#include "core/file_utils.h"
#include "core/node_content_cache.h"
#include "core/node_info_cache.h"
#include "core/zero_delay_timeout.h"
#include "loopback/loopback_env.h"
#include "loopback/loopback_metadata.h"
#include "net/metadata_services.h"
#include "net/test_lifecycle_util.h"

namespace nodetwelve {

// Clean caches, the metadata services installed, content files in a
// folder of the test's own.
class NodeTwelveEnv : public conntest::ConnEnv {
public:
    NodeTwelveEnv() : _cache("orvo-node-twelve") {
        net::installMetadataServices();
        core::NodeContentCache::resetAllForTesting();
        core::nodeInfoCache().clear();
        core::clearDeferredErrors();
        const char* old = std::getenv("XDG_CACHE_HOME");
        _hadCache = old != nullptr;
        if (old) _oldCache = old;
        setenv("XDG_CACHE_HOME", _cache.path().c_str(), 1);
        tools::resetAppFoldersForTesting();
    }
    ~NodeTwelveEnv() {
        core::NodeContentCache::resetAllForTesting();
        core::nodeInfoCache().clear();
        core::clearDeferredErrors();
        net::removeMetadataServices();
        if (_hadCache) setenv("XDG_CACHE_HOME", _oldCache.c_str(), 1);
        else unsetenv("XDG_CACHE_HOME");
        tools::resetAppFoldersForTesting();
    }

private:
    loopback::TempFolder _cache;
    std::string _oldCache;
    bool _hadCache = false;
};

// The server with the fixture's tree; alice logs in.
class NodeTwelvePeer {
public:
    explicit NodeTwelvePeer(const std::string& fixture)
        : metadata(loopback::parseMetadataFixture(fixture, "node-twelve")), service(server) {
        loopback::TestUser alice;
        alice.name = "alice";
        alice.password = "Secret-pw1";
        alice.userId = 7;
        login.users.push_back(alice);
        service.setLogin(login);
        metadata.install(service);
        server.start();
    }
    std::string address() const { return setuptest::loopbackAddress(server.port()); }

    // Declared before the server: its threads answer through it until they stop.
    loopback::MetadataServer metadata;
    loopback::LoopbackServer server;
    loopback::LoopbackService service;
    loopback::LoginConfig login;
};

// Main-loop passes, the async tasks included, until the condition holds.
inline bool pumpWithTasks(net::ServerConnection& c, const std::function<bool()>& done) {
    return conntest::pump(c, [&] {
        core::runAsyncTasks();
        return done();
    });
}

}  // namespace nodetwelve
