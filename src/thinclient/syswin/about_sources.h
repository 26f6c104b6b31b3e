// What the About window needs of the program beyond the widget library:
// the details of the current server connection and the registration of the
// program's link protocol. The program's shell installs them; without them
// the window shows no connection and registers nothing.
//
// UI thread only.
#pragma once

#include "adt/adt_strings.h"
#include "core/client_version.h"

namespace gui {

// The values a connection keeps after its login.
struct AboutConnection {
    bool connected = false;
    bool timeZonesKnown = false;
    adt::LongString clientTimeZone;
    adt::LongString serverTimeZone;
    adt::LongString serverAddress;
    bool serverVersionKnown = false;
    core::ClientVersion serverVersion;
    adt::LongString databaseName;
    adt::LongString userName;
};

struct AboutSources {
    void (*connection)(AboutConnection& out) = nullptr;
    // Makes this program the handler of "orvo" links; false when it failed.
    bool (*registerLinkProtocol)() = nullptr;
};
// A copy is kept; empty sources remove them.
void setAboutSources(const AboutSources& sources);
const AboutSources& aboutSources();

}  // namespace gui
