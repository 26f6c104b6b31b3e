#include "app/about_window_install.h"

#include "app/main_loop.h"
#include "core/client_version.h"
#include "gui/fltk/Fl.h"
#include "net/launch_helpers.h"
#include "net/launchers.h"
#include "net/server_connection.h"
#include "syswin/about_sources.h"
#include "syswin/history_window.h"
#include "tools/diagnostics_report.h"

namespace app {

namespace {

// The server's version is known once any of its first three numbers came.
bool serverVersionKnown() {
    const uint32_t* n = net::serverVersion.numbers;
    return n[0] != 0 || n[1] != 0 || n[2] != 0;
}

core::ClientVersion serverVersionRecord() {
    const uint32_t* n = net::serverVersion.numbers;
    return core::ClientVersion{int32_t(n[0]), int32_t(n[1]), int32_t(n[2]), int32_t(n[3]), net::serverVersion.text};
}

void aboutConnection(gui::AboutConnection& out) {
    const net::ServerConnection* c = net::ServerConnection::current();
    if (!c) return;
    out.connected = true;
    out.timeZonesKnown = net::serverTimeZoneKnown;
    out.clientTimeZone = net::clientTimeZoneText;
    out.serverTimeZone = net::serverTimeZoneText;
    out.serverAddress = c->addressText;
    out.serverVersionKnown = serverVersionKnown();
    if (out.serverVersionKnown) out.serverVersion = serverVersionRecord();
    out.databaseName = net::currentDatabaseName;
    out.userName = c->userName;
}

// The server, database, user and client version that an exported change
// history names in its readme.
gui::ChlOrigin chlOriginOfConnection() {
    gui::ChlOrigin origin;
    adt::AppendVersionText(origin.clientVersion, core::programClientVersion());
    const net::ServerConnection* c = net::ServerConnection::current();
    if (!c) return origin;
    origin.server = c->addressText;
    origin.database = net::currentDatabaseName;
    origin.user = c->userName;
    return origin;
}

bool registerLinkProtocol() {
    return core::registerUrlProtocol(false);
}

void diagnosticsFrame(tools::DiagnosticsFrame& out) {
    const MainLoopState& s = mainLoopState();
    out.framePaintRate = s.paintsPerSecond;
    out.frameRate = s.framesPerSecond;
    out.viewportWidth = Fl::window_pixel_w;
    out.viewportHeight = Fl::window_pixel_h;
    out.pixelWidth = Fl::pixel_scale;
    out.mainWindow = Fl::sdl_window();
}

void diagnosticsConnection(tools::DiagnosticsConnection& out) {
    const core::LaunchSettings& launch = core::launchSettings();
    out.computerName = launch.computerName;
    out.computerUserName = launch.osUserName;
    out.computerIP = net::clientAddressText;
    out.trafficOut = net::bytesSent;
    out.trafficIn = net::bytesReceived;
    const net::ServerConnection* c = net::ServerConnection::current();
    if (!c) return;
    out.serverName = c->addressText;
    out.agentName = net::currentDatabaseName;
    // The agent that serves the database is the server this client talks
    // to; it does not tell its process id.
    out.agentVersionKnown = serverVersionKnown();
    if (out.agentVersionKnown) out.agentVersion = serverVersionRecord();
}

}  // namespace

void installAboutWindow() {
    gui::AboutSources about;
    about.connection = &aboutConnection;
    about.registerLinkProtocol = &registerLinkProtocol;
    gui::setAboutSources(about);
    tools::DiagnosticsSources diagnostics;
    diagnostics.frame = &diagnosticsFrame;
    diagnostics.connection = &diagnosticsConnection;
    tools::setDiagnosticsSources(diagnostics);
    gui::setChlOriginProvider(&chlOriginOfConnection);
}

}  // namespace app
