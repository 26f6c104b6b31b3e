// The commands of the notification windows and the one set of item records
// that drives the panel's context menu, the popup's postpone menu and the
// popup's toolbar. The records are static: a menu writes its enabled flags
// into them just before it shows. UI thread only.
#pragma once

#include <cstdint>

#include "gui/menu_item.h"

namespace gui {

// Command ids of the notification menus and toolbar.
enum NotifyCommand : int32_t {
    NotifyExecute = 1,
    NotifyDelete = 2,
    NotifyHistory = 3,
    NotifyPostpone = 4,
    NotifyTogglePostponed = 5,
    NotifyMarkRead = 6,
    NotifyPostpone1Min = 7,
    NotifyPostpone10Min = 8,
    NotifyPostpone30Min = 9,
    NotifyPostpone1Hour = 10,
    NotifyPostponeManual = 11,
};

// Icons of the commands and of the panel's rows.
constexpr int32_t kNotifyExecuteIcon = 19;
constexpr int32_t kNotifyDeleteIcon = 107;
constexpr int32_t kNotifyPostponeIcon = 3591;
constexpr int32_t kNotifyTogglePostponedIcon = 3502;
constexpr int32_t kNotifyHistoryIcon = 3541;
constexpr int32_t kNotifyClockIcon = 3494;

// The panel's context menu: execute, delete, postpone (with the postpone
// table as its sub-menu), show/hide postponed, history, read.
const DynamicMenuItem* notifyContextTable();
// "1 мин", "10 мин", "30 мин", "1 час", a divider, "Установить вручную".
const DynamicMenuItem* notifyPostponeTable();
// The context menu's records whose enabled flag depends on the row.
void setNotifyContextEnabled(bool onNotifyLine, bool unreadNotifyLine);

// The popup's toolbar buttons in toolbar order (execute, delete, postpone,
// show/hide postponed, history); the count is kNotifyToolbarCount.
constexpr int kNotifyToolbarCount = 5;
const MenuItem* notifyToolbarRecords();

}  // namespace gui
