#include "syswin/password_rules.h"

namespace gui {

namespace {

PasswordRulesSource*& passwordRulesSlot() {
    static PasswordRulesSource* source = nullptr;
    return source;
}

}  // namespace

void setPasswordRulesSource(PasswordRulesSource* source) {
    passwordRulesSlot() = source;
}

PasswordRulesSource* passwordRulesSource() {
    return passwordRulesSlot();
}

int ServerProps::load() {
    if (PasswordRulesSource* source = passwordRulesSlot()) {
        if (source->load(*this) == kNotYet) return kNotYet;
    }
    initialized = true;
    return kLoaded;
}

void PasswordValidator::validate(const ServerProps& props, const adt::LongString& user1251, bool callerFlag,
                                 bool secondFlag, const adt::LongString& password) {
    if (PasswordRulesSource* source = passwordRulesSlot())
        source->validate(props, user1251, callerFlag, secondFlag, password);
}

}  // namespace gui
