#include "tools/run_node_launcher_task.h"

#include "core/connection_seam.h"
#include "core/core_error.h"
#include "core/core_tasks.h"
#include "tools/object_launcher_task.h"

namespace tools {

namespace {

enum RunNodeTag : uint8_t {
    RunTagTarget = 1,
    RunTagBindings = 2,
    RunTagIgnored = 3,
    RunTagClearFlagB = 4,
    RunTagClearFlagA = 5,
    RunTagFlag6 = 6,
    RunTagFlag7 = 7,
    RunTagNewInstance = 8,
    RunTagTargetValue = 151,
};

}  // namespace

void readRunNodeDescription(adt::TaggedReader& reader, LaunchOptions& options, double& targetId) {
    targetId = 0;
    for (uint8_t tag = reader.NextTag(); tag != 0; tag = reader.NextTag()) {
        switch (tag) {
            case RunTagTarget:
                reader.NextTag();
                reader.GetRaw(RunTagTargetValue, &targetId, 8);
                break;
            case RunTagBindings: {
                adt::SharedPtr<LaunchBindings> bindings(new LaunchBindings());
                bindings->load(reader);
                options.bindings = bindings;
                break;
            }
            case RunTagClearFlagB:
                options.openFlagB = false;
                break;
            case RunTagClearFlagA:
                options.openFlagA = false;
                break;
            case RunTagFlag6:
                options.runFlag6 = true;
                break;
            case RunTagFlag7:
                options.runFlag7 = true;
                break;
            case RunTagNewInstance:
                options.newInstance = true;
                break;
            default:
                break;
        }
    }
}

RunNodeLauncherTask::RunNodeLauncherTask(const core::NodeInfo& node, LaunchOptions&& options)
    : core::GetNodeContentTask(node.id, core::NodeContentTrn), node(node), options(std::move(options)) {}

void RunNodeLauncherTask::onComplete() {
    double target = 0;
    try {
        adt::TaggedBufferReader reader(result.Data(), result.Size());
        readRunNodeDescription(reader, options, target);
    } catch (const std::exception& e) {
        core::Error error;
        error.fromException(e);
        errorText = error.message;
        errorDetails = error.details;
        core::deferErrorWithDetails(errorText, errorDetails);
        return;
    }
    if (target == 0) return;
    const double runNodeId = options.ownerNodeId;
    auto* launch = new ObjectLauncherTask(target, ActionReuseTab);
    launch->options = std::move(options);
    core::submitTask(launch);
    // The launch is recorded for the run node. Nobody waits for the answer,
    // so the event has no receiver that could cancel it when this task ends.
    core::submitTask(new core::RegisterAuditEventTask(nullptr, core::RegisterAuditEventTask::Launch,
                                                      adt::LongString(), runNodeId, 0));
}

void RunNodeLauncherTask::onError(const adt::LongString& message, const adt::LongString& details) {
    errorText = message;
    errorDetails = details;
    core::deferErrorWithDetails(message, details);
}

}  // namespace tools
