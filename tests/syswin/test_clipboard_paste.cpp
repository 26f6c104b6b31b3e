// The clipboard paste window and its grids: spreadsheet column names and
// row heights, the type rules of links, automatic identification, links
// that survive a second paste, the result and its order, the menus of the
// two links grids, Delete, "Показать все поля", the buttons, drags through
// the event dispatcher and the window as drawn.
#include <catch2/catch.hpp>

#include <memory>
#include <string>
#include <vector>

#include "adt/adt_exception.h"
#include "dialog_test_util.h"
#include "sdl_event_fixture.h"
#include "syswin/clipboard_paste_window.h"

using namespace guitest;
using dm::Clipboard;
using dm::ClipboardPasteWindow;
using dm::ExcelGrid;
using dm::FieldLinksGridBase;
using dm::FieldsLinksGrid;

namespace {

Clipboard::FieldInfo pasteField(int32_t id, const char* caption, uint8_t type, double directory = 0,
                                uint8_t flag1 = 0, uint8_t flag2 = 0, uint8_t flag3 = 0) {
    Clipboard::FieldInfo f;
    f.id = id;
    f.caption = caption;
    f.type = type;
    f.directoryId = directory;
    f.flag1 = flag1;
    f.flag2 = flag2;
    f.flag3 = flag3;
    return f;
}

dm::ClipboardFieldList fieldList(std::initializer_list<Clipboard::FieldInfo> fields) {
    dm::ClipboardFieldList list;
    for (const auto& f : fields) list.add(f);
    return list;
}

adt::Array<int> idList(std::initializer_list<int> ids) {
    adt::Array<int> list;
    for (int id : ids) list.add(id);
    return list;
}

dm::ClipboardCellList cellBlock(std::initializer_list<const char*> texts) {
    dm::ClipboardCellList cells;
    for (const char* t : texts) {
        Clipboard::ExcelCell c;
        c.text = t;
        cells.add(c);
    }
    return cells;
}

std::vector<int> linksOf(const FieldLinksGridBase& grid) {
    return std::vector<int>(grid.valueIndexes().begin(), grid.valueIndexes().end());
}

std::vector<std::pair<int, int>> resultOf(const ClipboardPasteWindow& w, bool* append = nullptr,
                                          bool* strip = nullptr) {
    adt::Array<dm::ClipboardFieldLink> links;
    bool a = false, s = false;
    const bool any = w.getLinks(links, a, s);
    if (append) *append = a;
    if (strip) *strip = s;
    std::vector<std::pair<int, int>> out;
    for (const auto& l : links) out.emplace_back(l.source, l.destination);
    CHECK(any == !out.empty());
    return out;
}

// The source table's fields, the same table's destination fields (one of
// them restricted, one without a counterpart) and what the grid shows.
struct PasteSample {
    dm::ClipboardFieldList source = fieldList({pasteField(1, "Наименование", 3), pasteField(2, "Контрагент", 6, 77),
                                               pasteField(3, "Сумма", 2), pasteField(4, "Дата", 4)});
    dm::ClipboardFieldList dest =
        fieldList({pasteField(1, "Наименование", 3), pasteField(2, "Контрагент", 6, 77),
                   pasteField(3, "Сумма", 2, 0, 0, 1), pasteField(5, "Комментарий", 3), pasteField(4, "Дата", 4)});
    adt::Array<int> visible = idList({1, 2, 3, 5, 4});
};

struct PasteScene {
    explicit PasteScene(int scale = 1, int width = 800, int height = 600) : scene(width, height, scale) {
        window = std::make_unique<ClipboardPasteWindow>();
        window->showDialog(nullptr, nullptr);
        window->resize(20, 20, ClipboardPasteWindow::kWidth, ClipboardPasteWindow::kHeight);
        settle();
    }
    void settle() {
        window->relayout(FL_LAYOUT_ALL);
        scene.layout();
        scene.layout();
    }
    void records(double srcId = 10, double destId = 10) {
        window->initRecords(sample.source, "Заказы", srcId, destId, sample.dest, sample.visible);
        settle();
    }
    DialogScene scene;
    PasteSample sample;
    std::unique_ptr<ClipboardPasteWindow> window;
};

// A pointer event through the toolkit's dispatcher at (x, y).
int dispatchPointer(DialogScene& scene, int event, int x, int y, int button = 1) {
    setPointer(x, y);
    Fl::e_keysym = FL_Button + button;
    Fl::e_state = event == FL_PUSH || event == FL_DRAG ? (button == 1 ? FL_BUTTON1 : FL_BUTTON3) : 0;
    Fl::e_clicks = 0;
    return Fl::handle_(event, &scene.top);
}

void cellCentre(gui::Grid& grid, int column, int row, int& x, int& y) {
    int cx, cy, cw, ch;
    REQUIRE(grid.cellRect(column, row, cx, cy, cw, ch));
    x = cx + cw / 2;
    y = cy + ch / 2;
}

// A drag from one cell to another through the dispatcher.
void dragCell(DialogScene& scene, gui::Grid& from, int fromColumn, int fromRow, gui::Grid& to, int toColumn,
              int toRow) {
    int x0, y0, x1, y1;
    cellCentre(from, fromColumn, fromRow, x0, y0);
    cellCentre(to, toColumn, toRow, x1, y1);
    dispatchPointer(scene, FL_PUSH, x0, y0);
    dispatchPointer(scene, FL_DRAG, (x0 + x1) / 2, (y0 + y1) / 2);
    dispatchPointer(scene, FL_DRAG, x1, y1);
    dispatchPointer(scene, FL_RELEASE, x1, y1);
}

}  // namespace

