#include "js/script_socket.h"

#include <arpa/inet.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "adt/adt_assert.h"
#include "js/duktape/duk_args.h"
#include "js/duktape/duk_define.h"
#include "js/duktape/duk_native_call.h"
#include "js/duktape/duk_push.h"

namespace {

// Not every local address: a script must not open a port to the network.
uint32_t g_bindAddress = htonl(INADDR_LOOPBACK);

duk_ret_t constructSocket(duk_context* ctx) {
    ADT_ASSERT_TEXT(ctx, "ctx");
    auto socket = std::make_unique<ScriptSocket>();
    dukPushNewNativeObject(ctx, socket.get());
    socket.release();  // the counterpart's finalizer deletes it
    return 1;
}

}  // namespace

void setScriptSocketBindAddress(uint32_t address) {
    g_bindAddress = address;
}

uint32_t scriptSocketBindAddress() {
    return g_bindAddress;
}

void ScriptSocket::initScriptClass(duk_context* ctx) {
    duk_c_function method = dukMethodTrampoline<ScriptSocket>;
    dukDefineAccessorBothCases<ScriptSocket>(ctx, "lastError", dukAccessorTrampoline<ScriptSocket>,
                                             &ScriptSocket::getLastError, nullptr);
    dukDefineMethodBothCases(ctx, "bind", method, -1, &ScriptSocket::bind);
    dukDefineMethodBothCases(ctx, "accept", method, -1, &ScriptSocket::accept);
    dukDefineMethodBothCases(ctx, "receive", method, -1, &ScriptSocket::receive);
    dukDefineMethodBothCases(ctx, "close", method, -1, &ScriptSocket::close);
}

int ScriptSocket::getLastError(duk_context* ctx) {
    duk_push_lstring(ctx, _lastError.c_str(), static_cast<duk_size_t>(_lastError.Length()));
    return 1;
}

void ScriptSocket::reopen() {
    if (_listening) {
        _listening->Close();
        _listening.reset();
    }
    auto socket = std::make_unique<adt::ServerSocket>();
    socket->Open();
    _listening = socket.release();
    _accepted.Close();
}

int ScriptSocket::bind(duk_context* ctx) {
    if (duk_get_top(ctx) == 0) {
        duk_push_int(ctx, 0);
        return 1;
    }
    uint16_t port = 0;
    if (duk_is_number(ctx, 0)) port = static_cast<uint16_t>(static_cast<uint32_t>(dukArgToInt(ctx, 0)));
    reopen();
    bool bound = false;
    try {
        adt::SocketAddress address;
        address.address = g_bindAddress;
        address.port = port;
        _listening->Open();
        _listening->Bind(address);
        _listening->Listen();
        bound = true;
    } catch (const adt::SocketException& e) {
        _lastError.Clear();
        _lastError.Append(e.what());
    }
    duk_push_boolean(ctx, bound);
    return 1;
}

int ScriptSocket::accept(duk_context* ctx) {
    if (!_listening) {
        duk_push_false(ctx);
        return 1;
    }
    uint32_t timeout = kDefaultAcceptTimeout;
    if (duk_get_top(ctx) > 0) {
        timeout = 0;
        if (duk_is_number(ctx, 0)) {
            // Truncated toward zero; a negative time-out or NaN only checks.
            double value = std::trunc(duk_get_number(ctx, 0));
            if (value > 0) timeout = value < 4294967294.0 ? static_cast<uint32_t>(value) : 4294967294u;
        }
    }
    _listening->Accept(_accepted, nullptr, timeout);
    duk_push_boolean(ctx, _accepted.IsOpen());
    return 1;
}

int ScriptSocket::receive(duk_context* ctx) {
    if (!_listening) {
        duk_push_string(ctx, "");
        return 1;
    }
    _accepted.SetTimeout(static_cast<uint32_t>(_readTimeout));
    adt::StringBuffer text;
    char chunk[kReadChunk];
    for (;;) {
        uint32_t n = _accepted.Recv(chunk, sizeof chunk);
        if (n == 0) break;
        text.Append(chunk, static_cast<int>(n));
    }
    _accepted.Close();
    // The text ends at the first zero byte; its bytes are taken as they are.
    const void* zero = std::memchr(text.c_str(), 0, static_cast<size_t>(text.Length()));
    size_t length = zero ? static_cast<size_t>(static_cast<const char*>(zero) - text.c_str())
                         : static_cast<size_t>(text.Length());
    duk_push_lstring(ctx, text.c_str(), length);
    return 1;
}

int ScriptSocket::close(duk_context* ctx) {
    _accepted.Close();
    if (_listening) {
        _listening->Close();
        _listening.reset();
    }
    return 0;
}

void initPkgSocket(duk_context* ctx) {
    duk_push_c_function(ctx, constructSocket, DUK_VARARGS);
    duk_push_object(ctx);
    duk_put_prop_string(ctx, -2, "prototype");
    dukPutGlobalString(ctx, "Socket");
}
