#include "tools/content_launcher_tasks.h"

#include <utility>

#include "adt/adt_exception.h"
#include "core/core_tasks.h"
#include "tools/launch_texts.h"

namespace tools {

namespace {

constexpr uint8_t kAttributeValue3 = 3;
constexpr uint8_t kAttributeNoContent = 4;
constexpr int32_t kAccountEditorMode = 1;

void storeAndDefer(adt::LongString& errorText, adt::LongString& errorDetails, const adt::LongString& message,
                   const adt::LongString& details) {
    errorText = message;
    errorDetails = details;
    core::deferErrorWithDetails(message, details);
}

}  // namespace

int64_t contentAttribute3(const core::Request& request) {
    adt::TaggedBufferReader reader(request.extraBlock.Data(), request.extraBlock.Size());
    int64_t value = 0;
    while (uint8_t tag = reader.NextTag()) {
        if (tag == kAttributeValue3) value = reader.GetInt64();
    }
    return value;
}

// FormLauncherTask ---------------------------------------------------------------

FormLauncherTask::FormLauncherTask(const core::NodeInfo& node)
    : core::GetNodeContentTask(node.id, core::NodeContentTrn) {
    params.node = node;
}

FormLauncherTask::FormLauncherTask(const core::NodeInfo& node, const adt::LongString& entryText,
                                   const adt::LongString& secondText)
    : FormLauncherTask(node) {
    params.entryText = entryText;
    params.secondText = secondText;
}

FormLauncherTask::FormLauncherTask(const core::NodeInfo& node, const adt::LongString& entryText,
                                   const adt::MemoryBuffer& parameterBuffer, const adt::LongString& windowKey)
    : FormLauncherTask(node) {
    params.entryText = entryText;
    params.parameterBuffer = parameterBuffer;
    params.windowKey = windowKey;
}

void FormLauncherTask::onComplete() {
    try {
        if (!hasBindings) {
            params.firstSwitch = options.openFlagB;
            params.secondSwitch = options.openFlagA;
            params.caption = options.captionText;
            if (options.bindings) {
                params.initParams = new InitParamValues();
                params.initParams->bindings = options.bindings;
            }
            if (options.ownerNodeId != 0) params.ownerId = options.ownerNodeId;
            params.secondId = options.ownerNodeId;
            if (!options.parameters.isEmpty()) {
                if (!params.initParams) params.initParams = new InitParamValues();
                params.pairs = options.parameters;
                params.initParams->pairs = options.parameters;
            }
            if (!options.entryText.IsEmpty()) params.entryText = options.entryText;
        }
        adt::TaggedBufferReader description(result.Data(), result.Size());
        if (debugForm) {
            installedNodeOpeners().openDebugForm(params, description);
        } else {
            const int64_t attribute = contentAttribute3(*this);
            installedNodeOpeners().openForm(params, description, attribute);
        }
    } catch (const adt::DetailedException& e) {
        core::deferDetailedException(kFormLaunchErrorPrefix, e);
    } catch (const std::exception& e) {
        core::deferException(kFormLaunchErrorPrefix, e);
    }
}

void FormLauncherTask::onError(const adt::LongString& message, const adt::LongString& details) {
    storeAndDefer(errorText, errorDetails, message, details);
}

// ScriptModuleLauncherTask -------------------------------------------------------

ScriptModuleLauncherTask::ScriptModuleLauncherTask(const core::NodeInfo& node)
    : core::GetNodeContentTask(node.id, core::NodeContentTrn) {
    params.node = node;
}

ScriptModuleLauncherTask::ScriptModuleLauncherTask(const core::NodeInfo& node, LaunchOptions&& options)
    : ScriptModuleLauncherTask(node) {
    this->options = std::move(options);
}

ScriptModuleLauncherTask::ScriptModuleLauncherTask(const core::NodeInfo& node, const adt::LongString& entryText,
                                                   const adt::MemoryBuffer& argumentBuffer)
    : ScriptModuleLauncherTask(node) {
    params.entryText = entryText;
    params.argumentBuffer = argumentBuffer;
}

ScriptModuleLauncherTask::ScriptModuleLauncherTask(const core::NodeInfo& node, const adt::LongString& entryText,
                                                   const adt::LongString& argumentText)
    : ScriptModuleLauncherTask(node) {
    params.entryText = entryText;
    params.argumentText = argumentText;
}

void ScriptModuleLauncherTask::applySwitchesAndBindings() {
    params.firstSwitch = options.openFlagB;
    params.secondSwitch = options.openFlagA;
    std::swap(params.bindings, options.bindings);
}

void ScriptModuleLauncherTask::onComplete() {
    applySwitchesAndBindings();
    std::swap(params.pairs, options.parameters);
    if (!options.entryText.IsEmpty()) {
        params.entryText = options.entryText;
        if (!params.pairs.isEmpty()) params.argumentText = params.pairs[0].value;
    }
    installedNodeOpeners().runScriptModule(params, result, contentAttribute3(*this));
}

void ScriptModuleLauncherTask::onError(const adt::LongString& message, const adt::LongString& details) {
    storeAndDefer(errorText, errorDetails, message, details);
}

// ServerModuleLauncherTask -------------------------------------------------------

ServerModuleLauncherTask::ServerModuleLauncherTask(const core::NodeInfo& node) : ScriptModuleLauncherTask(node) {}

ServerModuleLauncherTask::ServerModuleLauncherTask(const core::NodeInfo& node, LaunchOptions&& options)
    : ScriptModuleLauncherTask(node, std::move(options)) {}

void ServerModuleLauncherTask::onComplete() {
    applySwitchesAndBindings();
    installedNodeOpeners().executeServerModule(params, result, contentAttribute3(*this), launcherFlag);
}

// ReportLauncherTask -------------------------------------------------------------

ReportLauncherTask::ReportLauncherTask(const core::NodeInfo& node, StartupReportLauncher* launcher,
                                       LaunchOptions&& options)
    : core::GetNodeContentCallbackTask(node.id, launcher, core::NodeContentRun),
      options(std::move(options)),
      reportNodeId(node.id),
      nodeName(node.name) {
    kind = kStartupReport;
}

ReportLauncherTask::~ReportLauncherTask() {
    releaseLauncher();
}

void ReportLauncherTask::releaseLauncher() {
    if (_handedOver) return;
    // Deleting the launcher lets this task go (its callback becomes null).
    if (core::RequestCallback* launcher = callback()) delete launcher;
}

void ReportLauncherTask::onComplete() {
    _handedOver = true;
    core::GetNodeContentCallbackTask::onComplete();
}

void ReportLauncherTask::onError(const adt::LongString& message, const adt::LongString& details) {
    storeAndDefer(errorText, errorDetails, message, details);
    releaseLauncher();
}

// AccountLauncherTask ------------------------------------------------------------

AccountLauncherTask::AccountLauncherTask(const core::NodeInfo& node)
    : core::GetNodeContentTask(node.id, core::NodeContentDsl), node(node) {}

void AccountLauncherTask::onComplete() {
    adt::TaggedBufferReader attributes(extraBlock.Data(), extraBlock.Size());
    while (uint8_t tag = attributes.NextTag()) {
        if (tag != kAttributeNoContent || attributes.GetSize() != 4) continue;
        const int32_t value = attributes.GetInt32();
        noContent = value == 0 || value == 1 ? value : 0;
    }
    if (noContent == 0)
        launchAccountEditorLoader(installedNodeOpeners().createAccountEditorLoader(node, kAccountEditorMode));
    else
        showLaunchError(kNodeHasNoContent);
}

void AccountLauncherTask::onError(const adt::LongString& message, const adt::LongString& details) {
    storeAndDefer(errorText, errorDetails, message, details);
}

}  // namespace tools
