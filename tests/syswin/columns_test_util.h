// The grid the columns tests configure: columns that record what the user
// hid, a tree of groups with hideable and fixed columns, and a grid that
// records the columns made current.
#pragma once

#include <string>

#include "adt/adt_array.h"
#include "gui/grid.h"
#include "gui/rich_text.h"

namespace guitest {

// A column that keeps the user's last hide or show.
class UserHiddenColumn : public gui::GridColumn {
public:
    void setUserHidden(bool hidden) override { userHidden = hidden ? 1 : 0; }
    // -1 never set.
    int userHidden = -1;
};

// Records the columns made current.
class ConfiguredGridFake : public gui::Grid {
public:
    ConfiguredGridFake() : Grid(nullptr) {}
    void setCurrentColumn(int column, int direction) override {
        currentColumns.add(column);
        Grid::setCurrentColumn(column, direction);
    }
    adt::Array<int> currentColumns;
};

inline adt::SharedPtr<UserHiddenColumn> addConfiguredColumn(gui::Grid& grid, const char* caption, int id,
                                                            bool hideable, bool visible,
                                                            const gui::GridColumnRef& parent = {}) {
    adt::SharedPtr<UserHiddenColumn> column(new UserHiddenColumn());
    column->parent = parent;
    column->caption = caption;
    column->id = id;
    column->setHideable(hideable);
    if (!visible) column->flags &= ~gui::GridColumn::kVisible;
    if (parent)
        parent->children.add(adt::OwnedPtr<gui::GridColumn>(column.get()));
    else
        grid.addColumn(gui::GridColumnRef(column.get()));
    return column;
}

// Lines: 0 "Столбцы"; 1 Код (fixed); 2 Адрес with 3 Город and 4 Улица
// (hidden); 5 Цена; 6 Итоги with 7 Сумма (fixed) and 8 Среднее; 9 a rich
// caption; 10 no caption but an alternative one; 11 no caption at all.
// Not listed: Скрытый (fixed and hidden), Служебные (only such columns)
// and the folded children of Свёрнутый (line 12).
struct ConfiguredColumns {
    ConfiguredGridFake grid;
    adt::SharedPtr<UserHiddenColumn> code, address, city, street, price, totals, sum, mean, rich, alt, blank,
        folded;
    ConfiguredColumns() {
        code = addConfiguredColumn(grid, "Код", 1, false, true);
        address = addConfiguredColumn(grid, "Адрес", 2, true, true);
        city = addConfiguredColumn(grid, "Город", 3, true, true, ref(address));
        street = addConfiguredColumn(grid, "Улица", 4, true, false, ref(address));
        price = addConfiguredColumn(grid, "Цена", 5, true, true);
        addConfiguredColumn(grid, "Скрытый", 6, false, false);
        totals = addConfiguredColumn(grid, "Итоги", 7, true, true);
        sum = addConfiguredColumn(grid, "Сумма", 8, false, true, ref(totals));
        mean = addConfiguredColumn(grid, "Среднее", 9, true, true, ref(totals));
        auto service = addConfiguredColumn(grid, "Служебные", 10, true, true);
        addConfiguredColumn(grid, "Служебный", 11, false, false, ref(service));
        rich = addConfiguredColumn(grid, "<b>Жирный</b>", 12, true, true);
        rich->richCaption.reset(new gui::SimpleHTMLRender());
        rich->richCaption->setText("Жирный");
        alt = addConfiguredColumn(grid, "", 13, true, true);
        alt->altCaption = "Примечание";
        blank = addConfiguredColumn(grid, "", 14, true, true);
        folded = addConfiguredColumn(grid, "Свёрнутый", 15, true, true);
        folded->childrenFolded = true;
        addConfiguredColumn(grid, "Внутри", 16, true, true, ref(folded));
        grid.rebuildColumns();
    }
    static gui::GridColumnRef ref(const adt::SharedPtr<UserHiddenColumn>& column) {
        return gui::GridColumnRef(column.get());
    }
    // '1' shown, '0' hidden for Код, Адрес, Город, Улица, Цена, Итоги,
    // Сумма, Среднее.
    std::string shown() const {
        std::string out;
        for (const auto* c : {&code, &address, &city, &street, &price, &totals, &sum, &mean})
            out += (*c)->isVisible() ? '1' : '0';
        return out;
    }
};

}  // namespace guitest
