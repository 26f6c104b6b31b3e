// Tool windows that float over their host or sit in one of the host's
// docks, the interfaces between such a window and its host, and
// drag-to-dock: while a window is dragged by its caption its host says
// which side lies under the mouse; a floating window docks there at once
// when it allows that side, a docked window dragged out of its dock floats
// again, and a docked window dragged over its own dock shows a translucent
// preview frame and can be dropped between the other docked windows.
// UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_ptr.h"
#include "gui/gui_window.h"
#include "gui/offset_group_overlay.h"

namespace gui {

class Dock;

// Sides as bits: 1 floating, 2 top, 4 bottom, 8 left, 16 right.
using Docking = Window::DockSide;

// What a dragged window tells its host.
struct DockDragRecord {
    // 0 idle, 1 first move of a docked window, 2 later moves of a docked
    // window, 3 the window floats or has no side.
    int phase = 0;
    int mouseX = 0;
    int mouseY = 0;
    // The preview rectangle.
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int startX = 0;
    int startY = 0;
    uint8_t startSide = 0;
};

// The window's face towards its host.
class Dockable {
public:
    virtual ~Dockable() = default;
    // The window's handler when it is marked shown with its host, else 0.
    virtual int handleIfShown(int event) = 0;
    // Shows a floating window again that was shown when its host hid.
    virtual void restoreShown() = 0;
    // Remembers whether the window is visible and hides a floating one.
    virtual void hideWithHost() = 0;
    // The host is going away.
    virtual void detachHost() = 0;
    virtual uint8_t dockSide() = 0;
};

// A window that docks windows: form tabs and the other tab windows.
class DockHost {
public:
    virtual ~DockHost() = default;
    virtual void registerDockable(Dockable* window) {}
    virtual void unregisterDockable(Dockable* window) {}
    // The dock of a side, made on first use; null when the host does not
    // dock there.
    virtual Dock* dockForSide(int side) { return nullptr; }
    // The side under a point; 0 when the host does not dock.
    virtual uint8_t sideAt(int x, int y) { return 0; }
    // The side under a drag.
    virtual uint8_t hitTest(const DockDragRecord& drag) { return sideAt(drag.mouseX, drag.mouseY); }
};

// A host that decides the allowed sides of all its windows.
class DockingTab {
public:
    virtual ~DockingTab() = default;
    virtual uint8_t dockSides() = 0;
};

// A window that can sit in a dock: remembers the size it takes there and
// records the user's resizes while docked for the dock to pass on.
class DockableWindow : public Window {
public:
    // Frame state bits the dock uses.
    enum DockState : uint32_t {
        // Docked with a width of its own (top and bottom docks).
        kDockedWidth = 0x2000,
        // Docked with a height of its own (left and right docks).
        kDockedHeight = 0x4000,
        // Resized by the user while docked; read and cleared by the dock.
        kResizedInDock = 0x8000,
    };

    explicit DockableWindow(const adt::LongString& caption, uint32_t flags = 0) : Window(caption, flags) {}

    // Records a docked resize (refused for the last window of a dock,
    // which has both bits) and keeps a floating window off negative
    // coordinates.
    bool setBounds(int x, int y, int w, int h) override;
    int handle(int event) override;

    // Called by the dock when it shows or hides its windows.
    virtual void shownByDock() {}
    virtual void hiddenByDock() {}

    // The size the window takes in a dock; 0 = none yet.
    int rememberedWidth = 0;
    int rememberedHeight = 0;
    // The last change the user made while docked (new minus old) and the
    // size before it.
    int lastChange = 0;
    int sizeBeforeChange = 0;
};

// A dockable window that belongs to a host and docks by dragging.
class GenericDockWindow : public DockableWindow, public Dockable {
public:
    // The translucent frame that previews where a window dragged over its
    // own dock would go.
    class DockableOverFrame : public OverFrame {
    public:
        explicit DockableOverFrame(GenericDockWindow* window);
        void draw() override;

        GenericDockWindow* window;
    };

    // A remembered size this small counts as none when the window leaves
    // its dock.
    static constexpr int kSmallRemembered = 100;
    static constexpr int kDefaultFloatingSize = 300;

    GenericDockWindow(DockHost* host, const adt::LongString& caption, uint32_t flags);
    ~GenericDockWindow() override;

    DockHost* host() const { return _host; }
    Dock* dock() const { return _dock; }
    const DockDragRecord& dragRecord() const { return _drag; }
    DockableOverFrame* preview() const { return _preview.get(); }
    bool shownWithHost() const { return _shownWithHost; }
    int floatingX() const { return _floatingX; }
    int floatingY() const { return _floatingY; }

    // Left to subclasses that keep a side.
    virtual void setDockSide(int side) {}

    // Window
    void dockTo(int side) override;
    void moveTo(int x, int y) override;
    void hide() override;
    int handle(int event) override;
    uint8_t dockSide() override { return DOCK_FLOATING; }

    // Dockable
    int handleIfShown(int event) override;
    void restoreShown() override;
    void hideWithHost() override;
    void detachHost() override;

    // Where the main window's frame host takes preview frames from; the
    // main window installs it, tests install their own.
    static void setOverFrameHost(adt::SharedPtr<OverFrameHost> host);
    static OverFrameHost* overFrameHost();

protected:
    // Into the dock, or floating when dock is null.
    void attach(Dock* dock);
    // The remembered size for a preview or a window leaving its dock.
    int previewWidth() const;
    int previewHeight() const;
    void dropPreview();

    DockHost* _host = nullptr;
    DockingTab* _dockingTab = nullptr;
    bool _shownWithHost = false;
    int _floatingX = 0;
    int _floatingY = 0;
    Dock* _dock = nullptr;
    adt::SharedPtr<DockableOverFrame> _preview;
    DockDragRecord _drag;
};

// A dock window that keeps the side it is on.
class DockWindow : public GenericDockWindow {
public:
    // Kind flags of every dock window.
    static constexpr uint32_t kDockWindowFlags = 0x96C | 0x2100;

    DockWindow(DockHost* host, const adt::LongString& caption, int side);

    uint8_t dockSide() override { return _side; }
    void setDockSide(int side) override { _side = uint8_t(side); }

private:
    uint8_t _side = DOCK_FLOATING;
};

}  // namespace gui