TEST_CASE("Spreadsheet columns are named A to ZZ and no further", "[paste]") {
    const std::vector<std::pair<int, const char*>> names = {{0, "A"},   {25, "Z"},  {26, "AA"}, {27, "AB"},
                                                            {51, "AZ"}, {52, "BA"}, {701, "ZZ"}};
    for (const auto& [index, name] : names) {
        CAPTURE(index);
        CHECK(std::string(ExcelGrid::columnName(index).c_str()) == name);
    }
    for (int index : {702, 703, -1}) {
        CAPTURE(index);
        try {
            ExcelGrid::columnName(index);
            FAIL("no exception");
        } catch (const adt::Exception& e) {
            CHECK(std::string(e.what()) == "Обработка количества столбцов более ZZ не реализована");
        }
    }
}

TEST_CASE("A spreadsheet row is as tall as its cell with the most lines", "[paste]") {
    PasteScene s;
    const dm::ClipboardCellList cells = cellBlock({"один", "два\nстроки\nтри", "", "", "x\ny", "", "", "", ""});
    s.window->initCells(&cells, 3, 3, "Excel формат: DIF", 20, s.sample.dest, s.sample.visible);
    s.settle();
    ExcelGrid& g = s.window->cellsGrid();
    CHECK(std::vector<int>(g.lineCounts().begin(), g.lineCounts().end()) == std::vector<int>{3, 2, 1});
    const int base = g._rowHeight;
    REQUIRE(base > 0);
    CHECK(g.rowHeight(0) == 3 * base);
    CHECK(g.rowHeight(1) == 2 * base);
    CHECK(g.rowHeight(2) == base);
    CHECK(g.rowHeight(7) == base);
    CHECK(g.columnCount() == 3);
    CHECK(std::string(g.column(2)->caption.c_str()) == "C");
    CHECK(g._fixedCols == 1);

    SECTION("a block wider than ZZ is refused and the window keeps the previous one") {
        dm::ClipboardCellList wide;
        for (int i = 0; i < 703; ++i) wide.add(Clipboard::ExcelCell());
        CHECK_THROWS_WITH(s.window->initCells(&wide, 1, 703, "Excel формат: DIF", 20, s.sample.dest, s.sample.visible),
                          "Обработка количества столбцов более ZZ не реализована");
        CHECK(g.columnCount() == 3);
        CHECK(g.rowCount() == 3);
    }
}

