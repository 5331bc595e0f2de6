/*
 * Turns the dynamics parameters of two tool sets into cells of one knob set, plus a separate
 * on/off key. AddParameter picks a row table by tool set name and finds the row matching the
 * parameter's path; the row's action decides whether one cell, a linked pair, or a cell tied to
 * the key is made. The knob set comes into being with the first cell, so Publish and Refresh must
 * cope with its absence. A new parameter normally needs only a new row.
 */
#include "adapters/kivas/processors/OmDyn.h"

#include <span>
#include <string_view>

#include "adapters/kivas/controls/OmKyProcessor.h"
#include "adapters/kivas/controls/OmValueScale.h"

namespace {

// What a dynamics row makes.
enum DynAction : int32_t {
    // One cell at the row's position.
    kCell = 0,
    // The same parameter at two positions, the row's own and its pair position.
    kPair = 1,
    // A cell that is also tied to the separate dynamics key.
    kDynamicsSwitch = 2,
};

constexpr std::u16string_view kAny = OmKnobRow::kAny;
constexpr int32_t kKnob = OmKnobRow::kKnob;
constexpr int32_t kSwitch = OmKnobRow::kSwitch;

// Section, group, name; action, control, position, pair position, ring,
// hold, labels.
OmKnobRow Row(std::u16string_view section, std::u16string_view group, std::u16string_view name, int32_t action,
              int32_t control, int32_t position, int32_t pair, int32_t ring, bool hold, std::u16string_view shortLabel,
              std::u16string_view mediumLabel, std::u16string_view longLabel)
{
    // The row keeps views of its texts and not copies, so callers must pass strings that outlive
    // it; the tables below use literals. Every dynamics row gets the linear scale.
    OmKnobRow row;
    row.match = {section, group, name};
    row.action = action;
    row.control = control;
    row.key = {position, false};
    row.pairPosition = pair;
    row.scale = OmScale::kLinear;
    row.ring = ring;
    row.hold = hold;
    row.shortLabel = shortLabel;
    row.mediumLabel = mediumLabel;
    row.longLabel = longLabel;
    return row;
}

const std::vector<OmKnobRow>& CorvellRows()
{
    // Static, because AddParameter keeps a span and a row pointer into the table. A knob row and a
    // switch row may share a position, as Gain and On/Off do at 0, and then carry the same labels,
    // so the cell reads the same whichever parameter comes first. Pair rows use two positions,
    // such as 2 and 10 for the hold time.
    static const std::vector<OmKnobRow> rows = {
        Row(u"Input", u"Gain", kAny, kCell, kKnob, 0, -1, 5, false, u"In", u"In Gain", u"Input Gain"),
        Row(u"Input", u"On/Off", kAny, kCell, kSwitch, 0, -1, 5, false, u"In", u"In Gain", u"Input Gain"),
        Row(u"Output", u"Gain", kAny, kCell, kKnob, 1, -1, 5, false, u"Out", u"Out Gain", u"Output Gain"),
        Row(u"Output", u"On/Off", kAny, kCell, kSwitch, 1, -1, 5, false, u"Out", u"Out Gain", u"Output Gain"),
        Row(u"Dynamic", u"Hold Time", kAny, kPair, kKnob, 2, 10, 2, false, u"Hold", u"Hold Time", u"Hold Time"),
        Row(u"Dynamic", u"Release", kAny, kPair, kKnob, 3, 11, 2, false, u"Rel", u"Release", u"Release"),
        Row(u"Dynamic", u"Attack", kAny, kPair, kKnob, 4, 12, 2, false, u"Attk", u"Attack", u"Attack"),
        Row(u"Dynamic", u"Compressor", u"DeCompressor On/Off", kCell, kSwitch, 5, -1, 0, false, u"cDCm", u"c DeComp",
            u"DeCompressor"),
        Row(u"Dynamic", u"Compressor", u"Threshold", kCell, kKnob, 6, -1, 2, false, u"cThr", u"c Thrhld",
            u"Cmp Threshold"),
        Row(u"Dynamic", u"Compressor", u"Ratio", kCell, kKnob, 7, -1, 2, false, u"cRat", u"c Ratio", u"Cmp Ratio"),
        Row(u"Dynamic", u"Compressor", u"On/Off", kDynamicsSwitch, kSwitch, 7, -1, 2, false, u"cRat", u"c Ratio",
            u"Cmp Ratio"),
        Row(u"Dynamic", u"Expander", u"Ratio Inv On/Off", kCell, kSwitch, 13, -1, 0, false, u"xInv", u"x Invert",
            u"Exp Invert"),
        Row(u"Dynamic", u"Expander", u"Threshold", kCell, kKnob, 14, -1, 2, false, u"xThr", u"x Thrhld",
            u"Exp Threshold"),
        Row(u"Dynamic", u"Expander", u"Ratio", kCell, kKnob, 15, -1, 2, false, u"xRat", u"x Ratio", u"Exp Ratio"),
        Row(u"Dynamic", u"Expander", u"On/Off", kCell, kSwitch, 15, -1, 2, false, u"xRat", u"x Ratio", u"Exp Ratio"),
    };
    return rows;
}

const std::vector<OmKnobRow>& MarbeckRows()
{
    // The first three texts of a row are compared with the host's path, so their spelling decides
    // what the row catches; only the last three are labels. Row order need not follow position:
    // Release sits at 3 but is listed after 7. The pre-anticipation row is the only one that asks
    // for hold.
    static const std::vector<OmKnobRow> rows = {
        Row(u"Input", u"Gain", kAny, kCell, kKnob, 0, -1, 5, false, u"In", u"In Gain", u"Input Gain"),
        Row(u"Input", u"On/Off", kAny, kCell, kSwitch, 0, -1, 5, false, u"In", u"In Gain", u"Input Gain"),
        Row(u"Output", u"Gain", kAny, kCell, kKnob, 1, -1, 5, false, u"Out", u"Out Gain", u"Output Gain"),
        Row(u"Output", u"On/Off", kAny, kCell, kSwitch, 1, -1, 5, false, u"Out", u"Out Gain", u"Output Gain"),
        Row(u"Limiter", u"DRC", u"Velocity", kCell, kKnob, 2, -1, 2, false, u"V", u"Velocity", u"DRC Velocity"),
        Row(u"Limiter", u"DRC", u"On/Off", kCell, kSwitch, 2, -1, 2, false, u"V", u"Velocity", u"DRC Velocity"),
        Row(u"Limiter", u"DRC", u"Offset", kCell, kKnob, 4, -1, 2, false, u"O", u"Offset", u"DRC Offset"),
        Row(u"Limiter", u"DRC", u"Curve", kCell, kKnob, 5, -1, 2, false, u"C", u"Curve", u"DRC Curve"),
        Row(u"Limiter", u"DRC", u"Pre Anticipation Delai", kCell, kKnob, 7, -1, 2, true, u"PreA", u"Pre Antp",
            u"Pre Anticip Delay"),
        Row(u"Limiter", u"Release", kAny, kCell, kKnob, 3, -1, 2, false, u"Rel", u"Release", u"Release"),
        Row(u"Limiter", u"Threshold", kAny, kCell, kKnob, 6, -1, 2, false, u"Thr", u"Threshld", u"Threshold"),
        Row(u"Limiter", u"On/Off", kAny, kDynamicsSwitch, kSwitch, 7, -1, 2, false, u"PreA", u"Pre Antp",
            u"Pre Anticip Delay"),
    };
    return rows;
}

}  // namespace

