// The table of measurement units: names, factors and out-of-range indexes.
#include <catch2/catch.hpp>

#include <string>

#include "gui/measure_units.h"

TEST_CASE("unit names end with a null entry after the 22 units", "[units]") {
    int n = 0;
    while (gui::kMeasureUnitNames[n]) ++n;
    CHECK(n == gui::kMeasureUnitCount);
    CHECK(std::string(gui::kMeasureUnitNames[0]) == "Миллиметры");
    CHECK(std::string(gui::kMeasureUnitNames[13]) == "Американские дюймы");
    CHECK(std::string(gui::kMeasureUnitNames[21]) == "Пункты");
}

TEST_CASE("lengths convert to metres by the unit's factor", "[units]") {
    struct Case {
        int index;
        double length;
        double metres;
    } cases[] = {
        {3, 2.5, 2.5},
        {4, 1.5, 1500.0},
        {5, 100.0, 2.54},
        {11, 1.0, 1609.344},
        {12, 2.0, 3704.0},
        {17, 1.0, 1609.347218694437},
        {gui::kPoints, 2845.275590551, 1.0},
        // Outside the table: millimetres.
        {-1, 1000.0, 1.0},
        {22, 1000.0, 1.0},
    };
    for (const Case& c : cases) {
        INFO("unit " << c.index);
        CHECK(gui::lengthInMetres(c.length, c.index) == Approx(c.metres).epsilon(1e-15));
    }
    CHECK(gui::measureUnitFactor(21) == 1 / 2845.275590551);
    CHECK(gui::measureUnitFactor(6) == 0.201168);
}
