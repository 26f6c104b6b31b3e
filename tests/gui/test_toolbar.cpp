// Toolbars: buttons taken from menu item records, the arrangement with its
// captions and heights, the context menu of groups and captions, fitting
// narrowed groups, split buttons with their face, arrow and menu, the
// command, state and visibility signals, and the cache that only renders
// again after a change.
#include <catch2/catch.hpp>

#include <string>
#include <vector>

#include "gui/modal_chain.h"
#include "gui/toolbar_bar.h"
#include "gui/toolbar_button.h"
#include "gui_test_util.h"
#include "menu_test_util.h"

using gui::MenuItem;
using gui::NavigatorButton;
using gui::Toolbar;
using gui::ToolbarButton;
using gui::ToolbarItem;
using gui::ToolbarSet;

namespace {

constexpr int kToolIcon = 1120;

// Receives the toolbar's signals and logs them.
class ToolbarLog : public core::CallbackReceiver {
public:
    std::vector<int> commands;
    std::vector<core::CallbackSender*> senders;
    int visibilityChanges = 0;
    int stateQueries = 0;
    int setClicks = 0;
    std::vector<int> clickValues;
    int beforePopups = 0;
    // Buttons the state query reports as checked.
    std::vector<ToolbarButton*> checkedButtons;

    static int onCommand(core::Callback* b) {
        auto* log = b->receiverAs<ToolbarLog>();
        log->commands.push_back(int(b->argument));
        log->senders.push_back(b->sender);
        return 0;
    }
    static int onVisibility(core::Callback* b) {
        ++b->receiverAs<ToolbarLog>()->visibilityChanges;
        return 0;
    }
    static int onState(core::Callback* b) {
        auto* log = b->receiverAs<ToolbarLog>();
        ++log->stateQueries;
        auto* button = dynamic_cast<ToolbarButton*>(b->sender);
        if (button)
            button->checked = std::find(log->checkedButtons.begin(), log->checkedButtons.end(), button) !=
                              log->checkedButtons.end();
        return 0;
    }
    static int onClicked(core::Callback* b) {
        auto* log = b->receiverAs<ToolbarLog>();
        ++log->setClicks;
        log->clickValues.push_back(int(b->argument));
        return 0;
    }
    static int onBeforePopup(core::Callback* b) {
        ++b->receiverAs<ToolbarLog>()->beforePopups;
        return 0;
    }
};

// A 600-pixel toolbar at (0, 0) of the work area with its signals logged.
struct ToolbarScene {
    guitest::GlWindow& gl = guitest::GlWindow::instance();
    guitest::WindowScene scene;
    ToolbarLog log;
    Toolbar* toolbar = new Toolbar();

    ToolbarScene() {
        toolbar->resize(0, 0, 600, toolbar->h());
        toolbar->onCommand.bind(&log, ToolbarLog::onCommand);
        toolbar->onVisibilityChanged.bind(&log, ToolbarLog::onVisibility);
        toolbar->onStateQuery.bind(&log, ToolbarLog::onState);
        scene.top.add(toolbar);
        scene.top.set_visible();
    }
    ~ToolbarScene() {
        while (gui::Window* top = gui::Modality::top()) top->closeModal();
    }
    ToolbarButton* button(ToolbarItem* item, MenuItem& record, int options = 0) {
        return static_cast<ToolbarButton*>(item->addButton(&record, options));
    }
    void settle() {
        toolbar->arrangeItems();
        toolbar->relayout(FL_LAYOUT_ALL);
        toolbar->layout();
    }
    // A left click at the point through the dispatcher.
    void click(int x, int y) {
        scene.pointer(FL_PUSH, x, y);
        scene.pointer(FL_RELEASE, x, y);
    }
    void rightClick(int x, int y) {
        for (int event : {FL_PUSH, FL_RELEASE}) {
            guitest::setPointer(x, y);
            Fl::e_keysym = FL_Button + 3;
            Fl::handle_(event, &scene.top);
        }
    }
    static void centre(Fl_Widget* w, int& x, int& y) {
        x = w->x() + w->w() / 2;
        y = w->y() + w->h() / 2;
    }
    // Chooses the row of the open menu whose caption is text.
    static void chooseRow(gui::PopupMenu& popup, const std::string& text) {
        REQUIRE(popup.window);
        popup.window->layout();
        gui::MenuGroup& group = *popup.window->menuGroup();
        int row = -1;
        for (int i = 0; popup.items[i].text; ++i)
            if (text == popup.items[i].text) row = i;
        REQUIRE(row >= 0);
        group.setHighlighted(row);
        guitest::setKey(FL_Enter);
        group.handle(FL_KEYBOARD);
    }
};

MenuItem toolRecord(int id, const char* text, uint8_t flags = 0, const char* hint = nullptr) {
    MenuItem m;
    m.id = id;
    m.text = text;
    m.flags = flags;
    m.image = kToolIcon;
    m.hint = hint;
    return m;
}

}  // namespace

