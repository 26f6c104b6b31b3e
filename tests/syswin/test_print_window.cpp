// The grid print setup: defaults, the settings stream both ways and its
// errors, the column limits and warnings, the document name, what the
// kind shows, page 2's height, the settings record, and both pages as
// drawn.
#include <catch2/catch.hpp>

#include <memory>
#include <string>
#include <vector>

#include "adt/adt_tagged.h"
#include "dialog_test_util.h"
#include "print_fakes.h"
#include "gui/dropdown_list.h"
#include "gui/modal_chain.h"
#include "syswin/message_dialogs.h"
#include "syswin/print_window.h"
#include "test_helpers.h"

using namespace guitest;
using gui::PrintWindow;
using printtest::ColumnDesc;
using printtest::PrintRecorder;
using printtest::SourceGrid;

namespace {

std::vector<ColumnDesc> manyPrintColumns(int count) {
    std::vector<ColumnDesc> descs;
    static std::vector<std::string> names;
    names.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        names[size_t(i)] = "К" + std::to_string(i);
        descs.push_back({names[size_t(i)].c_str(), 100 + i});
    }
    return descs;
}

std::vector<ColumnDesc> printColumns() {
    return {{"Имя", 1}, {"Адрес", 2, {{"Город", 3}, {"Улица", 4}}}, {"Сумма", 8}};
}

std::string printInputText(gui::InputGroup& input) { return input.input().value(); }

// A print window over a source grid inside a group of the scene.
struct PrintScene {
    explicit PrintScene(const std::vector<ColumnDesc>& descs, int scale = 1, const char* title = "Отчёт",
                        bool isTree = false)
        : scene(620, 500, scale) {
        group = new gui::Group();
        group->resize(0, 0, 600, 480);
        source = new SourceGrid(descs);
        group->add(source);
        scene.top.add(group);
        window = std::make_unique<PrintWindow>(nullptr, source, &recorder, isTree, adt::LongString(title));
    }
    void open(const adt::MemoryBuffer& buffer = adt::MemoryBuffer()) {
        window->loadSettings(buffer);
        window->showFirstPage();
        scene.layout();
        scene.layout();
    }
    gui::PrintPropsPanel& props() { return window->props(); }
    DialogScene scene;
    gui::Group* group = nullptr;
    SourceGrid* source = nullptr;
    PrintRecorder recorder;
    std::unique_ptr<PrintWindow> window;
};

std::string printWarningText() {
    auto* message = dynamic_cast<gui::MessageDialog*>(gui::Modality::top());
    return message ? std::string(message->text().c_str()) : std::string();
}

adt::MemoryBuffer printBufferFrom(const std::string& hexText) {
    const std::vector<uint8_t> bytes = fromHex(hexText);
    adt::MemoryBuffer buffer;
    buffer.Append(bytes.data(), uint32_t(bytes.size()));
    return buffer;
}

}  // namespace

TEST_CASE("A new window shows the defaults", "[print-window]") {
    PrintScene s(printColumns(), 1, "");
    s.open();
    CHECK(s.window->caption() == "Печать");
    CHECK(s.window->h() == 370);
    CHECK(s.props().pageFormat() == 2);
    CHECK(s.props().documentKind() == 10);
    CHECK(printInputText(s.props().pageFormatList()) == "A4 210x297");
    CHECK(printInputText(s.props().documentKindList()) == "MS Excel");
    CHECK(printInputText(s.props().widthInput()) == "210");
    CHECK(printInputText(s.props().heightInput()) == "297");
    CHECK_FALSE(s.props().widthInput().active());
    CHECK(std::string(s.props().documentName()) == "noname.xlsx");
    CHECK(s.props().fixedColumnsCheck().label() == std::string("Фиксированные столбцы"));
    CHECK(s.props().autoFilterCheck().visible());
    CHECK_FALSE(s.props().childNodesCheck().visible());
    CHECK(s.window->panel().nextButton().label() == std::string("Далее >"));
    CHECK_FALSE(s.window->panel().backButton().visible());
    CHECK(s.window->tree().leafCount() == 4);
}

