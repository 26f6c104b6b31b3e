// The units of measure in which schemes show and exchange lengths: 22
// named units, each with its length in metres, stored in schemes as an
// index into this table.
#pragma once

namespace gui {

constexpr int kMeasureUnitCount = 22;

// Index 0, and what an index outside the table converts as.
constexpr int kMillimetres = 0;
// Index 21: typographic points, 2845.275590551 to the metre.
constexpr int kPoints = 21;

// The units' names by index, ended by a null entry (lists walk up to it).
extern const char* const kMeasureUnitNames[kMeasureUnitCount + 1];
// Metres per unit, by index.
extern const double kMeasureUnitFactors[kMeasureUnitCount];

// Metres per unit of the index; millimetres for an index outside 0..21.
double measureUnitFactor(int index);
// A length in the unit of the index, in metres.
inline double lengthInMetres(double length, int unitIndex) {
    return length * measureUnitFactor(unitIndex);
}

}  // namespace gui
