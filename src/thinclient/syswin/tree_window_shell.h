// What the metadata tree window needs of the program's main window and of
// the windows that come later: opening nodes, the editors of schemes,
// second-editor nodes and data filters, the busy state, the pointer shape,
// and the database name for the caption. The shell
// installs one TreeWindowShell; without one the tree opens nothing.
#pragma once

#include <cstdint>

#include "adt/adt_strings.h"

namespace gui {

class MtdTreeBaseGroup;
class Panel;

// The main window as the tree window sees it.
class TreeWindowShell {
public:
    virtual ~TreeWindowShell() = default;
    // Opens the node with the action (1 open, 119 run, ...).
    virtual void openNode(double id, int32_t action) = 0;
    // Type 26 in the scheme editor tab, 27 in the second node editor, 42 in
    // the data-filter editor.
    virtual void editNode(double id, int32_t type) = 0;
    // The main window cannot open nodes now.
    virtual bool isBusy() const = 0;
    // The main window's pointer shape (0 default, 31 hand, 27 move, 254
    // no-drop).
    virtual void setCursor(int kind) = 0;
    // The database name the client connects with (the caption).
    virtual adt::LongString databaseName() const = 0;
};

void setTreeWindowShell(TreeWindowShell* shell);
TreeWindowShell* treeWindowShell();

// The development environment is a Windows program: never installed here.
inline bool isDevelopmentEnvironmentInstalled() {
    return false;
}

}  // namespace gui
