// Closing several tabs of the main window's tab strip: rightmost first,
// pinned, home and current tabs stay, a tab that asks holds the process
// until it is answered, a refusal stops it, a second start is ignored.
#include <catch2/catch.hpp>

#include <string>
#include <vector>

#include "chrome_tabs_test_util.h"
#include "gui/chrome_tabs_close.h"

using namespace chrometabstest;
using gui::CloseTabProcess;

namespace {

// A tab that closes itself: at once, or after a question the test answers.
class ChromeAskingTab : public PlainTab, public gui::GenericCachedTab {
public:
    enum Mode { Immediate, Ask, Refuse };
    ChromeAskingTab(std::vector<std::string>& log, const char* name, Mode mode) : _log(log), _name(name), _mode(mode) {}
    void tryClose() override {
        ++asked;
        if (_mode == Immediate) {
            closeNow();
            return;
        }
        if (_mode == Ask) _closing = true;
    }
    bool isClosing() const override { return _closing; }
    // The user's answer to the question: close, or keep the tab.
    void confirm() { closeNow(); }
    void cancel() {
        _closing = false;
        _mode = Refuse;
    }
    int asked = 0;

private:
    void closeNow() {
        _log.push_back(_name);
        auto* strip = dynamic_cast<gui::ChromeTabs*>(parent());
        if (strip) strip->removeTab(this);
        delete this;
    }
    std::vector<std::string>& _log;
    std::string _name;
    Mode _mode;
    bool _closing = false;
};

// The running process is dropped whatever a section leaves.
struct CloseProcessGuard {
    ~CloseProcessGuard() {
        Fl::remove_timeout(CloseTabProcess::step, nullptr);
        while (CloseTabProcess::running()) {
            // A process left waiting: let it find the strip gone.
            CloseTabProcess::step(nullptr);
            Fl::remove_timeout(CloseTabProcess::step, nullptr);
        }
    }
};

void nextChromeLoop() {
    Fl::frame_time += 1;
    Fl::run_timeouts();
}

}  // namespace

TEST_CASE("Closing tabs to the right of the last tab closes nothing", "[chrometabs]") {
    CloseProcessGuard guard;
    StripScene s;
    s.add("A");
    s.add("B");
    s.tabs->selectIndex(1);
    CloseTabProcess::start(&s.line(), CloseTabProcess::CloseRight);
    CHECK(CloseTabProcess::running() == nullptr);
    CHECK(s.order() == "A B");
}

TEST_CASE("Closing tabs: rightmost first; pinned, home and current tabs stay", "[chrometabs]") {
    CloseProcessGuard guard;
    std::vector<std::string> log;
    StripScene s;
    auto* tree = s.add<TreeTab>("");
    s.tabs->makeHomeTab(tree, false);
    const char* names[] = {"P", "A", "B", "C", "D"};
    for (const char* name : names) {
        auto* tab = new ChromeAskingTab(log, name, ChromeAskingTab::Immediate);
        s.tabs->addTab(tab, name, RecordingMainWindow::closeTab, 0);
    }
    REQUIRE(s.order() == " P A B C D");
    s.tabs->selectIndex(1);
    s.line().togglePin();

    SECTION("to the right") {
        s.tabs->selectIndex(3);
        CloseTabProcess::start(&s.line(), CloseTabProcess::CloseRight);
        CHECK(log == std::vector<std::string>{"D", "C"});
        CHECK(s.order() == " P A B");
    }
    SECTION("the others: the current tab first moves right after the pinned ones") {
        s.tabs->selectIndex(4);
        CloseTabProcess::start(&s.line(), CloseTabProcess::CloseOthers);
        CHECK(log == std::vector<std::string>{"D", "B", "A"});
        CHECK(s.order() == " P C");
        CHECK(s.currentCaption() == "C");
    }
    CHECK(CloseTabProcess::running() == nullptr);
}

TEST_CASE("Closing tabs: a tab that asks holds the process; a refusal stops it", "[chrometabs]") {
    CloseProcessGuard guard;
    std::vector<std::string> log;
    StripScene s;
    s.add("Plain");
    auto* a = new ChromeAskingTab(log, "A", ChromeAskingTab::Immediate);
    auto* b = new ChromeAskingTab(log, "B", ChromeAskingTab::Ask);
    auto* c = new ChromeAskingTab(log, "C", ChromeAskingTab::Immediate);
    for (ChromeAskingTab* t : {a, b, c}) s.tabs->addTab(t, "", RecordingMainWindow::closeTab, 0);
    // Line order: Plain, then A B C appended (no current tab yet).
    s.tabs->selectIndex(0);
    CloseTabProcess::start(&s.line(), CloseTabProcess::CloseRight);
    CHECK(log == std::vector<std::string>{"C"});
    REQUIRE(CloseTabProcess::running() != nullptr);
    CHECK(b->asked == 1);
    // While B's question is open the process waits, step after step.
    nextChromeLoop();
    nextChromeLoop();
    CHECK(CloseTabProcess::running() != nullptr);
    CHECK(b->asked == 1);

    SECTION("answered so that it closes: the process goes on") {
        b->confirm();
        nextChromeLoop();
        CHECK(log == std::vector<std::string>{"C", "B", "A"});
        CHECK(CloseTabProcess::running() == nullptr);
        CHECK(s.tabs->tabCount() == 1);
    }
    SECTION("cancelled: the process stops, the rest stay") {
        b->cancel();
        nextChromeLoop();
        CHECK(CloseTabProcess::running() == nullptr);
        CHECK(b->asked == 2);
        CHECK(log == std::vector<std::string>{"C"});
        CHECK(s.tabs->tabCount() == 3);
    }
}

TEST_CASE("Closing tabs: a second start while one runs is ignored", "[chrometabs]") {
    CloseProcessGuard guard;
    std::vector<std::string> log;
    StripScene s;
    s.add("Plain");
    auto* asking = new ChromeAskingTab(log, "A", ChromeAskingTab::Ask);
    s.tabs->addTab(asking, "A", RecordingMainWindow::closeTab, 0);
    s.add("B");
    s.tabs->selectIndex(0);
    CloseTabProcess::start(&s.line(), CloseTabProcess::CloseRight);
    CloseTabProcess* first = CloseTabProcess::running();
    REQUIRE(first);
    CHECK(s.order() == "Plain A");
    CloseTabProcess::start(&s.line(), CloseTabProcess::CloseOthers);
    CHECK(CloseTabProcess::running() == first);
    CHECK(first->state() == CloseTabProcess::CloseRight);
}