TEST_CASE("Type rules of a records link", "[paste]") {
    struct Case {
        const char* what;
        Clipboard::FieldInfo src, dest;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"number into number", pasteField(1, "", 2), pasteField(1, "", 2), true},
        {"number into string", pasteField(1, "", 2), pasteField(1, "", 3), true},
        {"number into a reference", pasteField(1, "", 2), pasteField(1, "", 6, 5), false},
        {"reference into the same directory", pasteField(1, "", 6, 5), pasteField(1, "", 6, 5), true},
        {"reference into another directory", pasteField(1, "", 6, 5), pasteField(1, "", 6, 9), false},
        {"reference into a string", pasteField(1, "", 6, 5), pasteField(1, "", 3), true},
        {"reference into a number", pasteField(1, "", 6, 5), pasteField(1, "", 2), false},
        {"flag1 refuses", pasteField(1, "", 3), pasteField(1, "", 3, 0, 1), false},
        {"flag2 accepts", pasteField(1, "", 3), pasteField(1, "", 3, 0, 0, 1), true},
        {"flag3 refuses", pasteField(1, "", 3), pasteField(1, "", 3, 0, 0, 0, 1), false},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        CHECK(FieldsLinksGrid::isSameType(&c.src, &c.dest) == c.accepted);
    }
    CHECK_THROWS_AS(FieldsLinksGrid::isSameType(nullptr, &cases[0].dest), adt::Exception);
    CHECK_THROWS_AS(FieldsLinksGrid::isSameType(&cases[0].src, nullptr), adt::Exception);
}

TEST_CASE("The links grids refuse to start without their field lists", "[paste]") {
    PasteScene s;
    const PasteSample& sample = s.sample;
    CHECK_THROWS_WITH(s.window->fieldLinks().init(1, nullptr, 1, &sample.dest, sample.visible, true),
                      Catch::Contains("srcFields"));
    CHECK_THROWS_WITH(s.window->fieldLinks().init(1, &sample.source, 1, nullptr, sample.visible, true),
                      Catch::Contains("destFields"));
    CHECK_THROWS_WITH(s.window->cellLinks().init(1, 1, 1, nullptr, sample.visible, true),
                      Catch::Contains("destFields"));
    // Nothing was taken over: the grids still list nothing.
    CHECK(s.window->fieldLinks().rowCount() == 0);
    CHECK(s.window->cellLinks().rowCount() == 0);
}

TEST_CASE("Same-table data links fields by id unless they are restricted", "[paste]") {
    PasteScene s;
    s.records(10, 10);
    FieldsLinksGrid& links = s.window->fieldLinks();
    // "Сумма" is restricted (flag2), "Комментарий" has no counterpart.
    CHECK(linksOf(links) == std::vector<int>{0, 1, -1, -1, 3});
    CHECK(s.window->fieldsList().rowCount() == 4);
    CHECK(links.rowCount() == 5);
    links.setCurrentRow(0, 0);
    links.prepareMenu();
    REQUIRE(links.menuItem(FieldLinksGridBase::kIdentifyAll));
    CHECK_FALSE(links.menuItem(FieldLinksGridBase::kIdentifyAll)->flags & gui::MenuItem::Disabled);
    CHECK(resultOf(*s.window) == std::vector<std::pair<int, int>>{{1, 1}, {2, 2}, {4, 4}});

    SECTION("data from another table links nothing and cannot identify") {
        s.records(11, 10);
        CHECK(linksOf(links) == std::vector<int>{-1, -1, -1, -1, -1});
        links.prepareMenu();
        CHECK(links.menuItem(FieldLinksGridBase::kIdentifyAll)->flags & gui::MenuItem::Disabled);
        CHECK(resultOf(*s.window).empty());
    }
}

TEST_CASE("Links made by the user survive a second paste from the same tables", "[paste]") {
    PasteScene s;
    s.records(11, 10);
    FieldsLinksGrid& links = s.window->fieldLinks();
    s.window->fieldsList().setCurrentRow(0, 0);
    links.setCurrentRow(3, 0);
    links.runCommand(FieldLinksGridBase::kLink);
    CHECK(linksOf(links) == std::vector<int>{-1, -1, -1, 0, -1});
    s.records(11, 10);
    CHECK(linksOf(links) == std::vector<int>{-1, -1, -1, 0, -1});

    SECTION("another source table resets them") {
        s.records(12, 10);
        CHECK(linksOf(links) == std::vector<int>{-1, -1, -1, -1, -1});
    }
    SECTION("a new number of destination fields under the same ids resets them") {
        s.sample.dest.add(pasteField(9, "Новое", 3));
        s.records(11, 10);
        CHECK(linksOf(links) == std::vector<int>{-1, -1, -1, -1, -1, -1});
    }
}

