// The server's password rules as the change-password window uses them: the
// properties (rule flags, lengths, the salt of the password digest) and the
// validator that judges a new password by them. The user administration
// owns the rules and installs their source; without one the properties load
// empty, nothing is judged here and the server alone decides.
//
// UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_strings.h"

namespace gui {

// The server's password properties; created empty, filled by load.
class ServerProps {
public:
    // Bit 0 of flags: a new password must differ from the current one.
    static constexpr uint32_t kMustDiffer = 0x1;
    static constexpr int kLoaded = 0;
    static constexpr int kNotYet = 1;

    // kNotYet while the properties are still on their way (ask again
    // later), otherwise fills them and answers kLoaded.
    int load();

    uint32_t flags = 0;
    int32_t minLength = 0;
    int32_t maxLength = 0;
    // The salt of the password digest, as the server gave it.
    adt::LongString salt;
    bool initialized = false;
};

// Judges a new password by loaded properties.
class PasswordValidator {
public:
    // Throws an exception whose message names the broken rule. user1251:
    // the user name in Windows-1251; the flags are the caller's.
    static void validate(const ServerProps& props, const adt::LongString& user1251, bool callerFlag, bool secondFlag,
                         const adt::LongString& password);
};

// Where the rules come from; installed by the user administration (and by
// tests), which keeps it alive.
class PasswordRulesSource {
public:
    virtual ~PasswordRulesSource() = default;
    // ServerProps::kNotYet while loading; otherwise fills props.
    virtual int load(ServerProps& props) = 0;
    virtual void validate(const ServerProps& props, const adt::LongString& user1251, bool callerFlag,
                          bool secondFlag, const adt::LongString& password) = 0;
};
// Null removes it.
void setPasswordRulesSource(PasswordRulesSource* source);
PasswordRulesSource* passwordRulesSource();

}  // namespace gui
