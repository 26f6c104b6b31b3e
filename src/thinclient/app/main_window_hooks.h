// What the main window needs of subsystems that come later: the start
// screen, server forms in tabs, the message exchange and the notification
// centre, the GUI-test framework and the diagnostic commands. Each hook may
// stay null; the main window then leaves that part out. UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "adt/adt_strings.h"

class Fl_Widget;

namespace adt {
class TaggedReader;
}
namespace forms {
struct CreateFormParams;
}
namespace gui {
class Window;
}
namespace tools {
class NodeOpeners;
}

namespace app {

// A server form on its way to becoming a main-window tab, as the window's
// tab operations see it (the top form).
class ShellFormTab {
public:
    virtual ~ShellFormTab() = default;
    // The widget that becomes the tab page.
    virtual Fl_Widget* tabWidget() = 0;
    virtual adt::LongString caption() const = 0;
    virtual int iconId() const { return 0; }
    virtual double nodeId() const = 0;
    virtual double recordId() const { return 0; }
    virtual adt::LongString windowKey() const { return adt::LongString(); }
    // The form has loaded; it failed to load or was closed meanwhile.
    virtual bool isReady() const = 0;
    virtual bool isFailed() const = 0;
    virtual bool isClosed() const { return false; }
    // Closing: a question of the form may still be open.
    virtual bool isClosing() const { return false; }
    // Starts closing; the form may refuse (it then stays).
    virtual void requestClose() = 0;
    // The form runs a script action.
    virtual bool isBusy() const { return false; }
    // A modal form: the window it shows in once ready (null: a tab).
    virtual gui::Window* dialogWindow() { return nullptr; }
    // A link asked for the form to be activated.
    virtual bool activationRequested() const { return false; }
};

// The installed hooks of later subsystems.
struct MainWindowHooks {
    // The start screen while no session exists: creates it in the layer;
    // false when there is none in this build.
    static inline bool (*showStartScreen)(Fl_Widget* layer) = nullptr;
    // The start screen goes after a completed login; the database name
    // the login used is recorded first.
    static inline void (*closeStartScreen)(const adt::LongString& databaseName) = nullptr;
    // Each frame while connecting: the start screen's state window follows.
    static inline void (*updateStartScreen)() = nullptr;
    // The message exchange: delivers its queued messages; takes an instant
    // message of the server over (payload bytes).
    static inline void (*deliverExchangeMessages)() = nullptr;
    static inline void (*exchangeInstantMessage)(const uint8_t* data, size_t size) = nullptr;
    // The notification centre: its half-second step, a batch of tag-13
    // data, and the store of its list.
    static inline void (*notificationsTick)() = nullptr;
    static inline void (*addNotifications)(const uint8_t* data, size_t size) = nullptr;
    static inline void (*saveNotifications)() = nullptr;
    // Loads the postponed notifications of the user after login.
    static inline void (*loadNotifications)() = nullptr;
    // The GUI-test framework's run: created once logged in in test mode;
    // answers true once finished (it has then written its report).
    static inline bool (*testFrameworkFinished)() = nullptr;
    // Scripts have work: the active script context has actions on its
    // stack or queued events (" js |" in the status row).
    static inline bool (*scriptsHaveWork)() = nullptr;
    // Application script modules are running.
    static inline bool (*scriptModulesRunning)() = nullptr;
    // Commands of the status button's menu that belong to later
    // subsystems: the request inspector tab, the font state window and the
    // data model statistics. Without one its entry is shown disabled.
    static inline void (*openRequestInspector)() = nullptr;
    static inline void (*showFontMonitor)() = nullptr;
    static inline void (*showDatamodelDiagnostics)() = nullptr;
    // Start-up tabs: the request trace and the debug tab.
    static inline Fl_Widget* (*makeTraceTab)() = nullptr;
    // A server form for the creation parameters and description (the top
    // form); null when forms are not in this build. Its loading starts.
    static inline ShellFormTab* (*makeFormTab)(forms::CreateFormParams& params, adt::TaggedReader& description,
                                               int64_t attribute3) = nullptr;
    // Documents, schemes, libraries, modules, reports and external files:
    // the main window hands what its own openers do not hold to these.
    static inline tools::NodeOpeners* contentOpeners = nullptr;
};

}  // namespace app