TEST_CASE("The result groups links by source field order, listed rows only", "[paste]") {
    PasteScene s;
    s.records(11, 10);
    FieldsLinksGrid& links = s.window->fieldLinks();
    // "Дата" (source 3) feeds row 0, "Наименование" (source 0) rows 1 and 3.
    auto linkRow = [&](int sourceRow, int row) {
        s.window->fieldsList().setCurrentRow(sourceRow, 0);
        links.setCurrentRow(row, 0);
        links.runCommand(FieldLinksGridBase::kLink);
    };
    linkRow(3, 4);
    linkRow(0, 3);
    linkRow(0, 0);
    bool append = false, strip = true;
    CHECK(resultOf(*s.window, &append, &strip) == std::vector<std::pair<int, int>>{{1, 1}, {1, 5}, {4, 4}});
    CHECK(append);
    CHECK_FALSE(strip);

    s.window->replaceButton().setValue(true);
    resultOf(*s.window, &append);
    CHECK_FALSE(append);

    SECTION("a link on a field the grid does not show is left out") {
        s.sample.visible = idList({1, 4});
        s.records(11, 10);
        CHECK(links.rowCount() == 2);
        CHECK(linksOf(links) == std::vector<int>{0, -1, -1, 0, 3});
        CHECK(resultOf(*s.window) == std::vector<std::pair<int, int>>{{1, 1}, {4, 4}});
        s.window->showAllCheck().value(1);
        s.window->showAllToggled();
        CHECK(links.rowCount() == 5);
        CHECK(resultOf(*s.window) == std::vector<std::pair<int, int>>{{1, 1}, {1, 5}, {4, 4}});
    }
}

TEST_CASE("The links menu and keys act on the current row", "[paste]") {
    PasteScene s;
    s.records(10, 10);
    FieldsLinksGrid& links = s.window->fieldLinks();
    links.setCurrentRow(3, 0);
    links.prepareMenu();
    CHECK(links.menuItem(FieldLinksGridBase::kFindSource)->flags & gui::MenuItem::Disabled);
    CHECK(links.menuItem(FieldLinksGridBase::kUnlink)->flags & gui::MenuItem::Disabled);

    SECTION("Delete on a row without a link is consumed and changes nothing") {
        setKey(FL_Delete);
        CHECK(links.handle(FL_KEYBOARD) == 1);
        CHECK(linksOf(links) == std::vector<int>{0, 1, -1, -1, 3});
        links.setCurrentRow(4, 0);
        CHECK(links.handle(FL_KEYBOARD) == 1);
        CHECK(linksOf(links) == std::vector<int>{0, 1, -1, -1, -1});
    }
    SECTION("find the source, then a cleared link disables it") {
        links.setCurrentRow(4, 0);
        links.prepareMenu();
        CHECK_FALSE(links.menuItem(FieldLinksGridBase::kFindSource)->flags & gui::MenuItem::Disabled);
        links.runCommand(FieldLinksGridBase::kFindSource);
        CHECK(s.window->fieldsList().currentRow() == 3);
        links.runCommand(FieldLinksGridBase::kUnlink);
        links.prepareMenu();
        CHECK(links.menuItem(FieldLinksGridBase::kFindSource)->flags & gui::MenuItem::Disabled);
    }
    SECTION("the link command keeps to the type rules") {
        // "Контрагент" (a reference) cannot feed the date row "Дата"; the
        // string row "Комментарий" takes it.
        s.window->fieldsList().setCurrentRow(1, 0);
        links.setCurrentRow(4, 0);
        links.runCommand(FieldLinksGridBase::kLink);
        CHECK(linksOf(links)[4] == 3);
        links.setCurrentRow(3, 0);
        links.runCommand(FieldLinksGridBase::kLink);
        CHECK(linksOf(links)[3] == 1);
    }
    SECTION("unlinking all leaves the fields that are not listed") {
        s.sample.visible = idList({1, 4});
        s.records(10, 10);
        links.runCommand(FieldLinksGridBase::kUnlinkAll);
        CHECK(linksOf(links) == std::vector<int>{-1, 1, -1, -1, -1});
    }
}

