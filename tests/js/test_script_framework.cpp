#include <catch2/catch.hpp>

#include <string>
#include <utility>
#include <vector>

#include "js/script_framework.h"
#include "js/script_packages.h"
#include "js_test_contexts.h"

namespace {

// A global object for frameworks; nothing of its own.
class FormGlobal : public ScriptableObject {
public:
    void initScriptClass(duk_context* ctx) override {}
};

// Every slot of the package table, restored when the test ends.
class PackageTableGuard {
public:
    PackageTableGuard() {
        for (size_t i = 0; i < kScriptPackageCount; ++i) _saved.push_back(scriptPackageSlot(static_cast<ScriptPackage>(i)));
    }
    ~PackageTableGuard() {
        for (const ScriptPackageSlot& slot : _saved) {
            switch (slot.kind) {
                case ScriptPackageKind::Function:
                    installScriptPackage(slot.id, slot.init);
                    break;
                case ScriptPackageKind::System:
                    installScriptSystemPackage(slot.initSystem);
                    break;
                case ScriptPackageKind::Lazy:
                    installScriptLazyPackage(slot.id, slot.lazy);
                    break;
            }
        }
        setScriptCurrentWindowQuery(nullptr);
    }

private:
    std::vector<ScriptPackageSlot> _saved;
};

// What the recording packages saw.
struct Recorded {
    std::vector<std::string> calls;
    Fl_Window* window = nullptr;
    ScriptableObject* rootGlobal = nullptr;
    bool restricted = false;
};
Recorded g_recorded;

// Each recording package notes its call and defines a global of its name,
// so that the global object's own keys show the order too.
template <size_t I>
void recordPackage(duk_context* ctx) {
    const char* name = scriptPackageSlot(static_cast<ScriptPackage>(I)).name;
    g_recorded.calls.push_back(name);
    duk_push_true(ctx);
    duk_put_global_string(ctx, name);
}

void recordSystem(duk_context* ctx, Fl_Window* window, ScriptableObject* rootGlobal, bool restricted) {
    g_recorded.calls.push_back("initPkgSystem");
    g_recorded.window = window;
    g_recorded.rootGlobal = rootGlobal;
    g_recorded.restricted = restricted;
    duk_push_true(ctx);
    duk_put_global_string(ctx, "initPkgSystem");
}

void pushLazyName(duk_context* ctx) {
    duk_push_string(ctx, "made on first read");
}

template <size_t... I>
void installRecorders(std::index_sequence<I...>) {
    static LazyPropertyDescriptor lazy[kScriptPackageCount] = {
        {scriptPackageSlot(static_cast<ScriptPackage>(I)).name, &pushLazyName}...};
    auto install = [](size_t index, ScriptPackageInit init, LazyPropertyDescriptor* descriptor) {
        const ScriptPackageSlot& slot = scriptPackageSlot(static_cast<ScriptPackage>(index));
        if (slot.kind == ScriptPackageKind::Function) installScriptPackage(slot.id, init);
        if (slot.kind == ScriptPackageKind::Lazy) installScriptLazyPackage(slot.id, descriptor);
    };
    (install(I, &recordPackage<I>, &lazy[I]), ...);
    installScriptSystemPackage(&recordSystem);
}

// The registrations' globals in the order the global object got them.
std::string registeredOrder(duk_context* ctx) {
    return eventText(ctx,
                     "(Object.getOwnPropertyNames(globalThis).filter(function (n) {"
                     "  return /^initPkg|^(Debug|Dialogs|Colors|Theme|Crypto)$/.test(n); }).join())");
}

}  // namespace

TEST_CASE("Packages register in the order of their list, full and restricted", "[js][framework]") {
    PackageTableGuard guard;
    installRecorders(std::make_index_sequence<kScriptPackageCount>());
    auto window = reinterpret_cast<Fl_Window*>(0x1234);
    setScriptCurrentWindowQuery([]() { return reinterpret_cast<Fl_Window*>(0x1234); });

    FormGlobal global;
    g_recorded = Recorded();
    ScriptFramework full;
    full.init(nullptr, &global, nullptr, 5.0, false);
    std::vector<std::string> expected;
    std::string order;
    for (ScriptPackage id : fullScriptPackages()) {
        const ScriptPackageSlot& slot = scriptPackageSlot(id);
        if (slot.kind != ScriptPackageKind::Lazy) expected.push_back(slot.name);
        order += (order.empty() ? "" : ",") + std::string(slot.name);
    }
    CHECK(expected.size() == 35);
    CHECK(g_recorded.calls == expected);
    CHECK(registeredOrder(full.context()) == order);
    CHECK(g_recorded.window == window);
    CHECK(g_recorded.rootGlobal == &global);
    CHECK_FALSE(g_recorded.restricted);
    CHECK(eventText(full.context(), "(Debug + '|' + Crypto)") == "made on first read|made on first read");
    CHECK(full.nodeId() == 5.0);

    FormGlobal restrictedGlobal;
    g_recorded = Recorded();
    setScriptCurrentWindowQuery(nullptr);
    ScriptFramework restricted;
    restricted.init(nullptr, &restrictedGlobal, nullptr, 0, true);
    CHECK(g_recorded.calls ==
          std::vector<std::string>{"initPkgDates", "initPkgStrings", "initPkgSystem", "initPkgFormatManager", "initPkgLog"});
    CHECK(registeredOrder(restricted.context()) ==
          "initPkgDates,initPkgStrings,Colors,initPkgSystem,initPkgFormatManager,initPkgLog");
    CHECK(g_recorded.window == nullptr);
    CHECK(g_recorded.restricted);
    CHECK(eventText(restricted.context(), "(typeof Socket)") == "undefined");
}