OmDyn::OmDyn(OmKyProcessor* owner, int32_t knobSetId, int32_t switchId)
    : owner_(owner), knobSetId_(knobSetId), switchId_(switchId)
{}

OmDyn::~OmDyn()
{
    // The cells go first, because one of them may still point to the dynamics switch. The switch
    // is then taken off the owner, which it can only have joined if there is an owner.
    knobSet_.reset();
    if (dynamicsSwitch_.IsBound() && owner_ != nullptr)
        owner_->RemoveControl(&dynamicsSwitch_.Switch());
}

void OmDyn::EnsureKnobSet()
{
    OmKnobSet::Ensure(knobSet_, knobSetId_, kLayout, owner_);
}

// Adds one cell of the kind the row names and returns null for an unknown kind. Key and hold are
// passed separately from the row, because a pair uses the row twice with different positions and
// only plain cells honour the row's hold.
OmKyControlKnobCell* OmDyn::AddDynCell(const OmKnobRow& row, KnobSetKey key, OmParameterDescriptor& d, bool hold)
{
    EnsureKnobSet();
    if (row.control == kKnob)
        return knobSet_->AddKnobEntry(key, d.parameterId, row.scale, d.firstNumber, d.secondNumber, row.longLabel,
                                      row.shortLabel, row.mediumLabel, row.longLabel, row.ring, true, hold, nullptr);
    if (row.control == kSwitch)
        return knobSet_->AddSwitchEntry(key, d.parameterId, d.valueType, d.firstNumber, d.secondNumber, row.longLabel,
                                        row.shortLabel, row.mediumLabel, row.longLabel, nullptr, false);
    return nullptr;
}

