// The openers the launcher tasks hand a resolved node to: the main window's
// tabs (forms, documents, schemes, shape libraries, external files), the
// report, script-module and server-module runners, the account editor and
// the external application. They live in the application shell and the
// form subsystems, which install one NodeOpeners at start-up; the launchers
// only decide what to open and with what. UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_memorybuffer.h"
#include "adt/adt_strings.h"
#include "adt/adt_tagged.h"
#include "core/node_info.h"
#include "core/request_task.h"
#include "tools/form_params.h"

namespace tools {

// An object a launch starts and the process keeps one of at a time: the
// account editor loader (SimpleUserNodeLoader) and the external
// application (forms::ExternalApp).
class LaunchedService {
public:
    virtual ~LaunchedService() = default;
    virtual void start() = 0;
};

// The report launcher of a start-up report (forms::ReportLauncher in its
// start-up mode): the callback of the report's content request. Its
// requestComplete receives the ReportLauncherTask (user tag 1), takes the
// node id, the caption (or the node's name) and the launch options from it
// and runs the report; from then on it looks after its own life. When the
// request fails, the task deletes the launcher instead.
class StartupReportLauncher : public core::RequestCallback {};

class NodeOpeners {
public:
    virtual ~NodeOpeners() = default;

    // The main window and the start page.
    virtual bool hasMainWindow() = 0;
    virtual bool isMetadataTreeTabOpen() = 0;
    // The node id of a pending runnodeid= link or option (0 when none).
    virtual double pendingStartNodeId() = 0;
    // Clears the mark that the start-up choice was made, so that the next
    // frame makes it again.
    virtual void resetStartupChoice() = 0;
    // For a form: a form tab with this node id keyed by key; for other
    // types, a cached tab showing the node. True when one was activated.
    virtual bool activateOpenTab(double nodeId, double key, int32_t nodeType) = 0;

    // A form in a tab (or a modal dialog for a modal form), and a form in
    // the debug form.
    virtual void openForm(forms::CreateFormParams& params, adt::TaggedReader& description, int64_t attribute3) = 0;
    virtual void openDebugForm(forms::CreateFormParams& params, adt::TaggedReader& description) = 0;
    // A new forms::ScriptModule runs; a new forms::ServerModuleLauncher in
    // its start-up mode executes.
    virtual void runScriptModule(forms::CreateScriptModuleParams& params, const adt::MemoryBuffer& content,
                                 int64_t attribute3) = 0;
    virtual void executeServerModule(forms::CreateScriptModuleParams& params, const adt::MemoryBuffer& content,
                                     int64_t attribute3, bool flag) = 0;
    // A report launcher in start-up mode with the caption.
    virtual StartupReportLauncher* createReportLauncher(const adt::LongString& caption) = 0;
    // Made here, started and kept by the launchers (one of each at a time).
    virtual LaunchedService* createAccountEditorLoader(const core::NodeInfo& node, int32_t mode) = 0;
    virtual LaunchedService* createExternalApp(double nodeId) = 0;

    // Main-window tabs. A document: in an editor tab, or a browser tab when
    // editorMode is false (an open tab of it is activated instead).
    virtual void openDocument(const adt::LongString& name, int32_t icon, bool editorMode, int32_t extra,
                              double nodeId) = 0;
    // A scheme in a scheme editor tab with the default view settings.
    virtual void openScheme(const adt::LongString& name, int32_t icon, bool readOnly, double nodeId) = 0;
    virtual void openShapeLibrary(double nodeId, const adt::LongString& name, int32_t icon, int32_t action) = 0;
    // The node's external files through the external-files component.
    virtual void openExternalFiles(double nodeId) = 0;
};

// Installs the openers (null removes them); the caller keeps them alive.
void setNodeOpeners(NodeOpeners* openers);
NodeOpeners* nodeOpeners();
// The installed openers; without any, the check "nodeOpeners" fails.
NodeOpeners& installedNodeOpeners();

// The one account editor loader and the one external application: the
// previous one is deleted, the new one kept and started.
void launchAccountEditorLoader(LaunchedService* loader);
// The application is made by the installed openers for the node, in its
// start-up mode.
void launchExternalApp(double nodeId);
LaunchedService* currentAccountEditorLoader();
LaunchedService* currentExternalApp();
// End of the process (and tests): deletes both.
void releaseLaunchedServices();

// The error box, at once (the shell's; the log without one).
void showLaunchError(const adt::LongString& message);

}  // namespace tools
