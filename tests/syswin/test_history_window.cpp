// The "Аудит записи" window over a real connection to the loopback server:
// opening in both interface levels and not at all without the permission,
// one window per process, the cell texts and icons of the three grids,
// Ctrl+C, "Перейти", the view switch, the field chooser, the column widths
// and splitters kept in the user's configuration, a change-history file
// opened in the window, and golden pictures at scale 1 and 2.
#include <catch2/catch.hpp>

#include <string>
#include <vector>

#include "core/conf_cache.h"
#include "core/node_info_cache.h"
#include "core/user_ui_settings.h"
#include "dialog_test_util.h"
#include "gui/dropdown_list.h"
#include "gui/fltk/Fl.h"
#include "gui/input_field.h"
#include "gui/input_group.h"
#include "gui/navigator.h"
#include "history_fakes.h"
#include "loopback/loopback_history.h"
#include "loopback/loopback_metadata.h"
#include "net/metadata_services.h"
#include "net/test_lifecycle_util.h"
#include "sandbox_util.h"
#include "syswin/confirm_dialogs.h"
#include "syswin/history_window.h"
#include "syswin/tree_window.h"
#include "test_helpers.h"
#include "tools/proxy_clipboard.h"

using namespace guitest;
using historytest::field;

namespace {

constexpr double kWinTable = 1001;
constexpr double kWinRecord = 7;
constexpr double kOtherRecord = 8;
constexpr double kWinDate = 45000.5;
constexpr double kConfigId = 9092;

const char kWinNamesFixture[] =
    "node 0 0 - root\n"
    "node 501 30 0 Иванов\n"
    "  image 77\n"
    "node 502 30 0 Форма заказа\n";

// The user's interface settings as the test sets them, put back after; set
// after the login, whose settings request resets them.
struct UiSettingsScope {
    core::UserUiSettings saved = core::userUiSettings;
    UiSettingsScope(int32_t extended, bool allowed) {
        core::userUiSettings = core::UserUiSettings();
        core::userUiSettings.extendedInterface = extended;
        core::userUiSettings.viewDataHistory = allowed;
    }
    ~UiSettingsScope() { core::userUiSettings = saved; }
};

// A logged-in connection to a loopback server that knows one record's
// history, the names of its users and forms; the table's description; the
// window's configuration already known to the process; the window host.
struct HistoryWindowPeer : conntest::ConnEnv {
    explicit HistoryWindowPeer(int scale = 1, int areaW = 1024, int areaH = 768)
        : scene(areaW, areaH, scale), metadata(loopback::parseMetadataFixture(kWinNamesFixture)) {
        net::installMetadataServices();
        core::nodeInfoCache().clear();
        metadata.install(peer.service);
        history.install(peer.service);

        loopback::HistoryReplyWriter changes;
        changes.change(1, kWinDate, 501, {"Имя", "Цена"}, 502).changeDetails(31, 0, 77, 0);
        changes.change(0, kWinDate - 1, 999, {"Имя"});  // a user the server no longer has
        history.setRecordHistory(kWinTable, kWinRecord, changes.bytes());
        loopback::HistoryReplyWriter names, prices, dates;
        names.value(1, kWinDate, 501).text("Пётр");
        names.value(0, kWinDate - 1, 999).text("Павел");
        prices.value(1, kWinDate, 501).decimal(12.5);
        dates.value(0, kWinDate - 1, 501).number(45000);
        history.setFieldHistory(kWinTable, kWinRecord, 5, names.bytes());
        history.setFieldHistory(kWinTable, kWinRecord, 6, prices.bytes());
        history.setFieldHistory(kWinTable, kWinRecord, 7, dates.bytes());
        loopback::HistoryReplyWriter other;
        other.change(2, kWinDate + 3, 501, {"Цена"});
        history.setRecordHistory(kWinTable, kOtherRecord, other.bytes());

        dm::TableDescriptor& t = descriptors.add(kWinTable);
        t.fields.add(field(5, "Имя", dm::FieldText));
        t.fields.add(field(6, "Цена", dm::FieldReal));
        t.fields.add(field(7, "Дата", dm::FieldDateTime));
        dm::setTableDescriptorCache(&descriptors);

        core::clearConfNames();
        core::addConfName(adt::LongString(".история изменения данных"), kConfigId);
        config = new core::ConfCache(kConfigId);
        config->registerCache();
        gui::setHistoryWaitTaskProvider(recordingWait);
        waitLog().calls.clear();
        REQUIRE(conntest::login(connection, conntest::loginFor(peer.address())));
    }
    ~HistoryWindowPeer() {
        gui::InlineHistory::closeCurrent();
        gui::setHistoryWaitTaskProvider(nullptr);
        dm::setTableDescriptorCache(nullptr);
        core::nodeInfoCache().clear();
        core::clearConfNames();
        net::removeMetadataServices();
        Fl::remove_timeout(nullptr, nullptr);
    }

