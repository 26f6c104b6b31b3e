// The drop-down list: rows made single lines in the list data, the notes
// instead of rows, the popup's height from the rows that fit and its width
// cap, accepting and cancelling by keys and clicks (also through SDL
// events), typing into the host filtering the list, pinned rows, and a
// golden of an open drop-down at scale 1 and 2.
#include <catch2/catch.hpp>

#include <memory>
#include <string>
#include <vector>

#include "gui/dropdown_list.h"
#include "gui/inplace_list_pick.h"
#include "gui/inplace_list_text.h"
#include "gui/input_field.h"
#include "gui/modal_chain.h"
#include "gui_test_util.h"
#include "image_list_test_util.h"
#include "inplace_test_util.h"
#include "sdl_event_fixture.h"
#include "style_test_util.h"
#include "toolkit_fixture.h"
#include "window_test_util.h"

using namespace guitest;
using gui::InplaceGrid;
using gui::InplacePopupList;

namespace {

adt::SharedPtr<gui::TextInplaceListData> textList(const std::vector<std::string>& texts) {
    return adt::SharedPtr<gui::TextInplaceListData>(new gui::TextInplaceListData(listTexts(texts)));
}

std::vector<std::string> numbered(int n) {
    std::vector<std::string> texts;
    for (int i = 0; i < n; ++i) texts.push_back("Элемент " + std::to_string(i + 1));
    return texts;
}

// A list whose filter is still being computed.
class PendingList : public gui::TextInplaceListData {
public:
    using TextInplaceListData::TextInplaceListData;
    bool isFilterPending() override { return pending; }
    bool pending = true;
};

// A host that logs what the list asks of it.
class FakeHost : public gui::InplaceListHost {
public:
    void hookCallback(Fl_Callback* cb, void* data) override {
        callback = cb;
        userData = data;
        ++hooks;
    }
    void unhookCallback() override {
        callback = nullptr;
        ++unhooks;
    }
    adt::LongString currentText() const override { return text; }
    int handleEvent(int event) override {
        events.push_back(Fl::event_key());
        return 1;
    }
    void type(const char* t) {
        text = t;
        if (callback) callback(nullptr, userData);
    }
    Fl_Callback* callback = nullptr;
    void* userData = nullptr;
    int hooks = 0, unhooks = 0;
    adt::LongString text;
    std::vector<int> events;
};

// The toolkit state, the work area, the frame clock and the modal chain
// put back after each test.
struct DropdownScope {
    ToolkitState toolkit;
    RunStateScope run;
    ThemeSettingsGuard theme;
    WorkAreaScope area{800, 600, 1};
    FakeListClock clock;
    DropdownScope() { useInitialThemeSettings(); }
    ~DropdownScope() {
        while (gui::Window* top = gui::Modality::top()) top->closeModal();
    }
};

// Shows the popup under an anchor inside root and lays it out.
void openPopup(InplacePopupList& popup, Fl_Group& root, int x = 20, int y = 40, int w = 150, int h = 20) {
    popup.setAnchor(x, y, x + w, y + h);
    popup.showModal(gui::Window::MODAL_POPUP, nullptr, nullptr, &root);
    popup.layout();
    Fl::frame_time += 16;
    popup.update();
    popup.layout();
}

// New timeouts run on the second pass after they were added.
void runTimeoutPasses() {
    for (int i = 0; i < 2; ++i) {
        Fl::frame_time += 16;
        Fl::run_timeouts();
    }
}

int popupRows(InplacePopupList& popup) {
    const int chrome = popup.nonClientHeight() + popup.grid().nonClientHeight() + 3;
    return (popup.h() - chrome) / (popup.grid()._rowHeight + 1);
}

int sendKey(gui::InplaceGrid& grid, int key, int state = 0, const char* text = "") {
    setKey(key, text, state);
    return grid.handle(FL_KEYDOWN);
}

}  // namespace