TEST_CASE("A button takes id, icon, caption, tooltip and state flags from its record", "[toolbar]") {
    ToolbarScene t;
    ToolbarItem* item = t.toolbar->newItem("Правка");
    MenuItem plain = toolRecord(7, "Копировать", 0, "Копировать в буфер");
    MenuItem divided = toolRecord(8, "Вставить", MenuItem::Divider);
    MenuItem checked = toolRecord(9, "Жирный", MenuItem::Checked);
    MenuItem disabled = toolRecord(10, "Удалить", MenuItem::Disabled);
    MenuItem hidden = toolRecord(11, "Скрытая", MenuItem::Hidden);

    ToolbarButton* a = t.button(item, plain);
    CHECK(a->id == 7);
    CHECK(a->image == kToolIcon);
    CHECK(std::string(a->captionText()) == "Копировать");
    CHECK(std::string(a->savedCaption.c_str()) == "Копировать");
    CHECK(std::string(a->tooltip()) == "Копировать в буфер");
    CHECK(a->commandId() == 7);
    CHECK(t.button(item, divided)->has(NavigatorButton::kSeparated));
    CHECK(t.button(item, checked)->has(NavigatorButton::kPressed));
    ToolbarButton* d = t.button(item, disabled);
    CHECK_FALSE(d->active());
    CHECK_FALSE(d->has(NavigatorButton::kEnabled));
    ToolbarButton* h = t.button(item, hidden);
    CHECK_FALSE(h->visible());
    CHECK(h->has(NavigatorButton::kOverflowHidden));

    // Option bit 0 ignores the state flags but not the divider.
    ToolbarButton* ignoring = t.button(item, disabled, ToolbarButton::kIgnoreItemState);
    CHECK(ignoring->active());
    ToolbarButton* nullRecord = static_cast<ToolbarButton*>(item->addButton(nullptr));
    CHECK(nullRecord->id == 0);
    CHECK(std::string(nullRecord->captionText()).empty());

    // Dock-order keys are the 1-based child places; the overflow button stays last.
    CHECK(a->margin(gui::EDGE_LEFT) == 1);
    CHECK(nullRecord->margin(gui::EDGE_TOP) == item->find(nullRecord) + 1);
    CHECK(item->child(item->children() - 1) == &item->overflow());
    CHECK(std::string(item->label()) == "Правка");
    CHECK(t.toolbar->items.count() == 1);
}

TEST_CASE("newItem refuses a null name", "[toolbar]") {
    ToolbarScene t;
    CHECK_THROWS(t.toolbar->newItem(nullptr));
}