    static historytest::RecordingWaitTask& waitLog() {
        static historytest::RecordingWaitTask task;
        return task;
    }
    static gui::WaitTask* recordingWait() { return &waitLog(); }

    // Opens the window and runs the connection and the timeouts until the
    // grids are filled and every name is known.
    gui::InlineHistory& open(int32_t fieldId = 6) {
        gui::executeInlineHistory(kWinTable, kWinRecord, fieldId, 3, nullptr, adt::LongString("Цена, руб."));
        gui::InlineHistory* w = gui::InlineHistory::current();
        REQUIRE(w);
        settle([&] { return w->data().gridsReady(); });
        return *w;
    }
    template <class Done>
    void settle(Done done) {
        gui::InlineHistory* w = gui::InlineHistory::current();
        REQUIRE(conntest::pump(connection, [&] {
            Fl::frame_time += 10;
            Fl::run_timeouts();
            return done() && (!w || !w->data().users().retryArmed());
        }));
    }

    DialogScene scene;
    // Declared before the server: its threads answer through it until they stop.
    loopback::MetadataServer metadata;
    conntest::Peer peer;
    loopback::HistoryServer history;
    net::ServerConnection connection;
    historytest::FakeDescriptorCache descriptors;
    adt::SharedPtr<core::ConfCache> config;
};

std::vector<std::string> rowTexts(gui::HistoryGrid& grid, int row) {
    std::vector<std::string> texts;
    for (int c = 0; c < grid.columnCount(); ++c) texts.push_back(str(grid.cellText(c, row)));
    return texts;
}

std::vector<std::string> captions(gui::Grid& grid) {
    std::vector<std::string> out;
    for (int c = 0; c < grid.columnCount(); ++c) out.push_back(str(grid.column(c)->caption));
    return out;
}

adt::MemoryBuffer widthItems(const std::vector<int32_t>& widths) {
    adt::MemoryBuffer b;
    adt::TaggedBufferWriter w(b);
    for (int32_t v : widths) w.PutInt32(1, v);
    return b;
}

int historyWindowsIn(Fl_Group& top) {
    int n = 0;
    for (int i = 0; i < top.children(); ++i) n += dynamic_cast<gui::InlineHistory*>(top.child(i)) != nullptr;
    return n;
}

}  // namespace

