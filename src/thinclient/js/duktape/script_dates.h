// Dates between scripts and native code: native code uses day numbers
// (days since 1899-12-30 00:00 local time, the fraction being the time of
// day), scripts use Date time values (ms since 1970-01-01 UTC).
#pragma once

constexpr double kScriptMsPerDay = 86400000.0;
// From 1899-12-30 to 1970-01-01: 25569 days.
constexpr double kScriptMsTo1970 = 2209161600000.0;

// Local time minus UTC in ms, as it was at 1970-01-01 00:00 UTC: daylight
// saving is never applied. Computed on first use and kept for the process;
// a zone whose offset is 0 is simply computed again.
double scriptLocalOffsetMs();
// Forgets the kept offset (tests that change TZ).
void resetScriptLocalOffsetForTesting();

// (time value + local offset + kScriptMsTo1970) / kScriptMsPerDay.
double scriptDaysFromTimeValue(double timeValue);
// days × kScriptMsPerDay − kScriptMsTo1970 − local offset, rounded to whole
// ms (halves away from zero); NaN stays NaN.
double scriptTimeValueFromDays(double days);
