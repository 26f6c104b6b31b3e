// What the start screen needs from the windows and the connection road that
// other parts of the shell provide: the login, state and editor windows,
// the delete question, the title editor, the settings menu and the state of
// the server connection. The shell installs one host at start-up; without
// one the start screen still lists, selects, searches, reorders and deletes
// saved connections, and the actions that need a window do nothing.
#pragma once

#include "adt/adt_strings.h"

namespace gui {

class LaunchConfigItemPanel;
class LaunchItemsPanel;
class Window;

// The start screen's calls into the shell's windows and connection.
class LaunchPanelHost {
public:
    virtual ~LaunchPanelHost() = default;

    // A server connection is starting or running: the keys that open
    // windows or change connections are ignored then.
    virtual bool connectionActive() { return false; }
    // The main window's mouse cursor (kind 31 while a tile is dragged, 0
    // back to the default).
    virtual void setCursor(int kind) { (void)kind; }

    // Opens the login road for a saved connection (click, Enter).
    virtual void connect(LaunchItemsPanel& panel, LaunchConfigItemPanel& tile) = 0;
    // Opens the editor for a saved connection (F2, "Изменить").
    virtual void changeConnection(LaunchItemsPanel& panel, LaunchConfigItemPanel& tile) = 0;
    // Opens the editor for a new connection (the add tile).
    virtual void newConnection(LaunchItemsPanel& panel) = 0;
    // The start had connection values: opens the login road at once.
    virtual bool connectWithStartupParameters(LaunchItemsPanel& panel) = 0;
    // Whether the start-up login values name a server, agent or user.
    virtual bool hasStartupParameters() { return false; }
    // The settings menu of the start screen at (x, y).
    virtual void doSettingsPopup(LaunchItemsPanel& panel, int x, int y) = 0;

    // The question before a connection is deleted; its result 1 deletes.
    // Null: nothing is asked and nothing deleted.
    virtual Window* createDeleteQuestion(LaunchItemsPanel& panel, LaunchConfigItemPanel& tile) = 0;
    // The title editor of a tile, and the text it holds when accepted.
    virtual Window* createTitleEditor(LaunchItemsPanel& panel, LaunchConfigItemPanel& tile) = 0;
    virtual adt::LongString titleEditorText(Window& editor) = 0;
};

// The installed host, or null. The host outlives every start screen.
LaunchPanelHost* launchPanelHost();
void setLaunchPanelHost(LaunchPanelHost* host);

}  // namespace gui