TEST_CASE("The extended level shows every change with names, values and the wait task", "[history][window]") {
    HistoryWindowPeer p;
    UiSettingsScope ui(1, false);
    gui::InlineHistory& w = p.open();

    CHECK(str(w.caption()) == "Аудит записи");
    CHECK(w.w() == 880);
    CHECK(w.h() == 600);
    CHECK(w.x() == (1024 - 880) / 2);
    CHECK(w.y() == (768 - 600) / 2);
    CHECK(gui::Modality::top() == &w);
    CHECK(w.fileButtons().visible());
    CHECK(w.valuePane().visible());
    CHECK_FALSE(w.currentGroup().visible());
    CHECK(str(w.rowIdInput().input().value()) == "7");
    CHECK(w.goButton().active());

    gui::RecordHistoryGrid& records = w.recordGrid();
    REQUIRE(records.rowCount() == 2);
    // The simplified view first: "Форма" to "ID Реплики" hidden.
    CHECK(captions(records) == std::vector<std::string>{"Дата", "Пользователь", "Операция"});
    w.setSimplifiedView(false);
    CHECK(captions(records) == std::vector<std::string>{"Дата", "Пользователь", "Операция", "Форма", "Транзакция",
                                                        "Событие", "Сессия", "Репликация", "ID Реплики"});
    const std::vector<std::string> first = rowTexts(records, 0);
    CHECK(first[0] == "15.03.2023 12:00:00");
    CHECK(first[1] == "Иванов [501]");
    CHECK(first[2] == gui::operationName(1));
    CHECK(first[3] == "Форма заказа [502]");
    CHECK(first[4] == "31");
    CHECK(first[5] == "");  // zero shows nothing
    CHECK(first[6] == "77");
    CHECK(first[7] == "");  // no replication
    CHECK(rowTexts(records, 1)[1] == "удален [999]");
    // Outside the data every text is empty.
    CHECK(rowTexts(records, 2) == std::vector<std::string>(9, ""));
    // The icon of a named user; none for a user without a name.
    CHECK(w.cellIcon(gui::HistoryGridKind::Records, gui::kHistoryUser, 0) == 77);
    CHECK(w.cellIcon(gui::HistoryGridKind::Records, gui::kHistoryUser, 1) == -1);

    // The changed fields of the first change with their new values.
    gui::ModFieldsGrid& changed = w.fieldsGrid();
    REQUIRE(changed.rowCount() == 2);
    CHECK(rowTexts(changed, 0) == std::vector<std::string>{"Имя", "Пётр"});
    CHECK(rowTexts(changed, 1)[0] == "Цена");
    records.setCurrentRow(1);
    records.currentCellChanged();
    CHECK(changed.rowCount() == 1);

    // The value pane shows the calling field.
    CHECK(str(w.fieldChooser().input().value()) == "Цена");
    CHECK(w.fieldCaptions().count() == 3);
    REQUIRE(w.valueGrid().rowCount() == 1);
    CHECK(rowTexts(w.valueGrid(), 0)[1] == "Иванов [501]");

    // The chooser's button drops the fields down; picking "Дата" shows its
    // values, and a whole date of a date field shows without its time.
    w.openFieldList();
    gui::InplacePopupList* popup = w.fieldPopup();
    REQUIRE(popup);
    CHECK(gui::Modality::top() == popup);
    CHECK(popup->grid().rowCount() == 3);
    popup->grid().setCurrentRow(2);
    popup->grid().accept();
    CHECK(gui::Modality::top() == &w);
    CHECK(str(w.fieldChooser().input().value()) == "Дата");
    p.settle([&] { return w.valueGrid().rowCount() == 1 && w.data().current()->desc->id == 7; });
    CHECK(str(w.valueGrid().cellText(3, 0)) == "15.03.2023");

    CHECK(HistoryWindowPeer::waitLog().calls ==
          std::vector<std::string>{"start Загрузка данных | Осуществляется загрузка данных с сервера | cancellable",
                                   "end"});
}

TEST_CASE("The limited level shows the calling field's changes in four columns", "[history][window]") {
    HistoryWindowPeer p;
    UiSettingsScope ui(0, true);
    gui::InlineHistory& w = p.open(5);
    CHECK_FALSE(w.fileButtons().visible());
    CHECK_FALSE(w.viewSwitch().visible());
    CHECK_FALSE(w.valuePane().visible());
    CHECK_FALSE(w.fieldsGrid().visible());
    CHECK(w.currentGroup().visible());
    CHECK(str(w.currentLabel().label()) == "Текущий столбец: Цена, руб.");
    CHECK(captions(w.recordGrid()) == std::vector<std::string>{"Дата", "Пользователь", "Значение", "Операция"});
    REQUIRE(w.recordGrid().rowCount() == 2);
    CHECK(rowTexts(w.recordGrid(), 0)[2] == "Пётр");
    CHECK(rowTexts(w.recordGrid(), 1)[2] == "Павел");
}

