// The login of the server connection: the parameters the application shell
// hands over, the address text parser, the salted password answers and the
// key-file signature of the server's challenge.
#pragma once

#include <cstdint>

#include "adt/adt_memorybuffer.h"
#include "adt/adt_strings.h"

namespace net {

struct VersionRecord {
    uint32_t numbers[4] = {};  // major, minor, build, revision
    adt::LongString text;
};

// What the application shell hands to ServerConnection::setLoginParameters.
struct LoginParameters {
    // Bit 0 item 25; bit 1 domain login with the current credentials; bit 2
    // the user name for item 26 and item 42; bit 3 kept; bit 5 item 31.
    uint32_t flags = 0;
    // "host[:port][/more]" as the user gave it.
    adt::LongString address;
    adt::LongString database;
    adt::LongString user;
    adt::LongString password;
    adt::LongString extraText;
    VersionRecord clientVersion;
    VersionRecord secondVersion;
    adt::LongString proxyAddress;
    adt::LongString proxyUser;
    adt::LongString proxyPassword;
};

// The parts of an address text; found is false when it names no host.
struct ParsedAddress {
    bool found = false;
    adt::LongString host;
    adt::LongString hostWithPort;
    adt::LongString path;
};
ParsedAddress parseAddressText(const adt::LongString& text);

// The answer of a salted login: SHA-256 with a 16-byte salt and challenge,
// MD5 with 8-byte ones (name and password in Windows-1251). Any other size
// throws.
void saltedLoginAnswer(const adt::LongString& name1251, const adt::LongString& password1251,
                       const adt::MemoryBuffer& salt, const adt::MemoryBuffer& challenge,
                       adt::MemoryBuffer& answer);

// The key file of a key-file login: keysFolder/name@host.ppk when it exists
// (name: the key name, else the user name), else keysFolder/name.ppk. A host
// that is no plain host name is never part of a file name.
adt::LongString keyFilePath(const adt::LongString& keysFolder, const adt::LongString& userName,
                            const adt::LongString& keyName, const adt::LongString& hostName);

// Signs the 8-byte challenge with the key file; false (with a log line) when
// the file is missing, unreadable or no usable key.
bool signWithKeyFile(const adt::LongString& userName, const adt::LongString& keyName,
                     const adt::LongString& hostName, const uint8_t challenge[8], adt::MemoryBuffer& signature);

// The ways of logging in that the user chose. A key: one is named (after a
// slash in the user name, or the key setting), or no password is given, and
// then the key named after the user is meant. A password: one is given, or
// no key is named. The server asks for one way; a way the user did not
// choose is never taken in its stead, so a mistyped password is never
// covered by a key file that happens to lie in the keys folder.
struct LoginMethods {
    bool key = false;
    bool password = false;
    // The name of the key meant: the one named, else the user's.
    adt::LongString keyName;
};
LoginMethods chosenLoginMethods(const adt::LongString& userName, const adt::LongString& keyName,
                                bool keyNamed, bool passwordGiven);
// The same from what the user typed: a user name that may end in a slash
// and a key name, the password and the key of the connection.
LoginMethods chosenLoginMethods(const adt::LongString& typedUserName, const adt::LongString& password,
                                const adt::LongString& key);
// "по ключу «work»", "по паролю" or "по ключу «work» или по паролю".
adt::LongString loginMethodsText(const LoginMethods& methods);

// The shortest decimal text that reads back as the same double.
adt::LongString shortestDecimal(double value);

}  // namespace net
