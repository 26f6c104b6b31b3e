// The panel that holds one metadata tree with the quick-access (favourites)
// panel docked at its left and a splitter between them.
#pragma once

#include "gui/gui_group.h"

namespace gui {

class MtdTreeBase;
class Panel;
class SmartTreeGrid;
class Splitter;

// A tree, a splitter and the quick-access panel.
class MtdTreeBaseGroup : public Group {
public:
    static constexpr int kQuickAccessWidth = 200;

    MtdTreeBaseGroup();
    ~MtdTreeBaseGroup() override;

    // Creates the tree (makeTree), fills the group with it and docks the
    // quick-access panel and its splitter at the left.
    virtual void createTree();
    virtual void setQuickAccessVisible(bool visible);
    virtual bool isQuickAccessVisible() const { return true; }
    // The panel's width while shown, else the width to restore.
    virtual int quickAccessWidth() const;
    virtual void setQuickAccessWidth(int width);

    MtdTreeBase* tree() const { return _tree; }
    Splitter* splitter() const { return _splitter; }
    // The favourites panel and the favourites grid that fills it.
    Panel* quickAccess() const { return _quickAccess; }
    SmartTreeGrid* favourites() const { return _favourites; }

protected:
    // The tree class of the group.
    virtual MtdTreeBase* makeTree() = 0;

    MtdTreeBase* _tree = nullptr;
    Splitter* _splitter = nullptr;
    Panel* _quickAccess = nullptr;
    SmartTreeGrid* _favourites = nullptr;
    int _restoreWidth = kQuickAccessWidth;
};

}  // namespace gui
