// The About window: its info text with and without a connection, the
// version and log-line rules, its placement on the work area, the four
// button sets and what each button does, and its look in each set.
#include <catch2/catch.hpp>

#include <string>

#include "adt/adt_log.h"
#include "dialog_test_util.h"
#include "gui/fltk/Fl.h"
#include "gui/gui_button.h"
#include "gui/gui_button_indicators.h"
#include "gui/memo.h"
#include "syswin/about_history.h"
#include "syswin/about_window.h"
#include "test_helpers.h"
#include "tools/build_info.h"

using namespace guitest;

namespace {

gui::AboutInfoInputs baseInputs() {
    gui::AboutInfoInputs in;
    in.programVersion = core::ClientVersion{6, 0, 1111, 16, "r"};
    in.buildTimeStamp = "2026-12-17 18:58:50 +0000";
    in.executablePath = "/opt/orvo-re/bin/orvo-re";
    in.logBasePath = "/home/pat/.local/state/orvo-re/logs/orvo-re";
    adt::DateTimeParts day;
    day.year = 2024;
    day.month = 5;
    day.day = 6;
    in.today = adt::DateTime(day);
    return in;
}

gui::AboutConnection demoConnection() {
    gui::AboutConnection c;
    c.connected = true;
    c.serverAddress = "demo.example:5001";
    c.databaseName = "demo";
    c.userName = "Пётр";
    return c;
}

std::string memoText(gui::AboutWindow& w) {
    const char* v = w.memo().value();
    return v ? std::string(v, size_t(w.memo().size())) : std::string();
}

// Which of the six buttons and the memo's wrapping are on.
struct ButtonSet {
    bool close, cancel, history, ok, diagnostics, exportFile, wrap;
    bool operator==(const ButtonSet&) const = default;
};

ButtonSet buttonsOf(gui::AboutWindow& w) {
    return {w.closeButton().visible() != 0,       w.cancelButton().visible() != 0,
            w.historyButton().visible() != 0,     w.okButton().visible() != 0,
            w.diagnosticsButton().visible() != 0, w.exportButton().visible() != 0,
            w.memo().wrap()};
}

constexpr ButtonSet kNormalSet{true, false, true, false, true, false, false};
constexpr ButtonSet kDiagnosticsSet{true, false, true, false, false, true, false};
constexpr ButtonSet kHistorySet{true, false, true, false, false, false, true};
constexpr ButtonSet kProtocolSet{false, true, false, true, false, false, false};

int& registrations() {
    static int count = 0;
    return count;
}

bool countRegistration() {
    ++registrations();
    return true;
}

void demoSource(gui::AboutConnection& out) {
    out = demoConnection();
}

// The sources are put back afterwards.
struct SourcesScope {
    explicit SourcesScope(void (*connection)(gui::AboutConnection&) = nullptr) {
        gui::AboutSources s;
        s.connection = connection;
        s.registerLinkProtocol = &countRegistration;
        gui::setAboutSources(s);
        registrations() = 0;
    }
    ~SourcesScope() { gui::setAboutSources(gui::AboutSources()); }
};

}  // namespace

TEST_CASE("The info text without and with a connection", "[about]") {
    gui::AboutInfoInputs in = baseInputs();
    const std::string tail =
        "\r\nИсполняемый файл: /opt/orvo-re/bin/orvo-re"
        "\r\nЛог: /home/pat/.local/state/orvo-re/logs/orvo-re.log";

    SECTION("no connection: the client, executable and log lines only") {
        CHECK(str(gui::aboutInfoText(in)) == "Клиент:  v 6.1111r16 [2026-12-17 18:58:50 +0000]" + tail);
    }
    SECTION("a connection without time zones or server version") {
        in.connection = demoConnection();
        CHECK(str(gui::aboutInfoText(in)) ==
              "Клиент:  v 6.1111r16 [2026-12-17 18:58:50 +0000]"
              "\r\nСервер: demo.example:5001"
              "\r\nБаза данных: demo"
              "\r\nПользователь: Пётр"
              "\r\n" +
                  tail);
    }
    SECTION("a connection with everything, under a header") {
        in.headerText = "Доступно обновление 6.1112";
        in.extraText = "Обновление: 6.1112r1";
        in.connection = demoConnection();
        in.connection.timeZonesKnown = true;
        in.connection.clientTimeZone = "+03:00";
        in.connection.serverTimeZone = "+05:00";
        in.connection.serverVersionKnown = true;
        in.connection.serverVersion = core::ClientVersion{0, 9, 17, 0, ""};
        CHECK(str(gui::aboutInfoText(in)) ==
              "Доступно обновление 6.1112\r\n\r\n"
              "Клиент:  v 6.1111r16 [2026-12-17 18:58:50 +0000] часовой пояс +03:00"
              "\r\nСервер: demo.example:5001 (v. 0.9.17) часовой пояс +05:00"
              "\r\nБаза данных: demo"
              "\r\nПользователь: Пётр"
              "\r\nОбновление: 6.1112r1" +
                  tail);
    }
    SECTION("a log kept in daily files names today") {
        in.dailyLogFiles = true;
        CHECK(str(gui::aboutInfoText(in)).find("\r\nЛог: /home/pat/.local/state/orvo-re/logs/orvo-re-2024-05-06.log") !=
              std::string::npos);
    }
}

