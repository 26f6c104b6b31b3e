// ScriptSocket: the script class behind the global constructor "Socket",
// a minimal listening TCP socket for scripts: bind to a port, accept one
// connection, read it to its end as text.
//
// It listens on the loopback address: the program's settings may name
// another (an administrator's choice), a script never can. Its methods
// block the user-interface thread: "accept" up to its time-out, "receive"
// until the peer closes or 500 ms pass without data.
#pragma once

#include <cstdint>

#include "adt/adt_ptr.h"
#include "adt/adt_socket.h"
#include "adt/adt_strings.h"
#include "js/duktape/scriptable_object.h"

class ScriptSocket : public ScriptableObject {
public:
    static constexpr uint32_t kDefaultAcceptTimeout = 500;
    static constexpr uint32_t kReadChunk = 128;

    ScriptSocket() = default;
    ~ScriptSocket() override = default;

    void initScriptClass(duk_context* ctx) override;
    int scriptFlags() override { return 0; }
    // The socket lives as long as scripts reach it.
    void onScriptFinalize() override { delete this; }

    // "lastError": the text of the last failed bind.
    int getLastError(duk_context* ctx);
    // "bind" (port): the number 0 without an argument; else true when it
    // listens on the port (the low 16 bits of a number; a non-number is
    // port 0, any free one), false with lastError when that failed.
    int bind(duk_context* ctx);
    // "accept" ([time-out ms]): true when a connection is held now (a new
    // one taken within the time-out, or one not read yet).
    int accept(duk_context* ctx);
    // "receive": the held connection's bytes up to the first zero byte,
    // read until the peer closes or 500 ms pass without data; the
    // connection is closed after it. "" without a listening socket.
    int receive(duk_context* ctx);
    // "close": closes both sockets.
    int close(duk_context* ctx);

    // Replaces the listening socket by a new TCP socket and closes the held
    // connection; failing to make the socket throws.
    void reopen();

    adt::ServerSocket* listening() { return _listening.get(); }
    const adt::Socket& accepted() const { return _accepted; }
    const adt::StringBuffer& lastError() const { return _lastError; }

private:
    int32_t _readTimeout = 500;
    adt::Socket _accepted;
    adt::UniquePtr<adt::ServerSocket> _listening;
    adt::StringBuffer _lastError;
};

// Defines the global constructor "Socket": with or without new, it makes a
// ScriptSocket and returns it; arguments are ignored.
void initPkgSocket(duk_context* ctx);

// The address "bind" listens on (network byte order): the loopback address
// unless the program's settings name another.
void setScriptSocketBindAddress(uint32_t address);
uint32_t scriptSocketBindAddress();