TEST_CASE("Cells mode lists no directory reference unless all fields are shown", "[paste]") {
    PasteScene s;
    const dm::ClipboardCellList cells = cellBlock({"a", "b", "c", "d"});
    s.window->initCells(&cells, 2, 2, "LibreOffice формат: DIF", 20, s.sample.dest, s.sample.visible);
    s.settle();
    dm::FieldsLinksGridEx& links = s.window->cellLinks();
    CHECK(std::vector<int>(links.rowIndexes().begin(), links.rowIndexes().end()) == std::vector<int>{0, 2, 3, 4});
    CHECK(links.rowCount() == 4);
    s.window->showAllCheck().value(1);
    s.window->showAllToggled();
    CHECK(links.rowCount() == 5);

    // Row 1 is "Контрагент": "Связать" refuses it, a drop links it.
    s.window->cellsGrid().setCurrentColumn(1, 0);
    links.setCurrentRow(1, 0);
    links.runCommand(FieldLinksGridBase::kLink);
    CHECK(linksOf(links)[1] == -1);
    int x, y;
    cellCentre(links, 1, 1, x, y);
    s.window->linkAtPoint(x, y, 1);
    CHECK(linksOf(links)[1] == 1);
    // A column outside the block and a point outside the rows do nothing.
    s.window->linkAtPoint(x, y, 2);
    s.window->linkAtPoint(links.x() + 5, links.y() + links.h() - 2, 0);
    CHECK(linksOf(links) == std::vector<int>{-1, 1, -1, -1, -1});

    links.setCurrentRow(0, 0);
    links.runCommand(FieldLinksGridBase::kLink);
    CHECK(resultOf(*s.window) == std::vector<std::pair<int, int>>{{1, 1}, {1, 2}});
    CHECK(s.window->mode() == ClipboardPasteWindow::kCellsMode);

    SECTION("the same block size keeps the links, another one resets them") {
        s.window->initCells(&cells, 2, 2, "", 20, s.sample.dest, s.sample.visible);
        CHECK(linksOf(links) == std::vector<int>{1, 1, -1, -1, -1});
        s.window->initCells(&cells, 1, 2, "", 20, s.sample.dest, s.sample.visible);
        CHECK(linksOf(links) == std::vector<int>{-1, -1, -1, -1, -1});
    }
}

TEST_CASE("Each links grid sets its own menu items on every opening", "[paste]") {
    PasteScene s;
    s.records(10, 10);
    const dm::ClipboardCellList cells = cellBlock({"a"});
    s.window->initCells(&cells, 1, 1, "", 20, s.sample.dest, s.sample.visible);
    dm::FieldsLinksGridEx& cellLinks = s.window->cellLinks();
    cellLinks.prepareMenu();
    REQUIRE(cellLinks.menuItem(FieldLinksGridBase::kFindSource));
    CHECK(cellLinks.menuItem(FieldLinksGridBase::kFindSource)->isHidden());
    CHECK(cellLinks.menuItem(FieldLinksGridBase::kIdentifyAll)->isHidden());
    // Without the hidden rows no divider trails: one stays between the
    // two groups of commands.
    int dividers = 0;
    for (const gui::MenuItem& item : cellLinks.menuItems())
        if (!item.isTerminator() && item.isDivider()) ++dividers;
    CHECK(dividers == 1);

    FieldsLinksGrid& links = s.window->fieldLinks();
    links.setCurrentRow(0, 0);
    links.prepareMenu();
    REQUIRE(links.menuItem(FieldLinksGridBase::kFindSource));
    REQUIRE(links.menuItem(FieldLinksGridBase::kIdentifyAll));
    CHECK(links.menuItem(FieldLinksGridBase::kFindSource)->flags == 0);
    CHECK(links.menuItem(FieldLinksGridBase::kIdentifyAll)->flags == 0);

    // The right button opens this grid's menu at the pointer.
    int x, y;
    s.window->initRecords(s.sample.source, "", 10, 10, s.sample.dest, s.sample.visible);
    s.settle();
    cellCentre(links, 0, 2, x, y);
    dispatchPointer(s.scene, FL_PUSH, x, y, 3);
    dispatchPointer(s.scene, FL_RELEASE, x, y, 3);
    REQUIRE(gui::Modality::top() != nullptr);
    CHECK(gui::Modality::top() != s.window.get());
    CHECK(links.currentRow() == 2);
    CHECK(links.popupMenu().items == links.menuItems().data());
}

