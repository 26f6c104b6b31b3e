#include <catch2/catch.hpp>

#include <arpa/inet.h>

#include <memory>
#include <string>
#include <vector>

#include "js/script_socket.h"
#include "js_test_contexts.h"
#include "platform/child_process.h"
#include "sandbox_util.h"

namespace {

// The client side, in Python 3: connects to the port on 127.0.0.1, sends
// the bytes given in hex ("" sends nothing) and half-closes when asked,
// then waits until the server closes the connection.
constexpr const char kClient[] =
    "import socket, sys\n"
    "port, data, close_after = int(sys.argv[1]), bytes.fromhex(sys.argv[2]), sys.argv[3] == 'close'\n"
    "s = socket.create_connection(('127.0.0.1', port), timeout=20)\n"
    "s.sendall(data)\n"
    "if close_after:\n"
    "    s.shutdown(socket.SHUT_WR)\n"
    "try:\n"
    "    s.recv(1)\n"
    "except Exception:\n"
    "    pass\n"
    "s.close()\n";

std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// A started Python client; ended (if still running) with the test.
class Client {
public:
    Client(uint16_t port, const std::string& bytes, bool halfClose) {
        _args = {"python3", "-c", kClient, std::to_string(port), hex(bytes), halfClose ? "close" : "open"};
        std::vector<char*> argv;
        for (std::string& a : _args) argv.push_back(a.data());
        argv.push_back(nullptr);
        platform::SpawnOptions options;
        options.program = "python3";
        options.argv = argv.data();
        _error = _process.start(options);
    }
    ~Client() {
        if (_process.started() && _process.isRunning()) _process.terminate();
    }
    bool started() const { return _error == 0; }

private:
    std::vector<std::string> _args;
    platform::ChildProcess _process;
    int _error = 0;
};

bool havePython() {
    if (sandbox::havePeer("python3")) return true;
    if (sandbox::peersRequired()) FAIL("python3 is not installed");
    WARN("python3 is not installed; the socket's client side is not checked");
    return false;
}

// A root context with the socket package.
class SocketContext : public RootContext {
public:
    SocketContext() {
        dukRunProtected(ctx(), [](duk_context* c) { initPkgSocket(c); });
    }
    std::string eval(const std::string& code) { return evalText(ctx(), code.c_str()); }
    ScriptSocket* socket(const char* global) {
        ScriptSocket* found = nullptr;
        dukRunProtected(ctx(), [&](duk_context* c) {
            duk_get_global_string(c, global);
            found = dynamic_cast<ScriptSocket*>(dukArgToNativeObject(c, -1));
        });
        return found;
    }
    adt::SocketAddress listeningAddress(const char* global) {
        adt::SocketAddress address;
        ScriptSocket* s = socket(global);
        if (s && s->listening()) s->listening()->GetLocalEndPoint(&address);
        return address;
    }
};

// The script socket's listening address for the test's lifetime.
class BindAddressGuard {
public:
    explicit BindAddressGuard(uint32_t address) : _saved(scriptSocketBindAddress()) {
        setScriptSocketBindAddress(address);
    }
    ~BindAddressGuard() { setScriptSocketBindAddress(_saved); }

private:
    uint32_t _saved;
};

}  // namespace

TEST_CASE("Socket: the constructor, bind arguments and the loopback address", "[js][socket]") {
    SocketContext sc;
    CHECK(sc.eval("var s = new Socket(); var t = Socket(); [typeof s.bind, typeof t.Bind, typeof s.LastError].join()") ==
          "function,function,string");
    CHECK(sc.eval("var r = s.bind(); typeof r + ' ' + r") == "number 0");
    CHECK(sc.socket("s")->listening() == nullptr);
    CHECK(sc.eval("s.bind('any free port')") == "true");
    adt::SocketAddress address = sc.listeningAddress("s");
    CHECK(address.address == htonl(INADDR_LOOPBACK));
    CHECK(address.port != 0);
    CHECK(sc.eval("s.lastError") == "");

    // 70000 is taken as its low 16 bits.
    std::string bound = sc.eval("t.bind(70000)");
    if (bound == "true") {
        CHECK(sc.listeningAddress("t").port == 4464);
    } else {
        CHECK_THAT(sc.eval("t.lastError"), Catch::Contains("127.0.0.1:4464"));
    }

    // A port in use: false, and the error's text.
    CHECK(sc.eval("var u = new Socket(); u.bind(" + std::to_string(address.port) + ")") == "false");
    CHECK_THAT(sc.eval("u.lastError"), Catch::Contains("bind("));
    // A successful bind leaves the last error as it was.
    CHECK(sc.eval("u.bind('x') + ' ' + (u.lastError.length > 0)") == "true true");

    // Another address only by the program's settings.
    {
        BindAddressGuard any(htonl(INADDR_ANY));
        CHECK(sc.eval("s.bind('x')") == "true");
        CHECK(sc.listeningAddress("s").address == htonl(INADDR_ANY));
    }
    CHECK(sc.eval("s.close() === undefined && s.accept() === false && s.receive() === ''") == "true");
}

TEST_CASE("Socket: receiving a connection's text", "[js][socket]") {
    if (!havePython()) return;
    SocketContext sc;
    REQUIRE(sc.eval("var s = new Socket(); s.bind('x')") == "true");
    uint16_t port = sc.listeningAddress("s").port;

    // Bytes after a zero byte are dropped; the others are taken as they are.
    Client sender(port, std::string("hello \xD0\x9F\0world", 13), true);
    REQUIRE(sender.started());
    CHECK(sc.eval("s.accept(10000)") == "true");
    CHECK(sc.eval("var text = s.receive(); text.length + ' ' + text") == "7 hello П");
    CHECK_FALSE(sc.socket("s")->accepted().IsOpen());

    // A peer that sends nothing and keeps the connection open: "" once it
    // has been silent for the read time-out.
    Client silent(port, "", false);
    REQUIRE(silent.started());
    CHECK(sc.eval("s.accept(10000)") == "true");
    CHECK(sc.eval("s.receive()") == "");

    // Without a connection held, receive fails.
    CHECK_THAT(sc.eval("s.receive()"), Catch::Contains("IsOpen()"));
}

TEST_CASE("Socket: a second accept keeps the held connection unless a new one waits", "[js][socket]") {
    if (!havePython()) return;
    SocketContext sc;
    REQUIRE(sc.eval("var s = new Socket(); s.bind('x')") == "true");
    uint16_t port = sc.listeningAddress("s").port;
    CHECK(sc.eval("s.accept(0)") == "false");

    Client first(port, "first", true);
    REQUIRE(first.started());
    CHECK(sc.eval("s.accept(10000)") == "true");
    CHECK(sc.eval("s.accept('check only')") == "true");
    CHECK(sc.eval("s.receive()") == "first");

    Client second(port, "second", true);
    REQUIRE(second.started());
    CHECK(sc.eval("s.accept(10000)") == "true");
    Client third(port, "third", true);
    REQUIRE(third.started());
    CHECK(sc.eval("s.accept(10000)") == "true");
    CHECK(sc.eval("s.receive()") == "third");
}
