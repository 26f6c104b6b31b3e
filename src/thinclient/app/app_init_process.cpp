#include "app/app_init_process.h"

#include <iterator>

#include "adt/adt_assert.h"
#include "adt/adt_exception.h"
#include "adt/adt_log.h"
#include "adt/adt_tagged.h"
#include "app/startup_settings.h"
#include "core/connection_seam.h"
#include "core/node_content_cache.h"
#include "core/node_info_cache.h"
#include "core/request_codes.h"
#include "gui/font_file_cache.h"
#include "gui/gui_window.h"
#include "gui/run_state.h"
#include "tools/node_openers.h"

namespace app {

namespace {

constexpr core::RequestCode kUserStartupRequest = 116;
// Items of the start-up answer; each holds one nested id item.
constexpr uint8_t kStartNodeItem = 2;
constexpr uint8_t kStartScriptItem = 4;
constexpr uint8_t kStartupIdItem = 151;

const char* const kInitStateNames[] = {
    "Ready",
    "Init",
    "InitFonts",
    "ChangeUserPassword",
    "InitStartScript",
    "GetUserStartup",
    "GetStartScriptNodeInfo",
    "LaunchStartNodeInfo",
    "GetStartScriptNodeContent",
    "LaunchStartScript",
    "WaitStartScriptLaunched",
    "InitMtdTree",
    "Halt",
};

NewPasswordDialogFactory& newPasswordDialogFactorySlot() {
    static NewPasswordDialogFactory factory = nullptr;
    return factory;
}

// The id in the one nested item 151 of a start-up item.
double readStartupId(adt::TaggedReader& reader) {
    adt::MemoryTaggedReader nested;
    reader.GetTagged(nested);
    double id = 0;
    nested.GetRaw(kStartupIdItem, &id, sizeof id);
    return id;
}

}  // namespace

void setNewPasswordDialogFactory(NewPasswordDialogFactory factory) {
    newPasswordDialogFactorySlot() = factory;
}

NewPasswordDialogFactory newPasswordDialogFactory() {
    return newPasswordDialogFactorySlot();
}

const char* InitializeProcess::stateName(int32_t state) {
    if (state < 0 || state >= static_cast<int32_t>(std::size(kInitStateNames))) return "";
    return kInitStateNames[state];
}

InitializeProcess::InitializeProcess(int mode, InitializeProcessHost* host) : _mode(mode), _host(host) {}

InitializeProcess::~InitializeProcess() {
    releaseSystemSettings();
    _passwordDialog.reset();
    // The request callback part lets its requests go in its own destructor.
}

InitializeProcessHost& InitializeProcess::host() const {
    ADT_ASSERT_TEXT(_host, "_ptr");
    return *_host;
}

core::AsyncResult InitializeProcess::process() {
    if (_state == StateReady) return core::AsyncResult::Done;
    for (;;) {
        const int32_t entered = _state;
        if (startupSettings().verbose && entered != _loggedState) {
            _loggedState = entered;
            adt::StringBuffer line;
            line.Append("[verbose]Application Initialize - ").Append(stateName(entered));
            adt::WriteLog(adt::LogInfo, line.c_str());
        }
        if (entered == StateReady) return core::AsyncResult::Done;
        int answer = 1;
        if (runStep(answer)) return answer == 0 ? core::AsyncResult::Done : core::AsyncResult::Wait;
        if (_state == entered) return core::AsyncResult::Wait;
    }
}

bool InitializeProcess::runStep(int& result) {
    switch (_state) {
    case StateInit:
        stepInit();
        if (_state == StateInitStartScript) return false;
        return stepInitFonts(result);
    case StateInitFonts:
        return stepInitFonts(result);
    case StateChangeUserPassword:
        return stepChangeUserPassword(result);
    case StateInitStartScript:
        stepInitStartScript();
        return false;
    case StateGetUserStartup:
        result = 1;
        return true;
    case StateGetStartScriptNodeInfo:
        return stepStartScriptNodeInfo(result);
    case StateLaunchStartNodeInfo:
    case StateInitMtdTree:
        return stepStartNode(result);
    case StateGetStartScriptNodeContent:
        return stepStartScriptContent(result);
    case StateLaunchStartScript:
        stepLaunchStartScript();
        return false;
    case StateWaitStartScriptLaunched:
        return stepWaitStartScript(result);
    case StateHalt:
        return stepHalt(result);
    default:
        // A state outside the table ends the run rather than spin.
        _state = StateReady;
        return false;
    }
}

void InitializeProcess::stepInit() {
    if (_mode == 1) {
        _state = StateInitStartScript;
        return;
    }
    InitializeProcessHost& window = host();
    if (!window.fontsRequested()) {
        window.setFontsRequested();
        ::FontFileCache::requestServerConf();
    }
}

bool InitializeProcess::stepInitFonts(int& result) {
    _state = StateInitFonts;
    if (::FontFileCache::instance().serverConfSettled) {
        _state = StateChangeUserPassword;
        return false;
    }
    result = 1;
    return true;
}

bool InitializeProcess::stepChangeUserPassword(int& result) {
    if (_passwordDialog) {
        const int answer = _passwordDialog->result();
        if (answer == 0) {
            result = 1;
            return true;
        }
        if (answer == 1) {
            _state = StateInitStartScript;
            return false;
        }
        // Refused: the window closes, and this step holds until it is gone.
        host().requestCloseAfterRefusal();
        result = 1;
        return true;
    }
    NewPasswordDialogFactory factory = newPasswordDialogFactorySlot();
    gui::Window* dialog = factory && core::connectionExists() ? factory() : nullptr;
    if (!dialog) {
        _state = StateInitStartScript;
        return false;
    }
    _passwordDialog.reset(dialog);
    _passwordDialog->showDialog(nullptr, nullptr);
    result = 1;
    return true;
}

void InitializeProcess::stepInitStartScript() {
    _state = StateGetUserStartup;
    adt::MemoryBuffer noArguments;
    auto* task = new core::CustomRequestTaskWithArgs(this, kUserStartupRequest, noArguments, core::loginUserId());
    task->kind = kUserStartupKind;
    // Submission steps the task at once; the list owns it from there (a
    // task that finished at once is deleted, as without a connection).
    core::submitTask(task);
}

bool InitializeProcess::stepStartScriptNodeInfo(int& result) {
    if (_startScriptId == 0) {
        _state = StateInitMtdTree;
        return false;
    }
    _state = StateGetStartScriptNodeInfo;
    switch (core::nodeInfoCache().getNodeInfo(_startScriptId, _startScript.node)) {
    case core::CachePending:
        result = 1;
        return true;
    case core::CacheReady:
        _state = _startScript.node.type == kScriptNodeType ? StateGetStartScriptNodeContent : StateInitMtdTree;
        return false;
    default:
        _state = StateInitMtdTree;
        return false;
    }
}

bool InitializeProcess::stepStartNode(int& result) {
    LaunchRequest& launch = launchRequest();
    if (_startNodeId != 0 && launch.nodeId == 0 && _mode == 0) {
        _state = StateLaunchStartNodeInfo;
        core::NodeInfo node;
        const int32_t found = core::nodeInfoCache().getNodeInfo(_startNodeId, node);
        if (found == core::CachePending) {
            result = 1;
            return true;
        }
        if (found == core::CacheReady && (node.type == kFormNodeType || node.type == kStartNodeType20)) {
            launch = LaunchRequest();
            launch.nodeId = _startNodeId;
        }
    }
    _state = StateHalt;
    return false;
}

void InitializeProcess::endAfterScript() {
    _state = _mode == 1 ? StateReady : StateInitMtdTree;
}

bool InitializeProcess::stepStartScriptContent(int& result) {
    if (_startScriptId == 0) {
        endAfterScript();
        return false;
    }
    _state = StateGetStartScriptNodeContent;
    switch (core::trnContentCache().getContent(_startScriptId, _startScriptContent, &_startScriptContentInfo)) {
    case core::CacheReady:
        _state = StateLaunchStartScript;
        return false;
    case core::CachePending:
        result = 1;
        return true;
    default:
        endAfterScript();
        return false;
    }
}

void InitializeProcess::stepLaunchStartScript() {
    _state = StateWaitStartScriptLaunched;
    _startScript.firstSwitch = false;
    _startScript.secondSwitch = false;
    // The node openers make and launch the script module, which registers
    // itself with the main window while it runs.
    tools::installedNodeOpeners().runScriptModule(_startScript, _startScriptContent, _startScriptContentInfo);
}

bool InitializeProcess::stepWaitStartScript(int& result) {
    if (host().scriptModulesRunning()) {
        result = 1;
        return true;
    }
    endAfterScript();
    return false;
}

bool InitializeProcess::stepHalt(int& result) {
    core::ConfigurationStorage& storage = *core::configurationStorage();
    if (!_systemSettings) {
        releaseSystemSettings();
        _systemSettings.reset(new SystemSettingsConfigurable());
        storage.loadByNode(kSystemSettingsKind, core::loginUserId(), _systemSettings.get());
    }
    if (!_systemSettings->received) {
        result = 1;
        return true;
    }
    storage.detachReceiver(_systemSettings.get());
    if (_systemSettings->differs) {
        storage.saveByNode(kSystemSettingsKind, core::loginUserId(), buildSystemSettings(gui::runState().wheelLines));
    }
    releaseSystemSettings();
    _state = StateReady;
    return false;
}

void InitializeProcess::releaseSystemSettings() {
    if (!_systemSettings) return;
    if (_systemSettings->registrationCount != 0 && core::configurationStorage())
        core::configurationStorage()->detachReceiver(_systemSettings.get());
    _systemSettings.reset();
}

void InitializeProcess::requestComplete(core::RequestCallbackTask* task) {
    if (task->kind != kUserStartupKind)
        throw adt::Exception("Unhandled request MainWindow::InitilizeProcess::requestComplete");
    _startScriptId = 0;
    _startNodeId = 0;
    adt::MemoryBuffer result = task->result;
    core::RequestCallback::requestComplete(task);
    try {
        adt::TaggedBufferReader reader(result);
        while (uint8_t tag = reader.NextTag()) {
            if (tag == kStartNodeItem) {
                _startNodeId = readStartupId(reader);
            } else if (tag == kStartScriptItem) {
                _startScriptId = readStartupId(reader);
            } else {
                reader.SkipTag();
            }
        }
    } catch (...) {
        // A damaged answer is treated like a failed request: no start
        // script, no start node, and the run goes on to its end, while the
        // stream's error reaches the request machinery as before.
        _startScriptId = 0;
        _startNodeId = 0;
        _state = StateInitMtdTree;
        throw;
    }
    int answer = 1;
    stepStartScriptNodeInfo(answer);
}

void InitializeProcess::requestError(core::RequestCallbackTask* task) {
    task->deferError();
    core::RequestCallback::requestError(task);
    _state = StateInitMtdTree;
}

InitializeProcess::SystemSettingsConfigurable::~SystemSettingsConfigurable() = default;

void InitializeProcess::SystemSettingsConfigurable::configurationLoaded(int32_t, double, const adt::LongString&,
                                                                         const adt::MemoryBuffer& data) {
    // A damaged record raises its error to the storage, yet still counts as
    // received: the run ends and the record is left as the server keeps it.
    received = true;
    differs = systemSettingsDiffer(data, gui::runState().wheelLines);
}

}  // namespace app