TEST_CASE("Version texts follow the rule", "[about]") {
    const struct {
        core::ClientVersion version;
        const char* text;
    } cases[] = {
        {{6, 0, 1111, 16, "r"}, "6.1111r16"},
        {{0, 0, 5, 0, ""}, "0.0.5"},
        {{5, 2, 3000, 7, ""}, "5.2.3000"},
        {{5, 2, 3000, 0, "b"}, "5.2.3000b0"},
    };
    for (const auto& c : cases) {
        gui::AboutInfoInputs in = baseInputs();
        in.programVersion = c.version;
        const std::string text = str(gui::aboutInfoText(in));
        CHECK(text.rfind(std::string("Клиент:  v ") + c.text + " [", 0) == 0);
    }
    CHECK(str(gui::aboutProductLine()) == "ОРВО v 6.1111r16");
}

TEST_CASE("The window's size and place on the work area", "[about]") {
    const struct {
        int displayW, displayH, preferredW, preferredH;
        int x, y, w, h;
    } cases[] = {
        // Room enough: the preferred size, centred above the bottom 50.
        {1280, 1024, 640, 580, 320, 197, 640, 580},
        // 800 high: at most 95% of 750.
        {1000, 800, 640, 2000, 180, 19, 640, 712},
        {500, 800, 640, 580, 12, 85, 475, 580},
        // Below 100 the usable height is 50.
        {300, 90, 640, 580, 7, 1, 285, 47},
    };
    for (const auto& c : cases) {
        CAPTURE(c.displayW, c.displayH);
        int x = 0, y = 0, w = 0, h = 0;
        gui::AboutWindow::placement(c.displayW, c.displayH, c.preferredW, c.preferredH, x, y, w, h);
        CHECK(x == c.x);
        CHECK(y == c.y);
        CHECK(w == c.w);
        CHECK(h == c.h);
    }
    DialogScene scene(1000, 800);
    gui::AboutWindow window;
    CHECK(window.w() == 640);
    CHECK(window.h() == 580);
    CHECK(window.h() <= 712);
    CHECK(window.x() == 180);
    // A smaller screen places the window anew.
    Fl::window_pixel_w = 500;
    Fl::window_pixel_h = 400;
    Fl::screen_changed = true;
    window.layout();
    CHECK(window.w() == 475);
    CHECK(window.h() == 332);
    CHECK(window.x() == 12);
    CHECK(window.y() == 9);
}