TEST_CASE("The toolbar's height follows its groups and is 8 without any", "[toolbar]") {
    ToolbarScene t;
    CHECK(t.toolbar->h() == Toolbar::kDefaultHeight);
    t.toolbar->arrangeItems();
    CHECK(t.toolbar->h() == Toolbar::kEmptyHeight);

    ToolbarItem* empty = t.toolbar->newItem("Пустая");
    ToolbarItem* hidden = t.toolbar->newItem("Скрытая");
    MenuItem invisible = toolRecord(1, "Нет", MenuItem::Hidden);
    t.button(hidden, invisible);
    hidden->hide();
    t.toolbar->arrangeItems();
    CHECK(t.toolbar->h() == Toolbar::kEmptyHeight);
    CHECK(empty->empty);
    CHECK(hidden->empty);

    ToolbarItem* full = t.toolbar->newItem("Файл");
    MenuItem open = toolRecord(2, "Открыть");
    ToolbarButton* b = t.button(full, open);
    t.toolbar->arrangeItems();
    CHECK_FALSE(full->empty);
    int bw, bh;
    b->preferredSize(bw, bh);
    CHECK(full->contentHeight == bh);
    CHECK(t.toolbar->h() == full->nonClientHeight() + bh + t.toolbar->nonClientHeight());
    CHECK(full->w() == full->nonClientWidth() + full->contentWidth);
    // Client top and non-client height keep 2 pixels above the groups.
    CHECK(t.toolbar->clientTop() == 2);
    CHECK(t.toolbar->nonClientHeight() == 2);
    t.toolbar->hide();
    CHECK(t.toolbar->nonClientHeight() == 0);
}

TEST_CASE("Captions are hidden and restored without losing the text", "[toolbar]") {
    ToolbarScene t;
    ToolbarItem* item = t.toolbar->newItem("Файл");
    MenuItem open = toolRecord(1, "Открыть");
    ToolbarButton* b = t.button(item, open);
    t.toolbar->arrangeItems();
    CHECK(b->has(NavigatorButton::kIconOnly));
    const int iconOnlyWidth = item->w();

    b->setCaption("");
    t.toolbar->showCaptions = true;
    t.toolbar->arrangeItems();
    CHECK_FALSE(b->has(NavigatorButton::kIconOnly));
    CHECK(std::string(b->captionText()) == "Открыть");
    CHECK(item->w() > iconOnlyWidth);

    t.toolbar->showCaptions = false;
    t.toolbar->arrangeItems();
    CHECK(b->has(NavigatorButton::kIconOnly));
    CHECK(std::string(b->captionText()) == "Открыть");
    CHECK(item->w() == iconOnlyWidth);

    SECTION("extended groups show a caption only without an icon or when asked") {
        ToolbarItem* ext = t.toolbar->newItem("Форма");
        ext->extendedButtons = true;
        MenuItem withIcon = toolRecord(2, "С картинкой");
        MenuItem noIcon = toolRecord(3, "Без картинки");
        noIcon.image = 0;
        MenuItem asked = toolRecord(4, "С подписью");
        ToolbarButton* iconButton = t.button(ext, withIcon);
        ToolbarButton* textButton = t.button(ext, noIcon);
        ToolbarButton* askedButton = t.button(ext, asked);
        askedButton->alwaysShowCaption = true;
        for (bool captions : {false, true}) {
            CAPTURE(captions);
            t.toolbar->showCaptions = captions;
            t.toolbar->arrangeItems();
            CHECK(iconButton->has(NavigatorButton::kIconOnly));
            CHECK_FALSE(textButton->has(NavigatorButton::kIconOnly));
            CHECK_FALSE(askedButton->has(NavigatorButton::kIconOnly));
        }
    }
}

TEST_CASE("Clicks fire the command signal with the id; the state query asks the owner", "[toolbar]") {
    ToolbarScene t;
    ToolbarItem* item = t.toolbar->newItem("Файл");
    MenuItem open = toolRecord(21, "Открыть");
    MenuItem save = toolRecord(22, "Сохранить");
    ToolbarButton* a = t.button(item, open);
    ToolbarButton* b = t.button(item, save);
    t.settle();
    int x, y;
    t.centre(b, x, y);
    const int before = t.toolbar->changeCount;
    t.click(x, y);
    REQUIRE(t.log.commands == std::vector<int>{22});
    CHECK(t.log.senders[0] == static_cast<core::CallbackSender*>(b));
    CHECK(t.toolbar->changeCount > before);

    // The look of a hovered or pressed button asks the owner; a button the
    // owner reports checked keeps its plain look under the pointer.
    t.log.checkedButtons = {a};
    a->setState(NavigatorButton::kHover, true);
    b->setState(NavigatorButton::kHover, true);
    CHECK(a->visualState() == NavigatorButton::kLookNormal);
    CHECK(a->checked);
    CHECK(b->visualState() == NavigatorButton::kLookHover);
    CHECK_FALSE(b->checked);
    CHECK(t.log.stateQueries >= 2);
    CHECK_FALSE(a->stateHook(true));

    SECTION("a button without a toolbar runs its own callback") {
        ToolbarButton loose(nullptr, &open);
        int calls = 0;
        loose.callback([](Fl_Widget*, void* n) { ++*static_cast<int*>(n); }, &calls);
        loose.doCallback(false);
        CHECK(calls == 1);
        CHECK(t.log.commands.size() == 1);
    }
}

