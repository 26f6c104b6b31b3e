// Configuration keys and captions that other windows read (the
// notification panel, the favourites tree, the user settings window, the
// table settings of chart shapes), and the choices of a user's start-node
// action. Stored settings depend on these exact texts.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"

namespace gui {

// Keys of per-user configurations.
inline constexpr const char* kNotifyListTopic = "NotifyListTopic";
inline constexpr const char* kPostponedNotifyTopic = "PostponedNotifyTopic";
inline constexpr const char* kFavouriteNodesKey = "favourite_nodes";
// The tables column of the table settings window of chart shapes.
inline constexpr const char* kTablesCaption = "Таблицы";

// One choice of the action run on a user's start node.
struct StartNodeAction {
    int32_t nodeKind;  // 0: any other kind
    int32_t action;    // 0 the node's standard action, -1 none
    const char* caption;
};

// The twelve choices, grouped by node kind (11, 20, then any other).
inline constexpr StartNodeAction kStartNodeActions[] = {
    {11, 0, "Стандартное (редактировать)"},
    {11, -1, "Отсутствует"},
    {11, 5, "Редактировать"},
    {11, 1, "Открыть"},
    {11, 119, "Запустить"},
    {11, 3, "Просмотр"},
    {20, 0, "Стандартное (запустить)"},
    {20, -1, "Отсутствует"},
    {20, 119, "Запустить"},
    {20, 120, "Настройки"},
    {20, 122, "Перейти к объекту"},
    {0, -1, "Отсутствует"},
};

// The choices offered for a node of this kind: its own rows, or the last
// row for a kind without rows of its own.
adt::Array<const StartNodeAction*> startNodeActionsFor(int32_t nodeKind);

}  // namespace gui
