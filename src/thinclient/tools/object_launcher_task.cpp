#include "tools/object_launcher_task.h"

#include "core/connection_seam.h"
#include "core/core_tasks.h"
#include "core/node_tasks.h"
#include "core/node_types.h"
#include "core/request_codes.h"
#include "tools/content_launcher_tasks.h"
#include "tools/launch_texts.h"
#include "tools/node_openers.h"
#include "tools/run_node_launcher_task.h"

namespace tools {

const char* const kNodeNotFoundPrefix = "Узел ";
const char* const kNodeNotFoundSuffix = " не найден";
const char* const kCannotLaunchNodePrefix = "Невозможно запустить узел ";
const char* const kDocumentActionNotImplemented = "Данное действие не реализовано для запуска документа.";
const char* const kNodeHasNoContent = "Узел не содержит бинарный контент";
const char* const kFormLaunchErrorPrefix = "Ошибка запуска формы: ";

namespace {

constexpr int32_t kDocumentIcon = 31;
constexpr int32_t kSchemeIcon = 26;
constexpr int32_t kShapeLibraryIcon = 4100;
constexpr uint8_t kValueTypeNumber = 2;

bool isModuleAction(int32_t action) {
    return action == ActionOpen || action == ActionModule;
}

// Opens a document node in editor (0, 2) or browser (1) mode; 200 says the
// action is not there; other actions do nothing.
void openDocumentNode(const core::NodeInfo& node, int32_t action, int32_t extra) {
    if (action == ActionOpen || action == ActionMode2 || action == ActionMode1) {
        installedNodeOpeners().openDocument(node.name, kDocumentIcon, action != ActionMode1, extra, node.id);
    } else if (action == ActionNotAvailable) {
        showLaunchError(kDocumentActionNotImplemented);
    }
}

}  // namespace

ObjectLauncherTask::ObjectLauncherTask(double node, int32_t action) : action(action) {
    rq = core::rqGetNodeInfo;
    nodeId = node;
}

ObjectLauncherTask::ObjectLauncherTask(double node, int32_t targetParameterId, double value)
    : ObjectLauncherTask(node, ActionOpen) {
    options.bindings = new LaunchBindings();
    Binding& binding = options.bindings->add();
    binding.bindingType = BindingBinds;
    binding.targetKey = kTargetParameters;
    ParameterBind& bind = binding.binds.add();
    bind.kind = 0;
    bind.parameterId = targetParameterId;
    bind.sourceDatasourceId = -1;
    bind.valueType = kValueTypeNumber;
    bind.tag4Flag = true;
    core::TypedValue& number = bind.values.add();
    number.kind = core::KindReal;
    number.isNull = false;
    number.number = value;
}

void ObjectLauncherTask::deferErrorTexts() {
    core::deferErrorWithDetails(errorText, errorDetails);
}

void ObjectLauncherTask::startPageFallback() {
    if (!options.fallbackToStart) return;
    // Without a main window there is no start page to go back to.
    NodeOpeners* openers = nodeOpeners();
    if (!openers || !openers->hasMainWindow()) return;
    if (openers->isMetadataTreeTabOpen() || openers->pendingStartNodeId() > 0) return;
    openers->resetStartupChoice();
}

void ObjectLauncherTask::onComplete() {
    adt::TaggedBufferReader reader(result.Data(), result.Size());
    core::NodeInfo node;
    if (!core::GetNodeInfoTask::extractInfo(reader, node)) {
        startPageFallback();
        adt::StringBuffer text;
        text.Append(kNodeNotFoundPrefix).Append(nodeId).Append(kNodeNotFoundSuffix);
        errorText = adt::LongString(text);
        errorDetails = adt::LongString();
        deferErrorTexts();
        return;
    }
    launchNode(node);
}

void ObjectLauncherTask::launchNode(const core::NodeInfo& node) {
    if (action == ActionReuseTab) {
        if (!options.newInstance && installedNodeOpeners().activateOpenTab(nodeId, options.ownerNodeId, node.type))
            return;
        action = ActionOpen;
    }
    dispatch(node);
}

void ObjectLauncherTask::dispatch(const core::NodeInfo& node) {
    NodeOpeners& openers = installedNodeOpeners();
    switch (node.type) {
        case core::NODE_USER:
        case core::NODE_USER_GROUP:
            launchAccountEditorLoader(
                openers.createAccountEditorLoader(node, action == ActionOpen ? ActionMode1 : action));
            return;
        case core::NODE_FORM: {
            auto* form = new FormLauncherTask(node);
            form->debugForm = debugForm;
            form->options = std::move(options);
            if (!windowKey.IsEmpty()) form->params.windowKey = windowKey;
            if (hasBindings) {
                form->params.copyBindingsFrom(formParams);
                form->hasBindings = true;
            }
            core::submitTask(form);
            return;
        }
        case core::NODE_REPORT:
        case core::NODE_WEB_REPORT: {
            StartupReportLauncher* launcher = openers.createReportLauncher(options.captionText);
            core::submitTask(new ReportLauncherTask(node, launcher, std::move(options)));
            return;
        }
        case core::NODE_RUN_NODE: {
            if (action == ActionSkipRunNode) return;
            LaunchOptions runOptions;
            runOptions.captionText = node.name;
            runOptions.ownerNodeId = node.id;
            runOptions.parameters = std::move(options.parameters);
            core::submitTask(new RunNodeLauncherTask(node, std::move(runOptions)));
            return;
        }
        case core::NODE_SCRIPT_DATA:
            if (isModuleAction(action)) core::submitTask(new ScriptModuleLauncherTask(node, std::move(options)));
            return;
        case core::NODE_SERVER_TASK:
            if (isModuleAction(action)) core::submitTask(new ServerModuleLauncherTask(node, std::move(options)));
            return;
        case core::NODE_ROLE:
            if (action == ActionOpen || action == ActionMode1) core::submitTask(new AccountLauncherTask(node));
            return;
        case core::NODE_DOCUMENT:
            openDocumentNode(node, action, -1);
            return;
        case core::NODE_FILES:
            if (action == ActionOpen || action == ActionMode1) openers.openExternalFiles(node.id);
            return;
        case core::NODE_SCHEME:
            openers.openScheme(node.name, kSchemeIcon, action == ActionMode2, node.id);
            return;
        case core::NODE_SCHEME_LIBRARY:
            openers.openShapeLibrary(node.id, node.name, kShapeLibraryIcon, action);
            return;
        case core::NODE_EXTERNAL_APP:
            launchExternalApp(node.id);
            return;
        default: {
            startPageFallback();
            if (core::DeferredErrorSink* sink = core::deferredErrorSink()) {
                if (sink->isBatchMode()) sink->setExitCode(core::kExitError);
            }
            adt::StringBuffer text;
            text.Append(kCannotLaunchNodePrefix).Append('"').Append(node.name).Append("\" [");
            text.Append(nodeId).Append(']');
            errorText = adt::LongString(text);
            errorDetails = adt::LongString();
            deferErrorTexts();
            return;
        }
    }
}

void ObjectLauncherTask::onError(const adt::LongString& message, const adt::LongString& details) {
    errorText = message;
    errorDetails = details;
    startPageFallback();
    deferErrorTexts();
}

ObjectLauncherDocumentTask::ObjectLauncherDocumentTask(double node, int32_t action, int32_t documentExtra)
    : ObjectLauncherTask(node, action), documentExtra(documentExtra) {}

void ObjectLauncherDocumentTask::launchNode(const core::NodeInfo& node) {
    if (node.type != core::NODE_DOCUMENT) {
        ObjectLauncherTask::launchNode(node);
        return;
    }
    openDocumentNode(node, action, documentExtra);
}

}  // namespace tools
