// The quick-access tab of the main window: the metadata tree window. It
// lives in a translation unit of its own because the tab strip's headers
// declare a home-tab stand-in under the tree window's name.
#pragma once

class Fl_Group;

namespace app {

// A new tree window with its tree, not yet placed anywhere.
Fl_Group* makeQuickAccessTree();
void deleteQuickAccessTree(Fl_Group* tree);
// Selects the node in the tree window's tree.
void quickAccessGotoNode(Fl_Group* tree, double nodeId);

}  // namespace app