TEST_CASE("Without the history permission nothing is shown", "[history][window]") {
    HistoryWindowPeer p;
    UiSettingsScope ui(0, false);
    gui::executeInlineHistory(kWinTable, kWinRecord, 6, 0, nullptr, adt::LongString());
    CHECK(gui::InlineHistory::current() == nullptr);
    CHECK(historyWindowsIn(p.scene.top) == 0);
    CHECK(gui::Modality::top() == nullptr);
}

TEST_CASE("Opening a history window again replaces the open one", "[history][window]") {
    HistoryWindowPeer p;
    UiSettingsScope ui(1, true);
    p.open();
    gui::InlineHistory& second = p.open();
    CHECK(gui::InlineHistory::current() == &second);
    CHECK(historyWindowsIn(p.scene.top) == 1);
    CHECK(gui::Modality::top() == &second);
}

TEST_CASE("The interface settings reply chooses the level and the permission", "[history][window]") {
    HistoryWindowPeer p;
    UiSettingsScope ui(0, false);
    p.history.installSettings(p.peer.service, 1, false);
    auto* task = new core::GetUserUiSettingsRequest();
    core::RequestCallbackTaskWaiter waiter;
    REQUIRE(core::submitTask(task));
    REQUIRE(conntest::pump(p.connection, [&] { return core::userUiSettings.extendedInterface == 1; }));
    // The extended level allows the history even when item 102 says no.
    CHECK(core::userUiSettings.viewDataHistory);
}

TEST_CASE("Ctrl+C copies the current cell, Ctrl+Shift+C does not", "[history][window]") {
    HistoryWindowPeer p;
    UiSettingsScope ui(1, true);
    gui::InlineHistory& w = p.open();
    gui::RecordHistoryGrid& records = w.recordGrid();
    records.setCurrentRow(0);
    core::ProxyClipboard::instance().write("before", 6);
    setKey('c', "", FL_CTRL | FL_SHIFT);
    records.handle_key(FL_KEYBOARD);
    adt::LongString text;
    core::ProxyClipboard::instance().readTextString(text);
    CHECK(str(text) == "before");
    setKey('c', "", FL_CTRL);
    CHECK(records.handle_key(FL_KEYBOARD) == 1);
    core::ProxyClipboard::instance().readTextString(text);
    CHECK(str(text) == "15.03.2023 12:00:00");
}

TEST_CASE("Перейти checks the RowID and loads another record", "[history][window]") {
    HistoryWindowPeer p;
    UiSettingsScope ui(1, true);
    gui::InlineHistory& w = p.open();
    const int asked = p.history.count(120);

    SECTION("zero is refused with a message") {
        w.rowIdInput().input().copyValue("0", 1);
        w.goToRecord();
        auto* box = dynamic_cast<gui::ConfirmDialog*>(gui::Modality::top());
        REQUIRE(box);
        CHECK(str(box->caption()) == "Аудит записи");
        CHECK(w.data().recordId == kWinRecord);
        box->closeModal();
        delete box;
    }
    SECTION("the shown record asks nothing") {
        w.goToRecord();
        CHECK(p.history.count(120) == asked);
    }
    SECTION("another record is loaded") {
        w.rowIdInput().input().copyValue("8", 1);
        w.goToRecord();
        p.settle([&] { return w.recordGrid().rowCount() == 1; });
        CHECK(p.history.count(120) == asked + 1);
        CHECK(rowTexts(w.recordGrid(), 0)[0] == "18.03.2023 12:00:00");
        CHECK(w.fieldsGrid().rowCount() == 1);
    }
    SECTION("an empty RowID disables the button") {
        w.rowIdInput().input().copyValue("", 0);
        w.rowIdInput().input().do_callback();
        CHECK_FALSE(w.goButton().active());
    }
}

