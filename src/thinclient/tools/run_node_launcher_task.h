// A run node: a stored launch of another node. Its description (content
// kind 1) names the target node and the bindings, switches and reuse rule
// of the launch; the task launches the target with the run node's options
// and records the launch as an audit event.
#pragma once

#include "adt/adt_strings.h"
#include "adt/adt_tagged.h"
#include "core/core_request_tasks.h"
#include "core/node_info.h"
#include "tools/launch_options.h"
#include "tools/startup_tasks.h"

namespace tools {

// Reads a run-node description to its end into the options; targetId gets
// the node to launch (0: none). Damaged items raise the reader's errors.
void readRunNodeDescription(adt::TaggedReader& reader, LaunchOptions& options, double& targetId);

class RunNodeLauncherTask : public core::GetNodeContentTask, public StartupTasks {
public:
    // options: the run node's name as caption, its id as the owner id, and
    // the parameters of the launch that found it.
    RunNodeLauncherTask(const core::NodeInfo& node, LaunchOptions&& options);

    // A damaged description becomes a deferred error and opens nothing.
    void onComplete() override;
    void onError(const adt::LongString& message, const adt::LongString& details) override;

    core::NodeInfo node;
    adt::LongString errorText;
    adt::LongString errorDetails;
    LaunchOptions options;
};

}  // namespace tools
