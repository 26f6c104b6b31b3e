// The find window: the requests it hands the grid (actions and the search
// sequence), button availability, the saved search state's bytes, opening
// and hiding, and its look at pixel scale 1 and 2.
#include <catch2/catch.hpp>

#include <memory>
#include <string>

#include "adt/adt_tagged.h"
#include "dialog_test_util.h"
#include "gui/dropdown_list.h"
#include "gui/gui_button.h"
#include "gui/modal_chain.h"
#include "gui/gui_button_indicators.h"
#include "gui/input_group.h"
#include "harness/golden.h"
#include "syswin/find_in_columns.h"
#include "test_helpers.h"

using gui::FindInColumnsPanel;
using gui::FindInColumnsWindow;
using gui::FindTarget;
using gui::Grid;
using gui::GridColumn;
using gui::GridColumnRef;

namespace {

// A grid searched by the window: records what it is asked and answers
// findState as told.
class FindGridFake : public Grid, public FindTarget {
public:
    struct Request {
        std::string text;
        std::vector<int32_t> columns;
        int32_t mode, action;
    };
    FindGridFake() : Grid(nullptr) {
        const char* captions[] = {"Код", "Наименование", "Цена"};
        for (int i = 0; i < 3; ++i) {
            GridColumnRef column = GridColumn::create();
            column->caption = captions[i];
            column->id = 100 + i;
            addColumn(column);
        }
        rebuildColumns();
    }
    int32_t findText(const adt::LongString& text, const adt::Array<int32_t>& columns, int32_t mode,
                     int32_t action) override {
        Request& r = requests.emplace_back();
        r.text = text.c_str();
        for (uint32_t i = 0; i < columns.count(); ++i) r.columns.push_back(columns[i]);
        r.mode = mode;
        r.action = action;
        return 1;
    }
    int32_t findState() override { return state; }
    void findClosed() override { ++closed; }
    std::vector<int32_t> actions() const {
        std::vector<int32_t> out;
        for (const Request& r : requests) out.push_back(r.action);
        return out;
    }
    std::vector<Request> requests;
    int32_t state = 1;
    int closed = 0;
};

struct FindScene {
    guitest::DialogScene scene;
    FindGridFake grid;
    std::unique_ptr<FindInColumnsWindow> window;
    adt::MemoryBuffer buffer;
    explicit FindScene(int32_t options = 15, int scale = 1, int sceneW = 640, int sceneH = 400)
        : scene(sceneW, sceneH, scale) {
        window = std::make_unique<FindInColumnsWindow>(nullptr, &grid, adt::LongString(), options);
        grid._curCol = 1;
    }
    ~FindScene() {
        if (window->visible()) window->hide();
    }
    void open() {
        window->open(&buffer);
        scene.layout();
        scene.layout();
    }
    FindInColumnsPanel& panel() { return window->panel(); }
    void type(const char* text) { panel().input().input().copyValue(text, int(std::strlen(text))); }
    void click(Fl_Widget& button) { button.do_callback(); }
    int key(int key, int state = 0) { return guitest::DialogScene::key(*window, key, state); }
};

std::string bufferHex(const adt::MemoryBuffer& buffer) { return hex(buffer.Data(), buffer.Size()); }

adt::MemoryBuffer bufferFromHex(const std::string& text) {
    const std::vector<uint8_t> bytes = fromHex(text);
    adt::MemoryBuffer buffer;
    buffer.SetSize(uint32_t(bytes.size()));
    if (!bytes.empty()) std::memcpy(buffer.Data(), bytes.data(), bytes.size());
    return buffer;
}

}  // namespace

TEST_CASE("Opening the find window without a saved state", "[find_window]") {
    FindScene s;
    s.open();
    CHECK(std::string(s.window->caption().c_str()) == "Поиск");
    CHECK(s.window->w() == FindInColumnsWindow::kWidth);
    CHECK(s.window->h() == FindInColumnsWindow::kHeight);
    CHECK(std::string(s.panel().input().input().value()) == "");
    CHECK(s.panel().partial().value());
    CHECK(s.panel().history().isEmpty());
    CHECK_FALSE(s.panel().external().active());
    // The grid's current column is ticked and current in the tree.
    const adt::Array<int32_t> checked = s.panel().tree().checkedColumnNumbers();
    REQUIRE(checked.count() == 1);
    CHECK(checked[0] == 101);
    CHECK(s.panel().tree()._curRow == 2);
    CHECK(s.window->shownWithHost());
}

