// The second step of opening a node: a task that fetches the node's content
// (a form description, a module's text, a report, a role's content) and
// hands it to its opener. Each is a launcher task for its whole life.
#pragma once

#include <cstdint>

#include "adt/adt_memorybuffer.h"
#include "adt/adt_strings.h"
#include "core/core_request_tasks.h"
#include "core/node_info.h"
#include "tools/form_params.h"
#include "tools/launch_options.h"
#include "tools/node_openers.h"
#include "tools/startup_tasks.h"

namespace tools {

// The 8-byte value of tag 3 in a content answer's attribute block; 0 when
// absent. Damaged items raise the reader's errors.
int64_t contentAttribute3(const core::Request& request);

// Opens a form from its description (content kind 1).
class FormLauncherTask : public core::GetNodeContentTask, public StartupTasks {
public:
    explicit FormLauncherTask(const core::NodeInfo& node);
    FormLauncherTask(const core::NodeInfo& node, const adt::LongString& entryText, const adt::LongString& secondText);
    FormLauncherTask(const core::NodeInfo& node, const adt::LongString& entryText,
                     const adt::MemoryBuffer& parameterBuffer, const adt::LongString& windowKey);

    // Any failure while the form opens becomes a deferred error
    // "Ошибка запуска формы: " + the message; the task ends normally.
    void onComplete() override;
    void onError(const adt::LongString& message, const adt::LongString& details) override;

    forms::CreateFormParams params;
    // The parameters carry bindings of their own: the options' caption,
    // switches, parameters and entry text are not applied.
    bool hasBindings = false;
    adt::LongString errorText;
    adt::LongString errorDetails;
    bool debugForm = false;
    LaunchOptions options;
};

// Runs a script module (content kind 1).
class ScriptModuleLauncherTask : public core::GetNodeContentTask, public StartupTasks {
public:
    ScriptModuleLauncherTask(const core::NodeInfo& node, LaunchOptions&& options);
    explicit ScriptModuleLauncherTask(const core::NodeInfo& node);
    ScriptModuleLauncherTask(const core::NodeInfo& node, const adt::LongString& entryText,
                             const adt::MemoryBuffer& argumentBuffer);
    ScriptModuleLauncherTask(const core::NodeInfo& node, const adt::LongString& entryText,
                             const adt::LongString& argumentText);

    void onComplete() override;
    void onError(const adt::LongString& message, const adt::LongString& details) override;

    forms::CreateScriptModuleParams params;
    adt::LongString errorText;
    adt::LongString errorDetails;
    LaunchOptions options;

protected:
    // The switches, then the bindings exchanged with the options'.
    void applySwitchesAndBindings();
};

// Executes a server module (content kind 1) through the server module
// launcher in its start-up mode.
class ServerModuleLauncherTask : public ScriptModuleLauncherTask {
public:
    ServerModuleLauncherTask(const core::NodeInfo& node, LaunchOptions&& options);
    explicit ServerModuleLauncherTask(const core::NodeInfo& node);

    void onComplete() override;

    // Handed to the server module launcher; always false here.
    bool launcherFlag = false;
};

// Fetches a start-up report (content kind 3) for its report launcher, the
// request's callback, which runs it. Until the launcher has the report the
// task owns it: a failed or abandoned request deletes it.
class ReportLauncherTask : public core::GetNodeContentCallbackTask, public StartupTasks {
public:
    // The user tag that tells the report launcher a start-up report.
    static constexpr int kStartupReport = 1;

    ReportLauncherTask(const core::NodeInfo& node, StartupReportLauncher* launcher, LaunchOptions&& options);
    ~ReportLauncherTask() override;

    void onComplete() override;
    void onError(const adt::LongString& message, const adt::LongString& details) override;

    LaunchOptions options;
    adt::LongString errorText;
    adt::LongString errorDetails;
    double reportNodeId;
    adt::LongString nodeName;

private:
    void releaseLauncher();
    bool _handedOver = false;
};

// Opens a role in the account editor, or says that it has no content
// (content kind 4, whose attribute tag 4 tells).
class AccountLauncherTask : public core::GetNodeContentTask, public StartupTasks {
public:
    explicit AccountLauncherTask(const core::NodeInfo& node);

    void onComplete() override;
    void onError(const adt::LongString& message, const adt::LongString& details) override;

    core::NodeInfo node;
    int32_t noContent = 0;
    adt::LongString errorText;
    adt::LongString errorDetails;
};

}  // namespace tools