TEST_CASE("setEnabled reports a change only when something moved", "[toolbar]") {
    ToolbarScene t;
    ToolbarItem* item = t.toolbar->newItem("Файл");
    MenuItem open = toolRecord(1, "Открыть");
    ToolbarButton* b = t.button(item, open);
    struct Step {
        bool enable;
        bool pressedBefore;
        bool changed;
        bool active;
    } steps[] = {
        {true, false, false, true},  // already enabled
        {false, false, true, false},
        {false, false, false, false},
        {true, false, true, true},
        {true, true, true, true},  // a pressed look is a change
    };
    for (const Step& s : steps) {
        CAPTURE(s.enable, s.pressedBefore);
        b->setState(NavigatorButton::kPressed, s.pressedBefore);
        const int count = t.toolbar->changeCount;
        bool changed = false;
        b->setEnabled(&changed, s.enable);
        CHECK(changed == s.changed);
        CHECK((t.toolbar->changeCount != count) == s.changed);
        CHECK((b->active() != 0) == s.active);
        CHECK(b->has(NavigatorButton::kEnabled) == s.active);
        CHECK_FALSE(b->has(NavigatorButton::kPressed));
    }
    b->hide();
    bool changed = false;
    b->setEnabled(&changed, false);
    CHECK_FALSE(changed);
    CHECK(b->active());
}

TEST_CASE("The context menu lists shown groups and switches groups and captions", "[toolbar]") {
    ToolbarScene t;
    ToolbarItem* file = t.toolbar->newItem("Файл");
    ToolbarItem* edit = t.toolbar->newItem("Правка");
    t.toolbar->newItem("Пустая");
    ToolbarItem* hiddenGroup = t.toolbar->newItem("Скрытая");
    MenuItem open = toolRecord(1, "Открыть");
    MenuItem copy = toolRecord(2, "Копировать");
    MenuItem find = toolRecord(3, "Найти");
    t.button(file, open);
    t.button(edit, copy);
    t.button(hiddenGroup, find);
    hiddenGroup->hide();
    t.settle();

    t.toolbar->buildContextMenuItems();
    const adt::Array<MenuItem>& rows = t.toolbar->contextMenuItems;
    REQUIRE(rows.count() == 6);
    struct Row {
        int id;
        const char* text;
        uint8_t flags;
    } expected[] = {{0, "Файл", MenuItem::Checked},
                    {1, "Правка", MenuItem::Checked},
                    {3, "Скрытая", 0},
                    {-1, "", MenuItem::Divider},
                    {-2, "Подписи к кнопкам", 0}};
    for (size_t i = 0; i < 5; ++i) {
        CAPTURE(i);
        CHECK(rows[i].id == expected[i].id);
        CHECK(std::string(rows[i].text) == expected[i].text);
        CHECK(rows[i].flags == expected[i].flags);
    }
    CHECK(rows[5].isTerminator());

    int x, y;
    t.centre(edit->child(0), x, y);
    t.rightClick(x, y);
    REQUIRE(t.toolbar->contextMenu.window);
    CHECK(t.toolbar->contextMenu.window->visible());

    SECTION("a group is hidden and shown again") {
        t.chooseRow(t.toolbar->contextMenu, "Правка");
        CHECK_FALSE(edit->visible());
        CHECK(t.log.visibilityChanges == 1);
        t.rightClick(x, y);
        t.chooseRow(t.toolbar->contextMenu, "Правка");
        CHECK(edit->visible());
        CHECK(t.log.visibilityChanges == 2);
    }
    SECTION("captions are switched on, and the entry is checked next time") {
        t.chooseRow(t.toolbar->contextMenu, "Подписи к кнопкам");
        CHECK(t.toolbar->showCaptions);
        CHECK_FALSE(static_cast<NavigatorButton*>(file->child(0))->has(NavigatorButton::kIconOnly));
        t.toolbar->buildContextMenuItems();
        CHECK(t.toolbar->contextMenuItems[4].flags == MenuItem::Checked);
    }
    SECTION("without a context menu the right click goes to the buttons") {
        t.toolbar->contextMenu.window.reset();
        t.toolbar->noContextMenu = true;
        auto* target = static_cast<NavigatorButton*>(edit->child(0));
        int calls = 0;
        target->rightClickCallback = [](Fl_Widget*, void* n) { ++*static_cast<int*>(n); };
        target->rightClickData = &calls;
        t.rightClick(x, y);
        CHECK(t.toolbar->contextMenu.window.get() == nullptr);
        CHECK(calls == 1);
    }
}

