// orvo-loopback-server: the loopback server as a program, for trying the
// client by hand. It listens on 127.0.0.1 unless told otherwise, prints a
// line for every connection that ends, and stops on Ctrl+C or SIGTERM.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "loopback/loopback_demo.h"
#include "loopback/loopback_password.h"
#include "loopback/loopback_server.h"
#include "loopback/loopback_service.h"

namespace {

void usage() {
    std::puts(
        "usage: orvo-loopback-server [options]\n"
        "  --port N            stream port (default 5001; 0 picks a free one)\n"
        "  --web-port N        port of the HTTP port probe (default 8080; 0 picks one)\n"
        "  --no-web            no HTTP port\n"
        "  --bind ADDRESS      listening address (default 127.0.0.1)\n"
        "  --cert FILE --key FILE\n"
        "                      PEM certificate chain and key: TLS is accepted\n"
        "  --tls-required      refuse plain connections\n"
        "  --agent-version N   protocol version in the agent prelude (default 10)\n"
        "  --agent-info TEXT   body of /agent_info (default orvo-loopback#<port>)\n"
        "  --user NAME:PASSWORD  log this user in (salted SHA-256; repeatable); without\n"
        "                      any the server goes on to requests after the preludes\n"
        "  --demo              serve the demo application: user \"demo\", database \"demo\",\n"
        "                      the demo metadata tree and the start-up answers; each\n"
        "                      request nothing answers is named on stdout\n"
        "  --demo-key FILE     with --demo: the demo user logs in with this PuTTY key\n"
        "                      file's Ed25519 key (else with --user demo:PASSWORD)\n"
        "  --fixture FILE      with --demo: the metadata tree (default: the source\n"
        "                      tree's tools/loopback/demo/metadata.fixture); the files\n"
        "                      it names and the icons folder lie beside it\n"
        "  --echo CODE         with --user: answer requests of this code with their own\n"
        "                      content (repeatable)\n"
        "  --demand-new-password  every login of the users demands a new password; the\n"
        "                      change (request 106) is taken, and the old password stays");
}

bool number(const char* text, long max, long& value) {
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end && *end == 0 && end != text && value >= 0 && value <= max;
}

}  // namespace

