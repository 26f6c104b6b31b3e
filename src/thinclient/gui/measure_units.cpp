#include "gui/measure_units.h"

namespace gui {

const char* const kMeasureUnitNames[kMeasureUnitCount + 1] = {
    "Миллиметры",
    "Сантиметры",
    "Дециметры",
    "Метры",
    "Километры",
    "Дюймы",
    "Линки",
    "Футы",
    "Ярды",
    "Морские сажени",
    "Мерные цепи",
    "Сухопутные мили",
    "Морские мили",
    "Американские дюймы",
    "Американские футы",
    "Американские ярды",
    "Американские мерные цепи",
    "Американские сухопутные мили",
    "Индийские футы",
    "Индийские ярды",
    "Индийские мерные цепи",
    "Пункты",
    nullptr,
};

const double kMeasureUnitFactors[kMeasureUnitCount] = {
    0.001,
    0.01,
    0.1,
    1.0,
    1000.0,
    0.0254,
    0.201168,
    0.3048,
    0.9144,
    1.8288,
    20.1168,
    1609.344,
    1852.0,
    0.025400050800102,
    0.304800609601219,
    0.914401828803658,
    20.11684023368047,
    1609.347218694437,
    0.30479841,
    0.91439523,
    20.11669506,
    1 / 2845.275590551,
};

double measureUnitFactor(int index) {
    if (index < 0 || index >= kMeasureUnitCount) return kMeasureUnitFactors[kMillimetres];
    return kMeasureUnitFactors[index];
}

}  // namespace gui
