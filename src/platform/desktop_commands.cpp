#include "platform/desktop_commands.h"

#include "adt/adt_assert.h"
#include "adt/adt_strings.h"

namespace platform {

namespace {

constexpr const char* kStandard[kDesktopCommandCount] = {"xdg-email", "xdg-user-dir"};

adt::LongString& slot(DesktopCommand command) {
    static adt::LongString programs[kDesktopCommandCount];
    int i = static_cast<int>(command);
    ADT_ASSERT(i >= 0 && i < kDesktopCommandCount);
    return programs[i];
}

}  // namespace

const char* desktopCommand(DesktopCommand command) {
    const adt::LongString& p = slot(command);
    return p.IsEmpty() ? kStandard[static_cast<int>(command)] : p.c_str();
}

void setDesktopCommand(DesktopCommand command, const char* program) {
    slot(command) = program ? program : "";
}

}  // namespace platform