TEST_CASE("The settings stream is written in tag order", "[print-window]") {
    PrintScene s(printColumns());
    s.open();
    gui::PrintPropsPanel& p = s.props();
    p.totalsCheck().value(1);
    p.colorCheck().value(1);
    p.fitCheck().value(1);
    p.setTitleChecked(true);
    p.pickDocumentKind(3);
    p.pickPageFormat(0);
    gui::setPrintInputText(p.widthInput(), "100");
    gui::setPrintInputText(p.heightInput(), "150");
    int bx, by;
    REQUIRE(s.window->tree().checkBoxRect(3, bx, by));
    s.window->tree().toggleWithSubtree(3);
    adt::MemoryBuffer buffer;
    s.window->storeSettings(buffer);
    // 1, 5, 16, 9 = 3, 8 = 0, 6 "100", 7 "150", 2, 17 = 4, 18: 1, 4, 5, 19.
    CHECK(hex(buffer.Data(), buffer.Size()) ==
          "0100" "0500" "1000" "090403000000" "080400000000" "0603313030" "0703313530" "0200"
          "110404000000" "120401000000" "120404000000" "120405000000" "1300");

    // A second window over the same grid reads it back.
    PrintWindow t(nullptr, s.source, &s.recorder, false, adt::LongString("Отчёт"));
    t.loadSettings(buffer);
    gui::PrintPropsPanel& q = t.props();
    CHECK(q.colorCheck().value());
    CHECK(q.totalsCheck().value());
    CHECK_FALSE(q.dateCheck().value());
    CHECK(q.documentKind() == 12);
    CHECK(q.pageFormat() == 0);
    CHECK(printInputText(q.widthInput()) == "100");
    CHECK(printInputText(q.heightInput()) == "150");
    CHECK(q.widthInput().active());
    CHECK(q.titleCheck().value());
    CHECK(printInputText(q.titleInput()) == "Отчёт");
    const adt::Array<int32_t> lines = t.tree().checkedColumns(true);
    CHECK(std::vector<int>(lines.begin(), lines.end()) == std::vector<int>{1, 4, 5});
}

TEST_CASE("Reading the settings stream", "[print-window]") {
    PrintScene s(printColumns());
    SECTION("kind 7 selects MS Excel") {
        s.props().pickDocumentKind(0);
        s.open(printBufferFrom("090407000000"));
        CHECK(s.props().documentKind() == 10);
    }
    SECTION("format 3 ignores typed sizes") {
        s.open(printBufferFrom("080403000000" "0603313030" "0703313530"));
        CHECK(printInputText(s.props().widthInput()) == "297");
        CHECK(printInputText(s.props().heightInput()) == "210");
        CHECK(printInputText(s.props().pageFormatList()) == "A4 развернутый 297x210");
    }
    SECTION("a size that is not wholly a number is dropped") {
        s.open(printBufferFrom("080400000000" "060331307a" "0703313530"));
        CHECK(printInputText(s.props().widthInput()) == "210");
        CHECK(printInputText(s.props().heightInput()) == "150");
    }
    SECTION("a column count of another grid keeps every column") {
        s.open(printBufferFrom("110405000000" "120401000000" "1300" "0100"));
        CHECK(s.window->tree().checkedColumns(true).count() == 4);
        CHECK(s.props().colorCheck().value());
    }
    SECTION("reading never unticks") {
        s.props().dateCheck().value(1);
        s.open(printBufferFrom("0100"));
        CHECK(s.props().dateCheck().value());
    }
    SECTION("broken streams reach the caller") {
        for (const char* bad : {"0903070000", "1104040000001204010000", "110404000000" "0100", "11040400"}) {
            CAPTURE(bad);
            CHECK_THROWS_AS(s.window->loadSettings(printBufferFrom(bad)), adt::IOException);
        }
    }
}

TEST_CASE("Column limits of the text kinds and the empty choice", "[print-window]") {
    struct Case {
        int columns, kindIndex;
        bool prints;
    };
    for (const Case c : {Case{63, 0, true}, Case{64, 0, false}, Case{64, 2, false}, Case{64, 1, true},
                         Case{64, 3, true}}) {
        CAPTURE(c.columns, c.kindIndex);
        PrintScene s(manyPrintColumns(c.columns));
        s.open();
        s.props().pickDocumentKind(c.kindIndex);
        s.window->nextClicked();
        REQUIRE_FALSE(s.window->panel().propertiesPage());
        s.window->nextClicked();
        if (c.prints) {
            REQUIRE(s.recorder.printed.size() == 1);
            CHECK(s.recorder.printed[0]._header.count() == 1);
            CHECK(s.recorder.printed[0]._header[0].count() == uint32_t(c.columns));
            CHECK_FALSE(s.window->visible());
        } else {
            CHECK(s.recorder.printed.empty());
            CHECK(printWarningText() ==
                  "Превышено максимальное количество выводимых колонок! Должно быть отмечено не более 63 колонок.");
            CHECK_FALSE(s.window->panel().propertiesPage());
        }
    }
    PrintScene s(printColumns());
    s.open();
    s.window->nextClicked();
    s.window->tree().toggleWithSubtree(0);
    s.window->nextClicked();
    CHECK(s.recorder.printed.empty());
    CHECK(printWarningText() == "Для печати отчета необходимо выбрать как минимум одну колонку!");
    CHECK_FALSE(s.window->panel().propertiesPage());
}

