// Top form tabs against a scripted form and main window: nested
// script-modal levels, the focus they hand back, and the step-wise close
// with its refusals, busy answers, close processes and the finish.
#include <catch2/catch.hpp>

#include <deque>
#include <string>
#include <vector>

#include "app/shell_hooks.h"
#include "app/top_form.h"
#include "gui/fltk/Fl_Button.h"
#include "toolkit_fixture.h"

namespace {

// A close process that runs for a number of frames and may fail.
struct ScriptedCloseProcess : gui::FormCloseProcess {
    mutable int framesLeft = 0;
    bool fails = false;
    bool running() const override { return framesLeft-- > 0; }
    bool failed() const override { return fails; }
};

// A form whose answers a test scripts; it records what it is asked.
struct ScriptedForm : gui::TopFormContent {
    bool isLoaded = true;
    std::deque<int> answers;  // mayClose, one per call; 6 when run out
    int mayCloseCalls = 0;
    int stopCalls = 0;
    int dockStores = 0;
    int datamodelCancels = 0;
    int startCalls = 0;
    int startingFrames = 0;  // startCloseEvent answers 1 this many times
    int processFrames = 0;
    bool processFails = false;
    int errorsShown = 0;
    int busyFrames = 0;  // the datamodel stays busy this many checks
    bool withDatamodel = false;
    bool cancelFlag = false;
    Fl_Widget* form = nullptr;

