// The desktop's helper programs that the client hands work to. Each is
// started by name through PATH with an argument vector, never through a
// shell; tests put a program of their own in a name's place.
#pragma once

namespace platform {

enum class DesktopCommand : int {
    MailComposer = 0,  // "xdg-email": a new message with an attachment
    UserFolder = 1,    // "xdg-user-dir": the user's desktop folder
};
constexpr int kDesktopCommandCount = 2;

const char* desktopCommand(DesktopCommand command);
// Null or empty brings back the standard program.
void setDesktopCommand(DesktopCommand command, const char* program);

}  // namespace platform
