// The notification tree: its lines from the model, executing (with the
// retry while a node's description is pending), deleting without a
// question, marking read, the postponed lines, history, search, keys,
// clicks, the context menu, and the panel as drawn.
#include <catch2/catch.hpp>

#include <memory>
#include <string>

#include "gui/modal_chain.h"
#include "notify_panel_test_util.h"
#include "syswin/confirm_dialogs.h"
#include "syswin/message_dialogs.h"
#include "syswin/notify_commands.h"
#include "syswin/notify_history_window.h"
#include "syswin/notify_time_text.h"

using namespace notifytest;
using guitest::compareGolden;
using guitest::goldenDir;
using gui::NotifyPanel;

namespace {

// Three topics: requests with an unread, a read and a postponed one;
// payments with one that has an earlier version; a topic whose only
// notification is postponed.
struct PanelScene {
    explicit PanelScene(int scale = 1, int width = 800, int height = 600) : scene(width, height, scale) {
        core::setLocalClock(clockAt(10, 0));
        requests = addTopic(model, 1, "Заявки");
        accepted = addNotify(requests, "a", "Заявка 1 принята");
        rejected = addNotify(requests, "b", "Заявка 2 отклонена", notify::NotifyRead, clockAt(8, 5) - 1);
        checking = addNotify(requests, "c", "Заявка 3 на проверке");
        checking->postpone(clockAt(12, 0));
        payments = addTopic(model, 2, "Платежи");
        paid = addNotify(payments, "d", "Платёж получен");
        paid->addVersion(paid->versionCopy());
        paid->setText("Платёж получен и проведён");
        later = addTopic(model, 3, "Отложенные");
        addNotify(later, "e", "Позже")->postpone(clockAt(11, 0));
        window = std::make_unique<RecordingOwnerWindow>(model);
        window->showIn(&scene.top);
        panel().rebuildLines();
        settle();
    }
    ~PanelScene() {
        window.reset();
        core::clearLocalClock();
    }
    void settle() {
        window->relayout(FL_LAYOUT_ALL);
        scene.layout();
        scene.layout();
    }
    NotifyPanel& panel() { return *window->panel; }
    int rowOf(const char* text) {
        for (int r = 0; r < panel().rowCount(); ++r) {
            const gui::NotifyLine& l = panel().lines()[size_t(panel().rowToLine(r))];
            if (std::string(l.topic ? l.topic->caption().c_str() : l.notify->text().c_str()) == text) return r;
        }
        FAIL("no row " << text);
        return -1;
    }
    void select(const char* text) { panel().setCurrentRow(rowOf(text), 0); }
    void click(int x, int y, int clicks = 0) {
        guitest::setPointer(x, y);
        Fl::e_keysym = FL_Button + 1;
        Fl::e_state = FL_BUTTON1;
        Fl::e_clicks = clicks;
        panel().handle(FL_PUSH);
        Fl::e_state = 0;
        panel().handle(FL_RELEASE);
        Fl::e_clicks = 0;
    }
    guitest::DialogScene scene;
    NotifyCentreScope centre;
    OpenersScope openers;
    notify::Notifications model;
    notify::TopicPtr requests, payments, later;
    notify::NotifyPtr accepted, rejected, checking, paid;
    std::unique_ptr<RecordingOwnerWindow> window;
};

}  // namespace

TEST_CASE("The lines follow the model; postponed ones only on request", "[notify][panel]") {
    PanelScene s;
    CHECK(panelLinesText(s.panel()) ==
          "1 Заявки 2\n"
          "2 Заявка 1 принята\n"
          "2 Заявка 2 отклонена last\n"
          "1 Платежи 1\n"
          "2 Платёж получен и проведён last\n"
          "1 Отложенные 0 last\n");
    CHECK(s.panel().rowCount() == 6);
    CHECK_FALSE(s.panel().lines()[5].hasChildren);
    s.panel().toggleShowPostponed();
    CHECK(s.window->toolbars == 1);
    CHECK(s.window->refreshes == 1);
    CHECK(panelLinesText(s.panel()) ==
          "1 Заявки 3\n"
          "2 Заявка 1 принята\n"
          "2 Заявка 2 отклонена\n"
          "2 Заявка 3 на проверке last\n"
          "1 Платежи 1\n"
          "2 Платёж получен и проведён last\n"
          "1 Отложенные 1 last\n"
          "2 Позже last\n");
    CHECK(s.panel().rowToLine(8) == -1);
    CHECK(s.panel().rowToLine(-1) == -1);
}

