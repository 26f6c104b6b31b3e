#include "tools/node_openers.h"

#include "adt/adt_assert.h"
#include "adt/adt_log.h"
#include "adt/adt_ptr.h"
#include "core/core_tasks.h"

namespace tools {

namespace {

NodeOpeners* g_openers = nullptr;
adt::UniquePtr<LaunchedService> g_accountEditorLoader;
adt::UniquePtr<LaunchedService> g_externalApp;

void replaceAndStart(adt::UniquePtr<LaunchedService>& slot, LaunchedService* service) {
    slot = nullptr;
    slot = service;
    if (service) service->start();
}

}  // namespace

void setNodeOpeners(NodeOpeners* openers) {
    g_openers = openers;
}

NodeOpeners* nodeOpeners() {
    return g_openers;
}

NodeOpeners& installedNodeOpeners() {
    ADT_ASSERT_TEXT(g_openers != nullptr, "nodeOpeners");
    return *g_openers;
}

void launchAccountEditorLoader(LaunchedService* loader) {
    replaceAndStart(g_accountEditorLoader, loader);
}

void launchExternalApp(double nodeId) {
    g_externalApp = nullptr;
    replaceAndStart(g_externalApp, installedNodeOpeners().createExternalApp(nodeId));
}

LaunchedService* currentAccountEditorLoader() {
    return g_accountEditorLoader.get();
}

LaunchedService* currentExternalApp() {
    return g_externalApp.get();
}

void releaseLaunchedServices() {
    g_accountEditorLoader = nullptr;
    g_externalApp = nullptr;
}

void showLaunchError(const adt::LongString& message) {
    if (core::DeferredErrorSink* sink = core::deferredErrorSink()) {
        sink->showError(message, adt::LongString());
        return;
    }
    adt::WriteLog(adt::LogErrorLevel, message);
}

}  // namespace tools
