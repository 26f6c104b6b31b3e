// The printable rows and columns chooser: the tree built from a report's
// tables, the tri-state checks, what "ОК" writes back after "Восстановить",
// Enter and Escape, expanding, type-ahead search and the search prompt,
// and the window as drawn.
#include <catch2/catch.hpp>

#include <memory>
#include <string>
#include <vector>

#include "dialog_test_util.h"
#include "sdl_event_fixture.h"
#include "syswin/confirm_dialogs.h"
#include "syswin/message_dialogs.h"
#include "syswin/rp_col_row.h"

using namespace guitest;
using gui::ChoosePrintableColRowWindow;
using gui::RqColRowPanel;

namespace {

// A report row or column as the test describes it.
class RqFakeItem : public reports::PrintableItem {
public:
    RqFakeItem(const char* caption, bool optional, bool visible = true, int32_t override = kNoOverride)
        : _caption(caption), _optional(optional), _visible(visible), _override(override) {}
    adt::LongString caption() const override { return _caption; }
    bool visible() const override { return _visible; }
    bool optional() const override { return _optional; }
    int32_t printOverride() const override { return _override; }
    void setPrintOverride(int32_t value) override {
        _override = value;
        ++writes;
    }
    int writes = 0;

private:
    adt::LongString _caption;
    bool _optional, _visible;
    int32_t _override;
};

using RqItemRef = adt::SharedPtr<RqFakeItem>;

RqItemRef rqItem(const char* caption, bool optional, bool visible = true, int32_t override = -1) {
    return RqItemRef(new RqFakeItem(caption, optional, visible, override));
}

class RqFakeTable : public reports::PrintableTable {
public:
    RqFakeTable(const char* caption, std::vector<RqItemRef> columns, std::vector<RqItemRef> rows, bool visible = true)
        : _caption(caption), _columns(std::move(columns)), _rows(std::move(rows)), _visible(visible) {}
    adt::LongString caption() const override { return _caption; }
    bool visible() const override { return _visible; }
    bool hasOptionalItems() const override {
        for (const auto& v : {_columns, _rows})
            for (const RqItemRef& i : v)
                if (i && i->optional()) return true;
        return false;
    }
    int columnCount() const override { return int(_columns.size()); }
    adt::SharedPtr<reports::PrintableItem> column(int index) const override {
        return adt::SharedPtr<reports::PrintableItem>(_columns.at(size_t(index)).get());
    }
    int childCount() const override { return int(_rows.size()); }
    // A null entry stands for a child control that is not a row.
    adt::SharedPtr<reports::PrintableItem> row(int index) const override {
        return adt::SharedPtr<reports::PrintableItem>(_rows.at(size_t(index)).get());
    }

private:
    adt::LongString _caption;
    std::vector<RqItemRef> _columns, _rows;
    bool _visible;
};

using RqTableRef = adt::SharedPtr<RqFakeTable>;

class RqFakeReport : public reports::PrintableReport {
public:
    explicit RqFakeReport(std::vector<RqTableRef> body) : _body(std::move(body)) {}
    adt::LongString caption() const override { return "Отчёт о продажах"; }
    int bodyControlCount() const override { return int(_body.size()); }
    adt::SharedPtr<reports::PrintableTable> bodyTable(int index) const override {
        return adt::SharedPtr<reports::PrintableTable>(_body.at(size_t(index)).get());
    }

private:
    std::vector<RqTableRef> _body;
};

// The lines as "depth caption [count] last" text, one per line.
std::string rqTreeText(const RqColRowPanel& panel) {
    std::string out;
    for (const gui::RqColRowLine& l : panel.lines()) {
        out += std::string(size_t(l.depth) * 2, ' ') + l.caption.c_str() + " " + std::to_string(l.count) +
               (l.lastSibling ? " last" : "") + "\n";
    }
    return out;
}

std::vector<int> rqStates(const RqColRowPanel& panel) {
    std::vector<int> s;
    for (size_t i = 0; i < panel.lines().count(); ++i) s.push_back(panel.lineState(int(i)));
    return s;
}

int rqKeyInto(RqColRowPanel& panel, int key, const char* text = "", int state = 0) {
    setKey(key, text, state);
    return panel.handle(FL_KEYBOARD);
}

// Sales with two optional columns (one hidden by override) and one
// optional row; a table without optional items; an invisible table; a
// nameless table with an optional column only.
struct RqChooserSample {
    RqItemRef amount = rqItem("Сумма", true);
    RqItemRef tax = rqItem("НДС", true, true, 0);
    RqItemRef fixed = rqItem("Дата", false);
    RqItemRef totals = rqItem("Итого", true, false);
    RqItemRef unnamed = rqItem("", true);
    adt::SharedPtr<reports::PrintableReport> shared;

