// The messages value formats raise to the editing control, as the user
// reads them.
#pragma once

namespace core::format_messages {

inline constexpr const char* kTypeMismatch = "Введенное значение не соответствует типу данных";
inline constexpr const char* kNotEditable = "Формат не предназначен для редактирования";
inline constexpr const char* kBadYear = "Неверно введен год";
inline constexpr const char* kBadMonth = "Неверно введен месяц";
inline constexpr const char* kBadDays = "Неверно введены дни";
inline constexpr const char* kBadHours = "Неверно введены часы";
inline constexpr const char* kBadMinutes = "Неверно введены минуты";
inline constexpr const char* kBadSeconds = "Неверно введены секунды";
inline constexpr const char* kBadYears = "Неверно введены года";
inline constexpr const char* kNoHoursInput = "Формат не предусматривает ввод часов";
inline constexpr const char* kNoSecondsInput = "Формат не предусматривает ввод секунд";
inline constexpr const char* kZeroNotAllowed = "Нулевое значение не допустимо";
// Followed by the limit.
inline constexpr const char* kBelowMinimum = "Значение меньше установленного ограничения ";
inline constexpr const char* kAboveMaximum = "Значение превышает установленное ограничение ";
inline constexpr const char* kRecordsOnly = "Формат предназначен только для работы с записями таблицы.";

}  // namespace core::format_messages