TEST_CASE("A child framework joins the root, and gets the root's global when it is published", "[js][framework]") {
    PackageTableGuard guard;
    installRecorders(std::make_index_sequence<kScriptPackageCount>());
    FormGlobal rootGlobal, childGlobal, grandGlobal;
    ScriptFramework root;
    root.init(nullptr, &rootGlobal, nullptr, 1, false);

    // No "__rootGlobalObj": the child's system package gets none.
    g_recorded = Recorded();
    ScriptFramework child;
    child.init(&root, &childGlobal, nullptr, 2, false);
    CHECK(child.root() == &root);
    CHECK(g_recorded.rootGlobal == nullptr);

    // A child of a child is a child of the root.
    root.defineGlobalObject(&rootGlobal, adt::LongString("__rootGlobalObj"));
    g_recorded = Recorded();
    ScriptFramework grandChild;
    grandChild.init(&child, &grandGlobal, nullptr, 3, true);
    CHECK(grandChild.root() == &root);
    CHECK(getRootExt(grandChild.context()) == getRootExt(root.context()));
    CHECK(g_recorded.rootGlobal == &rootGlobal);

    // Own globals per context; released with the root.
    child.defineGlobalObject(nullptr, adt::LongString("nothing"));
    child.defineGlobalObject(&childGlobal, adt::LongString());
    CHECK(eventText(child.context(), "(String(nothing === null))") == "true");
    CHECK(eventText(root.context(), "(typeof nothing)") == "undefined");
    root.release();
    CHECK(child.context() == nullptr);
    CHECK(grandChild.context() == nullptr);
    CHECK(root.context() == nullptr);
}

TEST_CASE("A framework loads once and delivers events only when loaded", "[js][framework]") {
    Pauser global;
    ScriptFramework fw;
    fw.init(nullptr, &global, nullptr, 0, true);
    CHECK(fw.serial() > 0);
    RecordingCallback cb;
    ScriptEventCall call = eventCall("onClick", "(count = (typeof count === 'number' ? count : 0) + 1)", &cb);
    fw.executeEvent(call);
    CHECK_FALSE(fw.callEvent(call));
    CHECK(cb.events.empty());

    // The first module fails; the framework counts as loaded all the same.
    CHECK_THROWS_WITH(fw.load(adt::LongString("throw new Error('broken module');"), "form.js"),
                      Catch::Contains("broken module"));
    CHECK(fw.loaded());
    fw.load(adt::LongString("var second = true;"), "other.js");
    CHECK(eventText(fw.context(), "(typeof second)") == "undefined");
    fw.includeScript(adt::LongString("function onWait() { pause(1); }"), "shared.js");

    fw.executeEvent(call);
    CHECK(cb.events == std::vector<std::string>{"complete 0 1"});
    CHECK(fw.callEvent(call));
    CHECK_FALSE(fw.isExecuting());
    CHECK_FALSE(fw.isAsyncWaiting());
    ScriptEventCall wait = eventCall("onWait", "onWait");
    fw.executeEvent(wait);
    CHECK(fw.isExecuting());
    CHECK(fw.isAsyncWaiting());
    // Queued while busy, run once free.
    ScriptEventCall queued = call;
    queued.flags = ScriptEventCall::kQueueWhenBusy;
    fw.executeEvent(queued);
    CHECK(cb.events.size() == 1);
    runPasses([&] { return cb.events.size() == 2; });
    CHECK(cb.events.back() == "complete 0 3");
    CHECK_FALSE(fw.isExecuting());
    fw.release();
    CHECK_FALSE(fw.loaded());
    CHECK_FALSE(fw.isExecuting());
}
