// Instance hand-over records: their bytes, reading them back from any
// input, and how an instance answers them.
#include <catch2/catch.hpp>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_instance_records.h"
#include "gui/fltk/Fl_platform_state.h"

namespace {

std::string selfPath() {
    return fl_executable_path();
}

// Puts the options and hooks back afterwards.
struct HandoverScope {
    Fl_Gui_Options options = Fl::gui_options;
    void (*gotoNode)(double) = Fl_Gui_Hooks::goto_node;
    bool (*acceptUrl)(const char*, const char*) = Fl_Gui_Hooks::accept_url;
    ~HandoverScope() {
        Fl::gui_options = options;
        Fl_Gui_Hooks::goto_node = gotoNode;
        Fl_Gui_Hooks::accept_url = acceptUrl;
    }
};

}  // namespace

TEST_CASE("A start record is tagged as the program has always written it", "[fltk][handover]") {
    const std::string r = fl_start_record("srv:5001", 12.5, "/opt/x", 8080);
    const std::string expected = std::string("\x96\x00", 2) +                       // 150, the mark
                                 std::string("\x01\x08srv:5001", 10) +              // 1, the server
                                 std::string("\x07\x08\x00\x00\x00\x00\x00\x00\x29\x40", 10) +  // 7, 12.5
                                 std::string("\x05\x06/opt/x", 8) +                 // 5, the program
                                 std::string("\x06\x04\x90\x1f\x00\x00", 6);        // 6, 8080
    CHECK(r == expected);
    // No node and no port: those items are left out.
    CHECK(fl_start_record("s", 0, "/p", 0) == std::string("\x96\x00\x01\x01s\x05\x02/p", 9));

    Fl_Start_Record back;
    REQUIRE(fl_read_start_record(r.data(), r.size(), back));
    CHECK(back.server == "srv:5001");
    CHECK(back.node == 12.5);
    CHECK(back.executable == "/opt/x");
    CHECK(back.httpPort == 8080);
}

TEST_CASE("Records that are not well formed are refused", "[fltk][handover]") {
    const std::string good = fl_start_record("srv", 1, "/p", 1);
    Fl_Start_Record r;
    CHECK(!fl_read_start_record("", 0, r));
    CHECK(!fl_read_start_record("\x01\x00", 2, r));
    for (size_t cut = 3; cut < good.size(); ++cut) {
        Fl_Start_Record partial;
        INFO("cut at " << cut);
        const bool ok = fl_read_start_record(good.data(), cut, partial);
        // A record cut inside an item is refused; cut between items it
        // reads as far as it goes.
        if (ok) CHECK(partial.server.size() <= 3);
    }
    // A port of the wrong size.
    const std::string badPort = std::string("\x96\x00\x06\x02\x01\x02", 6);
    CHECK(!fl_read_start_record(badPort.data(), badPort.size(), r));
    std::string identity, url;
    const std::string link = fl_link_record("id", "orvo://x");
    REQUIRE(fl_read_link_record(link.data(), link.size(), identity, url));
    CHECK(identity == "id");
    CHECK(url == "orvo://x");
    CHECK(!fl_read_link_record(link.data(), link.size() - 1, identity, url));
}

TEST_CASE("An instance takes a start of its own server, program and port", "[fltk][handover]") {
    HandoverScope scope;
    Fl::gui_options.server_address = "srv:5001";
    Fl::gui_options.http_port = 8080;
    Fl::gui_options.open_by_link = false;
    static double opened;
    opened = 0;
    Fl_Gui_Hooks::goto_node = [](double node) { opened = node; };
    const std::string self = selfPath();

    const std::string mine = fl_start_record("srv:5001", 42, self, 8080);
    CHECK(Fl::handle_instance_message(mine.data(), mine.size()) == kHandoverTaken);
    CHECK(opened == 42);

    Fl::gui_options.open_by_link = true;
    CHECK(Fl::handle_instance_message(mine.data(), mine.size()) == kHandoverTakenStop);

    struct Other {
        const char* server;
        std::string program;
        int port;
    } others[] = {{"srv:5002", self, 8080}, {"srv:5001", "/usr/bin/other", 8080}, {"srv:5001", self, 0}};
    for (const Other& o : others) {
        opened = 0;
        const std::string r = fl_start_record(o.server, 7, o.program, o.port);
        CHECK(Fl::handle_instance_message(r.data(), r.size()) == kHandoverNotMine);
        CHECK(opened == 0);
    }
    CHECK(Fl::handle_instance_message("junk", 4) == kHandoverNotMine);
    // A record whose first item is neither a server nor an identity.
    const std::string unknown = std::string("\x96\x00\x09\x01x", 5);
    CHECK(Fl::handle_instance_message(unknown.data(), unknown.size()) == kHandoverNotMine);
}