TEST_CASE("Collapsing and expanding by keys and by the expander", "[notify][panel]") {
    PanelScene s;
    NotifyPanel& p = s.panel();
    s.select("Заявка 2 отклонена");
    SECTION("Left on a notification line keeps everything; on the topic it collapses") {
        panelKey(p, FL_Left);
        CHECK(p.rowCount() == 6);
        s.select("Заявки");
        panelKey(p, FL_Left);
        CHECK(panelLinesText(p) ==
              "1 Заявки 2\n"
              "2 Заявка 1 принята -\n"
              "2 Заявка 2 отклонена last -\n"
              "1 Платежи 1\n"
              "2 Платёж получен и проведён last\n"
              "1 Отложенные 0 last\n");
        CHECK(p.currentRow() == 0);
        panelKey(p, FL_Right);
        CHECK(p.rowCount() == 6);
    }
    SECTION("a click in the expander's hit square toggles; a bare topic has none") {
        int cx, cy, cw, ch, bx, by;
        REQUIRE(p.cellRect(0, s.rowOf("Платежи"), cx, cy, cw, ch));
        REQUIRE(p.expanderBox(p.rowToLine(s.rowOf("Платежи")), cx, cy, ch, bx, by));
        s.click(bx + 12, by + 12);  // 2 pixels right and below still hit
        CHECK(p.rowCount() == 5);
        // The current line was under the other topic: it stays current.
        CHECK(p.currentRow() == s.rowOf("Заявка 2 отклонена"));
        s.click(bx + 5, by + 5);
        CHECK(p.rowCount() == 6);
        const int bare = s.rowOf("Отложенные");
        CHECK_FALSE(p.expanderBox(p.rowToLine(bare), cx, cy, ch, bx, by));
        REQUIRE(p.cellRect(0, bare, cx, cy, cw, ch));
        s.click(cx + 2 * NotifyPanel::kIndent - 14 + 5, cy + ch / 2);
        CHECK(p.rowCount() == 6);
        CHECK(p.currentRow() == bare);
    }
    SECTION("collapsing the topic of the current line moves to the topic") {
        p.setExpanded(p.rowToLine(s.rowOf("Заявки")), false);
        CHECK(p.currentRow() == 0);
    }
}

TEST_CASE("Executing marks read and opens the node or the object", "[notify][panel]") {
    PanelScene s;
    NotifyPanel& p = s.panel();
    SECTION("a topic line does nothing") {
        s.select("Заявки");
        panelKey(p, FL_Enter);
        CHECK(s.window->counts == 0);
        CHECK(s.window->closed.empty());
    }
    SECTION("no node: read, counted, the window stays") {
        s.select("Заявка 1 принята");
        panelKey(p, FL_F + 9);
        CHECK(s.accepted->isRead());
        CHECK(s.window->counts == 1);
        CHECK(s.openers.nodes.empty());
        CHECK(s.window->closed.empty());
    }
    SECTION("a node without launch text opens by id with mode 0, then the window closes with 8") {
        s.accepted->setNodeId(77);
        s.select("Заявка 1 принята");
        panelKey(p, FL_Enter);
        REQUIRE(s.openers.nodes.size() == 1);
        CHECK(s.openers.nodes[0] == std::pair<double, int32_t>(77, 0));
        CHECK(s.window->closed == std::vector<int>{8});
    }
    SECTION("a double click executes as well") {
        s.accepted->setNodeId(77);
        int cx, cy, cw, ch;
        REQUIRE(p.cellRect(0, s.rowOf("Заявка 1 принята"), cx, cy, cw, ch));
        s.click(cx + 100, cy + 5);
        s.click(cx + 100, cy + 5, 1);
        CHECK(s.openers.nodes.size() == 1);
    }
    SECTION("with launch text the object opens from its description, retried while pending") {
        s.paid->setNodeId(12);
        s.paid->setLaunchText("Оплата");
        adt::MemoryBuffer params;
        params.Append(reinterpret_cast<const uint8_t*>("abc"), 3);
        s.paid->setParams(params);
        s.select("Платёж получен и проведён");
        OpenersScope::describeState = 1;
        p.executeCurrent();
        CHECK(s.paid->isRead());
        CHECK(s.openers.objects.empty());
        guitest::DialogScene::nextFrame();
        CHECK(OpenersScope::describeCalls == 2);
        CHECK(s.window->counts == 2);
        OpenersScope::describeState = 0;
        guitest::DialogScene::nextFrame();
        CHECK(s.openers.objects == std::vector<std::string>{"12 Оплата 3 reuse []"});
        CHECK(s.window->closed == std::vector<int>{8});
        guitest::DialogScene::nextFrame();
        CHECK(s.openers.objects.size() == 1);
    }
    SECTION("an open tab that did not take the parameters is retried") {
        s.paid->setNodeId(12);
        s.paid->setLaunchText("Оплата");
        s.select("Платёж получен и проведён");
        OpenersScope::objectRetry = true;
        p.executeCurrent();
        guitest::DialogScene::nextFrame();
        CHECK(s.openers.objects.size() == 2);
        CHECK(s.window->closed.empty());
        OpenersScope::objectRetry = false;
        guitest::DialogScene::nextFrame();
        CHECK(s.window->closed == std::vector<int>{8});
    }
    SECTION("a postponed notification becomes read") {
        p.toggleShowPostponed();
        s.select("Заявка 3 на проверке");
        p.executeCurrent();
        CHECK(s.checking->isRead());
    }
}