    RqChooserSample() {
        std::vector<RqTableRef> body = {
            RqTableRef(new RqFakeTable("Продажи", {fixed, amount, tax}, {rqItem("Шапка", false), nullptr, totals})),
            RqTableRef(new RqFakeTable("Без выбора", {rqItem("Код", false)}, {})),
            RqTableRef(new RqFakeTable("Скрытая", {rqItem("Цена", true)}, {}, false)),
            RqTableRef(),
            RqTableRef(new RqFakeTable("", {unnamed}, {})),
        };
        shared = adt::SharedPtr<reports::PrintableReport>(new RqFakeReport(std::move(body)));
    }
};

struct RqChooserScene {
    explicit RqChooserScene(int scale = 1, int width = 800, int height = 600) : scene(width, height, scale) {
        window = std::make_unique<ChoosePrintableColRowWindow>(
            sample.shared, gui::printableChooserCaption(sample.shared->caption()));
        window->showDialog(nullptr, nullptr);
        window->resize(20, 20, ChoosePrintableColRowWindow::kWidth, ChoosePrintableColRowWindow::kHeight);
        settle();
    }
    void settle() {
        window->relayout(FL_LAYOUT_ALL);
        scene.layout();
        scene.layout();
    }
    RqColRowPanel& panel() { return window->panel(); }
    int lineOf(const char* caption) {
        for (const gui::RqColRowLine& l : panel().lines())
            if (std::string(l.caption.c_str()) == caption) return l.index;
        FAIL("no line " << caption);
        return -1;
    }
    void click(int x, int y) {
        setPointer(x, y);
        Fl::e_keysym = FL_Button + 1;
        Fl::e_state = FL_BUTTON1;
        Fl::e_clicks = 0;
        panel().handle(FL_PUSH);
        Fl::e_state = 0;
        panel().handle(FL_RELEASE);
    }
    DialogScene scene;
    RqChooserSample sample;
    std::unique_ptr<ChoosePrintableColRowWindow> window;
};

}  // namespace

TEST_CASE("The chooser lists the tables with optional items and their groups", "[rpcolrow]") {
    RqChooserScene s;
    CHECK(std::string(s.window->caption().c_str()) == "Отчёт о продажах: выбор строк и столбцов для печати");
    CHECK(rqTreeText(s.panel()) ==
          "Таблицы 9\n"
          "  Продажи 5\n"
          "    Столбцы 2\n"
          "      Сумма 0\n"
          "      НДС 0 last\n"
          "    Строки 1 last\n"
          "      Итого 0 last\n"
          "  <Таблица> 2 last\n"
          "    Столбцы 1 last\n"
          "      <заголовок не задан> 0 last\n");
    // НДС is hidden by its override, Итого by default.
    CHECK(rqStates(s.panel()) == std::vector<int>{2, 2, 2, 0, 1, 1, 1, 0, 0, 0});
    CHECK(s.panel().rowCount() == 10);
}

TEST_CASE("Unchecking the optional columns one by one", "[rpcolrow]") {
    RqChooserScene s;
    // A report whose one table has two optional columns.
    RqItemRef a = rqItem("Первый", true), b = rqItem("Второй", true);
    s.panel().setReport(adt::SharedPtr<reports::PrintableReport>(
        new RqFakeReport({RqTableRef(new RqFakeTable("Таблица", {a, b}, {}))})));
    CHECK(rqStates(s.panel()) == std::vector<int>{0, 0, 0, 0, 0});
    s.panel().toggleLine(3);
    CHECK(rqStates(s.panel()) == std::vector<int>{2, 2, 2, 1, 0});
    s.panel().toggleLine(4);
    CHECK(rqStates(s.panel()) == std::vector<int>{1, 1, 1, 1, 1});
    SECTION("a click on the partial root's icon checks every line") {
        s.panel().toggleLine(3);
        s.settle();
        int x, y;
        REQUIRE(s.panel().checkIconRect(0, x, y));
        s.click(x + 8, y + 8);
        CHECK(rqStates(s.panel()) == std::vector<int>{0, 0, 0, 0, 0});
        s.click(x + 8, y + 8);
        CHECK(rqStates(s.panel()) == std::vector<int>{1, 1, 1, 1, 1});
    }
    SECTION("Space toggles the current line") {
        s.panel().setCurrentRow(2, 0);
        rqKeyInto(s.panel(), ' ', " ");
        CHECK(rqStates(s.panel()) == std::vector<int>{0, 0, 0, 0, 0});
    }
}