TEST_CASE("The search sequence the grid receives", "[find_window]") {
    FindScene s;
    s.open();
    s.type("мука");
    SECTION("Enter twice continues after the current row") {
        CHECK(s.key(FL_Enter) == 1);
        CHECK(s.key(FL_Enter) == 1);
        CHECK(s.grid.actions() == std::vector<int32_t>{4, 4});
        CHECK(s.grid.requests[0].text == "мука");
        CHECK(s.grid.requests[0].columns == std::vector<int32_t>{101});
        CHECK(s.grid.requests[0].mode == 0);
    }
    SECTION("a text change between two 'Найти далее' starts again at the current row once") {
        s.click(s.panel().nextButton());
        s.type("мак");
        s.click(s.panel().nextButton());
        s.click(s.panel().nextButton());
        CHECK(s.grid.actions() == std::vector<int32_t>{4, 1, 4});
        REQUIRE(s.panel().history().count() == 2);
        CHECK(std::string(s.panel().history()[0].c_str()) == "мак");
    }
    SECTION("'Точное совпадение' starts a new sequence") {
        s.click(s.panel().nextButton());
        s.panel().exact().value(1);
        s.click(s.panel().exact());
        CHECK(s.panel().searchState() == 1);
        s.type("мак");
        s.click(s.panel().nextButton());
        CHECK(s.grid.actions() == std::vector<int32_t>{4, 4});
        CHECK(s.grid.requests[1].mode == 1);
    }
    SECTION("'Найти и выделить' leaves the sequence alone; 'Найти с начала' continues it") {
        s.click(s.panel().selectAllButton());
        CHECK(s.panel().searchState() == 1);
        s.click(s.panel().fromStartButton());
        CHECK(s.panel().searchState() == 4);
        s.type("мак");
        s.click(s.panel().nextButton());
        CHECK(s.grid.actions() == std::vector<int32_t>{8, 2, 1});
    }
    SECTION("a search still waiting for rows sends nothing") {
        s.grid.state = 0;
        s.key(FL_Enter);
        s.click(s.panel().selectAllButton());
        CHECK(s.grid.requests.empty());
        CHECK(s.panel().history().isEmpty());
    }
    SECTION("with no column ticked the grid gets an empty column list") {
        s.click(s.panel().uncheckAllButton());
        s.key(FL_Enter);
        REQUIRE(s.grid.requests.size() == 1);
        CHECK(s.grid.requests[0].columns.empty());
        s.click(s.panel().checkAllButton());
        s.key(FL_Enter);
        CHECK(s.grid.requests[1].columns == std::vector<int32_t>{100, 101, 102});
    }
}

TEST_CASE("Button availability follows the options", "[find_window]") {
    struct Case {
        int32_t options;
        bool fromStart, next, selectAll;
    };
    const Case cases[] = {{15, true, true, true}, {7, true, true, false}, {8, false, false, true}, {0, false, false, false}};
    for (const Case& c : cases) {
        CAPTURE(c.options);
        FindScene s(c.options);
        CHECK(bool(s.panel().fromStartButton().active()) == c.fromStart);
        CHECK(bool(s.panel().nextButton().active()) == c.next);
        CHECK(bool(s.panel().selectAllButton().active()) == c.selectAll);
    }
}

