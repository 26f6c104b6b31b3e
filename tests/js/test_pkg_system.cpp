// The "System" package: what full and restricted contexts get, the screen
// constants, rounding and tolerant comparisons, "ApplicationException",
// GUIDs, the tick count, shellExecute's arguments, createProcess through
// the host, and the suspending dialogs and sleep with a host that plays
// the user.
#include <catch2/catch.hpp>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "core/request.h"
#include "js/duktape/duk_errors.h"
#include "js/pkg_system.h"
#include "js/script_framework.h"
#include "js/script_packages.h"
#include "js_test_contexts.h"
#include "test_helpers.h"

namespace {

class SystemGlobal : public ScriptableObject {
public:
    void initScriptClass(duk_context*) override {}
};

// A dialog the test answers; it tells the host when it goes.
struct FakeDialog : ScriptDialog {
    int result() override { return answer; }
    adt::LongString text() override { return typed; }
    ~FakeDialog() override { ++deleted; }

    int answer = 0;
    adt::LongString typed;
    static inline int deleted = 0;
};

// What the host was asked; the dialogs it made, newest last.
struct HostRecord {
    std::vector<std::string> shown;
    std::vector<std::string> events;
    std::vector<std::string> errors;
    std::vector<std::string> processes;
    std::vector<FakeDialog*> dialogs;
    bool drawing = false;
};
HostRecord g_host;

struct FakeProcess : ScriptableObject {
    void initScriptClass(duk_context*) override {}
    void onScriptFinalize() override { delete this; }
};

FakeDialog* keepDialog() {
    auto* dialog = new FakeDialog;
    g_host.dialogs.push_back(dialog);
    return dialog;
}

ScriptSystemHost fakeHost() {
    ScriptSystemHost host;
    host.windowSize = [](Fl_Window*, int& w, int& h) {
        w = 800;
        h = 600;
        return true;
    };
    host.drawingFrame = [] { return g_host.drawing; };
    // The package hands over the script's root global object.
    host.dialogCaption = [](ScriptableObject* root) {
        return adt::LongString(dynamic_cast<SystemGlobal*>(root) ? "Форма" : "?");
    };
    host.showMessageBox = [](const adt::LongString& caption, const adt::LongString& text,
                             uint32_t flags) -> ScriptDialog* {
        g_host.shown.push_back("box " + std::string(caption.c_str()) + "|" + text.c_str() + "|" +
                               std::to_string(flags));
        return keepDialog();
    };
    host.showPrompt = [](const adt::LongString& caption, const adt::LongString& label,
                         const adt::LongString& value) -> ScriptDialog* {
        g_host.shown.push_back("prompt " + std::string(caption.c_str()) + "|" + label.c_str() + "|" +
                               value.c_str());
        return keepDialog();
    };
    host.showError = [](const char* text) { g_host.errors.push_back(text); };
    host.recordInspectorEvent = [](const adt::LongString& text) { g_host.events.push_back(text.c_str()); };
    host.createProcess = [](const adt::LongString& application,
                            const adt::Array<adt::LongString>& arguments) -> ScriptableObject* {
        std::string line = application.c_str();
        for (const adt::LongString& a : arguments) line += "|" + std::string(a.c_str());
        g_host.processes.push_back(line);
        return new FakeProcess;
    };
    return host;
}

uint32_t g_ticks = 1000;
uint32_t testTicks() {
    return g_ticks;
}

// The host and the process-wide waits of the package, put back afterwards.
struct SystemScope {
    explicit SystemScope(bool withHost = true) {
        g_host = HostRecord();
        FakeDialog::deleted = 0;
        setScriptSystemHost(withHost ? fakeHost() : ScriptSystemHost());
        core::setTickSource(&testTicks);
    }
    ~SystemScope() {
        resetScriptSystemForTesting();
        setScriptSystemHost(ScriptSystemHost());
        setScriptCurrentWindowQuery(nullptr);
        core::setTickSource(nullptr);
    }
};

// A context with the package as the framework registers it.
struct SystemContext {
    explicit SystemContext(bool restricted = false) { fw.init(nullptr, &global, nullptr, 0, restricted); }
    duk_context* ctx() const { return fw.context(); }
    std::string eval(const char* code) { return evalText(fw.context(), code); }