TEST_CASE("A link is taken when the activation queue accepts it", "[fltk][handover]") {
    HandoverScope scope;
    static std::string seen;
    Fl_Gui_Hooks::accept_url = [](const char* identity, const char* url) {
        seen = std::string(identity) + " " + url;
        return std::strcmp(identity, "me") == 0;
    };
    const std::string mine = fl_link_record("me", "orvo://node/5");
    CHECK(Fl::handle_instance_message(mine.data(), mine.size()) == kHandoverRaised);
    CHECK(seen == "me orvo://node/5");
    const std::string theirs = fl_link_record("them", "orvo://node/5");
    CHECK(Fl::handle_instance_message(theirs.data(), theirs.size()) == kHandoverNotMine);
    Fl_Gui_Hooks::accept_url = nullptr;
    CHECK(Fl::handle_instance_message(mine.data(), mine.size()) == kHandoverNotMine);
}

TEST_CASE("Without a node to open nothing is handed over", "[fltk][handover]") {
    HandoverScope scope;
    Fl::gui_options.goto_node = 0;
    CHECK(!Fl::redirect_to_running_instance());
}

TEST_CASE("A record's kind is told by the item after its mark", "[fltk][handover]") {
    const std::string start = fl_start_record("srv", 1, "/p", 0);
    const std::string link = fl_link_record("me", "orvo://x");
    CHECK(fl_handover_kind(start.data(), start.size()) == Fl_Handover_Kind::Start);
    CHECK(fl_handover_kind(link.data(), link.size()) == Fl_Handover_Kind::Link);
    CHECK(fl_handover_kind(start.data(), 2) == Fl_Handover_Kind::Unknown);
    CHECK(fl_handover_kind("\x01\x00\x01", 3) == Fl_Handover_Kind::Unknown);
}

TEST_CASE("Instances of another server, program or port are reached by another name", "[fltk][handover]") {
    const std::string name = fl_instance_name("orvo-re", "srv:5001", "/opt/a", 8080);
    CHECK(name.rfind("orvo-re.", 0) == 0);
    CHECK(name.size() == std::string("orvo-re.").size() + 8);
    CHECK(name == fl_instance_name("orvo-re", "srv:5001", "/opt/a", 8080));
    CHECK(name != fl_instance_name("orvo-re", "srv:5002", "/opt/a", 8080));
    CHECK(name != fl_instance_name("orvo-re", "srv:5001", "/opt/b", 8080));
    CHECK(name != fl_instance_name("orvo-re", "srv:5001", "/opt/a", 0));
    CHECK(name != fl_instance_name("other", "srv:5001", "/opt/a", 8080));
}

namespace {

// A private runtime folder for the instance sockets, and the old one back
// afterwards.
struct RuntimeFolderScope {
    std::string path;
    std::string old;
    bool hadOld = false;
    RuntimeFolderScope() {
        char dir[] = "/tmp/orvo-handover-XXXXXX";
        REQUIRE(mkdtemp(dir));
        path = dir;
        if (const char* v = std::getenv("XDG_RUNTIME_DIR")) {
            hadOld = true;
            old = v;
        }
        setenv("XDG_RUNTIME_DIR", path.c_str(), 1);
    }
    ~RuntimeFolderScope() {
        fl_platform().channel.close();
        if (hadOld)
            setenv("XDG_RUNTIME_DIR", old.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace

TEST_CASE("A start is handed over the channel and answered by the holder's frame", "[fltk][handover]") {
    HandoverScope scope;
    RuntimeFolderScope runtime;
    Fl::gui_options.window_class = "orvo-handover-test";
    Fl::gui_options.server_address = "srv:5001";
    Fl::gui_options.http_port = 8080;
    Fl::gui_options.open_by_link = false;
    static double opened;
    opened = 0;
    Fl_Gui_Hooks::goto_node = [](double node) { opened = node; };

    // Nobody holds the name yet.
    Fl::gui_options.goto_node = 77;
    CHECK(!Fl::redirect_to_running_instance());

    REQUIRE(Fl::listen_for_instances());
    std::atomic<int> result{-1};
    std::thread second([&] { result = Fl::redirect_to_running_instance() ? 1 : 0; });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (result < 0 && std::chrono::steady_clock::now() < deadline) {
        fl_platform().channel.waitForActivity(50);
        Fl::serve_instances();
    }
    second.join();
    CHECK(result == 1);
    CHECK(opened == 77);

    // A start for another server finds no holder under its name.
    Fl::gui_options.server_address = "srv:5002";
    CHECK(!Fl::redirect_to_running_instance());
}