TEST_CASE("Restore, then OK, writes overrides equal to the defaults only where they differed", "[rpcolrow]") {
    RqChooserScene s;
    RqItemRef shownNow = rqItem("А", true, true, 0);     // default shown, overridden hidden
    RqItemRef hiddenNow = rqItem("Б", true, false, -1);  // hidden by default, no override
    RqItemRef forced = rqItem("В", true, false, 1);      // hidden by default, overridden shown
    RqItemRef plain = rqItem("Г", true, true, -1);
    s.panel().setReport(adt::SharedPtr<reports::PrintableReport>(
        new RqFakeReport({RqTableRef(new RqFakeTable("Т", {shownNow, hiddenNow, forced, plain}, {}))})));
    s.panel().toggleLine(6);  // "Г" off
    s.window->restoreButton().do_callback();
    CHECK(rqStates(s.panel()) == std::vector<int>{2, 2, 2, 0, 1, 1, 0});
    CHECK(shownNow->writes + hiddenNow->writes + forced->writes + plain->writes == 0);
    s.window->okButton().do_callback();
    CHECK(s.window->result() == 1);
    CHECK_FALSE(s.window->visible());
    CHECK(shownNow->printOverride() == 1);
    CHECK(hiddenNow->writes == 0);
    CHECK(hiddenNow->printOverride() == -1);
    CHECK(forced->printOverride() == 0);
    CHECK(plain->writes == 0);
}

TEST_CASE("Enter applies and ends with 1, Escape and Отмена end with 2", "[rpcolrow]") {
    RqChooserScene s;
    const int amount = s.lineOf("Сумма");
    s.panel().toggleLine(amount);
    SECTION("Enter") {
        CHECK(rqKeyInto(s.panel(), FL_Enter) == 1);
        CHECK(s.window->result() == 1);
        CHECK(s.sample.amount->printOverride() == 0);
    }
    SECTION("Escape") {
        CHECK(rqKeyInto(s.panel(), FL_Escape) == 1);
        CHECK(s.window->result() == 2);
        CHECK(s.sample.amount->writes == 0);
    }
    SECTION("Отмена") {
        s.window->cancelButton().do_callback();
        CHECK(s.window->result() == 2);
        CHECK_FALSE(s.window->visible());
        CHECK(s.sample.amount->writes == 0);
    }
}

TEST_CASE("A click on a check icon and Enter pushed as SDL events", "[rpcolrow][sdl]") {
    SdlEventScope sdl;
    RqChooserScene s;
    const int amount = s.lineOf("Сумма");
    int x, y;
    REQUIRE(s.panel().checkIconRect(s.panel().lines()[size_t(amount)].row, x, y));
    const Uint32 t = Fl::frame_time + 1000;
    pump(s.scene.top, t);
    sdl.input.x = x + 8;
    sdl.input.y = y + 8;
    queueMotion(t + 5);
    queueButton(true, SDL_BUTTON_LEFT, t + 10);
    queueButton(false, SDL_BUTTON_LEFT, t + 20);
    pump(s.scene.top, t + 30);
    CHECK(s.panel().lineState(amount) == RqColRowPanel::kUnchecked);
    CHECK(Fl::focus() == &s.panel());
    queueKey(true, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, t + 40);
    queueKey(false, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, t + 50);
    pump(s.scene.top, t + 60);
    CHECK(s.window->result() == 1);
    CHECK_FALSE(s.window->visible());
    CHECK(s.sample.amount->printOverride() == 0);
}

TEST_CASE("A report without optional items leaves an unchecked root that does not toggle", "[rpcolrow]") {
    RqChooserScene s;
    s.panel().setReport(adt::SharedPtr<reports::PrintableReport>(
        new RqFakeReport({RqTableRef(new RqFakeTable("Т", {rqItem("Код", false)}, {}))})));
    CHECK(rqTreeText(s.panel()) == "Таблицы 0\n");
    CHECK(rqStates(s.panel()) == std::vector<int>{1});
    s.panel().toggleLine(0);
    rqKeyInto(s.panel(), ' ', " ");
    CHECK(rqStates(s.panel()) == std::vector<int>{1});
    s.panel().applyChoices();
}

