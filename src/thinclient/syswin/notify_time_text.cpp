// The time texts of the notification windows.
#include "syswin/notify_time_text.h"

#include "core/format_datetime.h"
#include "core/local_clock.h"

namespace notify {

namespace {

bool sameLocalDay(adt::DateTime a, adt::DateTime b) {
    adt::DateTimeParts pa, pb;
    a.Decode(pa);
    b.Decode(pb);
    return pa.day == pb.day && pa.month == pb.month && pa.year == pb.year;
}

}  // namespace

adt::LongString notifyTimeText(adt::DateTime time, bool withPrefix) {
    adt::LongString text;
    if (withPrefix) text += "Получено: ";
    if (sameLocalDay(time, core::localNow())) {
        core::DateTimeFormat format(core::DateTimeFormat::HourMinute);
        text += "сегодня в ";
        text += format.formatNumber(time);
    } else {
        core::DateTimeFormat format(core::DateTimeFormat::DateHourMinute);
        text += format.formatNumber(time);
    }
    return text;
}

}  // namespace notify
