#include "syswin/history_entries.h"

namespace gui {

namespace {
// Codes -1 to 7; 2 and 6 are both deletions.
constexpr const char* kOperationNames[] = {
    "Очистка таблицы", "Создание",  "Модификация", "Удаление", "Link create",
    "Link drop",       "Drop table", "Удаление",    "Предыдущее значение",
};
}  // namespace

const char* operationName(int32_t code) {
    if (code < -1 || code > 7) return "";
    return kOperationNames[code + 1];
}

}  // namespace gui