TEST_CASE("Column widths and splitters are kept in the configuration", "[history][window]") {
    HistoryWindowPeer p;
    UiSettingsScope ui(1, true);
    // More stored widths than the grid has columns: the extra ones are
    // ignored.
    std::vector<int32_t> stored;
    for (int i = 0; i < 12; ++i) stored.push_back(50 + i);
    p.config->put(0, adt::LongString("RHGRID_WIDTHS"), widthItems(stored));
    gui::InlineHistory& w = p.open();
    REQUIRE(w.settingsApplied());
    gui::RecordHistoryGrid& records = w.recordGrid();
    REQUIRE(records.columns().count() == 9);
    for (uint32_t i = 0; i < 9; ++i) {
        CHECK(records.columns()[i]->width == int32_t(50 + i));
        CHECK_FALSE(records.columns()[i]->flags & gui::GridColumn::kStretchable);
    }
    // The value grid had nothing stored: its columns keep the automatic mark.
    CHECK(w.valueGrid().columns()[0]->flags & gui::GridColumn::kStretchable);

    auto storedItems = [&](const char* key) {
        adt::MemoryBuffer b;
        p.config->get(0, adt::LongString(key), b);
        return hex(b.Data(), b.Size());
    };
    const std::string before = storedItems("VHGRID_WIDTHS");
    // Drawing alone writes nothing, however late.
    Fl::frame_time += 10000;
    w.draw();
    CHECK(storedItems("VHGRID_WIDTHS") == before);
    // A resize makes the settings due once five seconds passed.
    w.valueGrid().columns()[0]->width = 120;
    w.valueGrid().columnResized(w.valueGrid().column(0));
    CHECK(w.dirtyCount() == 1);
    w.draw();
    CHECK(storedItems("VHGRID_WIDTHS").substr(0, 12) == "0104" "78000000");
    CHECK(w.dirtyCount() == 0);
    // The next change within five seconds waits.
    w.valueGrid().columnResized(w.valueGrid().column(0));
    w.valueGrid().columns()[0]->width = 90;
    Fl::frame_time += 5000;
    w.draw();
    CHECK(storedItems("VHGRID_WIDTHS").substr(0, 12) == "0104" "78000000");
    Fl::frame_time += 1;
    w.draw();
    CHECK(storedItems("VHGRID_WIDTHS").substr(0, 12) == "0104" "5a000000");
    // The splitters: the changed-fields grid's width, the value pane's height.
    CHECK(storedItems("RHSPLITTER_POSITION") == "0204" "ba000000");
    CHECK(storedItems("VHSPLITTER_POSITION").substr(0, 4) == "0304");
}