TEST_CASE("drop-down rows are single lines, also in the list data", "[dropdown]") {
    DropdownScope scope;
    GlWindow::instance();
    auto list = textList({"первая\nвторая", "одна"});
    InplaceGrid grid(list, nullptr);
    adt::LongString text;
    list->text(0, text);
    CHECK(text == "первая вторая");
    CHECK(grid.columnCount() == 0);
    grid.reload();
    grid.layout();
    REQUIRE(grid.columnCount() == 1);
    CHECK((grid.listColumn->flags & gui::GridColumn::kStretchable) != 0);
    CHECK(grid.listColumn->minWidth == 1);
    CHECK(grid._flags == 0x11C);
    CHECK(grid.rowCount() == 2);
    CHECK(grid._rowHeight == list->rowHeight());
}

TEST_CASE("drop-down notes instead of rows", "[dropdown]") {
    DropdownScope scope;
    GlWindow::instance();
    Recording rec;
    auto drawn = [&](InplaceGrid& grid, const char* text) {
        rec.painter.calls.clear();
        grid.resize(0, 0, 200, 80);
        grid.layout();
        grid.draw();
        bool found = false;
        for (const auto& t : rec.painter.of("drawText")) found |= t.text == text;
        return found;
    };
    SECTION("an empty list") {
        InplaceGrid grid(textList({}), nullptr);
        grid.reload();
        CHECK(drawn(grid, "Данные не найдены"));
        grid.emptyText = "Нет записей";
        CHECK(drawn(grid, "Нет записей"));
    }
    SECTION("a filter being computed") {
        adt::SharedPtr<PendingList> list(new PendingList(listTexts({"a", "b"})));
        InplaceGrid grid(list, nullptr);
        grid.reload();
        CHECK(drawn(grid, "Применение фильтра ..."));
        list->pending = false;
        CHECK_FALSE(drawn(grid, "Применение фильтра ..."));
    }
}

TEST_CASE("drop-down height: the rows there are, the rows that fit, at least 3", "[dropdown]") {
    DropdownScope scope;
    GlWindow::instance();
    Fl_Group root(0, 0, 800, 600);
    root.end();
    struct Case {
        int items;
        int visibleRows;
        bool host;
        int rows;  // -1: the rows that fit
    };
    const Case cases[] = {
        {0, -1, false, 3}, {2, -1, false, 2}, {2, -1, true, 2}, {50, 5, false, 5}, {3, 5, false, 3}, {50, -1, true, -1},
        {50, -1, false, -1},
    };
    for (const Case& k : cases) {
        CAPTURE(k.items, k.visibleRows, k.host);
        auto list = textList(numbered(k.items));
        list->_visibleRows = k.visibleRows;
        FakeHost host;
        InplacePopupList popup(list, k.host ? &host : nullptr);
        openPopup(popup, root);
        const int rh = popup.grid()._rowHeight + 1;
        const int chrome = popup.nonClientHeight() + popup.grid().nonClientHeight() + 3;
        int expected = k.rows;
        if (expected < 0) {
            const int budget = k.host ? std::min(600 - 60 - 11, 300) - chrome : 600 * 40 / 100;
            expected = std::max(budget / rh, 3);
            CHECK(expected < k.items);
        }
        CHECK(popupRows(popup) == expected);
        CHECK(popup.w() <= 800 * 2 / 3 + popup.nonClientWidth());
        popup.closeModal();
    }
}

TEST_CASE("drop-down width: at least the anchor, at most two thirds of the window", "[dropdown]") {
    DropdownScope scope;
    GlWindow::instance();
    Fl_Group root(0, 0, 800, 600);
    root.end();
    auto list = textList({std::string(300, 'W')});
    InplacePopupList popup(list, nullptr);
    openPopup(popup, root);
    const int extra = popup.nonClientWidth() - 2 * popup.horizontalPadding() - 2;
    CHECK(popup.w() == 800 * 2 / 3 + extra);
    auto shortList = textList({"a"});
    InplacePopupList narrow(shortList, nullptr);
    openPopup(narrow, root, 20, 40, 150, 20);
    CHECK(narrow.w() == 150 + extra);
}

