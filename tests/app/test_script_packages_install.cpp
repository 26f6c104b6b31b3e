// The script packages as the program installs them: a script run through
// the script framework applies a theme, gets the program's value formats,
// starts a program and waits for it, and asks its user through the
// client's own message box and prompt; script colours convert through the
// painting layer.
#include <catch2/catch.hpp>

#include <poll.h>

#include <chrono>
#include <string>

#include "app/program_install.h"
#include "app/startup_settings.h"
#include "core/value_format.h"
#include "dialog_test_util.h"
#include "font_test_util.h"
#include "gui/gui_colors.h"
#include "gui/style_toolkit.h"
#include "gui/theme_settings.h"
#include "js/duktape/duk_protected.h"
#include "js/duktape/script_color.h"
#include "js/js_test_contexts.h"
#include "js/pkg_system.h"
#include "js/script_framework.h"
#include "js/script_value_format.h"
#include "style_test_util.h"
#include "syswin/confirm_dialogs.h"
#include "tools/theme_hooks.h"

namespace {

class ProgramScriptGlobal : public ScriptableObject {
public:
    void initScriptClass(duk_context*) override {}
};

// A full script context as a module of the program gets one.
struct ProgramScript {
    ProgramScript() {
        app::installProgramHooks();
        fw.init(nullptr, &global, nullptr, 0, false);
    }
    ~ProgramScript() { resetScriptSystemForTesting(); }
    duk_context* ctx() const { return fw.context(); }

    // Starts the code as an event, then keeps the loop going until it is
    // done, blocking a short while between passes.
    void start(const char* code) { dukInvokeEvent(ctx(), eventCall("test", code, &callback)); }
    std::string finish() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (callback.events.empty() && std::chrono::steady_clock::now() < deadline) {
            dukProcessAsyncJobs();
            ::poll(nullptr, 0, 5);
        }
        getRootExt(ctx())->disableActions(&callback);
        return callback.events.empty() ? "still waiting" : callback.events.back();
    }

    ProgramScriptGlobal global;
    ScriptFramework fw;
    RecordingCallback callback;
};

}  // namespace

TEST_CASE("A script of the program applies a theme, gets formats and runs a program", "[script_packages]") {
    guitest::ThemeSettingsGuard settings;
    const theme::ThemeHooks savedHooks = theme::themeHooks();
    struct HookRestore {
        theme::ThemeHooks hooks;
        ~HookRestore() {
            theme::setThemeHooks(hooks);
            gui::uninstallToolkitStyles();
        }
    } restore{savedHooks};
    // The theme settings join at start-up beside the program's hooks.
    theme::installThemeSettings();
    ProgramScript script;

    CHECK(eventText(script.ctx(), "Theme.load('[tree]\\ncolor=A0B0C0\\n'); 'ok'") == "ok");
    CHECK(theme::settings().treeColor == 0xA0B0C000);

    core::BaseFormat* format = nullptr;
    dukRunProtected(script.ctx(), [&](duk_context* c) {
        duk_eval_string(c, "FormatManager.getFormat('ДД.ММ.ГГГГ')");
        format = dukArgToValueFormat(c, -1);
        duk_pop(c);
    });
    CHECK(format == core::BaseFormat::loadDefault(401, 4).get());

    script.start(
        "var p = System.createProcess('/bin/sh', '-c', 'printf done; exit 3'); p.run();"
        "String(p.wait(-1)) + '|' + p.resultCode + '|' + p.consoleError");
    CHECK(script.finish() == "complete 0 false|3|done");
}

TEST_CASE("A script's message box and prompt are the client's dialogs", "[script_packages]") {
    fonttest::FontWorld fonts;
    gui::startFonts(fonttest::programFolder().c_str());
    guitest::DialogScene scene;
    app::resetStartupState();
    app::startupSettings().databaseName = "Демо";
    ProgramScript script;
    // The program's window gives the screen constants.
    CHECK(eventText(script.ctx(), "(System.screenWidth + 'x' + System.screenHeight)") ==
          std::to_string(scene.top.w()) + "x" + std::to_string(scene.top.h()));

    SECTION("a question closed with Escape") {
        script.start("messageBox('Продолжить?', '', MB_YESNO | MB_ICONQUESTION)");
        auto* dialog = dynamic_cast<gui::ConfirmDialog*>(gui::Modality::top());
        REQUIRE(dialog);
        CHECK(dialog->caption() == "Демо");
        CHECK(dialog->icon().kind() == gui::ALERT_QUESTION);
        guitest::DialogScene::key(*dialog, FL_Escape);
        CHECK(script.finish() == "complete 0 0");
    }
    SECTION("confirm answered Yes") {
        script.start("confirm('Удалить запись?')");
        auto* dialog = dynamic_cast<gui::ConfirmDialog*>(gui::Modality::top());
        REQUIRE(dialog);
        CHECK(dialog->firstButton().label() == std::string("Да"));
        dialog->firstButton().do_callback();
        CHECK(script.finish() == "complete 0 Да");
    }
    SECTION("a prompt confirmed with its typed text") {
        script.start("prompt('Фамилия', 'Иванов', 'Ввод')");
        auto* window = dynamic_cast<gui::PromptWindow*>(gui::Modality::top());
        REQUIRE(window);
        CHECK(window->caption() == "Ввод");
        CHECK(std::string(window->input().value()) == "Иванов");
        window->input().copyValue("Петров", int(std::string("Петров").size()));
        window->okButton().do_callback();
        CHECK(script.finish() == "complete 0 Петров");
    }
    SECTION("a dialog the program takes away reads as cancelled") {
        script.start("confirm('Удалить запись?')");
        gui::Window* dialog = gui::Modality::top();
        REQUIRE(dialog);
        dialog->closeModal();
        delete dialog;
        CHECK(script.finish() == "complete 0 Нет");
    }
    CHECK(gui::Modality::top() == nullptr);
    app::resetStartupState();
}

TEST_CASE("Script colour arguments convert through the painting layer's colour codes", "[script_packages]") {
    app::installProgramHooks();
    ScriptHeap heap;
    for (double code : {double(0x00112233), double(0xFF000005), double(0x1FFFFFFF), double(0x20000000)}) {
        INFO(code);
        uint32_t color = 0;
        runProtected(heap, [&](duk_context* c) {
            duk_push_number(c, code);
            color = dukArgToColor(c, -1);
            duk_pop(c);
        });
        CHECK(color == Colors::toFl(uint32_t(code)));
    }
}