TEST_CASE("Fitting narrows the last groups first, never below the overflow button", "[toolbar]") {
    ToolbarScene t;
    t.toolbar->fitItems = 1;
    std::vector<ToolbarItem*> groups;
    std::vector<MenuItem> records;
    records.reserve(12);
    for (int g = 0; g < 3; ++g) {
        groups.push_back(t.toolbar->newItem("Группа"));
        for (int i = 0; i < 4; ++i) {
            records.push_back(toolRecord(g * 10 + i, "Кнопка"));
            t.button(groups.back(), records.back());
        }
    }
    t.settle();
    std::vector<int> natural;
    int total = 0;
    for (ToolbarItem* g : groups) {
        natural.push_back(g->w());
        total += g->w();
    }
    const int minimum = groups[2]->minimumFitWidth();
    int ow, oh;
    groups[2]->overflow().preferredSize(ow, oh);
    CHECK(minimum == ow + 2 * ToolbarItem::kItemPadding);

    struct Case {
        const char* name;
        int cut;  // how much the client width lacks
    } cases[] = {{"fits", 0}, {"a little short", 10}, {"the last group at its minimum", natural[2] - minimum},
                 {"into the middle group", natural[2] - minimum + 15}};
    for (const Case& c : cases) {
        CAPTURE(c.name);
        const int clientWidth = total - c.cut;
        t.toolbar->resize(0, 0, clientWidth + t.toolbar->nonClientWidth(), t.toolbar->h());
        t.toolbar->layout();
        int sum = 0;
        for (ToolbarItem* g : groups) sum += g->w();
        CHECK(sum == clientWidth);
        CHECK(groups[0]->w() == natural[0]);
        CHECK(groups[2]->w() >= minimum);
        if (c.cut <= natural[2] - minimum) {
            CHECK(groups[1]->w() == natural[1]);
            CHECK(groups[2]->w() == natural[2] - c.cut);
        } else {
            CHECK(groups[2]->w() == minimum);
            CHECK(groups[1]->w() == natural[1] - (c.cut - (natural[2] - minimum)));
        }
        // Placed side by side from the client's left edge.
        CHECK(groups[0]->x() == t.toolbar->x() + t.toolbar->clientLeft());
        CHECK(groups[1]->x() == groups[0]->x() + groups[0]->w());
        CHECK(groups[2]->x() == groups[1]->x() + groups[1]->w());
    }

    SECTION("a narrowed group lists its hidden buttons behind its overflow button") {
        t.toolbar->resize(0, 0, total - 40 + t.toolbar->nonClientWidth(), t.toolbar->h());
        t.toolbar->layout();
        {
            guitest::Recording rec;
            static_cast<Fl_Widget*>(groups[2])->draw();
        }
        NavigatorButton& more = groups[2]->overflow();
        REQUIRE(more.visible());
        int x, y;
        t.centre(&more, x, y);
        t.click(x, y);
        gui::PopupMenu& menu = groups[2]->overflowMenu;
        REQUIRE(menu.window);
        CHECK(menu.items[0].text != nullptr);
        t.chooseRow(menu, "Кнопка");
        REQUIRE(t.log.commands.size() == 1);
        CHECK(t.log.commands[0] / 10 == 2);
    }
}