TEST_CASE("drop-down choice: Enter, Tab and a click accept, Escape cancels", "[dropdown]") {
    DropdownScope scope;
    GlWindow::instance();
    Fl_Group root(0, 0, 800, 600);
    root.end();
    auto list = textList({"a", "b", "c", "d"});
    list->_currentIndex = 1;
    FakeHost host;
    InplacePopupList popup(list, &host);
    openPopup(popup, root);
    InplaceGrid& grid = popup.grid();
    runTimeoutPasses();
    CHECK(grid.currentRow() == 1);
    CHECK(host.hooks == 1);
    std::vector<int> selected;
    struct Receiver : core::CallbackReceiver {
        std::vector<int>* rows;
    } receiver;
    receiver.rows = &selected;
    grid.selectCallback.bind(&receiver, [](core::Callback* b) {
        static_cast<Receiver*>(b->receiver)->rows->push_back(int(b->argument));
        return 0;
    });

    SECTION("Escape") {
        CHECK(sendKey(grid, FL_Escape) == 1);
        CHECK(popup.result() == 2);
        CHECK(list->_chosenIndex == -1);
        CHECK(host.unhooks == 1);
        CHECK_FALSE(popup.visible());
    }
    SECTION("Escape with a modifier is only swallowed") {
        CHECK(sendKey(grid, FL_Escape, FL_CTRL) == 1);
        CHECK(popup.visible());
    }
    SECTION("Down then Enter") {
        sendKey(grid, FL_Down);
        CHECK(selected == std::vector<int>{2});
        CHECK(sendKey(grid, FL_Enter) == 1);
        CHECK(popup.result() == 1);
        CHECK(list->_chosenIndex == 2);
        CHECK(host.unhooks == 1);
    }
    SECTION("Tab") {
        CHECK(sendKey(grid, FL_Tab) == 1);
        CHECK(popup.result() == 1);
        CHECK(list->_chosenIndex == 1);
    }
    SECTION("a click on a row") {
        int x, y, w, h;
        REQUIRE(grid.cellRect(0, 3, x, y, w, h));
        setPointer(x + 3, y + 3);
        Fl::e_keysym = FL_Button + 1;
        Fl::e_state = FL_BUTTON1;
        CHECK(grid.handle(FL_PUSH) == 1);
        CHECK(grid.currentRow() == 3);
        CHECK(popup.visible());
        Fl::e_state = 0;
        CHECK(grid.handle(FL_RELEASE) == 1);
        CHECK(popup.result() == 1);
        CHECK(list->_chosenIndex == 3);
    }
    SECTION("Left, Right, Home and End go to the host with one") {
        for (int key : {FL_Left, FL_Right, FL_Home, FL_End}) sendKey(grid, key);
        CHECK(host.events == std::vector<int>{FL_Left, FL_Right, FL_Home, FL_End});
        CHECK(popup.visible());
    }
    SECTION("the wheel moves the current row") {
        setPointer(grid.x() + 5, grid.y() + 5);
        Fl::e_dy = 2;
        CHECK(grid.handle(FL_MOUSEWHEEL) == 1);
        Fl::e_dy = 0;
        CHECK(grid.currentRow() == 3);
    }
}

