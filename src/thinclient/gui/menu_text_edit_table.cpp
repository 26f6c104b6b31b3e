// The document editor's static context table. The editor switches the
// flags of these records before every show.
#include "gui/menu_item.h"

namespace gui {

namespace {

// The end row every submenu table starts with until the editor supplies
// its own rows.
DynamicMenuItem textEditEmptySubmenu[] = {{nullptr, nullptr}};

MenuItem textEditItems[] = {
    {34, "Заменить словом из словаря"},
    {35, "Добавить в словарь"},
    {36, "Орфография", 0, 0, 2215},
    {-1, "", MenuItem::Divider},
    {0, "Вырезать", 0, 0, 101},
    {1, "Копировать", 0, 0, 102},
    {2, "Вставить", 0, 0, 103},
    {3, "Вставить без форматирования", 0, 0, 103},
    {4, "Удалить", 0, 0, 107},
    {5, "Выделить всё"},
    {-1, "", MenuItem::Divider},
    {37, "Абзац"},
    {38, "Положение"},
    {-1, "", MenuItem::Divider},
    {10, "Таблица"},
    {9, "Гиперссылка"},
    {6, "Вставить иконку..."},
    {7, "Вставить изображение...", 0, 0, 16},
    {8, "Вставить разрыв страницы..."},
    {11, "Вставить символ...", 0, 0, 2226},
    {12, "Вставить параметр..."},
    {-1, "", MenuItem::Divider},
    {13, "Поиск", 0, 0, 1120},
    {14, "Замена", 0, 0, 1122},
    {-1, "", MenuItem::Divider},
    {31, "Кодировка"},
    {-1, "", MenuItem::Divider},
    {29, "Сохранить в файл...", 0, 0, 117},
    {-1, "", MenuItem::Divider},
    {30, "Запустить документ в отдельной вкладке...", 0, 0, 31},
};

constexpr int kTextEditItemCount = int(sizeof(textEditItems) / sizeof(textEditItems[0]));

// Rows of the items above in order, the four submenu rows pointing at the
// empty table, and the end row.
DynamicMenuItem* textEditRows() {
    static DynamicMenuItem rows[kTextEditItemCount + 1];
    static bool filled = false;
    if (!filled) {
        for (int i = 0; i < kTextEditItemCount; ++i) {
            MenuItem& item = textEditItems[i];
            rows[i].item = &item;
            const bool hasSubmenu = item.id == 38 || item.id == 10 || item.id == 9 || item.id == 31;
            rows[i].submenu = hasSubmenu && !(item.flags & MenuItem::Divider) ? textEditEmptySubmenu : nullptr;
        }
        filled = true;
    }
    return rows;
}

}  // namespace

DynamicMenuItem* textEditTable() {
    return textEditRows();
}

}  // namespace gui