TEST_CASE("The retry of executing dies with the panel", "[notify][panel]") {
    PanelScene s;
    s.paid->setNodeId(12);
    s.paid->setLaunchText("Оплата");
    s.select("Платёж получен и проведён");
    OpenersScope::describeState = 1;
    s.panel().executeCurrent();
    s.window.reset();
    guitest::DialogScene::nextFrame();
    CHECK(OpenersScope::describeCalls == 1);
}

TEST_CASE("Deleting asks nothing and keeps the row within the list", "[notify][panel]") {
    PanelScene s;
    NotifyPanel& p = s.panel();
    gui::Window* topBefore = gui::Modality::top();
    SECTION("a notification line") {
        s.select("Заявка 1 принята");
        panelKey(p, FL_Delete);
        CHECK(gui::Modality::top() == topBefore);
        CHECK(s.requests->notifies().count() == 2);
        CHECK(p.currentRow() == 1);
        CHECK(s.window->counts == 1);
        CHECK(s.window->received == "Получено: 14.03.2023 08:05");
    }
    SECTION("a topic line takes its notifications along, postponed ones too") {
        s.select("Заявки");
        p.deleteCurrent();
        CHECK(s.model.topics().count() == 2);
        CHECK(p.currentRow() == 0);
        CHECK(s.window->received == "<hidden>");
    }
    SECTION("the last row, then everything") {
        s.select("Отложенные");
        p.deleteCurrent();
        CHECK(p.currentRow() == p.rowCount() - 1);
        while (p.rowCount() > 0) p.deleteCurrent();
        CHECK(s.model.topics().isEmpty());
        CHECK(p.currentRow() == 0);
        p.deleteCurrent();
        CHECK(p.rowCount() == 0);
    }
}

TEST_CASE("Прочитано leaves a postponed notification as it is", "[notify][panel]") {
    PanelScene s;
    NotifyPanel& p = s.panel();
    s.select("Заявка 1 принята");
    p.runCommand(gui::NotifyMarkRead);
    CHECK(s.accepted->isRead());
    p.toggleShowPostponed();
    s.select("Заявка 3 на проверке");
    p.runCommand(gui::NotifyMarkRead);
    CHECK(s.checking->isPostponed());
}

TEST_CASE("Postpone commands go to the window", "[notify][panel]") {
    PanelScene s;
    s.select("Заявка 1 принята");
    for (int c : {7, 8, 9, 10, 11}) s.panel().runCommand(c);
    CHECK(s.window->postponed == std::vector<int>{7, 8, 9, 10, 11});
}