OmKyControlKnobCell* OmDyn::AddDynCellPair(const OmKnobRow& row, OmParameterDescriptor& descriptor)
{
    // Both cells carry the same parameter id. For the release row that means positions 3 and 11,
    // each made the value partner of the other so the two can agree on what they show.
    OmKyControlKnobCell* first = AddDynCell(row, row.key, descriptor, false);
    OmKyControlKnobCell* second = AddDynCell(row, {row.pairPosition, false}, descriptor, false);
    if (first != nullptr && second != nullptr) {
        first->SetValuePartner(second);
        second->SetValuePartner(first);
    }
    // Only the first cell is returned; the second is reached through the partner link.
    return first;
}

OmKyControl* OmDyn::BindDynamicsSwitch(const OmKnobRow& row, OmParameterDescriptor& descriptor)
{
    if (owner_ == nullptr)
        return nullptr;
    OmKyControlKnobCell* cell = AddDynCell(row, row.key, descriptor, false);
    // The key is bound once and keeps the parameter of the first matching row, while the cell
    // above is added on each call.
    if (!dynamicsSwitch_.IsBound()) {
        dynamicsSwitch_.Bind(OmKyControlSwitch::kTwoState, descriptor.parameterId, 1, static_cast<uint32_t>(switchId_),
                             {}, kSwitchLayout, -1, false, false, 2, owner_);
        owner_->AddControl(&dynamicsSwitch_.Switch());
    }
    if (cell != nullptr) {
        // Linked in both directions, so that either the cell or the key can reach the other when
        // its state changes.
        cell->SetDuplicateSwitch(&dynamicsSwitch_);
        dynamicsSwitch_.SetLinkedCell(cell);
    }
    // The caller gets the result of registering the key, not the cell.
    return owner_->RegisterControl(static_cast<uint32_t>(switchId_), 0, &dynamicsSwitch_);
}

OmKyControl* OmDyn::AddParameter(OmParameterDescriptor& descriptor)
{
    // Detail field 3 names the tool set and path fields 4 to 6 give section, group and name. For
    // Corvell, "Dynamic", "Compressor", "Ratio" leads to the knob at position 7. An unknown tool
    // set or path yields the null control, not a null pointer.
    const std::u16string toolSet = descriptor.GetDetailField(3);
    std::span<const OmKnobRow> rows;
    if (toolSet.find(u"Corvell") != std::u16string::npos)
        rows = CorvellRows();
    else if (toolSet.find(u"Marbeck") != std::u16string::npos)
        rows = MarbeckRows();
    else
        return OmKyControl::GetNullControl();
    const OmKnobRow* row =
        FindKnobRow(rows, {descriptor.GetPathField(4), descriptor.GetPathField(5), descriptor.GetPathField(6)});
    if (row == nullptr)
        return OmKyControl::GetNullControl();
    switch (row->action) {
        case kCell:
            return AddDynCell(*row, row->key, descriptor, row->hold);
        case kPair:
            return AddDynCellPair(*row, descriptor);
        // Covers kDynamicsSwitch, the one action left.
        default:
            return BindDynamicsSwitch(*row, descriptor);
    }
}

void OmDyn::Publish()
{
    if (knobSet_ != nullptr)
        knobSet_->Publish();
}

void OmDyn::Refresh()
{
    if (knobSet_ != nullptr)
        knobSet_->Refresh();
    // The key is not part of the knob set, so it has to ask for its value itself.
    dynamicsSwitch_.RequestValues();
}