int main(int argc, char** argv) {
    loopback::ServerConfig config;
    config.port = 5001;
    config.webPort = 8080;
    loopback::LoginConfig login;
    std::vector<uint32_t> echoCodes;
    bool demo = false;
    bool demandNewPassword = false;
    loopback::DemoOptions demoOptions;
    demoOptions.fixturePath = ORVO_LOOPBACK_DEMO_FIXTURE;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        long n = 0;
        auto needs = [&](long max) {
            if (!value || !number(value, max, n)) {
                std::fprintf(stderr, "%s needs a number up to %ld\n", a.c_str(), max);
                std::exit(2);
            }
            ++i;
        };
        auto text = [&]() -> std::string {
            if (!value) {
                std::fprintf(stderr, "%s needs a value\n", a.c_str());
                std::exit(2);
            }
            ++i;
            return value;
        };
        if (a == "--port") {
            needs(65535);
            config.port = uint16_t(n);
        } else if (a == "--web-port") {
            needs(65535);
            config.webPort = uint16_t(n);
        } else if (a == "--no-web") {
            config.webPortEnabled = false;
        } else if (a == "--bind") {
            config.bindAddress = text();
        } else if (a == "--cert") {
            config.certificateFile = text();
        } else if (a == "--key") {
            config.keyFile = text();
        } else if (a == "--tls-required") {
            config.tlsRequired = true;
        } else if (a == "--agent-version") {
            needs(0xFFFFFFFFL);
            config.agentVersion = uint32_t(n);
        } else if (a == "--agent-info") {
            config.agentInfoBody = text();
        } else if (a == "--user") {
            std::string pair = text();
            size_t colon = pair.find(':');
            if (colon == std::string::npos || colon == 0) {
                std::fputs("--user needs NAME:PASSWORD\n", stderr);
                return 2;
            }
            loopback::TestUser user;
            user.name = pair.substr(0, colon);
            user.password = pair.substr(colon + 1);
            login.users.push_back(user);
        } else if (a == "--demo") {
            demo = true;
        } else if (a == "--demo-key") {
            demoOptions.keyFilePath = text();
        } else if (a == "--fixture") {
            demoOptions.fixturePath = text();
        } else if (a == "--echo") {
            needs(0xFFFFFFFFL);
            echoCodes.push_back(uint32_t(n));
        } else if (a == "--demand-new-password") {
            demandNewPassword = true;
        } else if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            usage();
            return 2;
        }
    }
    if (config.tlsRequired && (config.certificateFile.empty() || config.keyFile.empty())) {
        std::fputs("--tls-required needs --cert and --key\n", stderr);
        return 2;
    }

    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    if (demandNewPassword) {
        for (loopback::TestUser& user : login.users) user.passwordChangeDemanded = true;
        demoOptions.passwordChangeDemanded = true;
    }
    if (demandNewPassword && login.users.empty() && !demo) {
        std::fputs("--demand-new-password needs --user or --demo\n", stderr);
        return 2;
    }

    loopback::LoopbackServer server(config);
    // Outlives the service whose handlers answer through it.
    loopback::PasswordChangeServer passwordChanges;
    std::unique_ptr<loopback::LoopbackService> service;
    if (!echoCodes.empty() && login.users.empty() && !demo) {
        std::fputs("--echo needs --user\n", stderr);
        return 2;
    }
    std::unique_ptr<loopback::DemoApplication> demoApplication;
    try {
        if (demo) {
            for (const loopback::TestUser& user : login.users) {
                if (user.name == loopback::DemoApplication::kUserName)
                    demoOptions.password = user.password;
                else
                    demoOptions.extraUsers.push_back(user);
            }
            if (demoOptions.keyFilePath.empty() && demoOptions.password.empty()) {
                std::fputs("--demo needs --demo-key FILE or --user demo:PASSWORD\n", stderr);
                return 2;
            }
            demoApplication = std::make_unique<loopback::DemoApplication>(server, demoOptions);
            for (uint32_t code : echoCodes) demoApplication->service().reply(code, loopback::Reply());
            if (demandNewPassword) passwordChanges.install(demoApplication->service());
            server.onUnhandledRequest([](uint32_t rq) {
                std::printf("unanswered request %u\n", unsigned(rq));
                std::fflush(stdout);
            });
        } else if (!login.users.empty()) {
            service = std::make_unique<loopback::LoopbackService>(server);
            service->setLogin(login);
            for (uint32_t code : echoCodes) service->reply(code, loopback::Reply());
            if (demandNewPassword) passwordChanges.install(*service);
        }
        server.start();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::printf("orvo-loopback-server: stream port %s:%u", config.bindAddress.c_str(),
                unsigned(server.port()));
    if (config.webPortEnabled) std::printf(", web port %u", unsigned(server.webPort()));
    std::printf(", TLS %s\n",
                config.certificateFile.empty() ? "off" : (config.tlsRequired ? "required" : "accepted"));
    std::fflush(stdout);

    size_t reported = 0;
    timespec slice{0, 200 * 1000 * 1000};
    for (;;) {
        int sig = sigtimedwait(&signals, nullptr, &slice);
        if (sig == SIGINT || sig == SIGTERM) break;
        std::vector<loopback::SessionRecord> records = server.sessions();
        while (reported < records.size() && records[reported].finished) {
            const loopback::SessionRecord& r = records[reported++];
            if (r.web) {
                std::printf("#%d web%s: %s\n", r.id, r.tls ? " TLS" : "", r.httpRequestLine.c_str());
            } else {
                std::printf("#%d stream%s: %zu bytes", r.id, r.tls ? " TLS" : "", r.received.size());
                if (r.preludeRead)
                    std::printf(", user \"%s\", database \"%s\", %s/%s version %u",
                                r.prelude.userName.c_str(), r.prelude.databaseName.c_str(),
                                r.prelude.platform.c_str(), r.prelude.architecture.c_str(),
                                unsigned(r.prelude.protocolVersion));
                if (!r.error.empty()) std::printf(", error: %s", r.error.c_str());
                std::printf("\n");
            }
            std::fflush(stdout);
        }
    }
    server.stop();
    return 0;
}
