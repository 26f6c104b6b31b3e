// Item tables merged into item arrays: hidden items, dividers, submenu
// arrays, the terminator after every table, divider tidying and the
// document editor's context table.
#include <catch2/catch.hpp>

#include <string>
#include <vector>

#include "gui/menu_item.h"

namespace {

using gui::DynamicMenuItem;
using gui::DynamicMenuItems;
using gui::MenuItem;

constexpr uint8_t kDiv = MenuItem::Divider;
constexpr uint8_t kHid = MenuItem::Hidden;

// The captions of an array up to its terminator, dividers as "-".
std::vector<std::string> menuCaptions(const MenuItem* items) {
    std::vector<std::string> out;
    for (const MenuItem* it = items; it && it->text; ++it) out.push_back(it->isDivider() ? "-" : it->text);
    return out;
}

std::vector<std::string> arrayCaptions(const adt::Array<MenuItem>& items) {
    std::vector<std::string> out;
    for (const MenuItem& it : items) {
        std::string s = it.isDivider() ? "-" : it.text;
        if (it.isHidden()) s = "(" + s + ")";
        out.push_back(s);
    }
    return out;
}

}  // namespace

TEST_CASE("Building skips hidden items and never leads or doubles dividers", "[menu-items]") {
    MenuItem div1{-1, "", kDiv}, div2{-1, "", kDiv}, div3{-1, "", kDiv}, div4{-1, "", kDiv};
    MenuItem a{1, "A"}, b{2, "B"}, hiddenC{3, "C", kHid}, d{4, "D"}, hiddenDiv{-1, "", kDiv | kHid};
    struct Case {
        std::vector<MenuItem*> rows;
        std::vector<std::string> expected;
    } cases[] = {
        {{&div1, &div2, &a}, {"A"}},
        {{&a, &div1, &div2, &b}, {"A", "-", "B"}},
        {{&a, &div1, &hiddenC, &div2, &b}, {"A", "-", "B"}},
        {{&a, &div1}, {"A"}},
        {{&a, &hiddenDiv, &b}, {"A", "B"}},
        {{&div1, &hiddenC, &div2}, {}},
        {{&a, &div1, &b, &div3, &hiddenC, &div4, &d}, {"A", "-", "B", "-", "D"}},
    };
    for (const Case& c : cases) {
        std::vector<DynamicMenuItem> table;
        for (MenuItem* it : c.rows) table.push_back({it, nullptr});
        table.push_back({});
        DynamicMenuItems builder(table.data());
        builder.build();
        CHECK(menuCaptions(builder.data()) == c.expected);
        // Every array ends with an all-zero terminator.
        const MenuItem& last = builder.items[builder.items.count() - 1];
        CHECK(last.text == nullptr);
        CHECK(last.id == 0);
        CHECK(builder.items.count() == c.expected.size() + 1);
    }
}

TEST_CASE("Copies keep the record and submenus get arrays of their own", "[menu-items]") {
    MenuItem sub1{21, "Sub 1"}, subHidden{22, "Sub 2", kHid};
    DynamicMenuItem subTable[] = {{&sub1, nullptr}, {}};
    DynamicMenuItem emptySub[] = {{&subHidden, nullptr}, {}};
    MenuItem open{5, "Open", MenuItem::Checked, 0x40000 | 'o', 117};
    open.hint = "Open a file";
    open.tag = 9;
    MenuItem more{6, "More"}, none{7, "None"};
    DynamicMenuItem table[] = {{&open, nullptr}, {&more, subTable}, {&none, emptySub}, {}};

    DynamicMenuItems builder(table);
    builder.build();
    REQUIRE(menuCaptions(builder.data()) == std::vector<std::string>{"Open", "More", "None"});
    const MenuItem& copy = builder.items[0];
    CHECK(copy.id == 5);
    CHECK(copy.flags == MenuItem::Checked);
    CHECK(copy.shortcut == (0x40000u | 'o'));
    CHECK(copy.image == 117);
    CHECK(std::string(copy.hint) == "Open a file");
    CHECK(copy.tag == 9);
    CHECK(&copy != &open);
    CHECK(copy.submenu == nullptr);

    REQUIRE(builder.items[1].submenu != nullptr);
    CHECK(menuCaptions(builder.items[1].submenu) == std::vector<std::string>{"Sub 1"});
    // A submenu with nothing visible still points at a terminator.
    REQUIRE(builder.items[2].submenu != nullptr);
    CHECK(builder.items[2].submenu->text == nullptr);
    CHECK(builder.submenus.count() == 2);

    // A second build keeps what was built; clear lets flags count again.
    more.flags |= kHid;
    builder.build();
    CHECK(menuCaptions(builder.data()).size() == 3);
    builder.clear();
    CHECK(builder.items.isEmpty());
    CHECK(builder.submenus.isEmpty());
    builder.build();
    CHECK(menuCaptions(builder.data()) == std::vector<std::string>{"Open", "None"});
    builder.clearAll();
    builder.build();
    CHECK(builder.data() == nullptr);
}

