// The first step of opening a node given by its id: the node's description
// is asked for (request code 1), then the node goes by its type to the main
// window's openers or to a second task that fetches its content and opens
// it (form, report, run node, script or server module, role).
#pragma once

#include <cstdint>

#include "adt/adt_strings.h"
#include "core/node_info.h"
#include "core/request_task.h"
#include "tools/form_params.h"
#include "tools/launch_options.h"
#include "tools/startup_tasks.h"

namespace tools {

// The action codes a launch is asked for.
enum LaunchAction : int32_t {
    ActionOpen = 0,
    ActionMode1 = 1,              // documents in browser mode; accounts; files
    ActionMode2 = 2,              // documents in editor mode; read-only schemes
    ActionModule = 119,           // accepted for modules like 0
    ActionNotAvailable = 200,     // document action not implemented
    ActionReuseTab = 5016,        // an open tab of the node is reused
    ActionSkipRunNode = -1,       // run nodes are not followed
};

class ObjectLauncherTask : public core::RequestTask, public StartupTasks {
public:
    explicit ObjectLauncherTask(double nodeId, int32_t action = ActionOpen);
    // Opens the node for one value: a binding of the target's own parameter
    // with one constant number.
    ObjectLauncherTask(double nodeId, int32_t targetParameterId, double value);

    void onComplete() override;
    void onError(const adt::LongString& message, const adt::LongString& details) override;

    // Receives launch bindings only; copied into the form's parameters when
    // hasBindings is set.
    forms::CreateFormParams formParams;
    bool hasBindings = false;
    LaunchOptions options;
    int32_t action = ActionOpen;
    adt::LongString errorText;
    adt::LongString errorDetails;
    // The key under which the opened form's tab is found again.
    adt::LongString windowKey;
    // The form opens in the main window's debug form.
    bool debugForm = false;

protected:
    // The node was found: an open tab is reused for action 5016, else the
    // node goes by its type.
    virtual void launchNode(const core::NodeInfo& node);
    void dispatch(const core::NodeInfo& node);
    // When the options ask for it, lets the main window show its start page
    // again after a failed launch.
    void startPageFallback();
    void deferErrorTexts();
};

// A document node opened with a browser tab's extra value; other nodes go
// as with ObjectLauncherTask.
class ObjectLauncherDocumentTask : public ObjectLauncherTask {
public:
    ObjectLauncherDocumentTask(double nodeId, int32_t action, int32_t documentExtra);

    int32_t documentExtra;

protected:
    void launchNode(const core::NodeInfo& node) override;
};

}  // namespace tools