TEST_CASE("The button sets and what each button does", "[about]") {
    DialogScene scene;
    SourcesScope sources;
    auto* window = new gui::AboutWindow();
    window->showDialog(nullptr, nullptr);
    const std::string info = str(window->infoText());
    CHECK(info.rfind("Клиент:  v 6.1111r16 [" + std::string(tools::buildTimeStamp()) + "]", 0) == 0);
    CHECK(info.find("\r\nСервер: ") == std::string::npos);
    CHECK(info.find("\r\nЛог: " + str(adt::LogBasePath()) + ".log") != std::string::npos);
    CHECK(memoText(*window) == info);
    CHECK(buttonsOf(*window) == kNormalSet);

    SECTION("diagnostics, then its export") {
        window->diagnosticsButton().do_callback();
        CHECK(buttonsOf(*window) == kDiagnosticsSet);
        const std::string diagnostics = str(window->diagnosticsText());
        CHECK(diagnostics.rfind(info + "\r\n\r\nSelf: orvo-re v 6.1111r16[", 0) == 0);
        CHECK(memoText(*window) == diagnostics);
        // No save dialog is installed: nothing is written, the set goes back.
        window->exportButton().do_callback();
        CHECK(buttonsOf(*window) == kNormalSet);
    }
    SECTION("the change history, and back") {
        window->historyButton().do_callback();
        CHECK(buttonsOf(*window) == kHistorySet);
        CHECK(window->historyShown());
        CHECK(std::string(window->historyButton().label()) == "Легенда");
        CHECK(memoText(*window) == gui::aboutChangeHistory());
        // Diagnostics and export do nothing while the history is shown.
        window->showDiagnostics();
        window->exportDiagnostics();
        CHECK(buttonsOf(*window) == kHistorySet);
        CHECK(window->diagnosticsText().IsEmpty());
        // The protocol box cleared again does not bring "Диагностика" back.
        window->protocolTicked(true);
        CHECK(buttonsOf(*window) == ButtonSet{false, true, false, true, false, false, true});
        window->protocolTicked(false);
        CHECK(buttonsOf(*window) == kHistorySet);
        window->historyButton().do_callback();
        CHECK(buttonsOf(*window) == kNormalSet);
        CHECK(std::string(window->historyButton().label()) == "Изменения");
        CHECK(memoText(*window) == info);
    }
    SECTION("the protocol: ticked, then cancelled") {
        window->protocolCheck().set_state_quiet(1);
        window->protocolCheck().do_callback();
        CHECK(buttonsOf(*window) == kProtocolSet);
        window->cancelButton().do_callback();
        CHECK(window->result() == gui::AboutWindow::kResultClosed);
        CHECK_FALSE(window->visible());
        CHECK(registrations() == 0);
    }
    SECTION("the protocol: ticked, then associated") {
        window->protocolCheck().set_state_quiet(1);
        window->protocolCheck().do_callback();
        window->okButton().do_callback();
        CHECK(window->result() == gui::AboutWindow::kResultAssociated);
        CHECK(registrations() == 1);
        CHECK_FALSE(window->visible());
    }
    SECTION("closed") {
        window->closeButton().do_callback();
        CHECK(window->result() == gui::AboutWindow::kResultClosed);
        CHECK(registrations() == 0);
    }
    if (window->visible()) window->closeModal();
    delete window;
}

TEST_CASE("With a connection the window shows it, and the owner's texts", "[about]") {
    DialogScene scene;
    SourcesScope sources(&demoSource);
    gui::AboutWindow window;
    window.setHeaderText("Заголовок");
    window.setExtraText("Дополнительно");
    window.updateInfo();
    const std::string info = memoText(window);
    CHECK(info.rfind("Заголовок\r\n\r\nКлиент: ", 0) == 0);
    CHECK(info.find("\r\nСервер: demo.example:5001\r\nБаза данных: demo\r\nПользователь: Пётр\r\nДополнительно\r\n"
                    "Исполняемый файл: ") != std::string::npos);
}

// The memo's texts are fixed for the pictures: the real ones name this
// build and machine.
TEST_CASE("The About window as drawn in its four button sets", "[golden][about]") {
    gui::AboutInfoInputs in = baseInputs();
    in.connection = demoConnection();
    const std::string info = str(gui::aboutInfoText(in));
    const std::string diagnostics = info +
                                    "\r\n\r\nSelf: orvo-re v 6.1111r16[4242] 0123456789abcdef0123456789abcdef01234567"
                                    "\r\nWorkingDir: /home/pat\r\nHome: /home/pat\r\nPlatform: linux 6.1.0"
                                    "\r\nArchitecture: x64\r\nFramePaintRate: 30\r\nFrameRate: 60";
    const struct {
        const char* name;
        int step;
    } sets[] = {{"normal", 0}, {"diagnostics", 1}, {"history", 2}, {"protocol", 3}};
    for (int scale : {1, 2}) {
        for (const auto& set : sets) {
            CAPTURE(scale, set.name);
            // At scale 1 the window has its preferred size; at scale 2 the
            // work area fills the test drawable and the window shrinks to it.
            const int areaW = scale == 1 ? 720 : 512, areaH = scale == 1 ? 680 : 384;
            DialogScene scene(areaW, areaH, scale);
            SourcesScope sources;
            auto* window = new gui::AboutWindow();
            window->showDialog(nullptr, nullptr);
            switch (set.step) {
                case 1:
                    window->showDiagnostics();
                    window->memo().copy_value(diagnostics.c_str(), int(diagnostics.size()));
                    break;
                case 2:
                    window->toggleHistory();
                    break;
                case 3:
                    window->protocolCheck().set_state_quiet(1);
                    window->protocolCheck().do_callback();
                    [[fallthrough]];
                default:
                    window->memo().copy_value(info.c_str(), int(info.size()));
            }
            scene.layout();
            scene.layout();
            const std::string png = scene.draw(0, 0, areaW, areaH);
            CHECK(compareGolden(goldenDir(), "about_" + std::string(set.name) + "_" + std::to_string(scale), png) ==
                  "");
            window->closeModal();
            delete window;
        }
    }
}