TEST_CASE("Each merged table ends with a terminator, so a menu shows only the first", "[menu-items]") {
    MenuItem a{1, "A"}, b{2, "B"};
    DynamicMenuItem first[] = {{&a, nullptr}, {}};
    DynamicMenuItem second[] = {{&b, nullptr}, {}};
    DynamicMenuItems builder(first);
    builder.tables.add(second);
    builder.build();
    REQUIRE(builder.items.count() == 4);
    CHECK(builder.items[1].text == nullptr);
    CHECK(std::string(builder.items[2].text) == "B");
    CHECK(menuCaptions(builder.data()) == std::vector<std::string>{"A"});
}

TEST_CASE("Divider tidying after flags changed", "[menu-items]") {
    const MenuItem A{1, "A"}, B{2, "B"}, hiddenB{2, "B", kHid}, div{-1, "", kDiv}, hiddenDiv{-1, "", kDiv | kHid};
    struct Case {
        std::vector<MenuItem> in;
        std::vector<std::string> out;
    } cases[] = {
        {{div, div, A}, {"A"}},
        {{A, div}, {"A", "-"}},
        {{A, div, hiddenB}, {"A", "(B)"}},
        {{A, div, div, B}, {"A", "-", "B"}},
        {{A, div, hiddenB, div, B}, {"A", "(B)", "-", "B"}},
        {{hiddenB, div, A}, {"(B)", "A"}},
        {{A, hiddenDiv, B}, {"A", "(-)", "B"}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        adt::Array<MenuItem> items;
        for (const MenuItem& it : c.in) items.add(it);
        gui::removeExtraDividers(items);
        CHECK(arrayCaptions(items) == c.out);
    }
}

TEST_CASE("The document editor's context table", "[menu-items]") {
    struct Row {
        int id;
        const char* text;
        int image;
        bool submenu;
    } expected[] = {
        {34, "Заменить словом из словаря", 0, false},
        {35, "Добавить в словарь", 0, false},
        {36, "Орфография", 2215, false},
        {-1, "-", 0, false},
        {0, "Вырезать", 101, false},
        {1, "Копировать", 102, false},
        {2, "Вставить", 103, false},
        {3, "Вставить без форматирования", 103, false},
        {4, "Удалить", 107, false},
        {5, "Выделить всё", 0, false},
        {-1, "-", 0, false},
        {37, "Абзац", 0, false},
        {38, "Положение", 0, true},
        {-1, "-", 0, false},
        {10, "Таблица", 0, true},
        {9, "Гиперссылка", 0, true},
        {6, "Вставить иконку...", 0, false},
        {7, "Вставить изображение...", 16, false},
        {8, "Вставить разрыв страницы...", 0, false},
        {11, "Вставить символ...", 2226, false},
        {12, "Вставить параметр...", 0, false},
        {-1, "-", 0, false},
        {13, "Поиск", 1120, false},
        {14, "Замена", 1122, false},
        {-1, "-", 0, false},
        {31, "Кодировка", 0, true},
        {-1, "-", 0, false},
        {29, "Сохранить в файл...", 117, false},
        {-1, "-", 0, false},
        {30, "Запустить документ в отдельной вкладке...", 31, false},
    };
    const DynamicMenuItem* rows = gui::textEditTable();
    size_t n = 0;
    for (const DynamicMenuItem* row = rows; row->item; ++row, ++n) {
        REQUIRE(n < std::size(expected));
        const Row& e = expected[n];
        const MenuItem& item = *row->item;
        CAPTURE(n, e.text);
        CHECK(item.id == e.id);
        CHECK((item.isDivider() ? std::string("-") : std::string(item.text)) == e.text);
        CHECK(item.image == e.image);
        CHECK((row->submenu != nullptr) == e.submenu);
        CHECK(item.shortcut == 0);
        CHECK(item.hint == nullptr);
        CHECK((item.flags & ~MenuItem::Divider) == 0);
    }
    CHECK(n == std::size(expected));

    // Built as it stands: the four submenus are empty arrays.
    DynamicMenuItems builder;
    builder.addTextEditTable();
    builder.build();
    int submenus = 0;
    for (const MenuItem* it = builder.data(); it->text; ++it) {
        if (!it->submenu) continue;
        ++submenus;
        CHECK(it->submenu->text == nullptr);
    }
    CHECK(submenus == 4);
}
