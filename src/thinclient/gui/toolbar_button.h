// The buttons of toolbars: a command button built from a menu item record
// (the record that also drives popup menus, so one command table can feed a
// menu and a toolbar), and the split button of a static item table whose
// face runs the current command and whose arrow lists them all. Both report
// through their toolbar's command signal. UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "gui/menu_item.h"
#include "gui/navigator.h"
#include "gui/popup_menu.h"

namespace gui {

class Toolbar;

// One command of a toolbar group.
class ToolbarButton : public NavigatorButton {
public:
    // Bits of the constructor's options.
    enum Options : int {
        kIgnoreItemState = 0x01,  // the item's checked, disabled and hidden flags are not taken
    };

    // Takes id, icon, caption and tooltip from item (null: id 0, no caption).
    ToolbarButton(Toolbar* toolbar, const MenuItem* item, int options = 0);
    ~ToolbarButton() override;

    // Activates or deactivates the button; true through changed when
    // anything moved (the caller arranges the toolbar afterwards). Nothing
    // for a hidden button.
    void setEnabled(bool* changed, bool enabled);
    // The command the button runs.
    virtual int32_t commandId() const { return id; }

    Toolbar* toolbar = nullptr;
    int32_t id = 0;
    // The full caption, put back when captions are shown again.
    adt::LongString savedCaption;
    // In an extended group: the caption shows even beside an icon.
    bool alwaysShowCaption = false;
    // What the state query signal's receiver reports for drawing.
    bool checked = false;

    // NavigatorButton: the pressed look asks the owner through the state
    // query signal; a click fires the toolbar's command signal.
    bool stateHook(bool which) override;
    void doCallback(bool byMenu) override;
    int handle(int event) override;
};

// Builds the form runtime's own toolbar button for a group whose buttons
// are form toolbar buttons; null leaves the plain toolbar button.
using ToolbarExtButtonFactory = ToolbarButton* (*)(Toolbar* toolbar, const MenuItem* item, int options);
void setToolbarExtButtonFactory(ToolbarExtButtonFactory factory);
ToolbarExtButtonFactory toolbarExtButtonFactory();

// A split button over a static item table; see the file comment.
class ToolbarSet : public ToolbarButton {
public:
    // entries: the table's first row (not owned), entryCount > 0 of them.
    // The last argument is kept for callers and has no effect.
    ToolbarSet(Toolbar* toolbar, const DynamicMenuItem* entries, uint32_t entryCount, bool unused = false);
    ~ToolbarSet() override;

    // The face takes the entry's (or the item's) icon, caption and tooltip;
    // nothing for an index out of range, a null entry or a fixed face.
    void setCurrentIndex(uint32_t index);
    void setCurrentItem(const MenuItem* item);
    // Enabled only while neither owner flag is set and some entry can run.
    void updateClickable();
    // Opens the table's menu at the set's top-right corner.
    void openMenu();
    // The arrow zone's left edge: clicks from there on open the menu.
    int arrowZoneStart() const;

    // ToolbarButton
    int32_t commandId() const override;
    void doCallback(bool byMenu) override;
    void drawDropArrow(bool activeLook, int zoneX, int zoneY, int zoneH) override;
    // A set the strip hides lists every entry in the overflow menu;
    // choosing one runs it as the set's own menu does.
    bool addOverflowItems(adt::Array<MenuItem>& items, int childIndex) override;

    // Before the menu's items are rebuilt; sender the set.
    core::Callback beforePopup;
    // After every click: 1 the arrow, 0 the face.
    core::Callback clicked;
    uint32_t entryCount = 0;
    bool disabled = false;
    bool blocked = false;
    // The face keeps its item when another entry is chosen.
    bool fixedFace = false;
    const DynamicMenuItem* entries = nullptr;
    const MenuItem* currentItem = nullptr;
    adt::UniquePtr<DynamicMenuItems> menuItems;
    adt::UniquePtr<PopupMenu> popupMenu;

protected:
    void draw() override;

private:
    // Runs the entry's item unless it is disabled; the face follows.
    void runEntry(uint32_t index);
    static int onMenuPopup(core::Callback* binding);
    static int onMenuItem(core::Callback* binding);
    static int onOverflowEntry(core::Callback* binding);
};

}  // namespace gui