TEST_CASE("Expanding, collapsing and type-ahead search over the shown rows", "[rpcolrow]") {
    RqChooserScene s;
    RqColRowPanel& p = s.panel();
    const int sales = s.lineOf("Продажи");
    int x, y;
    REQUIRE(p.expandBoxRect(1, x, y));
    s.click(x + 5, y + 5);
    CHECK_FALSE(p.lines()[size_t(sales)].expanded);
    CHECK(p.rowCount() == 5);
    // "Итого" is under the collapsed table: "ит" finds no shown row and the
    // search keeps "и", found in the root's caption.
    p.setCurrentRow(0, 0);
    rqKeyInto(p, 'b', "и");
    rqKeyInto(p, 'n', "т");
    CHECK(p.currentRow() == 0);
    CHECK(std::string(p.searchText().c_str()) == "и");
    p.setCurrentRow(1, 0);
    rqKeyInto(p, FL_Right);
    CHECK(p.lines()[size_t(sales)].expanded);
    p.setCurrentRow(0, 0);
    rqKeyInto(p, 'b', "и");
    rqKeyInto(p, 'n', "т");
    CHECK(p.lineAtRow(p.currentRow()) == s.lineOf("Итого"));
    CHECK(std::string(p.searchText().c_str()) == "ит");
    // Left on the root does nothing.
    p.setCurrentRow(0, 0);
    rqKeyInto(p, FL_Left);
    CHECK(p.rowCount() == 10);
}

TEST_CASE("F3 and Ctrl+F open the search prompt; a miss says so", "[rpcolrow]") {
    RqChooserScene s;
    RqColRowPanel& p = s.panel();
    CHECK(rqKeyInto(p, FL_F + 3) == 1);
    auto* prompt = dynamic_cast<gui::PromptWindow*>(p.searchPrompt());
    REQUIRE(prompt);
    CHECK(std::string(prompt->caption().c_str()) == "Поиск в дереве");
    CHECK(std::string(prompt->label().label()) == "введите текст");
    CHECK(gui::Modality::top() == prompt);

    SECTION("Отмена does not search") {
        REQUIRE(prompt->cancelButton());
        prompt->cancelButton()->do_callback();
        CHECK(p.searchText().IsEmpty());
        CHECK(gui::Modality::top() == s.window.get());
    }
    SECTION("a found text, then F3 for the next one, then a miss") {
        prompt->input().copyValue("ст", int(std::string("ст").size()));
        prompt->okButton().do_callback();
        CHECK(p.currentRow() == 2);
        CHECK(rqKeyInto(p, FL_F + 3) == 1);
        CHECK(p.currentRow() == 5);
        CHECK(rqKeyInto(p, FL_F + 3) == 1);
        CHECK(p.currentRow() == 8);
        CHECK(rqKeyInto(p, FL_F + 3) == 1);
        auto* message = dynamic_cast<gui::MessageDialog*>(gui::Modality::top());
        REQUIRE(message);
        CHECK(std::string(message->text().c_str()) == "Не найдено.");
        CHECK(p.searchText().IsEmpty());
        CHECK(p.lastMatchRow() == -1);
    }
    SECTION("Ctrl+F replaces the prompt") {
        prompt->cancelButton()->do_callback();
        CHECK(rqKeyInto(p, 'f', "f", FL_CTRL) == 1);
        REQUIRE(p.searchPrompt());
        CHECK(gui::Modality::top() == p.searchPrompt());
    }
}

TEST_CASE("The printable rows and columns chooser as drawn", "[golden][rpcolrow]") {
    const int scale = GENERATE(1, 2);
    CAPTURE(scale);
    // The test frame holds 512 x 384 logical pixels at scale 2.
    RqChooserScene s(scale, 512, 384);
    s.window->resize(10, 10, 480, 340);
    s.settle();
    s.panel().setCurrentRow(4, 0);
    const std::string png =
        s.scene.draw(s.window->x() - 10, s.window->y() - 10, s.window->w() + 20, s.window->h() + 20);
    CHECK(compareGolden(goldenDir(), "rp_col_row_" + std::to_string(scale), png) == "");
}