    SystemGlobal global;
    ScriptFramework fw;
};

// Starts the code as an event; it waits (the dialog or sleep is open).
struct WaitingCall {
    WaitingCall(duk_context* ctx, const char* code) : ctx(ctx) {
        ScriptEventCall call = eventCall("test", code, &callback);
        started = dukInvokeEvent(ctx, call);
    }
    // An action left behind forgets its receiver.
    ~WaitingCall() { getRootExt(ctx)->disableActions(&callback); }
    // The event's completion text once it came, within the pass limit.
    std::string finish() {
        runPasses([&] { return !callback.events.empty(); });
        return callback.events.empty() ? "still waiting" : callback.events[0];
    }
    duk_context* ctx;
    RecordingCallback callback;
    int started = -1;
};

}  // namespace

TEST_CASE("Full contexts get every System function, restricted ones the number functions", "[js][system]") {
    SystemScope scope;
    SystemContext full;
    struct Case {
        const char* code;
        const char* full;
        const char* restricted;
    };
    const Case cases[] = {
        {"typeof System.roundTo + typeof System.RoundTo + typeof roundTo + typeof RoundTo",
         "functionfunctionfunctionfunction", "functionfunctionfunctionfunction"},
        {"typeof System.compareNumbers + typeof System.Int", "functionfunction", "functionfunction"},
        {"typeof System.alert + typeof alert", "functionfunction", "undefinedfunction"},
        {"typeof System.createProcess + typeof CreateProcess", "functionfunction", "undefinedundefined"},
        {"String(typeof System.messagebox === 'function' && System.messageBox === System.messagebox &&"
         " System.Messagebox === MessageBox)",
         "true", "false"},
        {"typeof ApplicationException", "function", "function"},
        {"[MB_YESNO, System.MB_HELP, IDHELP, System.MB_ICONRORUDIATION, MB_DEFBUTTON4].join()",
         "4,16384,9,64,768", "4,16384,9,64,768"},
        {"String(__rootGlobalObj === this)", "true", "true"},
        // No window: the screen reads 0.
        {"[System.screenWidth, ScreenHeight, screenPixelsPerInch].join()", "0,0,0", "0,0,0"},
        {"System.roundTo = 1; typeof System.roundTo", "function", "function"},
    };
    SystemContext restricted(true);
    for (const Case& c : cases) {
        INFO(c.code);
        CHECK(full.eval(c.code) == c.full);
        CHECK(restricted.eval(c.code) == c.restricted);
    }
}

TEST_CASE("The screen constants are the window's size when the context is made", "[js][system]") {
    SystemScope scope;
    setScriptCurrentWindowQuery([] { return reinterpret_cast<Fl_Window*>(0x1000); });
    SystemContext context;
    CHECK(context.eval("[System.screenWidth, System.ScreenHeight, screenPixelsPerInch].join()") ==
          "800,600,96");
    CHECK(context.eval("System.screenWidth = 5; System.screenWidth") == "800");
}

TEST_CASE("Rounding and tolerant comparisons of numbers", "[js][system]") {
    SystemScope scope;
    SystemContext context(true);
    struct Case {
        const char* code;
        const char* result;
    };
    const Case cases[] = {
        {"roundTo(2.5, 0)", "2"},
        {"roundTo(3.5, 0)", "4"},
        {"roundTo(-2.5, 0)", "-2"},
        {"roundTo(2.500011, 0)", "3"},
        {"roundTo(1234, 2)", "1200"},
        {"roundTo(1.235, -2)", "1.24"},
        {"roundTo()", "NaN"},
        {"roundTo(undefined, 2)", "NaN"},
        {"roundTo(null, 2)", "0"},
        {"roundTo(Infinity, 2)", "Infinity"},
        {"roundTo('7.5')", "8"},
        {"simpleRoundTo(2.5, 0)", "3"},
        {"simpleRoundTo(-2.5, 0)", "-3"},
        {"simpleRoundTo(1.005, -2)", "1.01"},
        {"simpleRoundTo(1234, 2)", "1200"},
        {"System.int(7.9, 2)", "7"},
        {"System.int(-7.9)", "-7"},
        {"System.int()", "0"},
        {"System.int(1e12 + 0.5)", "1000000000000"},
        {"isNumberEquals(1, 1.05, 0.1)", "true"},
        {"isNumberEquals(1, 1)", "true"},
        {"isNumberEquals(1, 1.5)", "false"},
        {"isNumberEquals('1', 1)", "false"},
        {"isNumberEquals()", "false"},
        {"isNumberEquals(1, 1, NaN)", "false"},
        {"isNumberZero(0)", "true"},
        {"isNumberZero(-0.05, 0.1)", "true"},
        {"isNumberZero(0.5, 0.1)", "false"},
        {"compareNumbers(1, 1)", "0"},
        {"compareNumbers(2, 1)", "1"},
        {"compareNumbers(1, 2)", "-1"},
        {"compareNumbers(1, 1.05, 0.1)", "0"},
        {"compareNumbers(NaN, 1)", "0"},
        {"compareNumbers('x', 1)", "-1"},
        {"compareNumbers()", "0"},
    };
    for (const Case& c : cases) {
        INFO(c.code);
        CHECK(context.eval(c.code) == c.result);
    }
}