TEST_CASE("A change-history file opens in the window without asking the server", "[history][window]") {
    HistoryWindowPeer p;
    UiSettingsScope ui(1, true);
    gui::InlineHistory& w = p.open();
    historytest::RecordingExportHost host;
    adt::MemoryBuffer file;
    w.data().writeChl(file, host.origin(), adt::DateTime(kWinDate));
    gui::InlineHistory::closeCurrent();

    gui::executeInlineHistory(kWinTable, kOtherRecord, 6, 0, nullptr, adt::LongString());
    gui::InlineHistory* opened = gui::InlineHistory::current();
    REQUIRE(opened);
    const int asked120 = p.history.count(120), asked121 = p.history.count(121);
    opened->openChlFile(file);
    p.settle([&] { return opened->recordGrid().rowCount() == 2; });
    CHECK(opened->data().fileMode);
    CHECK_FALSE(opened->goButton().active());
    CHECK_FALSE(opened->loadButton().active());
    CHECK_FALSE(opened->saveButton().active());
    CHECK(opened->rowIdInput().input().readonly());
    CHECK(str(opened->fieldChooser().input().value()) == "Цена");
    CHECK(rowTexts(opened->recordGrid(), 1)[1] == "удален [999]");
    CHECK(p.history.count(120) == asked120);
    CHECK(p.history.count(121) == asked121);

    SECTION("a file without its header is refused and changes nothing") {
        adt::MemoryBuffer junk;
        junk.Assign("PK\x05\x06\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 22);
        opened->openChlFile(junk);
        auto* box = dynamic_cast<gui::ConfirmDialog*>(gui::Modality::top());
        REQUIRE(box);
        CHECK(opened->recordGrid().rowCount() == 2);
        box->closeModal();
        delete box;
    }
}

TEST_CASE("A change-history file dropped on the metadata tree window opens there", "[history][window][treewindow]") {
    HistoryWindowPeer p;
    UiSettingsScope ui(1, true);
    gui::InlineHistory& w = p.open();
    historytest::RecordingExportHost host;
    adt::MemoryBuffer file;
    w.data().writeChl(file, host.origin(), adt::DateTime(kWinDate));
    gui::InlineHistory::closeCurrent();
    sandbox::TempDir dir;
    const std::string path = dir / "запись.chl";
    sandbox::writeText(path, std::string(file.Chars(), file.Size()));
    sandbox::writeText(dir / "запись.CHL", std::string(file.Chars(), file.Size()));

    gui::MtdTreeGroup group;
    const int asked120 = p.history.count(120), asked121 = p.history.count(121);
    CHECK_FALSE(group.dropFile((dir / "запись.CHL").c_str()));
    CHECK(gui::Modality::top() == nullptr);
    REQUIRE(group.dropFile(path.c_str()));
    auto* opened = dynamic_cast<gui::InlineHistory*>(gui::Modality::top());
    REQUIRE(opened);
    p.settle([&] { return opened->recordGrid().rowCount() == 2; });
    CHECK(opened->data().fileMode);
    CHECK(gui::InlineHistory::current() == opened);
    CHECK(str(opened->fieldChooser().input().value()) == "Цена");
    CHECK(rowTexts(opened->recordGrid(), 1)[1] == "удален [999]");
    // Everything came from the file.
    CHECK(p.history.count(120) == asked120);
    CHECK(p.history.count(121) == asked121);
    opened->closeModal();
}

TEST_CASE("The history window as drawn", "[history][window][golden]") {
    for (int scale : {1, 2}) {
        CAPTURE(scale);
        for (int extended : {1, 0}) {
            CAPTURE(extended);
            // At scale 2 the window fills a small screen.
            HistoryWindowPeer p(scale, scale == 1 ? 1024 : 512, scale == 1 ? 768 : 384);
            UiSettingsScope ui(extended, true);
            gui::InlineHistory& w = p.open();
            p.scene.layout();
            if (scale == 2) w.resize(0, 0, 512, 384);
            p.scene.layout();
            p.scene.layout();
            const std::string png = scale == 1 ? p.scene.draw(w.x(), w.y(), w.w(), w.h()) : p.scene.draw(0, 0, 512, 384);
            const std::string name = std::string(extended ? "history_extended_" : "history_limited_") +
                                     std::to_string(scale);
            CHECK(compareGolden(goldenDir(), name, png) == "");
        }
        // File mode: the file buttons, RowID and "Перейти" are disabled.
        HistoryWindowPeer p(scale, scale == 1 ? 1024 : 512, scale == 1 ? 768 : 384);
        UiSettingsScope ui(1, true);
        historytest::RecordingExportHost host;
        adt::MemoryBuffer file;
        p.open().data().writeChl(file, host.origin(), adt::DateTime(kWinDate));
        gui::InlineHistory::closeCurrent();
        gui::executeInlineHistory(kWinTable, kOtherRecord, 6, 0, nullptr, adt::LongString());
        gui::InlineHistory& w = *gui::InlineHistory::current();
        w.openChlFile(file);
        p.settle([&] { return w.recordGrid().rowCount() == 2; });
        p.scene.layout();
        if (scale == 2) w.resize(0, 0, 512, 384);
        p.scene.layout();
        p.scene.layout();
        const std::string png = scale == 1 ? p.scene.draw(w.x(), w.y(), w.w(), w.h()) : p.scene.draw(0, 0, 512, 384);
        CHECK(compareGolden(goldenDir(), "history_file_" + std::to_string(scale), png) == "");
    }
}
