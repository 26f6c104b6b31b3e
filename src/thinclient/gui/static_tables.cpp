// The contents of the shared constant tables.
#include "gui/static_tables.h"

#include <cstring>

namespace gui {

const int kRomanPartValues[kRomanPartCount] = {1, 4, 5, 9, 10, 40, 50, 90, 100, 400, 500, 900, 1000};
const char* const kRomanPartTexts[kRomanPartCount] = {"i",  "iv", "v",  "ix", "x",  "xl", "l",
                                                      "xc", "c",  "cd", "d",  "cm", "m"};

adt::LongString romanNumeral(int n) {
    if (n < 1) return adt::LongString("?");
    adt::LongString out;
    for (int i = kRomanPartCount - 1; i >= 0; --i) {
        while (n >= kRomanPartValues[i]) {
            out += kRomanPartTexts[i];
            n -= kRomanPartValues[i];
        }
    }
    return out;
}

namespace {

constexpr int kAnyArgs = kScriptAnyArgumentCount;

const ScriptNativeEntry kColorsEntries[] = {
    {"colorName", 1}, {"fromString", 1}, {"fromRgb", 3}, {"blend", 3}, {"colorToRgb", 1},
};

const ScriptNativeEntry kCryptoEntries[] = {
    {"createDigest", 1},
    {"keyStore", 0},
    {"certStore", 2},
    {"getCertificateStoreNames", 0},
    {"createSignature", 1},
    {"createCipher", 2},
    {"getProviders", 0},
    {"getAlgorithms", 0},
    {"certificateFromBase64", 1},
    {"certificateFromBinary", 1},
    {"createHttpsRequest", 0},
    {"setSignProvider", 2},
    {"signatureInfo", 1},
    {"testSign", 3},
    {"verifySign", kAnyArgs},
};

const ScriptNativeEntry kDatesEntries[] = {
    {"currentDate", 0},
    {"currentDateValue", 0},
    {"currentDateTime", 0},
    {"currentDateTimeValue", 0},
    {"currentTime", 0},
    {"formatDateTime", 2},
    {"formatTimeSpan", 2},
    {"toString", 1},
    {"stringToDate", 1},
    {"stringToDateValue", 1},
    {"stringToTime", 1},
    {"stringToTimeValue", 1},
    {"stringToDateTime", 1},
    {"date", kAnyArgs},
    {"dateValue", kAnyArgs},
    {"time", kAnyArgs},
    {"timeValue", kAnyArgs},
    {"incHour", kAnyArgs},
    {"incHourValue", kAnyArgs},
    {"incDay", kAnyArgs},
    {"incDayValue", kAnyArgs},
    {"incMonth", kAnyArgs},
    {"incMonthValue", kAnyArgs},
    {"incYear", kAnyArgs},
    {"incYearValue", kAnyArgs},
    {"daysBetween", 2},
    {"monthsBetween", 2},
    {"daysInMonth", kAnyArgs},
    {"daysInYear", kAnyArgs},
    {"isLeapYear", 1},
    {"beginOfMonth", 1},
    {"endOfMonth", 1},
    {"beginOfQuart", 1},
    {"endOfQuart", 1},
    {"beginOfYear", 1},
    {"endOfYear", 1},
    {"beginOfWeek", 1},
    {"endOfWeek", 1},
    {"quartOf", 1},
    {"yearOf", 1},
    {"monthOf", 1},
    {"dayOf", 1},
    {"hourOf", 1},
    {"minuteOf", 1},
    {"weekOfYear", 1},
    {"dayOfYear", 1},
    {"dayOfWeek", 1},
    {"datePeriodToString", 4},
    {"dateToString", 1},
    {"dateOf", 1},
    {"dateValueOf", 1},
    {"timeOf", 1},
    {"timeValueOf", 1},
    {"dateValueToDate", 1},
    {"valueToDate", 1},
    {"value", 1},
    {"equals", 2},
    {"periodBetween", 2},
    {"tenDaysOf", 1},
    {"beginOfTenDays", 1},
    {"endOfTenDays", 1},
    {"incTenDays", 2},
    {"daysInTenDays", 1},
    {"halfYearOf", 2},
    {"beginOfHalfYear", 1},
    {"endOfHalfYear", 1},
    {"incHalfYear", 2},
    {"daysInHalfYear", 1},
};

template <int N>
constexpr int entryCount(const ScriptNativeEntry (&)[N]) {
    return N;
}

static_assert(entryCount(kColorsEntries) == 5);
static_assert(entryCount(kCryptoEntries) == 15);
static_assert(entryCount(kDatesEntries) == 68);

}  // namespace

const ScriptNativeTable kColorsScriptFunctions{"Colors", kColorsEntries, entryCount(kColorsEntries)};
const ScriptNativeTable kCryptoScriptFunctions{"Crypto", kCryptoEntries, entryCount(kCryptoEntries)};
const ScriptNativeTable kDatesScriptFunctions{"Dates", kDatesEntries, entryCount(kDatesEntries)};

const ScriptNativeTable* scriptNativeTable(const char* package) {
    if (!package) return nullptr;
    for (const ScriptNativeTable* table : {&kColorsScriptFunctions, &kCryptoScriptFunctions, &kDatesScriptFunctions})
        if (std::strcmp(table->package, package) == 0) return table;
    return nullptr;
}

}  // namespace gui