    bool loaded() const override { return isLoaded; }
    Fl_Widget* formWidget() override { return form; }
    void stopScripts() override { ++stopCalls; }
    int mayClose(bool askQuestions) override {
        REQUIRE(askQuestions);
        ++mayCloseCalls;
        if (answers.empty()) return kCloseWithoutSaving;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    void storeDockConfigurations() override { ++dockStores; }
    bool hasDatamodel() const override { return withDatamodel; }
    bool cancelsDatamodelOnClose() const override { return cancelFlag; }
    void cancelDatamodelWork() override { ++datamodelCancels; }
    int startCloseEvent(int, adt::SharedPtr<gui::FormCloseProcess>& process) override {
        ++startCalls;
        if (startingFrames > 0) {
            --startingFrames;
            return 1;
        }
        auto* p = new ScriptedCloseProcess;
        p->framesLeft = processFrames;
        p->fails = processFails;
        process = adt::SharedPtr<gui::FormCloseProcess>(p);
        return 0;
    }
    void showCloseError(const gui::FormCloseProcess&) override { ++errorsShown; }
    bool datamodelStarted() const override { return true; }
    bool datamodelClosesWithoutWaiting() const override { return false; }
    bool datamodelProcessRunning() const override { return false; }
    bool datamodelBusy() const override { return const_cast<ScriptedForm*>(this)->busyFrames-- > 0; }
    bool isBusy() const override { return false; }
};

// The main window side: records removals and captions.
struct RecordingHost : gui::TopFormHost {
    int removed = 0;
    std::string caption = "Форма";
    adt::LongString tabCaption(gui::TabWindow&) override { return caption.c_str(); }
    void setTabCaption(gui::TabWindow&, const adt::LongString& text) override { caption = text.c_str(); }
    void onTabRemoved(gui::TabWindow&) override { ++removed; }
    void freeTab(gui::TabWindow& tab) override { delete &tab; }
};

std::vector<std::string> g_inspectorNotes;
void recordInspectorEvent(int32_t code, double nodeId, const adt::LongString& text) {
    g_inspectorNotes.push_back(std::to_string(code) + " " + std::to_string(int(nodeId)) + " " + text.c_str());
}

// The toolkit's globals, the host and the inspector hook for one test.
struct TopFormScope {
    guitest::ToolkitState toolkit;
    RecordingHost host;
    decltype(app::ShellHooks::inspectorEvent) savedHook = app::ShellHooks::inspectorEvent;
    TopFormScope() {
        gui::setTopFormHost(&host);
        app::ShellHooks::inspectorEvent = &recordInspectorEvent;
        g_inspectorNotes.clear();
    }
    ~TopFormScope() {
        // Forms waiting to go go first.
        frame();
        frame();
        app::ShellHooks::inspectorEvent = savedHook;
        gui::setTopFormHost(nullptr);
    }
    // One frame's pass over the due timeouts.
    static void frame() {
        for (int pass = 0; pass < 2; ++pass) {
            Fl::frame_time += 1;
            Fl::run_timeouts();
        }
    }
};

}  // namespace

TEST_CASE("Nested script-modal levels block the form until both end", "[top_form]") {
    TopFormScope scope;
    ScriptedForm content;
    app::TopFormRegistry registry;
    auto* top = new app::TopForm(&content, 10, 0, &registry);
    top->begin();
    auto* field = new Fl_Button(0, 0, 10, 10);
    auto* other = new Fl_Button(0, 20, 10, 10);
    top->end();
    content.form = top;
    Fl::focus(field);
    top->scriptModalBegin();
    Fl::focus(nullptr);  // the script's dialog has the focus
    top->scriptModalBegin();
    CHECK(top->output());
    top->scriptModalEnd();
    CHECK(top->output());
    CHECK(Fl::focus() == nullptr);
    SECTION("the outer end gives the focus back") {
        top->scriptModalEnd();
        CHECK_FALSE(top->output());
        CHECK(Fl::focus() == field);
    }
    SECTION("a focused widget deleted meanwhile is not focused") {
        top->remove(*field);
        delete field;
        top->scriptModalEnd();
        CHECK_FALSE(top->output());
        CHECK(Fl::focus() == nullptr);
    }
    CHECK_THROWS_WITH(top->scriptModalEnd(), Catch::Contains("_scriptModalCount > 0"));
    (void)other;
    delete top;
    CHECK(registry.isEmpty());
    CHECK(scope.host.removed == 1);
}

TEST_CASE("A refused close", "[top_form]") {
    TopFormScope scope;
    ScriptedForm content;
    app::TopFormRegistry registry;
    auto* top = new app::TopForm(&content, 11, 2, &registry);
    SECTION("from the tab button answers 0 and the tab stays") {
        content.answers = {2};
        CHECK(top->closeFromTabButton() == 0);
        CHECK(top->closeState() == app::TopForm::CloseIdle);
        scope.frame();
        CHECK(app::TopForm::find(registry, 11, 2) == top);
    }
    SECTION("from elsewhere reports 3 once, then asks again") {
        content.answers = {8};
        CHECK(top->requestClose() == 3);
        CHECK(top->closeState() == app::TopForm::CloseRefused);
        CHECK(top->requestClose() == 3);
        CHECK(content.mayCloseCalls == 1);
        CHECK(top->closeState() == app::TopForm::CloseIdle);
        content.answers = {2};
        CHECK(top->requestClose() == 3);
        CHECK(content.mayCloseCalls == 2);
    }
    delete top;
}

TEST_CASE("A loading form closes at once without asking", "[top_form]") {
    TopFormScope scope;
    ScriptedForm content;
    content.isLoaded = false;
    app::TopFormRegistry registry;
    auto* top = new app::TopForm(&content, 12, 0, &registry);
    top->modalAction().begin();
    CHECK(top->requestClose() == app::TopForm::kCloseUnderWay);
    CHECK(content.mayCloseCalls == 0);
    CHECK(content.stopCalls == 1);
    CHECK(top->modalAction().state == app::TopForm::kActionFinished);
    CHECK(g_inspectorNotes == std::vector<std::string>{"9001 12 Close form"});
    scope.frame();
    CHECK(registry.isEmpty());
    CHECK(scope.host.removed == 1);
}

TEST_CASE("Every close step that must wait comes back on a zero-delay timer", "[top_form]") {
    TopFormScope scope;
    ScriptedForm content;
    app::TopFormRegistry registry;
    auto* top = new app::TopForm(&content, 13, 0, &registry);
    (void)top;
    SECTION("busy answers, a slow start and a running process, then the tab goes") {
        content.answers = {0, 5, 12, 6};
        content.withDatamodel = true;
        content.cancelFlag = true;
        content.startingFrames = 1;
        content.processFrames = 2;
        content.busyFrames = 0;
        CHECK(top->requestClose() == app::TopForm::kCloseUnderWay);
        CHECK(top->isClosing());
        int frames = 0;
        while (!registry.isEmpty() && frames < 20) {
            scope.frame();
            ++frames;
        }
        CHECK(registry.isEmpty());
        CHECK(content.mayCloseCalls == 4);
        CHECK(content.dockStores == 1);
        CHECK(content.datamodelCancels == 1);
        CHECK(content.startCalls == 2);
        CHECK(g_inspectorNotes.empty());
    }
    SECTION("a failed save keeps the tab and shows the error") {
        content.answers = {7};
        content.processFails = true;
        top->requestClose();
        scope.frame();
        CHECK(content.errorsShown == 1);
        CHECK(content.dockStores == 0);
        CHECK(app::TopForm::find(registry, 13, 0) == top);
        CHECK_FALSE(top->isClosing());
        delete top;
    }
    SECTION("a failed discard keeps the tab without an error box") {
        content.answers = {6};
        content.processFails = true;
        top->requestClose();
        CHECK(content.errorsShown == 0);
        CHECK(app::TopForm::find(registry, 13, 0) == top);
        delete top;
    }
}

TEST_CASE("The finish waits while the datamodel is busy", "[top_form]") {
    TopFormScope scope;
    ScriptedForm content;
    content.isLoaded = false;
    content.withDatamodel = true;
    content.busyFrames = 3;
    app::TopFormRegistry registry;
    new app::TopForm(&content, 14, 0, &registry);
    registry[0]->requestClose();
    CHECK(g_inspectorNotes.empty());
    for (int i = 0; i < 10 && !registry.isEmpty(); ++i) scope.frame();
    CHECK(registry.isEmpty());
    CHECK(g_inspectorNotes.size() == 1);
}

TEST_CASE("The registry finds forms by node and record and lets them go", "[top_form]") {
    TopFormScope scope;
    ScriptedForm content;
    app::TopFormRegistry registry;
    auto* a = new app::TopForm(&content, 20, 0, &registry);
    auto* b = new app::TopForm(&content, 20, 5, &registry);
    CHECK(app::TopForm::find(registry, 20, 5) == b);
    CHECK(app::TopForm::find(registry, 20, 0) == a);
    CHECK(app::TopForm::find(registry, 20, 6) == nullptr);
    CHECK(a->caption() == "Форма");
    a->setCaption("Заказы");
    CHECK(scope.host.caption == "Заказы");
    app::TopForm::clearAll(registry);
    CHECK(registry.isEmpty());
    delete a;
    delete b;
    CHECK(scope.host.removed == 2);
}