TEST_CASE("The settings record", "[print-window]") {
    PrintScene s(printColumns(), 1, "Отчёт: итоги/год");
    s.open();
    gui::PrintPropsPanel& p = s.props();
    p.pickDocumentKind(0);
    p.pickPageFormat(3);
    p.dateCheck().value(1);
    p.fixedColumnsCheck().value(1);
    s.window->nextClicked();
    s.window->nextClicked();
    REQUIRE(s.recorder.printed.size() == 1);
    const forms::PrintSettings& r = s.recorder.printed[0];
    CHECK(r._documentKind == 9);
    CHECK(r._pageFormat == 3);
    CHECK(r._pageWidth == 297);
    CHECK(r._pageHeight == 210);
    CHECK(r._printDate);
    CHECK(r._fixedColumns);
    CHECK_FALSE(r._colorPrint);
    // Word always fits the page.
    CHECK(r._fitToPage);
    CHECK(std::string(r._title.c_str()) == "Отчёт: итоги/год");
    CHECK(r._header.count() == 2);
    CHECK(std::string(p.documentName()) == "Отчёт_ итоги_год.doc");
    CHECK(p.fixedColumnsCheck().label() == std::string("Заголовок на каждой странице"));
    CHECK_FALSE(p.autoFilterCheck().visible());
    CHECK_FALSE(p.fitCheck().visible());
}

TEST_CASE("The document name keeps 100 characters of the title", "[print-window]") {
    std::string title;
    for (int i = 0; i < 150; ++i) title += "Ж";
    PrintScene s(printColumns(), 1, title.c_str());
    s.open();
    std::string expected;
    for (int i = 0; i < 100; ++i) expected += "Ж";
    CHECK(std::string(s.props().documentName()) == expected + ".xlsx");
    // The check on with an empty input takes the input's text, even empty.
    s.props().setTitleChecked(true);
    CHECK(printInputText(s.props().titleInput()) == title);
    gui::setPrintInputText(s.props().titleInput(), "");
    s.props().refreshDocumentName();
    CHECK(std::string(s.props().documentName()) == "noname.xlsx");
}

TEST_CASE("Page 2 is as high as its lines, within its limits", "[print-window]") {
    for (int columns : {2, 20, 60}) {
        CAPTURE(columns);
        PrintScene s(manyPrintColumns(columns));
        s.open();
        s.window->nextClicked();
        gui::PrintColumnsTree& t = s.window->tree();
        const int wanted = (t.rowHeight(0) + 1) * t.lineCount() + 24 + 17 + 50;
        CHECK(s.window->maxHeight() == 480);
        CHECK(s.window->h() == std::clamp(wanted, 370, 480));
        CHECK(s.window->panel().nextButton().label() == std::string("Печать"));
        CHECK(s.window->panel().backButton().visible());
        s.window->showPage(true);
        CHECK(s.window->h() == 370);
    }
}

TEST_CASE("The print setup as drawn", "[golden][print-window]") {
    const int scale = GENERATE(1, 2);
    const bool isTree = GENERATE(false, true);
    CAPTURE(scale, isTree);
    PrintScene s(printColumns(), scale, "Остатки", isTree);
    s.open();
    // At scale 2 the test screen holds 480 x 350 of the window's top left.
    if (scale == 2) s.window->position(0, 0);
    s.scene.layout();
    const std::string name = std::string(isTree ? "print_tree_" : "print_grid_");
    const int wx = scale == 1 ? s.window->x() - 10 : 0, wy = scale == 1 ? s.window->y() - 10 : 0;
    const int gw = scale == 1 ? 560 : 480, gh = scale == 1 ? 400 : 350;
    std::string png = s.scene.draw(wx, wy, gw, gh);
    CHECK(compareGolden(goldenDir(), name + "props_" + std::to_string(scale), png) == "");
    s.window->nextClicked();
    s.scene.layout();
    png = s.scene.draw(wx, wy, gw, gh);
    CHECK(compareGolden(goldenDir(), name + "columns_" + std::to_string(scale), png) == "");
}

TEST_CASE("The lists drop down their entries and one drop-down is open at a time", "[print-window]") {
    PrintScene s(printColumns());
    s.open();
    gui::PrintPropsPanel& p = s.props();
    p.openPageFormats();
    gui::InplacePopupList* formats = p.openDropDown();
    REQUIRE(formats);
    DialogScene::nextFrame();
    CHECK(gui::Modality::top() == formats);
    CHECK(formats->grid().rowCount() == 10);
    // The current text is preselected.
    CHECK(formats->grid().currentRow() == 2);
    formats->grid().setCurrentRow(5);
    formats->grid().accept();
    CHECK(gui::Modality::top() != formats);
    CHECK(p.pageFormat() == 5);
    CHECK(printInputText(p.pageFormatList()) == "A3 развернутый 420x297");
    CHECK(printInputText(p.widthInput()) == "420");
    CHECK(printInputText(p.heightInput()) == "297");

    p.openPageFormats();
    p.openDocumentKinds();
    gui::InplacePopupList* kinds = p.openDropDown();
    REQUIRE(kinds);
    DialogScene::nextFrame();
    CHECK(kinds->grid().rowCount() == 4);
    CHECK(kinds->grid().currentRow() == 1);
    kinds->grid().setCurrentRow(2);
    kinds->grid().accept();
    CHECK(p.documentKind() == 11);
    CHECK(printInputText(p.documentKindList()) == "Текст OpenDocument");
    CHECK(std::string(p.documentName()) == "Отчёт.odt");
}
