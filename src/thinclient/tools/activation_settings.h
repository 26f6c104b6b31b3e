// activation.ini: which client program serves the servers that activation
// links name (this program, an older client, another application or the
// web browser), under which address and agent, and with which login. The
// file lies in $XDG_CONFIG_HOME/orvo/; a missing file gives empty settings.
//
// Passwords in the file are taken only when the file belongs to the user
// and nobody else may read it; they are never written to the log.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_strings.h"

namespace tools {

// The kind of client program that serves a server, chosen from a text by
// its beginning.
enum ClientKind : int32_t {
    ClientSelf = 0,  // "self"
    ClientRe = 1,    // "re", "orvo-re", "orvo_re"
    ClientWeb = 2,   // "web", "www", "browser"
    ClientVyr = 3,   // "vyr"
    ClientV6 = 4,    // "v6", "orvo-client", "orvo-client-v6", "client-v6", ...
    ClientApp = 5,   // "app"
};

// The kind whose word the text begins with (byte-exact, kinds and words in
// table order); false when it begins with none.
bool clientKindOf(const adt::LongString& text, ClientKind& kind);

// A [client] entry.
struct ActivationClient {
    adt::LongString name;
    // The client program's executable.
    adt::LongString command;
    ClientKind kind = ClientSelf;
};

// A [redirect] entry; the same record carries the resolved target of a link.
struct ActivationRedirect {
    static constexpr int32_t kNotGiven = 2;

    // Matched against the link's host and port.
    adt::LongString alias;
    adt::LongString host;
    adt::LongString agent;
    adt::LongString user;
    adt::LongString password;
    bool passwordGiven = false;
    int32_t sso = kNotGiven;  // 0, 1, or 2 not given
    // The name of a client entry, or a kind word.
    adt::LongString client;
    int32_t https = kNotGiven;  // 0, 1, or 2 not given
    ClientKind kind = ClientSelf;
    bool hasClientEntry = false;
    ActivationClient clientEntry;
};

class ActivationSettings {
public:
    // Reads the file into the settings and resolves the clients. A file
    // that cannot be opened gives empty settings; one that opens but cannot
    // be read raises adt::IOException.
    void read(const char* path);
    // Reads an ini text (the file's contents).
    void readText(const adt::LongString& text);
    // Gives every client entry its kind and every redirect entry its kind
    // and client entry.
    void resolveClients();
    // The first redirect entry whose alias equals the key, both case-folded.
    const ActivationRedirect* findRedirect(const adt::LongString& key) const;

    // From [common]: they serve only links whose server has a [redirect]
    // entry.
    adt::LongString user;
    adt::LongString password;
    bool passwordGiven = false;
    bool sso = false;
    bool autoUpdate = false;
    bool confirmUpdate = false;  // read; no activation behaviour uses it
    bool https = false;
    adt::Array<ActivationClient> clients;
    adt::Array<ActivationRedirect> redirects;
    // Whether passwords of the file count (the file is private to the user).
    bool passwordsTrusted = true;
};

// $XDG_CONFIG_HOME/orvo/activation.ini (~/.config without the variable);
// empty when neither names a folder.
adt::LongString activationSettingsPath();
// Reads activation.ini into the settings.
void loadActivationSettings(ActivationSettings& settings);

}  // namespace tools
