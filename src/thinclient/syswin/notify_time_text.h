// The time texts of the notification windows: "сегодня в ЧЧ:ММ" for a
// moment of today, else "ДД.ММ.ГГГГ ЧЧ:ММ", optionally after "Получено: ".
// "Today" is the injectable local clock's. UI thread only.
#pragma once

#include "adt/adt_datetime.h"
#include "adt/adt_strings.h"

namespace notify {

adt::LongString notifyTimeText(adt::DateTime time, bool withPrefix);

}  // namespace notify
