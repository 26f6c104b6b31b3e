#include "core/node_types.h"

#include "adt/adt_assert.h"

namespace core {

namespace {

// code, constant name, short name, identifier, caption, genitive caption,
// default image. The row of code 13 carries its texts as the server's
// tools know them (the comma in its identifier included).
const NodeTypeDescriptor kNodeTypes[] = {
    {11, "NODE_FORM", "form", "form", "Форма", "формы", 4},
    {15, "NODE_REPORT", "report", "report", "Отчет", "отчета", 9},
    {24, "NODE_SCRIPT_DATA", "cmod", "script_data", "Модуль данных", "модуля данных", 22},
    {47, "NODE_SERVER_TASK", "smod", "server_task", "Расчетный модуль", "расчетного модуля", 47},
    {45, "NODE_WEB_FORM", "wform", "web_form", "Web Форма", "web формы", 45},
    {0, "NODE_FOLDER", "folder", "folder", "Папка", "папки", 2},
    {54, "NODE_WEB_REPORT", "wreport", "web_report", "Серверный Отчет", "серверного отчета", 51},
    {60, "NODE_SOAP_QUERY", "soap", "soap_query", "SOAP - запрос", "soap запроса", 55},
    {56, "NODE_WEB_QUERY", "wquery", "web_query", "Web запрос", "web запроса", 53},
    {55, "NODE_WEB_STYLE", "wstyle", "web_styles", "Web стили", "web стилей", 52},
    {42, "NODE_DOCUMENT", "doc", "document", "Документ", "документа", 31},
    {59, "NODE_FORM_STYLE", "fstyle", "form_style", "Стиль формы", "стиля формы", 2609},
    {18, "NODE_PICTURE", "image", "picture", "Рисунок", "рисунка", 16},
    {14, "NODE_SCRIPT", "js", "script", "Java скрипт", "java скрипта", 7},
    {20, "NODE_RUN_NODE", "run", "run_node", "Узел запуска", "узла запуска", 19},
    {50, "NODE_DOC_STYLE", "docstyle", "doc_style", "Стиль документа", "стиля документа", 2206},
    {12, "NODE_TABLE", "table", "table", "Структура таблицы", "структуры таблицы", 6},
    {19, "NODE_FIND", "search", "find", "Поиск", "поиска", 17},
    {49, "NODE_QUERY", "query", "query", "Запрос", "запросы", 49},
    {48, "NODE_SERVERSIDE_TABLE", "stable", "serverside_table", "Расчетная таблица", "расчетной таблицы", 48},
    {10, "NODE_DATABASE", "db", "database", "Соединение с базой данных", "соединения с базой данных", 3},
    {22, "NODE_REPLICA", "replica", "replica", "Репликация", "репликации", 20},
    {53, "NODE_CHANNEL_OF_REPLICA", "channel", "channel_of_replica", "Канал репликации", "канала репликации", 50},
    {23, "NODE_IMPORT", "get", "import", "Узел приема", "узла приема", 21},
    {51, "NODE_JOB", "job", "job", "Запланированное задание", "запланированного задания", 3561},
    {3, "NODE_USER", "user", "user", "Пользователь", "пользователя", 12},
    {4, "NODE_USER_GROUP", "group", "user_group", "Группа пользователей", "группы пользователей", 14},
    {57, "NODE_ROLE", "role", "role", "Роль", "роли", 3256},
    {26, "NODE_SCHEME", "scheme", "scheme", "Схема", "схемы", 26},
    {27, "NODE_SCHEME_LIBRARY", "schlib", "node_type_id_scheme_library", "Библиотека примитивов", "библиотеки примитивов", 4100},
    {52, "NODE_SCHEME_KEEP_SETTINGS", "schks", "scheme_keep_settings", "Настройка хранения схем", "настройки хранения схем", 4109},
    {29, "NODE_SCHEME_DATABIND", "schbind", "scheme_databind", "Привязка графики к данным", "привязки графики к данным", 4102},
    {31, "NODE_SCHEME_LIBRARY_STYLES", "schstyle", "scheme_library_styles", "Библиотека стилей", "библиотеки стилей", 4106},
    {40, "NODE_TOPOLOGY", "topology", "topology", "Топология сети", "топологии сети", 6100},
    {21, "NODE_REPAIR", "repair", "repair", "График ремонтов", "графика ремонтов", 2501},
    {44, "NODE_EXTERNAL_APP", "extapp", "external_app", "Внешнее приложение", "внешнего приложения", 44},
    {2, "NODE_SYMLINK", "symlink", "symlink", "Ярлык", "ярлыка", 5},
    {17, "NODE_BUILDUP", "buildup", "buildup", "Наработка", "наработки", 2001},
    {41, "NODE_AGREEMENT", "agreement", "agreement", "Согласование", "согласования", 7100},
    {43, "NODE_SQL_SCRIPT", "sql", "sql_script", "SQL скрипт", "sql скрипта", 43},
    {58, "NODE_COLLECTION_ICONS", "icons", "collection_icons", "Коллекция иконок", "коллекции иконок", 25},
    {25, "NODE_FILES", "files", "files", "Внешние файлы", "внешних файлов", 25},
    {1, "NODE_TRASH", "trash", "trash", "Корзина", "корзины", 15},
    {6, "NODE_SERVER", "server", "server", "Сервер", "сервера", 18},
    {7, "NODE_CONST", "const", "const", "Константы", "констант", 23},
    {8, "NODE_AUDIT", "audit", "audit", "Аудит", "аудита", 24},
    {9, "NODE_GUI_STYLES", "guistyle_obsolete", "gui_styles", "Стили", "стилей", 28},
    {16, "NODE_CONFIG", "config", "config", "Конфигурация", "конфигурации", 11},
    {30, "NODE_SCHEME_LAYER", "schlayer", "scheme_layer", "Слой схемы", "слоя схемы", 4105},
    {32, "NODE_STYLE_THEME", "stheme_obsolete", "style_theme", "Тема стилей", "темы стилей", 27},
    {33, "NODE_CLASSIFICATOR_PRIMITIVE", "schclsf", "classificator_primitive", "Классификация примитивов", "классификации примитивов", 4107},
    {46, "NODE_ALERTING", "alert", "alerting", "Оповещения", "оповещений", 46},
    {13, nullptr, "unhappy", "unhappy_,node", "Счастливый узел", "счастливого узла", 0},
    {5, "NODE_DELETED_NODE", "deleted", "deleted_node", "Удаленный узел", "удаленного узла", 0},
    {28, nullptr, "schlgrp", "scheme_library_group", "Категория библиотек примитивов", "категории библиотек примитивов", 4101},
    {61, "NODE_ASSEMBLIES", "assemblies", "assemblies", "Сборки", "сборок", 450},
};

constexpr int32_t kNodeTypeCount = int32_t(sizeof kNodeTypes / sizeof kNodeTypes[0]);
static_assert(kNodeTypeCount == 56);

}  // namespace

const NodeTypeDescriptor* findNodeType(int32_t code) {
    for (const NodeTypeDescriptor& row : kNodeTypes) {
        if (row.code == code) return &row;
    }
    return nullptr;
}

const adt::Array<const NodeTypeDescriptor*>& selectableNodeTypes() {
    static adt::Array<const NodeTypeDescriptor*> list;
    if (list.isEmpty()) {
        for (const NodeTypeDescriptor& row : kNodeTypes) {
            if (row.code == NODE_DELETED_NODE || !row.constantName) continue;
            list.add(&row);
        }
    }
    return list;
}

int32_t nodeTypeCount() {
    return kNodeTypeCount;
}

const NodeTypeDescriptor& nodeTypeAt(int32_t index) {
    ADT_ASSERT(index >= 0 && index < kNodeTypeCount);
    return kNodeTypes[index];
}

int32_t defaultNodeImage(int32_t code, int32_t fallback) {
    const NodeTypeDescriptor* row = findNodeType(code);
    return row ? row->defaultImageId : fallback;
}

}  // namespace core
