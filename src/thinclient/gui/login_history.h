// The login history: the user names and server/database pairs used before
// and the last key name, kept in the file ".login" of the client's
// configuration folder. The login panel and the launch panel read and write
// it through the same operations.
//
// File: a plain tagged stream (no header item, no end item) of tag 4 (key
// name, when not empty), tag 1 per user name, then tag 2 (server) and tag 3
// (its database) per server entry, most recent first. Texts go in the wire
// form (Windows-1251, or the UTF-8 marker form for what the code page
// lacks), so no name loses characters. Readers take the items in any order:
// tag 3 belongs to the server read last, unknown tags are skipped.
//
// UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_strings.h"

namespace adt {
class TaggedReader;
class TaggedWriter;
}

namespace gui {

// One server entry of the history: the server text as typed and the
// database last used with it (both UTF-8).
struct LoginServerHistory {
    adt::LongString server;
    adt::LongString database;
};

// The history in memory, most recent first.
class LoginHistory {
public:
    static constexpr uint32_t kMaxUsers = 64;
    static constexpr uint32_t kMaxServers = 16;
    // A user name read from the file keeps this many characters.
    static constexpr int kMaxUserNameChars = 256;

    // Item tags of the file.
    static constexpr uint8_t kTagUser = 1;
    static constexpr uint8_t kTagServer = 2;
    static constexpr uint8_t kTagDatabase = 3;
    static constexpr uint8_t kTagKey = 4;

    // Reads the history file; a missing or unreadable file changes nothing,
    // a damaged one keeps what was read and logs "Failed load login
    // history". Never throws.
    void load();
    // Takes the names of this login (addUser, addServer), then writes the
    // file: a temporary file beside it (mode 0600) renamed over it. A
    // failure logs "Failed store login history". Never throws.
    void store(const adt::LongString& user, const adt::LongString& server, const adt::LongString& database);
    // Writes the lists as they are.
    void save() const;

    // The same on a given path.
    void loadFrom(const char* path);
    void saveTo(const char* path) const;
    // Reads items until the end of the stream and keeps the most recent 64
    // users and 16 servers; exceptions go to the caller (what was read
    // before stays).
    void read(adt::TaggedReader& reader);
    // The file's items, in the order above.
    void write(adt::TaggedWriter& writer) const;

    // An empty name is ignored; a known name moves to the front, a new one
    // is put there and the oldest beyond 64 goes.
    void addUser(const adt::LongString& name);
    // An empty server is ignored; a known server text takes the database and
    // moves to the front, a new one is put there and the oldest beyond 16
    // goes.
    void addServer(const adt::LongString& server, const adt::LongString& database);

    // Positions matched byte for byte, or -1.
    int findUser(const adt::LongString& name) const;
    int findServer(const adt::LongString& server) const;

    adt::Array<adt::LongString> users;
    adt::Array<LoginServerHistory> servers;
    // The last key used, without its extension.
    adt::LongString key;
};

// "<configuration folder>/.login": $XDG_CONFIG_HOME/orvo-client, else
// ~/.config/orvo-client; worked out once per process. Empty when neither
// variable names a folder.
const adt::LongString& loginHistoryPath();
// Tests: the next loginHistoryPath() works the path out again.
void resetLoginHistoryPathForTesting();

}  // namespace gui
