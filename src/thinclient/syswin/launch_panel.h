// The start screen: glows in two corners, the search row across the top and
// the grid of connection tiles below it, centred at 80 % of the width,
// centred vertically when it fits and scrolled when it does not. Typed
// characters that nothing else takes go to the search field; the mouse
// lock keeps a resting mouse from taking the selection away from the
// keyboard. UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_ptr.h"
#include "gui/gui_group.h"
#include "gui/gui_scroll.h"
#include "gui/style_scrollbar.h"
#include "syswin/launch_items_panel.h"
#include "syswin/launch_search_panel.h"

namespace gui {

// The start screen; see the file comment.
class LaunchPanel : public Group, public Scrollable {
public:
    using SearchPanel = LaunchSearchPanel;

    // _launchPanelFlags bits.
    enum LaunchPanelFlag : uint8_t {
        kMouseLock = 0x01,
        kScrolling = 0x02,
        kScrollToSelection = 0x04,
    };
    // The tiles start this far below the panel's top.
    static constexpr int kTilesTop = 80;
    // Pixels one wheel notch scrolls the tiles.
    static constexpr int kWheelPixels = 20;

    LaunchPanel();
    ~LaunchPanel() override;

    LaunchItemsPanel& itemsPanel() { return _itemsPanel; }
    SearchPanel& searchPanel() { return _searchPanel; }

    uint8_t launchPanelFlags() const { return _launchPanelFlags; }
    bool hasLaunchPanelFlag(uint8_t bit) const { return (_launchPanelFlags & bit) != 0; }
    void setLaunchPanelFlag(uint8_t bit, bool on) {
        _launchPanelFlags = static_cast<uint8_t>(on ? (_launchPanelFlags | bit) : (_launchPanelFlags & ~bit));
    }
    bool mouseLock() const { return hasLaunchPanelFlag(kMouseLock); }
    // The search field's text.
    adt::LongString searchText() { return _searchPanel.searchText(); }

    void layout() override;
    void draw() override;
    int handle(int event) override;

protected:
    void doHorzScroll(int) override {}
    void doVertScroll(int position) override;

private:
    LaunchItemsPanel _itemsPanel;
    SearchPanel _searchPanel;
    uint8_t _launchPanelFlags = 0;
    int _lastMouseX = 0;
    int _lastMouseY = 0;
    adt::SharedPtr<ScrollBarStyle> _scrollBarStyle;
};

}  // namespace gui
