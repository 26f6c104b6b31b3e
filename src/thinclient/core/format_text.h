// Small text functions of the value formats, also used by grids, reports
// and message windows: removing blanks and line breaks, trimming, splitting,
// a lenient number reader and the short date-time texts of cells and logs.
// Multi-byte characters are never split or removed; every function stops at
// the first zero byte and leaves its argument unchanged.
#pragma once

#include "adt/adt_array.h"
#include "adt/adt_strings.h"

namespace core {

adt::LongString removeBlanks(const adt::LongString& text);
adt::LongString removeCarriageReturns(const adt::LongString& text);
adt::LongString removeLineBreaks(const adt::LongString& text);
// Mode 2 keeps the leading blanks; trailing ones always go.
constexpr int kTrimKeepLeading = 2;
adt::LongString trimSpaces(const adt::LongString& text, int mode);
adt::Array<adt::LongString> splitByByte(const adt::LongString& text, char separator);
// Keeps signs, digits and exponent letters, reads "," and "." as the
// decimal point and drops everything else before parsing.
bool parseNumberLenient(const adt::LongString& text, double& out);
// "dd.mm.yyyy", with " hh:mm:ss" when the time is not midnight.
adt::LongString formatDateTime(double days);
adt::LongString formatDateTimeParts(double days, bool withDate, bool withMilliseconds);
// "За пределами" beyond a billion days either way.
adt::LongString formatDateOrOutOfRange(double days);

}  // namespace core
