// Links of the program's own scheme, "orvo://host:port/runnode/123?p=1": the
// link record, its grammar and text form, and the resolution of its target
// (the client program, address and login that serve it) from activation.ini.
// Nothing in a link is escaped or unescaped.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_memorybuffer.h"
#include "adt/adt_strings.h"
#include "core/activation_url_param.h"
#include "tools/activation_settings.h"

namespace tools {

constexpr const char* kActivationScheme = "orvo";

class ActivationURL {
public:
    // Fills the record from a link text; false, with host, port, path and
    // query cleared, when the text does not begin with "orvo://" (in any
    // case). The arguments are left alone.
    bool parse(const adt::LongString& text);
    // The link in the own scheme with its own host and port.
    adt::LongString toText() const;
    // The link under another scheme, host and port (0: none).
    adt::LongString toText(const char* scheme, const adt::LongString& host, uint16_t port) const;
    // The host, and ":" and the port when there is one: what redirect
    // aliases are matched against.
    adt::LongString targetKey() const;
    // The target: the matching [redirect] entry (with the [common] login
    // when the entry names no user), else the link's own address.
    void resolve(const ActivationSettings& settings, ActivationRedirect& target) const;

    // The start-up entry for a link on the command line: hands the link to
    // a running client of its server, or opens it. It may end the process.
    void handOver();
    // Opens the link now when there is no main window, else queues it (the
    // record is left empty).
    void activate();
    // Queues the link for the ActivationTask, which opens it once the main
    // window exists and is free (the record is left empty).
    void enqueue();
    // Opens the link: another client program, the web browser, or a node
    // run in this client. It may end the process when there is no main
    // window.
    void open();

    adt::LongString host;
    uint16_t port = 0;
    adt::Array<adt::LongString> path;
    adt::Array<core::ActivationURLParam> query;
    // Extra command-line arguments for a client program started for the
    // link; only the hand-over fills them.
    adt::Array<adt::LongString> arguments;
};

// CRC-64/WE of the target host's bytes followed directly by the agent's.
uint64_t activationTargetHash(const adt::LongString& host, const adt::LongString& agent);

// The instance key of a kind: under it the clients of that kind accept
// hand-overs (self: the program's own window class name). Empty for web
// and app.
adt::LongString activationInstanceKey(ClientKind kind, const adt::LongString& ownWindowClass);
constexpr const char* kDefaultWindowClass = "nordal.orvo-re";
// key + "." + the hash in decimal.
adt::LongString activationInstanceName(const adt::LongString& key, uint64_t hash);

// The hand-over message: items 150 (no data), 51 (the instance name) and 52
// (the link's text), without stream header or end item.
void writeHandOverMessage(const adt::LongString& instanceName, const adt::LongString& linkText,
                          adt::MemoryBuffer& out);

}  // namespace tools
