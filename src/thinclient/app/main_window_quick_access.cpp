#include "app/main_window_quick_access.h"

#include "syswin/metadata_tree.h"
#include "syswin/tree_window.h"

namespace app {

Fl_Group* makeQuickAccessTree() {
    auto* tree = new gui::MtdTreeGroup();
    tree->createTree();
    return tree;
}

void deleteQuickAccessTree(Fl_Group* tree) {
    delete static_cast<gui::MtdTreeGroup*>(tree);
}

void quickAccessGotoNode(Fl_Group* tree, double nodeId) {
    static_cast<gui::MtdTreeGroup*>(tree)->gotoNode(nodeId);
}

}  // namespace app