TEST_CASE("A set runs its face, opens its menu from the arrow and follows the chosen entry", "[toolbar]") {
    ToolbarScene t;
    ToolbarItem* item = t.toolbar->newItem("Вид");
    MenuItem first = toolRecord(31, "Список", 0, "Показать списком");
    MenuItem second = toolRecord(32, "Дерево");
    MenuItem off = toolRecord(33, "Таблица", MenuItem::Disabled);
    gui::DynamicMenuItem table[] = {{&first, nullptr}, {&second, nullptr}, {&off, nullptr}, {}};
    ToolbarSet* set = item->addSet(table, 3);
    set->clicked.bind(&t.log, ToolbarLog::onClicked);
    set->beforePopup.bind(&t.log, ToolbarLog::onBeforePopup);
    set->updateClickable();
    t.settle();
    CHECK(set->has(NavigatorButton::kDropDown));
    CHECK(set->currentItem == &first);
    CHECK(std::string(set->captionText()) == "Список");
    CHECK(std::string(set->tooltip()) == "Показать списком");
    CHECK(set->commandId() == 31);
    CHECK(set->popupMenu->options & gui::PopupMenu::LargeIcons);
    CHECK(set->arrowZoneStart() ==
          set->x() + set->w() - 11 - std::max(0, int(item->navigatorStyle()._paddingRight)));

    const int faceX = set->x() + 3, arrowX = set->arrowZoneStart(), y = set->y() + set->h() / 2;
    t.click(faceX, y);
    CHECK(t.log.commands == std::vector<int>{31});
    CHECK(t.log.clickValues == std::vector<int>{0});

    t.click(arrowX, y);
    CHECK(t.log.clickValues == std::vector<int>{0, 1});
    REQUIRE(set->popupMenu->window);
    CHECK(t.log.beforePopups == 1);
    CHECK(set->popupMenu->window->anchorLeft() == set->x() + set->w());
    CHECK(set->popupMenu->window->anchorTop() == set->y());

    SECTION("a disabled entry neither fires nor changes the face") {
        t.chooseRow(*set->popupMenu, "Таблица");
        CHECK(t.log.commands.size() == 1);
        CHECK(set->currentItem == &first);
    }
    SECTION("an entry fires and becomes the face") {
        t.chooseRow(*set->popupMenu, "Дерево");
        CHECK(t.log.commands == std::vector<int>{31, 32});
        CHECK(set->currentItem == &second);
        CHECK(std::string(set->captionText()) == "Дерево");
        // A null hint leaves the tooltip as it was.
        CHECK(std::string(set->tooltip()) == "Показать списком");
        CHECK(set->commandId() == 32);
    }
    SECTION("a fixed face keeps its item") {
        set->fixedFace = true;
        t.chooseRow(*set->popupMenu, "Дерево");
        CHECK(t.log.commands == std::vector<int>{31, 32});
        CHECK(set->currentItem == &first);
        set->setCurrentIndex(1);
        CHECK(set->currentItem == &first);
    }
    SECTION("a disabled current item ignores face clicks but the arrow still opens") {
        set->popupMenu->window.reset();
        set->setCurrentIndex(2);
        CHECK(set->currentItem == &off);
        set->setCurrentIndex(7);
        CHECK(set->currentItem == &off);
        t.click(faceX, y);
        CHECK(t.log.commands.size() == 1);
        t.click(arrowX, y);
        CHECK(set->popupMenu->window);
        CHECK(t.log.clickValues.back() == 1);
    }
}

