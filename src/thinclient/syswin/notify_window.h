// The popup list "Оповещения" that the tab line's notification button
// opens: a toolbar, the notification panel, the received time of the
// current notification and the counts. It postpones notifications (by a
// fixed step or until a moment chosen in the manual postponement window).
// The model owns it; hiding keeps it until the next click replaces it.
// UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_datetime.h"
#include "adt/adt_ptr.h"
#include "gui/gui_group.h"
#include "gui/gui_window.h"
#include "gui/menu_item.h"
#include "gui/popup_menu.h"
#include "syswin/notify_panel_owner.h"
#include "syswin/notify_popup.h"

namespace notify {
class Notifications;
}

namespace gui {

class Label;
class NotifyAdjustTimeWindow;
class NotifyPanel;
class Toolbar;
class ToolbarButton;

// A bar docked in the popup with outer margins of its own.
class NotifyBar : public Group {
public:
    explicit NotifyBar(int margin) : _margin(margin) {}
    void formMargins(int& left, int& top, int& right, int& bottom) const override {
        left = top = right = bottom = _margin;
    }

private:
    int _margin;
};

// The notification popup; see the file comment.
class NotifyWindow : public Window, public NotifyPanelOwner, public notify::NotifyPopup {
public:
    // A close button; no minimise, maximise or dock buttons.
    static constexpr uint32_t kWindowFlags = CLOSE_BUTTON | RESIZABLE | STRICT_PLACEMENT;
    static constexpr int kContentInset = 8;
    static constexpr int kBarInset = 12;
    static constexpr int kReceivedMargin = 2;
    static constexpr int kCountsMargin = 1;
    static constexpr const char* kToolbarName = "Общие";

    // A negative coordinate or size asks for the default: 5/16 of the work
    // area's width, 2/3 of its height, at its right edge a third down.
    NotifyWindow(const char* caption, int x, int y, int w, int h, notify::Notifications* model = nullptr);
    ~NotifyWindow() override;

    // The popup maker the model calls.
    static notify::NotifyPopup* make(const char* caption, int x, int y, int w, int h);

    void postponeCurrent(adt::DateTime until);
    void openAdjustTime();

    // NotifyPanelOwner
    void updateCounts() override;
    void updateToolbar() override;
    void showReceived(const adt::LongString& text) override;
    void hideReceived() override;
    void refresh() override;
    void runPostponeCommand(int command) override;
    void closeWithResult(int result) override;

    // notify::NotifyPopup
    bool popupVisible() const override { return visible() != 0; }
    void hidePopup() override { hide(); }
    void showPopup() override { showIn(nullptr); }
    void refreshPopup() override { refresh(); }
    void popupGeometry(int& px, int& py, int& pw, int& ph) const override;

    NotifyPanel& panel() { return *_panel; }
    Toolbar& toolbar() { return *_toolbar; }
    ToolbarButton* button(int command) const;
    Label& receivedLabel() { return *_receivedLabel; }
    Label& countsLabel() { return *_countsLabel; }
    Group& receivedBar() { return *_receivedBar; }
    PopupMenu& postponeMenu() { return _postponeMenu; }
    NotifyAdjustTimeWindow* adjustTimeWindow() const { return _adjustTime.get(); }

private:
    void runCommand(int32_t command);
    static int onToolbarCommand(core::Callback* binding);
    static int onToolbarState(core::Callback* binding);
    static int onPostponeOpening(core::Callback* binding);
    static int onPostponeChosen(core::Callback* binding);
    static int onAdjustTimeEnded(core::Callback* binding);

    notify::Notifications* _model;
    // Owned by the toolbar, in toolbar order.
    ToolbarButton* _buttons[5] = {};
    Toolbar* _toolbar = nullptr;
    NotifyPanel* _panel = nullptr;
    NotifyBar* _receivedBar = nullptr;
    NotifyBar* _countsBar = nullptr;
    Group* _content = nullptr;
    Label* _receivedLabel = nullptr;
    Label* _countsLabel = nullptr;
    PopupMenu _postponeMenu;
    DynamicMenuItems _postponeItems;
    adt::AutoPtr<NotifyAdjustTimeWindow> _adjustTime;
};

}  // namespace gui