TEST_CASE("typing in the host filters the list and highlights the first prefix match", "[dropdown]") {
    DropdownScope scope;
    GlWindow::instance();
    Fl_Group root(0, 0, 800, 600);
    root.end();
    auto list = textList({"xab", "abc", "b", "zzz"});
    list->_filterable = true;
    FakeHost host;
    InplacePopupList popup(list, &host);
    openPopup(popup, root);
    InplaceGrid& grid = popup.grid();
    CHECK(popupRows(popup) == 4);
    host.type("ab");
    adt::LongString filter;
    list->filterText(filter);
    CHECK(filter == "ab");
    CHECK(list->count() == 2);
    // One update per main-loop iteration.
    Fl::frame_time += 16;
    popup.update();
    const int32_t seen = popup.seenVersion;
    CHECK(seen == list->_version);
    CHECK(list->_highlightIndex == 1);
    popup.layout();
    CHECK(popupRows(popup) == 2);
    // Within the same iteration the popup keeps its rows.
    host.type("b");
    popup.update();
    CHECK(popup.seenVersion == seen);
    popup.layout();
    CHECK(popupRows(popup) == 2);
    Fl::frame_time += 16;
    popup.update();
    CHECK(popup.seenVersion == list->_version);
    popup.layout();
    CHECK(popupRows(popup) == 3);
    runTimeoutPasses();
    CHECK(grid.currentRow() == 2);
    CHECK(list->_highlightIndex == 2);
}

TEST_CASE("drop-down through SDL events: Down and Enter choose, Escape cancels", "[dropdown][sdl]") {
    SdlEventScope events;
    DropdownScope scope;
    Fl_Window window{800, 600};
    window.end();
    window.show();
    pump(window, 1000);
    auto list = textList({"Москва", "Казань", "Тверь"});
    for (int cancel = 0; cancel <= 1; ++cancel) {
        CAPTURE(cancel);
        InplacePopupList popup(list, nullptr);
        openPopup(popup, window);
        runTimeoutPasses();
        pump(window, 2010);
        REQUIRE(Fl::focus() == &popup.grid());
        if (cancel) {
            queueKey(true, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, 2020);
        } else {
            queueKey(true, SDLK_DOWN, SDL_SCANCODE_DOWN, KMOD_NONE, 2020);
            queueKey(false, SDLK_DOWN, SDL_SCANCODE_DOWN, KMOD_NONE, 2021);
            queueKey(true, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, 2022);
        }
        pump(window, 2030);
        CHECK(popup.result() == (cancel ? 2 : 1));
        CHECK(list->_chosenIndex == (cancel ? -1 : 1));
    }
}

TEST_CASE("drop-down sheet", "[dropdown][golden]") {
    ImageListScope images;
    ImageListScope::addCollectionIcon(880301, solidIco({{16, 0xFF3C78D8}, {32, 0xFF3C78D8}}), "");
    for (int scale : {1, 2}) {
        CAPTURE(scale);
        Frame frame(scale);
        DropdownScope scope;
        WorkAreaScope area{320, 400, scale};
        Fl_Group root(0, 0, 320, 240);
        root.type(FL_WINDOW);
        root.box(FL_FLAT_BOX);
        root.color(FL_WHITE);
        root.end();
        adt::SharedPtr<gui::PickListData> list(new gui::PickListData);
        const char* names[] = {"Недавний", "Москва", "Санкт-Петербург", "Новосибирск", "Екатеринбург",
                               "Казань", "Нижний Новгород"};
        for (int i = 0; i < 7; ++i) {
            gui::InplaceListItem item;
            item.text = names[i];
            item.iconId = i == 0 ? 880301 : -1;
            item.indent = i == 3 ? 12 : 0;
            item.flags = i == 1 ? gui::InplaceListItem::kSeparatorAbove : 0;
            item.colour = i == 5 ? 0xC0000000 : gui::InplaceListItem::kGridColour;
            list->_items.add(item);
        }
        list->_currentIndex = 2;
        list->_visibleRows = 6;
        InplacePopupList popup(list, nullptr, 1);
        openPopup(popup, root, 20, 20, 160, 20);
        runTimeoutPasses();
        root.clear_damage(FL_DAMAGE_ALL);
        root.draw();
        const std::string png = frame.window.screenshot(0, 0, 320, 240);
        CHECK(compareGolden(goldenDir(), "dropdown_open_" + std::to_string(scale), png) == "");
    }
}
