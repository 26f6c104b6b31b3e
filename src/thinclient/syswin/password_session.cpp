#include "syswin/password_session.h"

namespace gui {

namespace {

PasswordSession*& passwordSessionSlot() {
    static PasswordSession* session = nullptr;
    return session;
}

}  // namespace

void setPasswordSession(PasswordSession* session) {
    passwordSessionSlot() = session;
}

PasswordSession* passwordSession() {
    return passwordSessionSlot();
}

}  // namespace gui
