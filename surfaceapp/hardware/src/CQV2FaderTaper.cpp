/*
 * Turns one list of knots into two lookup tables, decibels by position and position by decibels,
 * and hands out references to them. Both are computed at compile time by linear interpolation, so
 * a change to a knot reaches both directions at once. The interpolation relies on positions and
 * levels rising strictly from knot to knot.
 */
#include "CQV2FaderTaper.h"

#include <cstddef>

namespace CQV2FaderTaper {
namespace {

struct Knot {
    double position;
    double db;
};

// The curve through its knots, rising; linear between them. Below the first
// knot the fader is off.
constexpr Knot kCurve[] = {
    {6, -99.0},   {10, -90.0},    {68, -60.0},    {100, -49.313}, {128, -40.0},  {200, -34.0}, {300, -25.688},
    {368, -20.0}, {400, -17.313}, {500, -10.375}, {508, -10.0},   {600, -5.813}, {700, -1.25}, {728, 0.0},
    {800, 3.25},  {860, 6.0},     {900, 7.813},   {948, 10.0},    {992, 12.0},
};
constexpr size_t kKnots = sizeof kCurve / sizeof kCurve[0];

// Rounded to three decimals, as the table stores it.
constexpr double Thousandths(double value)
{
    const double scaled = value * 1000.0;
    // The cast cuts toward zero, so the half is added away from zero: -48980.39 becomes -48980.89,
    // is cut to -48980 and ends as -48.98.
    const auto whole = static_cast<int64_t>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
    return static_cast<double>(whole) / 1000.0;
}

constexpr double DbAt(int position)
{
    if (position < kCurve[0].position)
        return kOffDb;
    for (size_t k = 1; k < kKnots; ++k)
        if (position <= kCurve[k].position) {
            const Knot& a = kCurve[k - 1];
            const Knot& b = kCurve[k];
            // Position 8 lies between knots 6 and 10: -99 + 2 * 9 / 4 = -94.5 dB.
            return Thousandths(a.db + (position - a.position) * (b.db - a.db) / (b.position - a.position));
        }
    return kTopDb;
}

// The highest position the curve holds at or below db (whole steps).
constexpr int32_t PositionAt(double db)
{
    if (db <= kCurve[0].db)
        return static_cast<int32_t>(kCurve[0].position);
    for (size_t k = 1; k < kKnots; ++k)
        if (db < kCurve[k].db) {
            const Knot& a = kCurve[k - 1];
            const Knot& b = kCurve[k];
            const double position = a.position + (db - a.db) * (b.position - a.position) / (b.db - a.db);
            // The small addend keeps a result that is whole in theory, but a hair below in
            // floating point, from being cut to the step beneath. For -94.5 dB: 6 + 4.5 * 4 / 9 =
            // 8.
            return static_cast<int32_t>(position + 1e-9);
        }
    return static_cast<int32_t>(kCurve[kKnots - 1].position);
}

constexpr std::array<double, kPositionEntries> MakePositionTable()
{
    std::array<double, kPositionEntries> table{};
    for (int i = 0; i < kPositionEntries; ++i)
        table[static_cast<size_t>(i)] = DbAt(i);
    return table;
}

constexpr std::array<int32_t, kDbEntries> MakeDbTable()
{
    std::array<int32_t, kDbEntries> table{};
    // Entry 1584 stands for -99 + 1584 / 16 = 0 dB and holds position 728. The last entry, 1775,
    // is 11.9375 dB, so the top level itself lies past the table.
    for (int i = 0; i < kDbEntries; ++i)
        table[static_cast<size_t>(i)] = PositionAt(kFirstDb + i / kStepsPerDb);
    return table;
}

constexpr std::array<double, kPositionEntries> kPositionTable = MakePositionTable();
constexpr std::array<int32_t, kDbEntries> kDbTable = MakeDbTable();

}  // namespace

const std::array<double, kPositionEntries>& PositionTable()
{
    return kPositionTable;
}

const std::array<int32_t, kDbEntries>& DbTable()
{
    return kDbTable;
}

}  // namespace CQV2FaderTaper
