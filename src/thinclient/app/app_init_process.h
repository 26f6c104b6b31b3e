// The initialisation that follows a login: the server's fonts, a demanded
// new password, the user's start-up settings (request 116), the start
// script, the start node and the user's system settings record. The main
// window steps it once per frame until it answers that it has finished.
//
// UI thread only: process() runs from the main window's frame and the
// request answers come through the request machinery on the same thread.
#pragma once

#include <cstdint>

#include "adt/adt_memorybuffer.h"
#include "adt/adt_ptr.h"
#include "app/app_system_settings.h"
#include "core/configuration_storage.h"
#include "core/core_tasks.h"
#include "core/request_task.h"
#include "tools/form_params.h"

namespace gui {
class Window;
}

namespace app {

// What the initialisation needs of the main window; the main window
// implements it and outlives the process.
class InitializeProcessHost {
public:
    virtual ~InitializeProcessHost() = default;
    // The main window's mark that the server's fonts were asked for.
    virtual bool fontsRequested() const = 0;
    virtual void setFontsRequested() = 0;
    // The user refused the new password: the window's close request is set
    // and its exit state becomes 1 (unless it is 1 already).
    virtual void requestCloseAfterRefusal() = 0;
    // Script modules of the application still running (the window's list of
    // script modules is not empty).
    virtual bool scriptModulesRunning() const = 0;
};

// Makes the new-password question when a connection exists and the server
// demanded a new password at this login, null otherwise; the password
// window installs it (its flag: the user's interface level from the server
// is 1). Without a factory no question is asked.
using NewPasswordDialogFactory = gui::Window* (*)();
void setNewPasswordDialogFactory(NewPasswordDialogFactory factory);
NewPasswordDialogFactory newPasswordDialogFactory();

// One run of the initialisation after a login (mode 0) or after the last
// tab page was closed (mode 1).
class InitializeProcess : public adt::RcObject, public core::RequestCallback {
public:
    // The steps, in the numbering of the verbose log.
    enum State : int32_t {
        StateReady = 0,
        StateInit = 1,
        StateInitFonts = 2,
        StateChangeUserPassword = 3,
        StateInitStartScript = 4,
        StateGetUserStartup = 5,
        StateGetStartScriptNodeInfo = 6,
        StateLaunchStartNodeInfo = 7,
        StateGetStartScriptNodeContent = 8,
        StateLaunchStartScript = 9,
        StateWaitStartScriptLaunched = 10,
        StateInitMtdTree = 11,
        StateHalt = 12,
    };
    // The name a state is logged with ("Ready", "Init", ...).
    static const char* stateName(int32_t state);

    // The request kind of the start-up request (code 116).
    static constexpr int kUserStartupKind = 5;
    // Node kinds: a script module is started; a form (11) or 20 opens as
    // the start node.
    static constexpr int32_t kScriptNodeType = 24;
    static constexpr int32_t kFormNodeType = 11;
    static constexpr int32_t kStartNodeType20 = 20;

    InitializeProcess(int mode, InitializeProcessHost* host);
    ~InitializeProcess() override;

    // Done once "Ready" is reached, Wait while there is work left; the
    // main window releases the process on any answer but Wait.
    core::AsyncResult process();

    // The answer of the start-up request (kind 5).
    void requestComplete(core::RequestCallbackTask* task) override;
    void requestError(core::RequestCallbackTask* task) override;

    int mode() const { return _mode; }
    int32_t state() const { return _state; }
    double startScriptId() const { return _startScriptId; }
    double startNodeId() const { return _startNodeId; }

    // Receives the stored system settings record (configuration kind 109).
    class SystemSettingsConfigurable : public core::Configurable {
    public:
        ~SystemSettingsConfigurable() override;
        void configurationLoaded(int32_t type, double nodeId, const adt::LongString& key,
                                 const adt::MemoryBuffer& data) override;
        bool received = false;
        bool differs = false;
    };

private:
    // One step's action: true when it answered (the answer in result).
    bool runStep(int& result);
    void stepInit();
    bool stepInitFonts(int& result);
    bool stepChangeUserPassword(int& result);
    void stepInitStartScript();
    bool stepStartScriptNodeInfo(int& result);
    bool stepStartNode(int& result);
    bool stepStartScriptContent(int& result);
    void stepLaunchStartScript();
    bool stepWaitStartScript(int& result);
    bool stepHalt(int& result);
    // "Ready" in mode 1, the start-node decision in mode 0.
    void endAfterScript();
    void releaseSystemSettings();
    InitializeProcessHost& host() const;

    int _mode;
    InitializeProcessHost* _host;
    int32_t _state = StateInit;
    int32_t _loggedState = 0x7FFFFFFF;
    double _startScriptId = 0;
    double _startNodeId = 0;
    forms::CreateScriptModuleParams _startScript;
    adt::MemoryBuffer _startScriptContent;
    // The content cache's stamp of that content, handed to the launch.
    int64_t _startScriptContentInfo = 0;
    adt::UniquePtr<gui::Window> _passwordDialog;
    adt::UniquePtr<SystemSettingsConfigurable> _systemSettings;
};

}  // namespace app
