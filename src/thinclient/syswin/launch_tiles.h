// The tiles of the start screen: the common rounded tile with its hover,
// pressed and selected looks and the enter and leave rules that keep the
// keyboard's selection; the tile of one saved connection with its context
// button, icon, caption, user line, context menu and drag start; the add
// tile; and the framed icon panel both show.
#pragma once

#include <cstdint>

#include "adt/adt_memorybuffer.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "core/core_callback.h"
#include "gui/gui_button.h"
#include "gui/gui_label.h"
#include "gui/gui_panel.h"
#include "gui/image_widget.h"
#include "gui/menu_item.h"
#include "syswin/launch_item.h"

namespace gui {

class LaunchItemsPanel;
class PopupMenu;

// The framed picture of a tile: one image centred in a white rounded panel
// edged in orange.
class IconPanel : public Panel {
public:
    // Panel kind of icon panels.
    static constexpr int kIconPanelSizeKind = 9;

    IconPanel(LaunchItemsPanel& owner, const adt::MemoryBuffer& picture);
    ~IconPanel() override;

    Image& image() { return _image; }
    void layout() override;
    void draw() override;

private:
    Image _image;
};

// The common tile; see the file comment.
class LaunchItemPanel : public Panel {
public:
    // _tileFlags bits.
    enum TileFlag : uint8_t {
        kHover = 0x01,
        kPressed = 0x02,
        kDragCapable = 0x04,
        kDragged = 0x08,
        kMenuOpen = 0x10,
        kOffScreen = 0x20,
    };
    static constexpr int kTileSizeKind = 4;
    // Tiles are 204 x 276.
    static constexpr int kTileWidth = 204;
    static constexpr int kTileHeight = 276;

    explicit LaunchItemPanel(LaunchItemsPanel& owner);
    ~LaunchItemPanel() override;

    LaunchItemsPanel& launchItemsPanel() const { return *_launchItemsPanel; }
    uint8_t tileFlags() const { return _tileFlags; }
    bool hasTileFlag(uint8_t bit) const { return (_tileFlags & bit) != 0; }
    void setTileFlag(uint8_t bit, bool on) {
        _tileFlags = static_cast<uint8_t>(on ? (_tileFlags | bit) : (_tileFlags & ~bit));
    }
    void setPressed(bool on) { setTileFlag(kPressed, on); }
    // The connection tile shows or hides its context button.
    virtual void updateContextButton() = 0;

    int handle(int event) override;
    // Also drawn into the drag picture by the items panel.
    void draw() override;

    // Fired with the tile as sender when the tile is clicked.
    core::Callback _clickSignal;

private:
    uint8_t _tileFlags = 0;
    LaunchItemsPanel* _launchItemsPanel;
};

// The tile of one saved connection; see the file comment.
class LaunchConfigItemPanel : public LaunchItemPanel {
public:
    // A label that knows the width of its text in its style's font.
    class IconLabel : public Label {
    public:
        IconLabel() = default;
        // The text is copied and measured.
        void setText(const adt::LongString& text);
        const adt::LongString& text() const { return _text; }
        void setLabelStyle(adt::SharedPtr<LabelStyle> style);
        int textWidth() const { return _textWidth; }

    protected:
        void draw() override;

    private:
        void measure();

        adt::LongString _text;
        int _textWidth = 0;
    };

    // The button that opens the context menu; its look follows the tile.
    class ContextMenuButton : public ImageButton {
    public:
        explicit ContextMenuButton(LaunchConfigItemPanel& tile) : ImageButton(nullptr, kIconId), _tile(tile) {}
        // The picture of the context button in the program's image list.
        static constexpr int kIconId = 2153;
        int state_flags() const override;

    private:
        LaunchConfigItemPanel& _tile;
    };

    // Data of the context menu's items.
    enum MenuCommand : int32_t {
        kMenuEdit = 1,
        kMenuRename = 2,
        kMenuDelete = 3,
        kMenuClone = 4,
        kMenuToggleLoginWindow = 5,
    };

    LaunchConfigItemPanel(const LaunchItemPtr& item, LaunchItemsPanel& owner, PopupMenu* menu);
    ~LaunchConfigItemPanel() override;

    LaunchItemPtr launchItemPtr() const { return _item; }
    LaunchItem& launchItem() const;

    // The item's title; the caption shows it, or the agent when empty.
    void setTitle(const adt::LongString& text);
    // Both labels take the style (null: the current label style).
    void setLabelStyle(adt::SharedPtr<LabelStyle> style);
    // Copies an edited connection into the tile's item; the picture stays.
    void update(const LaunchItem& edited);
    void updateContextButton() override;
    // Opens the context menu under the context button.
    void openContextMenu();

    const adt::LongString& userText() const { return _userText; }
    IconLabel& captionLabel() { return _captionLabel; }
    IconLabel& userLabel() { return _userLabel; }
    ContextMenuButton& contextButton() { return _contextButton; }
    IconPanel& iconPanel() { return _iconPanel; }
    const MenuItem* menuItems() const { return _menuItems; }
    int pressX() const { return _pressX; }
    int pressY() const { return _pressY; }

    void layout() override;
    int handle(int event) override;

    core::Callback _editSignal;
    core::Callback _renameSignal;
    core::Callback _cloneSignal;
    core::Callback _deleteSignal;
    core::Callback _toggleLoginWindowSignal;

private:
    void rebuildUserText();
    void startDrag();
    // The shared menu's after-execution signal.
    static int afterPopupMenuExecuted(core::Callback* signal);
    static int contextButtonPressed(core::Callback* signal);
    // Once per main-loop pass after the menu opened, until it is gone.
    static void watchMenu(void* tile);

    ContextMenuButton _contextButton;
    IconPanel _iconPanel;
    IconLabel _captionLabel;
    adt::LongString _userText;
    IconLabel _userLabel;
    LaunchItemPtr _item;
    PopupMenu* _menu;
    int _pressX = -1;
    int _pressY = -1;
    MenuItem _menuItems[7];
};

// The add tile: a plus sign and "Добавить\nподключение".
class LaunchSystemItemPanel : public LaunchItemPanel {
public:
    explicit LaunchSystemItemPanel(LaunchItemsPanel& owner);
    ~LaunchSystemItemPanel() override;

    void updateContextButton() override {}
    Label& label() { return _label; }
    void layout() override;

private:
    IconPanel _iconPanel;
    Label _label;
};

// The user line of a connection: "[user]", with domain authentication the
// operating-system user that runs the program.
adt::LongString launchUserLine(const LaunchItem& item);

}  // namespace gui