TEST_CASE("The received label follows the current row", "[notify][panel]") {
    PanelScene s;
    s.select("Заявка 2 отклонена");
    s.panel().currentCellChanged();
    CHECK(s.window->received == "Получено: 14.03.2023 08:05");
    s.select("Платежи");
    s.panel().currentCellChanged();
    CHECK(s.window->received == "<hidden>");
    CHECK(str(notify::notifyTimeText(clockAt(23, 59), false)) == "сегодня в 23:59");
}

TEST_CASE("History: an empty one says so, else the window lists the versions", "[notify][panel]") {
    PanelScene s;
    NotifyPanel& p = s.panel();
    s.select("Заявка 1 принята");
    p.showHistory();
    auto* dialog = dynamic_cast<gui::ConfirmDialog*>(gui::Modality::top());
    REQUIRE(dialog);
    CHECK(str(dialog->caption()) == "Оповещения пользователя");
    CHECK(std::string(dialog->firstButton().label()) == "ОК");
    CHECK_FALSE(dialog->hasSecond());
    CHECK_FALSE(dialog->hasCancel());
    CHECK(dialog->icon().kind() == gui::ALERT_NOTICE);
    dialog->firstButton().do_callback();
    guitest::DialogScene::nextFrame();
    CHECK(p.historyWindow() == nullptr);

    s.select("Платёж получен и проведён");
    p.runCommand(gui::NotifyHistory);
    gui::NotifyHistoryWindow* history = p.historyWindow();
    REQUIRE(history);
    CHECK(gui::Modality::top() == history);
    CHECK(str(history->caption()) == "История оповещения");
    CHECK(history->panel().rowCount() == 2);
    CHECK(str(history->panel().rowNotify(0)->text()) == "Платёж получен");
    CHECK(history->panel().rowNotify(1) == s.paid.get());
    // Opening it again replaces the earlier window.
    p.showHistory();
    CHECK(p.historyWindow() != nullptr);
    CHECK(gui::Modality::top() == p.historyWindow());
}

TEST_CASE("Search: the prompt, F3 onwards, a miss, and typing ahead", "[notify][panel]") {
    PanelScene s;
    NotifyPanel& p = s.panel();
    CHECK(panelKey(p, FL_F + 3) == 1);
    auto* prompt = dynamic_cast<gui::PromptWindow*>(p.searchPrompt());
    REQUIRE(prompt);
    CHECK(str(prompt->caption()) == "Поиск в дереве");
    CHECK(std::string(prompt->label().label()) == "введите текст");
    CHECK(gui::Modality::top() == prompt);
    SECTION("a found text, F3 for the next, then a miss") {
        prompt->input().copyValue("заявка", int(std::string("заявка").size()));
        prompt->okButton().do_callback();
        CHECK(p.currentRow() == 1);
        CHECK(panelKey(p, FL_F + 3) == 1);
        CHECK(p.currentRow() == 2);
        CHECK(panelKey(p, FL_F + 3) == 1);
        auto* message = dynamic_cast<gui::MessageDialog*>(gui::Modality::top());
        REQUIRE(message);
        CHECK(str(message->text()) == "Не найдено.");
        CHECK(p.searchText().IsEmpty());
        CHECK(p.searchRow() == -1);
    }
    SECTION("Ctrl+F replaces the prompt") {
        prompt->cancelButton()->do_callback();
        CHECK(panelKey(p, 'f', "f", FL_CTRL) == 1);
        REQUIRE(p.searchPrompt());
        CHECK(gui::Modality::top() == p.searchPrompt());
    }
    SECTION("typing ahead grows the text only while it is found") {
        prompt->cancelButton()->do_callback();
        p.setCurrentRow(0, 0);
        panelKey(p, ';', "ж");
        CHECK(p.currentRow() == s.rowOf("Платежи"));
        panelKey(p, 'w', "ц");
        CHECK(str(p.searchText()) == "ж");
        CHECK(p.currentRow() == s.rowOf("Платежи"));
        panelKey(p, 'b', "и");
        CHECK(str(p.searchText()) == "жи");
        // Elsewhere the search starts afresh from the current row.
        p.setCurrentRow(s.rowOf("Платёж получен и проведён"), 0);
        panelKey(p, 'g', "п");
        CHECK(str(p.searchText()) == "п");
        CHECK(p.currentRow() == s.rowOf("Платёж получен и проведён"));
    }
}

