/*
 * Builds the OmKnobRow values that the catalogue's tables are made of. Entry fills in the match,
 * action, key and labels, and the builders for knobs, switches, pairs and links then set the
 * fields their kind needs. Then and Link mark a row as a step: FindKnobRow passes over it, and
 * OmInserts::MapRow performs it along with the entry above it. Such a row must therefore directly
 * follow the entry it continues.
 */
#include "OmInsertEntries.h"

#include <string>

#include "adapters/kivas/controls/OmValueScale.h"

namespace insert_entries {

namespace {

OmKnobRow Entry(Path path, OmInsertAction action, KnobSetKey key, Names names)
{
    OmKnobRow row;
    row.match = {path.group, path.name, path.subName};
    row.action = action;
    row.key = key;
    row.shortLabel = names.shortLabel;
    row.mediumLabel = names.mediumLabel;
    row.longLabel = names.longLabel;
    return row;
}

}  // namespace

OmKnobRow Act(Path path, OmInsertAction action)
{
    return Entry(path, action, {}, {});
}

OmKnobRow Knob(Path path, KnobSetKey key, int32_t scale, int32_t ring, bool hold, Names names)
{
    OmKnobRow row = Entry(path, kInsertCell, key, names);
    row.control = OmKnobRow::kKnob;
    row.scale = scale;
    row.ring = ring;
    row.hold = hold;
    return row;
}

OmKnobRow Switch(Path path, KnobSetKey key, bool invert, Names names)
{
    OmKnobRow row = Entry(path, kInsertCell, key, names);
    row.control = OmKnobRow::kSwitch;
    row.invert = invert;
    return row;
}

// Puts one parameter on two main cells, so Pair(path, 4, 12, ...) fills cells 4 and 12 under the
// same labels.
OmKnobRow Pair(Path path, int32_t first, int32_t second, int32_t scale, int32_t ring, Names names)
{
    OmKnobRow row = Knob(path, {first, false}, scale, ring, false, names);
    row.action = kInsertPair;
    row.pairPosition = second;
    return row;
}

OmKnobRow Reserve(Path path, int32_t position)
{
    return Entry(path, kInsertReserve, {position, false}, {});
}

// Carries the second key in pairPosition and pairPeer. It must come after the steps that make both
// cells.
OmKnobRow Link(Path path, KnobSetKey first, KnobSetKey second)
{
    OmKnobRow row = Entry(path, kInsertLink, first, {});
    row.pairPosition = second.position;
    row.pairPeer = second.peer;
    row.step = true;
    return row;
}

OmKnobRow Then(OmKnobRow row)
{
    row.step = true;
    return row;
}

OmKnobRow OfType(OmKnobRow row, uint16_t valueType)
{
    row.valueType = valueType;
    return row;
}

void AddToolSetBand(std::vector<OmKnobRow>& rows, int band, int32_t frequency, int32_t gain)
{
    static constexpr std::u16string_view kGroups[] = {u"Band #1", u"Band #2", u"Band #3", u"Band #4", u"Band #5"};
    // band must be 1 to 5, since it indexes the array and becomes a single digit: 3 gives "Band
    // #3" and "F3".
    const std::u16string_view group = kGroups[band - 1];
    const std::u16string digit(1, static_cast<char16_t>(u'0' + band));
    const std::u16string f = u"F" + digit, freq = u"Freq " + digit, q = u"Q" + digit, qLong = u"Q " + digit;
    const std::u16string g = u"G" + digit, gainText = u"Gain " + digit, t = u"Typ" + digit, type = u"Type " + digit;
    rows.push_back(Knob({u"Eq", group, u"Freq"}, {frequency, false}, OmScale::kExp, 2, false, {f, freq, freq}));
    rows.push_back(Knob({u"Eq", group, u"Q"}, {frequency, true}, OmScale::kLinear, 6, false, {q, qLong, qLong}));
    rows.push_back(Knob({u"Eq", group, u"Gain"}, {gain, false}, OmScale::kLinear, 5, false, {g, gainText, gainText}));
    rows.push_back(Knob({u"Eq", group, u"Type"}, {gain, true}, OmScale::kText, 2, false, {t, type, type}));
    // The on/off parameter goes on the gain cell, then as a step on its peer, and the last step
    // links the two.
    rows.push_back(Switch({u"Eq", group, u"On/Off"}, {gain, false}, false, {g, gainText, gainText}));
    rows.push_back(Then(Switch({u"Eq", group, u"On/Off"}, {gain, true}, false, {t, type, type})));
    rows.push_back(Link({u"Eq", group, u"On/Off"}, {gain, false}, {gain, true}));
}

}  // namespace insert_entries