TEST_CASE("Drags from the left grids link the row they end on", "[paste]") {
    PasteScene s;
    s.records(11, 10);
    FieldsLinksGrid& links = s.window->fieldLinks();
    dragCell(s.scene, s.window->fieldsList(), 0, 3, links, 0, 4);
    CHECK(linksOf(links) == std::vector<int>{-1, -1, -1, -1, 3});
    CHECK(s.window->fieldsList().dragRow() == -1);
    CHECK(s.window->cursorKind() == 0);
    // A reference dropped on another directory's reference is refused.
    s.sample.dest[1].directoryId = 78;
    s.records(11, 10);
    dragCell(s.scene, s.window->fieldsList(), 0, 1, links, 1, 1);
    CHECK(linksOf(links)[1] == -1);
    dragCell(s.scene, s.window->fieldsList(), 0, 1, links, 1, 0);
    CHECK(linksOf(links)[0] == 1);

    SECTION("a spreadsheet column dragged by its header") {
        const dm::ClipboardCellList cells = cellBlock({"1", "2", "3", "4", "5", "6"});
        s.window->initCells(&cells, 2, 3, "", 20, s.sample.dest, s.sample.visible);
        s.settle();
        ExcelGrid& grid = s.window->cellsGrid();
        int hx, hy, hw, hh;
        grid.headerArea(hx, hy, hw, hh);
        int cx, cy, x1, y1;
        cellCentre(grid, 1, 0, cx, cy);
        cellCentre(s.window->cellLinks(), 0, 2, x1, y1);
        dispatchPointer(s.scene, FL_PUSH, cx, hy + hh / 2);
        CHECK(grid.dragColumn() == 1);
        CHECK(s.window->cursorKind() == dm::PasteGridLook::kMoveCursor);
        dispatchPointer(s.scene, FL_DRAG, x1, y1);
        dispatchPointer(s.scene, FL_RELEASE, x1, y1);
        CHECK(linksOf(s.window->cellLinks())[3] == 1);
        CHECK(grid.currentColumn() == 1);
    }
}

TEST_CASE("A drag and Delete pushed as SDL events", "[paste][sdl]") {
    SdlEventScope sdl;
    PasteScene s;
    s.records(11, 10);
    FieldsLinksGrid& links = s.window->fieldLinks();
    int x0, y0, x1, y1;
    cellCentre(s.window->fieldsList(), 0, 2, x0, y0);
    cellCentre(links, 1, 2, x1, y1);
    Uint32 t = Fl::frame_time + 1000;
    pump(s.scene.top, t);
    sdl.input.x = x0;
    sdl.input.y = y0;
    queueMotion(t + 5);
    queueButton(true, SDL_BUTTON_LEFT, t + 10);
    pump(s.scene.top, t + 15);
    CHECK(s.window->fieldsList().dragRow() == 2);
    sdl.input.buttons = SDL_BUTTON_LMASK;
    sdl.input.x = x1;
    sdl.input.y = y1;
    queueMotion(t + 20);
    sdl.input.buttons = 0;
    queueButton(false, SDL_BUTTON_LEFT, t + 30);
    pump(s.scene.top, t + 40);
    // The destination's flag2 keeps it out of identification only: the drop
    // links it; the same field dropped on "Комментарий" (a string) too.
    CHECK(linksOf(links) == std::vector<int>{-1, -1, 2, -1, -1});
    cellCentre(links, 1, 3, x1, y1);
    sdl.input.x = x0;
    sdl.input.y = y0;
    queueMotion(t + 50);
    queueButton(true, SDL_BUTTON_LEFT, t + 60);
    pump(s.scene.top, t + 65);
    sdl.input.buttons = SDL_BUTTON_LMASK;
    sdl.input.x = x1;
    sdl.input.y = y1;
    queueMotion(t + 70);
    sdl.input.buttons = 0;
    queueButton(false, SDL_BUTTON_LEFT, t + 80);
    pump(s.scene.top, t + 90);
    CHECK(linksOf(links) == std::vector<int>{-1, -1, 2, 2, -1});

    // A click makes the links grid current; Delete clears the row's link.
    queueButton(true, SDL_BUTTON_LEFT, t + 600);
    queueButton(false, SDL_BUTTON_LEFT, t + 610);
    pump(s.scene.top, t + 620);
    REQUIRE(Fl::focus() == &links);
    CHECK(links.currentRow() == 3);
    queueKey(true, SDLK_DELETE, SDL_SCANCODE_DELETE, KMOD_NONE, t + 630);
    queueKey(false, SDLK_DELETE, SDL_SCANCODE_DELETE, KMOD_NONE, t + 640);
    pump(s.scene.top, t + 650);
    CHECK(linksOf(links) == std::vector<int>{-1, -1, 2, -1, -1});
}