TEST_CASE("Hovering a cell arms its line's text as the tooltip once", "[notify][panel]") {
    PanelScene s;
    NotifyPanel& p = s.panel();
    const int row = s.rowOf("Заявка 2 отклонена");
    int cx, cy, cw, ch;
    REQUIRE(p.cellRect(0, row, cx, cy, cw, ch));
    p.showCellTooltip(0, row, cx, cy, cw, ch);
    REQUIRE(p.tooltip());
    CHECK(std::string(p.tooltip()) == "Заявка 2 отклонена");
    // The same cell again leaves the tooltip alone.
    p.copy_tooltip("other");
    p.showCellTooltip(0, row, cx, cy, cw, ch);
    CHECK(std::string(p.tooltip()) == "other");
    p.showCellTooltip(0, 0, cx, cy - ch, cw, ch);
    CHECK(std::string(p.tooltip()) == "Заявки");
}

TEST_CASE("Escape ends the window with 2", "[notify][panel]") {
    PanelScene s;
    CHECK(panelKey(s.panel(), FL_Escape) == 1);
    CHECK(s.window->closed == std::vector<int>{2});
}

TEST_CASE("The context menu enables by the current line", "[notify][panel]") {
    PanelScene s;
    NotifyPanel& p = s.panel();
    auto flagsOf = [&]() {
        std::string out;
        for (const gui::MenuItem& item : p.menuItems().items) {
            if (item.isTerminator()) break;
            if (item.isDivider()) continue;
            out += std::to_string(item.id) + (item.flags & gui::MenuItem::Disabled ? "-" : "+") + " ";
        }
        return out;
    };
    s.select("Заявки");
    p.popupMenu().requestPopup(100, 100);
    CHECK(flagsOf() == "1- 2+ 4- 5+ 3- 6- ");
    s.scene.nextFrame();
    while (gui::Window* t = gui::Modality::top()) t->closeModal();
    s.select("Заявка 1 принята");
    p.popupMenu().requestPopup(100, 100);
    CHECK(flagsOf() == "1+ 2+ 4+ 5+ 3+ 6+ ");
    REQUIRE(p.menuItems().items[3].submenu);
    CHECK(std::string(p.menuItems().items[3].submenu[3].text) == "1 час");
    while (gui::Window* t = gui::Modality::top()) t->closeModal();
    s.select("Заявка 2 отклонена");
    p.popupMenu().requestPopup(100, 100);
    CHECK(flagsOf() == "1+ 2+ 4+ 5+ 3+ 6- ");
    while (gui::Window* t = gui::Modality::top()) t->closeModal();
}

TEST_CASE("The notification panel as drawn", "[golden][notify][panel]") {
    const int scale = GENERATE(1, 2);
    CAPTURE(scale);
    PanelScene s(scale, 512, 384);
    s.panel().toggleShowPostponed();
    s.window->resize(10, 10, 480, 300);
    s.settle();
    s.select("Заявка 1 принята");
    const std::string png =
        s.scene.draw(s.window->x() - 10, s.window->y() - 10, s.window->w() + 20, s.window->h() + 20);
    CHECK(compareGolden(goldenDir(), "notify_panel_" + std::to_string(scale), png) == "");
}

TEST_CASE("The notification history window as drawn", "[golden][notify][panel]") {
    const int scale = GENERATE(1, 2);
    CAPTURE(scale);
    PanelScene s(scale, 512, 384);
    s.paid->addVersion(s.paid->versionCopy());
    notify::NotifyPtr bare = s.paid->versions()[0]->versionCopy();
    bare->setIcon(0);
    bare->setText("Без значка");
    s.paid->addVersion(bare);
    s.paid->setState(notify::NotifyRead);
    s.select("Платёж получен и проведён");
    s.panel().showHistory();
    gui::NotifyHistoryWindow* history = s.panel().historyWindow();
    REQUIRE(history);
    history->resize(20, 20, gui::NotifyHistoryWindow::kWidth, gui::NotifyHistoryWindow::kHeight);
    s.settle();
    const std::string png =
        s.scene.draw(history->x() - 10, history->y() - 10, history->w() + 20, history->h() + 20);
    CHECK(compareGolden(goldenDir(), "notify_history_" + std::to_string(scale), png) == "");
}