TEST_CASE("ApplicationException carries text, icon and detail to the error reader", "[js][system]") {
    SystemScope scope;
    SystemContext context;
    struct Case {
        const char* code;
        const char* text;
    };
    const Case cases[] = {
        {"String(new ApplicationException('x', 48, 'd'))", "ApplicationException('x', 1, 'd')"},
        {"String(new ApplicationException('x'))", "ApplicationException('x')"},
        {"String(ApplicationException('x', 16))", "ApplicationException('x', 3)"},
        {"String(new ApplicationException('x', 7, 'd'))", "ApplicationException('x', 0, 'd')"},
        {"new ApplicationException('x', 32).ExceptionIcon", "2"},
        {"new ApplicationException(null, 64).exceptionIcon + '|' + new "
         "ApplicationException(null).exceptionText + '|'",
         "4||"},
    };
    for (const Case& c : cases) {
        INFO(c.code);
        CHECK(context.eval(c.code) == c.text);
    }
    CHECK(g_host.errors.empty());

    // Without arguments: the error box, and the new expression's own object.
    CHECK(context.eval("var e = new ApplicationException(); typeof e + (e.exceptionText === undefined)") ==
          "objecttrue");
    CHECK(g_host.errors == std::vector<std::string>{"Arguments expexted"});

    RecordingCallback cb;
    dukInvokeEvent(context.ctx(),
                   eventCall("test", "throw new ApplicationException('Нет прав', 16, 'подробно')", &cb));
    REQUIRE(cb.errors.size() == 1);
    CHECK(str(cb.errors[0].text) == "Нет прав");
    CHECK(std::string(cb.errors[0].detail.c_str()).find("подробно") == 0);
    CHECK(cb.errors[0].icon == 3);
    CHECK(cb.errors[0].kind == ScriptErrorExceptionObject);
}