TEST_CASE("A set is clickable only while some entry can run and no owner flag blocks it", "[toolbar]") {
    ToolbarScene t;
    ToolbarItem* item = t.toolbar->newItem("Вид");
    MenuItem divider = toolRecord(-1, "", MenuItem::Divider);
    MenuItem off = toolRecord(2, "Нет", MenuItem::Disabled);
    MenuItem on = toolRecord(3, "Да");
    gui::DynamicMenuItem deadTable[] = {{&divider, nullptr}, {&off, nullptr}, {}};
    gui::DynamicMenuItem liveTable[] = {{&off, nullptr}, {&on, nullptr}, {}};
    ToolbarSet* dead = item->addSet(deadTable, 2);
    ToolbarSet* live = item->addSet(liveTable, 2);
    struct Case {
        ToolbarSet* set;
        bool disabled, blocked, clickable;
    } cases[] = {{dead, false, false, false},
                 {live, false, false, true},
                 {live, true, false, false},
                 {live, false, true, false}};
    for (const Case& c : cases) {
        c.set->disabled = c.disabled;
        c.set->blocked = c.blocked;
        c.set->updateClickable();
        CHECK(c.set->has(NavigatorButton::kEnabled) == c.clickable);
    }
    CHECK_THROWS(ToolbarSet(t.toolbar, liveTable, 0));
}

TEST_CASE("On the screen painter idle frames draw the cache without rendering again", "[toolbar]") {
    ToolbarScene t;
    ToolbarItem* item = t.toolbar->newItem("Файл");
    MenuItem open = toolRecord(1, "Открыть");
    MenuItem save = toolRecord(2, "Сохранить");
    ToolbarButton* a = t.button(item, open);
    t.button(item, save);
    t.settle();
    guitest::Frame frame(1);
    auto drawFrame = [&] {
        t.toolbar->clear_damage(FL_DAMAGE_ALL);
        static_cast<Fl_Widget*>(t.toolbar)->draw();
    };
    drawFrame();
    REQUIRE(t.toolbar->cache());
    CHECK(t.toolbar->renderCount() == 1);
    CHECK(t.toolbar->renderedCount == t.toolbar->changeCount);
    drawFrame();
    drawFrame();
    CHECK(t.toolbar->renderCount() == 1);

    // Pointer movement over it changes what it may look like.
    int x, y;
    t.centre(a, x, y);
    t.scene.pointer(FL_MOVE, x, y);
    drawFrame();
    CHECK(t.toolbar->renderCount() == 2);
    bool changed = false;
    a->setEnabled(&changed, false);
    drawFrame();
    CHECK(t.toolbar->renderCount() == 3);
    drawFrame();
    CHECK(t.toolbar->renderCount() == 3);

    SECTION("off the screen painter the toolbar draws directly") {
        guitest::Recording rec;
        drawFrame();
        CHECK(t.toolbar->renderCount() == 3);
        CHECK_FALSE(rec.painter.calls.empty());
    }
}

TEST_CASE("A set the strip hides lends its entries to the overflow menu", "[toolbar]") {
    ToolbarScene t;
    ToolbarItem* item = t.toolbar->newItem("Вид");
    MenuItem lead = toolRecord(40, "Первая");
    MenuItem first = toolRecord(41, "Список");
    MenuItem off = toolRecord(42, "Таблица", MenuItem::Disabled);
    MenuItem second = toolRecord(43, "Дерево");
    gui::DynamicMenuItem table[] = {{&first, nullptr}, {&off, nullptr}, {&second, nullptr}, {}};
    t.button(item, lead);
    ToolbarSet* set = item->addSet(table, 3);
    t.settle();
    // Room for the first button and the overflow button only.
    int ow, oh;
    item->overflow().preferredSize(ow, oh);
    item->size(item->nonClientWidth() + item->child(0)->w() + ow, item->h());
    {
        guitest::Recording rec;
        static_cast<Fl_Widget*>(item)->draw();
    }
    REQUIRE(set->has(NavigatorButton::kOverflowHidden));
    item->notifyChanged(&item->overflow());
    gui::PopupMenu& menu = item->overflowMenu;
    REQUIRE(menu.window);
    std::vector<std::string> rows;
    for (int i = 0; menu.items[i].text; ++i) rows.push_back(menu.items[i].text);
    CHECK(rows == std::vector<std::string>{"Список", "Таблица", "Дерево"});
    CHECK(menu.items[1].flags & MenuItem::Disabled);
    t.chooseRow(menu, "Дерево");
    CHECK(t.log.commands == std::vector<int>{43});
    CHECK(set->currentItem == &second);
}
