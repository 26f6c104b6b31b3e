// The static item records of the notification menus and toolbar.
#include "syswin/notify_commands.h"

#include "gui/fltk/Enumerations.h"

namespace gui {

namespace {

MenuItem gNotifyMenuExecute{NotifyExecute, "Выполнить", 0, FL_F + 9, kNotifyExecuteIcon};
MenuItem gNotifyMenuDelete{NotifyDelete, "Удалить оповещение", 0, FL_Delete, kNotifyDeleteIcon};
MenuItem gNotifyMenuDivider1{-1, "", MenuItem::Divider};
MenuItem gNotifyMenuPostpone{NotifyPostpone, "Отложить оповещение", 0, 0, kNotifyPostponeIcon};
MenuItem gNotifyMenuToggle{NotifyTogglePostponed, "Показать/скрыть отложенные оповещения", 0, 0,
                           kNotifyTogglePostponedIcon};
MenuItem gNotifyMenuDivider2{-1, "", MenuItem::Divider};
MenuItem gNotifyMenuHistory{NotifyHistory, "История оповещения"};
MenuItem gNotifyMenuDivider3{-1, "", MenuItem::Divider};
MenuItem gNotifyMenuRead{NotifyMarkRead, "Прочитано"};

MenuItem gNotifyPostpone1Min{NotifyPostpone1Min, "1 мин"};
MenuItem gNotifyPostpone10Min{NotifyPostpone10Min, "10 мин"};
MenuItem gNotifyPostpone30Min{NotifyPostpone30Min, "30 мин"};
MenuItem gNotifyPostpone1Hour{NotifyPostpone1Hour, "1 час"};
MenuItem gNotifyPostponeDivider{-1, "", MenuItem::Divider};
MenuItem gNotifyPostponeManual{NotifyPostponeManual, "Установить вручную"};

const DynamicMenuItem kNotifyPostponeTable[] = {
    {&gNotifyPostpone1Min}, {&gNotifyPostpone10Min},   {&gNotifyPostpone30Min},
    {&gNotifyPostpone1Hour}, {&gNotifyPostponeDivider}, {&gNotifyPostponeManual},
    {nullptr},
};

const DynamicMenuItem kNotifyContextTable[] = {
    {&gNotifyMenuExecute},  {&gNotifyMenuDelete},  {&gNotifyMenuDivider1},
    {&gNotifyMenuPostpone, kNotifyPostponeTable},  {&gNotifyMenuToggle},
    {&gNotifyMenuDivider2}, {&gNotifyMenuHistory}, {&gNotifyMenuDivider3},
    {&gNotifyMenuRead},     {nullptr},
};

// The toolbar's records; a divider flag puts the dotted separator before
// the button.
MenuItem makeNotifyToolbarRecord(int32_t id, const char* text, uint32_t shortcut, int32_t icon, uint8_t flags,
                                 const char* hint) {
    MenuItem item;
    item.id = id;
    item.text = text;
    item.shortcut = shortcut;
    item.image = icon;
    item.flags = flags;
    item.hint = hint;
    return item;
}

const MenuItem kNotifyToolbarRecords[kNotifyToolbarCount + 1] = {
    makeNotifyToolbarRecord(NotifyExecute, "Выполнить", FL_F + 9, kNotifyExecuteIcon, 0, "Выполнить (F9)"),
    makeNotifyToolbarRecord(NotifyDelete, "Удалить оповещение", FL_Delete, kNotifyDeleteIcon, 0,
                            "Удалить оповещение (Del)"),
    makeNotifyToolbarRecord(NotifyPostpone, "Отложить оповещение", 0, kNotifyPostponeIcon, MenuItem::Divider,
                            "Отложить оповещение"),
    makeNotifyToolbarRecord(NotifyTogglePostponed, "Показать/скрыть отложенные оповещения", 0,
                            kNotifyTogglePostponedIcon, 0, "Показать/скрыть отложенные оповещения"),
    makeNotifyToolbarRecord(NotifyHistory, "История оповещения", 0, kNotifyHistoryIcon, MenuItem::Divider,
                            "История оповещения"),
    MenuItem(),
};

void setNotifyItemEnabled(MenuItem& item, bool enabled) {
    item.flags = enabled ? uint8_t(item.flags & ~MenuItem::Disabled) : uint8_t(item.flags | MenuItem::Disabled);
}

}  // namespace

const DynamicMenuItem* notifyContextTable() {
    return kNotifyContextTable;
}

const DynamicMenuItem* notifyPostponeTable() {
    return kNotifyPostponeTable;
}

void setNotifyContextEnabled(bool onNotifyLine, bool unreadNotifyLine) {
    setNotifyItemEnabled(gNotifyMenuExecute, onNotifyLine);
    setNotifyItemEnabled(gNotifyMenuDelete, true);
    setNotifyItemEnabled(gNotifyMenuPostpone, onNotifyLine);
    setNotifyItemEnabled(gNotifyMenuToggle, true);
    setNotifyItemEnabled(gNotifyMenuHistory, onNotifyLine);
    setNotifyItemEnabled(gNotifyMenuRead, unreadNotifyLine);
}

const MenuItem* notifyToolbarRecords() {
    return kNotifyToolbarRecords;
}

}  // namespace gui