TEST_CASE("GUIDs, the tick count and collectGarbage", "[js][system]") {
    SystemScope scope;
    SystemContext context;
    const std::string guid = context.eval("createGuid()");
    CHECK(std::regex_match(
        guid, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")));
    CHECK(context.eval("createGuid()") != guid);
    g_ticks = 4294967000u;
    CHECK(context.eval("System.getTickCount(5)") == "4294967000");
    CHECK(context.eval("typeof collectGarbage()") == "undefined");
}

TEST_CASE("createProcess hands application and arguments to the host", "[js][system]") {
    SECTION("with a host") {
        SystemScope scope;
        SystemContext context;
        CHECK(context.eval("typeof System.createProcess('/bin/echo', 'a', 5, '', null, 'b')") == "object");
        CHECK(context.eval("typeof createProcess()") == "object");
        CHECK(context.eval("typeof createProcess(7, 'x')") == "object");
        CHECK(g_host.processes == std::vector<std::string>{"/bin/echo|a||||b", "", "|x"});
    }
    SECTION("without one") {
        SystemScope scope(false);
        SystemContext context;
        CHECK(context.eval("createProcess('/bin/echo')").find("Запуск процессов недоступен") !=
              std::string::npos);
    }
}

TEST_CASE("shellExecute checks its arguments and hands the path to the desktop opener", "[js][system]") {
    SystemScope scope;
    SystemContext context;
    struct Case {
        const char* code;
        const char* error;
    };
    const Case cases[] = {
        {"shellExecute('a', 'open', 'x')", "You only can pass no more than 2 and at least 1 parameters"},
        {"shellExecute(5)", "The first parameter must be a path"},
        {"shellExecute()", "The first parameter must be a path"},
        {"shellExecute('a', 5)", "The second parameter must be a verb"},
    };
    for (const Case& c : cases) {
        INFO(c.code);
        CHECK(context.eval(c.code).find(c.error) != std::string::npos);
    }

    // An opener of our own on the PATH writes what it was given.
    TempFolder folder;
    const std::string out = folder.path + "/opened";
    const std::string opener = folder.path + "/xdg-open";
    {
        std::ofstream script(opener);
        script << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << out << ".part' && mv '" << out << ".part' '"
               << out << "'\n";
    }
    ::chmod(opener.c_str(), 0700);
    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath ? oldPath : "";
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    setenv("PATH", (folder.path + ":" + savedPath).c_str(), 1);
    setenv("HOME", "/home/somebody", 1);
    // A non-empty third argument that is not a string is ignored.
    CHECK(context.eval("typeof shellExecute('~/a b', 'open', 3)") == "undefined");
    setenv("PATH", savedPath.c_str(), 1);
    setenv("HOME", savedHome.c_str(), 1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string opened;
    while (opened.empty() && std::chrono::steady_clock::now() < deadline) {
        std::ifstream in(out);
        std::getline(in, opened);
        if (opened.empty()) std::this_thread::yield();
    }
    CHECK(opened == "/home/somebody/a b");
}

TEST_CASE("messageBox waits for its dialog and answers as MessageBox does", "[js][system]") {
    struct Case {
        uint32_t flags;
        int result;  // the dialog's: 1 first, 7 second, 2 cancel
        int answer;
    };
    const Case cases[] = {
        {4, 2, 0},      {4, 1, 6},      {4, 7, 7},  // MB_YESNO
        {1, 2, 2},      {1, 1, 1},                  // MB_OKCANCEL
        {3, 1, 6},      {3, 7, 7},      {3, 2, 2},  // MB_YESNOCANCEL
        {0x4000, 1, 9}, {0x4000, 7, 1},             // MB_HELP
        {0, 1, 1},      {0, 2, 0},      {0x40, 5, 0},
    };
    for (const Case& c : cases) {
        INFO("flags " << c.flags << " result " << c.result);
        SystemScope scope;
        SystemContext context;
        const std::string code = "messageBox('Текст', 'Заголовок', " + std::to_string(c.flags) + ")";
        WaitingCall call(context.ctx(), code.c_str());
        REQUIRE(call.started == 1);
        REQUIRE(g_host.dialogs.size() == 1);
        CHECK(g_host.shown == std::vector<std::string>{"box Заголовок|Текст|" + std::to_string(c.flags)});
        // Unanswered, the script keeps waiting and nothing new opens.
        runPasses([] { return false; }, 3);
        CHECK(call.callback.events.empty());
        g_host.dialogs[0]->answer = c.result;
        CHECK(call.finish() == "complete 0 " + std::to_string(c.answer));
        CHECK(FakeDialog::deleted == 1);
        CHECK(g_host.dialogs.size() == 1);
    }
}

TEST_CASE("alert, confirm and prompt: texts, captions, inspector events and answers", "[js][system]") {
    SystemScope scope;
    SystemContext context;
    struct Case {
        const char* code;
        int result;
        const char* typed;
        const char* shown;
        const char* answer;
    };
    const Case cases[] = {
        {"alert(1, 'a', null, undefined)", 1, "", "box Форма|1 a null undefined|64", "undefined"},
        {"Alert()", 2, "", "box Форма||64", "undefined"},
        {"messageBox('t')", 1, "", "box Форма|t|0", "1"},
        {"confirm('Удалить?')", 1, "", "box Форма|Удалить?|292", "Да"},
        {"confirm('Удалить?')", 7, "", "box Форма|Удалить?|292", "Нет"},
        {"confirm('Удалить?')", 2, "", "box Форма|Удалить?|292", "Нет"},
        {"prompt('Имя', 'Иван')", 1, "Пётр", "prompt Форма|Имя|Иван", "Пётр"},
        {"prompt('Имя', 'Иван', '')", 2, "Пётр", "prompt |Имя|Иван", ""},
        {"prompt('Имя', undefined, 'Ввод')", 1, "x", "prompt Ввод|Имя|undefined", "x"},
    };
    for (const Case& c : cases) {
        INFO(c.code);
        g_host = HostRecord();
        WaitingCall call(context.ctx(), c.code);
        REQUIRE(g_host.dialogs.size() == 1);
        CHECK(g_host.shown == std::vector<std::string>{c.shown});
        g_host.dialogs[0]->typed = c.typed;
        g_host.dialogs[0]->answer = c.result;
        CHECK(call.finish() == std::string("complete 0 ") + c.answer);
    }
    // The message boxes leave an inspector event with the text and the
    // script's call stack; the prompt none.
    g_host = HostRecord();
    WaitingCall call(context.ctx(), "confirm('Точно?')");
    REQUIRE(g_host.events.size() == 1);
    CHECK(g_host.events[0].rfind("[CONFIRM]Точно?", 0) == 0);
    CHECK(g_host.events[0].size() > std::string("[CONFIRM]Точно?").size());
    g_host.dialogs[0]->answer = 1;
    CHECK(call.finish() == "complete 0 Да");
}

TEST_CASE("Dialogs wait while a frame is drawn, and a refused wait leaves no dialog behind", "[js][system]") {
    SystemScope scope;
    SystemContext context;
    g_host.drawing = true;
    WaitingCall call(context.ctx(), "messageBox('t', 'c', 4)");
    REQUIRE(call.started == 1);
    runPasses([] { return false; }, 2);
    CHECK(g_host.dialogs.empty());
    g_host.drawing = false;
    runPasses([] { return !g_host.dialogs.empty(); });
    REQUIRE(g_host.dialogs.size() == 1);
    g_host.dialogs[0]->answer = 1;
    CHECK(call.finish() == "complete 0 6");

    // Outside an action the script cannot wait: an error, no dialog kept.
    g_host = HostRecord();
    FakeDialog::deleted = 0;
    CHECK(context.eval("confirm('x')").find("Переход в асинхронный режим заблокирован") != std::string::npos);
    REQUIRE(g_host.dialogs.size() == 1);
    CHECK(FakeDialog::deleted == 1);
    // The next call opens a dialog of its own.
    WaitingCall next(context.ctx(), "confirm('y')");
    CHECK(g_host.dialogs.size() == 2);
    g_host.dialogs[1]->answer = 7;
    CHECK(next.finish() == "complete 0 Нет");
}

TEST_CASE("Without dialogs in the program the functions answer as if cancelled at once", "[js][system]") {
    SystemScope scope(false);
    SystemContext context;
    CHECK(eventText(context.ctx(), "String(alert('x'))") == "undefined");
    CHECK(eventText(context.ctx(), "String(messageBox('x', 'c', 3))") == "2");
    CHECK(eventText(context.ctx(), "String(confirm('x'))") == "false");
    CHECK(eventText(context.ctx(), "'[' + prompt('x') + ']'") == "[]");
}

TEST_CASE("sleep returns once its time has passed on the tick clock", "[js][system]") {
    SystemScope scope;
    SystemContext context;
    g_ticks = 0xFFFFFF00u;  // the clock wraps meanwhile
    WaitingCall call(context.ctx(), "sleep(300); 'woke'");
    REQUIRE(call.started == 1);
    g_ticks += 299;
    runPasses([] { return false; }, 3);
    CHECK(call.callback.events.empty());
    g_ticks += 1;
    CHECK(call.finish() == "complete 0 woke");

    for (const char* code : {"sleep(-5); 'now'", "sleep(); 'now'", "Sleep('50'); 'now'"}) {
        INFO(code);
        WaitingCall quick(context.ctx(), code);
        CHECK(quick.started == 1);
        CHECK(runPasses([&] { return !quick.callback.events.empty(); }) <= 2);
        CHECK(quick.callback.events == std::vector<std::string>{"complete 0 now"});
    }
}
