// The connection editor's agent loads on the agent list loader's worker:
// what the shell installs at start-up behind the editor's loader factory.
#pragma once

namespace gui {

// Installs the loader factory that asks the typed server for its agents.
void installLaunchAgentsLoader();

}  // namespace gui