TEST_CASE("The saved search state", "[find_window]") {
    FindScene s;
    SECTION("written newest first, at most 16 texts, the mode only when not partial") {
        s.open();
        for (int i = 0; i < 18; ++i) {
            s.type(("t" + std::to_string(i)).c_str());
            s.click(s.panel().selectAllButton());
        }
        s.panel().exact().value(1);
        s.click(s.panel().exact());
        s.window->hide();
        CHECK(s.grid.closed == 1);
        adt::TaggedBufferReader reader(s.buffer);
        std::vector<std::string> texts;
        int32_t mode = -1;
        while (const uint8_t tag = reader.NextTag()) {
            if (tag == 1) {
                adt::LongString text;
                reader.GetString(text);
                texts.push_back(text.c_str());
            } else {
                CHECK(tag == 2);
                CHECK(reader.GetSize() == 4);
                mode = reader.GetInt32();
            }
        }
        REQUIRE(texts.size() == 16);
        CHECK(texts.front() == "t17");
        CHECK(texts.back() == "t2");
        CHECK(mode == 1);
        // Reopening shows the newest text in the exact mode.
        FindInColumnsPanel& p = s.panel();
        p.partial().value(1);
        p.exact().value(0);
        s.open();
        CHECK(std::string(p.input().input().value()) == "t17");
        CHECK(p.exact().value());
        CHECK(p.history().count() == 16);
    }
    SECTION("the bytes of two texts in the partial and the exact mode") {
        s.open();
        s.type("ab");
        s.click(s.panel().selectAllButton());
        s.type("c");
        s.click(s.panel().selectAllButton());
        s.panel().storeState(s.buffer);
        const std::string partial = bufferHex(s.buffer);
        CHECK(partial == "01016301026162");
        s.panel().exact().value(1);
        s.click(s.panel().exact());
        s.panel().storeState(s.buffer);
        CHECK(bufferHex(s.buffer) == partial + "020401000000");
    }
    SECTION("a mode of another length raises the reader's size error") {
        s.buffer = bufferFromHex("010163" "02020100");
        CHECK_THROWS(s.panel().loadState(s.buffer));
    }
}

TEST_CASE("Reading the saved search state", "[find_window]") {
    // One scene at a time: each case opens its own.
    struct Case {
        const char* hex;
        int mode;  // 0 partial, 1 exact, 2 external
        int texts;
    };
    // texts "c", "", "ab"; tag 9 with one byte; modes 1 then 2; 7 is partial
    const Case cases[] = {
        {"", 0, 0},
        {"010163010001026162", 0, 2},
        {"010163010001026162" "090105" "020401000000", 1, 2},
        {"010163010001026162" "020401000000" "020402000000", 2, 2},
        {"010163010001026162" "020402000000" "020407000000", 0, 2},
    };
    for (const Case& c : cases) {
        CAPTURE(c.hex);
        FindScene fresh;
        fresh.buffer = bufferFromHex(c.hex);
        fresh.open();
        FindInColumnsPanel& p = fresh.panel();
        CHECK(p.history().count() == uint32_t(c.texts));
        CHECK(bool(p.partial().value()) == (c.mode == 0));
        CHECK(bool(p.exact().value()) == (c.mode == 1));
        CHECK(bool(p.external().value()) == (c.mode == 2));
        CHECK(p.searchState() == 1);
    }
}

TEST_CASE("Hiding the find window", "[find_window]") {
    FindScene s;
    s.open();
    SECTION("Escape hides it and tells the grid") {
        CHECK(s.key(FL_Escape) == 1);
        CHECK_FALSE(s.window->visible());
        CHECK(s.grid.closed == 1);
    }
    SECTION("'Закрыть' does the same") {
        s.click(s.panel().closeButton());
        CHECK_FALSE(s.window->visible());
        CHECK(s.grid.closed == 1);
    }
}

TEST_CASE("The find window as drawn", "[golden][find_window]") {
    for (int scale : {1, 2}) {
        CAPTURE(scale);
        // The scene fits the test window at pixel scale 2.
        FindScene s(15, scale, 470, 300);
        s.buffer = bufferFromHex("010163010001026162");
        s.open();
        const std::string png = s.scene.draw(0, 0, 470, 300);
        CHECK(guitest::compareGolden(guitest::goldenDir(), "find_window_" + std::to_string(scale), png) == "");
    }
}

TEST_CASE("The history drop-down", "[find_window]") {
    FindScene s;
    s.open();
    SECTION("an empty history opens nothing") {
        s.panel().openHistory();
        CHECK(s.panel().historyPopup() == nullptr);
    }
    SECTION("a picked text goes into the field; the current item is the field's text") {
        for (const char* text : {"a", "b", "c"}) {
            s.type(text);
            s.click(s.panel().selectAllButton());
        }
        s.type("b");
        s.panel().openHistory();
        gui::InplacePopupList* popup = s.panel().historyPopup();
        REQUIRE(popup != nullptr);
        CHECK(gui::Modality::top() == popup);
        // History newest first: c, b, a.
        gui::FindInplaceListData* data = dynamic_cast<gui::FindInplaceListData*>(s.panel().historyData());
        REQUIRE(data != nullptr);
        CHECK(data->_currentIndex == 1);
        data->_chosenIndex = 2;
        popup->endModal(1);
        CHECK(std::string(s.panel().input().input().value()) == "a");
    }
}
