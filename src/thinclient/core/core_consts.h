// The built-in user-interface words, shared so that common captions exist
// once, and the printable names of run-time types.
#pragma once

#include <cstdint>
#include <typeinfo>

#include "adt/adt_strings.h"

namespace core {

enum class String : int32_t {
    Empty = 0,
    Callstack = 1,      // "Callstack:"
    Yes = 2,            // "Да"
    No = 3,             // "Нет"
    SoftwareStart = 4,  // "Запуск ПО"
    Debugging = 5,      // "Отладка"
    Sort = 6,           // "Сортировка"
    Sorting = 7,        // "Сортировка ..."
    Loading = 8,        // "Загрузка ..."
    Ok = 9,             // "ОК"
    Cancel = 10,        // "Отмена"
    Close = 11,         // "Закрыть"
    Add = 12,           // "Добавить"
    Delete = 13,        // "Удалить"
    Deletion = 14,      // "Удаление"
    Refresh = 15,       // "Обновить"
    Replace = 16,       // "Заменить"
    Omitted = 17,       // "<...>"
    Ellipsis = 18,      // "..."
    Unknown = 19,       // "???"
    CommaSpace = 20,    // ", "
    All = 21,           // "Все"
    ValuesDiffer = 22,  // "<значения различаются>"
    ByDefault = 23,     // "по умолчанию"
    ByDefaultCap = 24,  // "По умолчанию"
    Settings = 25,      // "settings"
    Search = 26,        // "Поиск"
    Interrupted = 27,   // "Прервано пользователем"
    System = 28,        // "system"
    ObjectTree = 29,    // "Дерево объектов"
    DataModel = 30,     // "Модель данных"
    DataSource = 31,    // "Источник данных"
    Parameter = 32,     // "Параметр"
    Parameters = 33,    // "Параметры"
    Asterisk = 34,      // "*"
};
constexpr int kStringCount = 35;

// The pool's text of an id; an id outside the pool fails a check.
const adt::LongString& getString(String id);

// The readable name of a run-time type as "class ns::Name" ("enum ..." for
// enumerations, the bare name for other types); computed once per type and
// shared afterwards. Any thread.
adt::LongString typeName(const std::type_info& type);
// Types named so far, for diagnostics and tests.
int typeNameCacheCount();

}  // namespace core
