// The four fixed buttons at the right end of the main window's tab line:
// the tab list, the notifications, the message log and the application
// menu. All are 26 x 26 round buttons that refuse the keyboard focus.
// UI thread only.
#pragma once

#include "adt/adt_array.h"
#include "gui/gui_button.h"
#include "gui/popup_menu.h"

namespace gui {

class ChromeTabLine;

// A fixed button of the tab line; the line it sits in.
class ChromeFixedButton : public Button {
public:
    static constexpr int kSide = 26;

    ChromeFixedButton();
    ChromeTabLine* line() const;

    // Refuses the focus; otherwise a push button.
    int handle(int event) override;

protected:
    // The round background: the hovered colour while pressed, else the
    // line's.
    void drawRoundBackground() const;
};

// The tab-list (kind 0) or application-menu (kind 1) button: a press
// pops its menu up under it.
class ChromeNaviButton : public ChromeFixedButton {
public:
    enum Kind : int { TabList = 0, ApplicationMenu = 1 };
    static constexpr int kMenuIcon = 2154;

    explicit ChromeNaviButton(int kind) : _kind(kind) {}
    ~ChromeNaviButton() override;
    int kind() const { return _kind; }
    PopupMenu& menu() { return _menu; }
    const adt::Array<MenuItem>& menuItems() const { return _items; }
    // Rebuilds the item array for the button's kind.
    void buildItems();

    void draw() override;
    int handle(int event) override;

private:
    void buildTabList();
    void buildApplicationMenu();
    static int onTabChosen(core::Callback* binding);
    static int onAbout(core::Callback* binding);
    static int onWheelLines(core::Callback* binding);
    static int onCloseApplication(core::Callback* binding);

    int _kind = TabList;
    PopupMenu _menu;
    adt::Array<MenuItem> _items;
};

// The notification centre's button: hidden until the centre has news,
// blinking through its frames while there are unseen notifications.
class ChromeNotifyButton : public ChromeFixedButton {
public:
    static constexpr int kDefaultIcon = 3497;
    static constexpr double kBlinkSeconds = 0.5;

    ChromeNotifyButton();
    ~ChromeNotifyButton() override;

    // Replaces the blink frames (icon ids) and the tooltip.
    void setFrames(const adt::Array<int>& frames, const char* tooltip);
    // A private copy; none for null.
    void setTooltipText(const char* text);
    // Follows the centre's state.
    void update();
    bool blinking() const { return _blinking; }
    bool blinkPhase() const { return _blinkPhase; }
    int frameIndex() const { return _frameIndex; }

    void draw() override;
    int handle(int event) override;

private:
    static void tick(void* button);

    bool _blinking = false;
    bool _blinkPhase = false;
    int _frameIndex = 0;
    adt::Array<int> _frames;
};

// The message log's button: hidden until the log window shows it, blinking
// while the hidden window has new messages.
class ChromeLogButton : public ChromeFixedButton {
public:
    static constexpr int kIcon = 3497;
    static constexpr double kBlinkSeconds = 0.5;

    ChromeLogButton();
    ~ChromeLogButton() override;

    void update();
    bool blinking() const { return _blinking; }
    bool blinkPhase() const { return _blinkPhase; }

    void draw() override;
    int handle(int event) override;

private:
    static void tick(void* button);

    bool _blinking = false;
    bool _blinkPhase = false;
};

}  // namespace gui