TEST_CASE("The window's options and buttons", "[paste]") {
    PasteScene s;
    CHECK(std::string(s.window->caption().c_str()) == "Копирование");
    CHECK(s.window->appendButton().value());
    CHECK(std::string(s.window->sourceName().label()) == "неизвестный");
    s.records();
    CHECK(std::string(s.window->sourceName().label()) == "Заказы");
    CHECK_FALSE(s.window->stripBreaksCheck().visible());
    CHECK(s.window->recordsPanel().visible());
    const dm::ClipboardCellList cells = cellBlock({"a"});
    s.window->initCells(&cells, 1, 1, "", 20, s.sample.dest, s.sample.visible);
    // An empty name keeps the last one.
    CHECK(std::string(s.window->sourceName().label()) == "Заказы");
    CHECK(s.window->stripBreaksCheck().visible());
    CHECK(s.window->cellsPanel().visible());
    CHECK_FALSE(s.window->recordsPanel().visible());
    s.window->stripBreaksCheck().value(1);
    s.records();
    CHECK_FALSE(s.window->stripBreaksCheck().visible());
    bool strip = false;
    resultOf(*s.window, nullptr, &strip);
    CHECK(strip);

    SECTION("ОК ends with 1") {
        s.window->okButton().do_callback();
        CHECK(s.window->result() == 1);
        CHECK_FALSE(s.window->visible());
    }
    SECTION("Отмена closes the window with 2, as the close button does") {
        s.window->cancelButton().do_callback();
        CHECK(s.window->result() == gui::Window::kResultCancel);
        CHECK_FALSE(s.window->visible());
        CHECK(gui::Modality::top() != s.window.get());
    }
    SECTION("the focus goes to ОК") {
        CHECK(s.window->handle(FL_FOCUS) == 1);
        CHECK(Fl::focus() == &s.window->okButton());
    }
}

TEST_CASE("The paste window as drawn", "[golden][paste]") {
    const int scale = GENERATE(1, 2);
    CAPTURE(scale);
    // Smaller than the default size: the test frame holds 512 x 384 logical
    // pixels at scale 2.
    PasteScene s(scale, 512, 384);
    s.window->resize(10, 10, 490, 360);
    s.settle();
    SECTION("records") {
        s.records(10, 10);
        s.window->fieldLinks().setCurrentRow(3, 0);
        const std::string png = s.scene.draw(s.window->x() - 10, s.window->y() - 10, s.window->w() + 20,
                                             s.window->h() + 20);
        CHECK(compareGolden(goldenDir(), "paste_records_" + std::to_string(scale), png) == "");
    }
    SECTION("cells") {
        const dm::ClipboardCellList cells =
            cellBlock({"Стол", "2", "1500.00", "Стул\nмягкий", "4", "900.00", "", "", ""});
        s.window->showAllCheck().value(1);
        s.window->initCells(&cells, 3, 3, "Excel формат: DIF", 20, s.sample.dest, s.sample.visible);
        s.settle();
        s.window->cellLinks().setLink(0, 0);
        s.window->cellLinks().setLink(2, 2);
        const std::string png = s.scene.draw(s.window->x() - 10, s.window->y() - 10, s.window->w() + 20,
                                             s.window->h() + 20);
        CHECK(compareGolden(goldenDir(), "paste_cells_" + std::to_string(scale), png) == "");
    }
}
