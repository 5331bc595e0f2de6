/*
 * Binds the host's equaliser parameters to the knob cells, switches and graph that show them.
 * EqRows builds one table of rows for both tool sets; AddParameter finds a parameter's row there
 * and, by its action, makes or reuses a cell in knobSet_ or binds the global switch. Cells of a
 * band get a pointer back to this object, through which their moves reach the response curve.
 * Publish follows once parameters are added, since the graph joins the owner only when a knob set
 * exists.
 */
#include "adapters/kivas/processors/OmEq.h"

#include <vector>

#include "adapters/kivas/controls/OmKyProcessor.h"
#include "adapters/kivas/controls/OmValueScale.h"

namespace {

// What an equaliser row makes.
enum EqAction : int32_t {
    kBandKnob = 0,
    kBandSwitch = 1,
    kPreDynamic = 2,
    kGlobal = 3,
};

constexpr std::u16string_view kCorvell = u"Corvell";
constexpr std::u16string_view kMarbeck = u"Marbeck";
// Matched whole against path field 5, so the texts must equal the host's; the index is the band
// number used throughout, 0 for "Band #1".
constexpr std::u16string_view kGroups[OmEq::kBands] = {u"Band #1", u"Band #2", u"Band #3", u"Band #4", u"Band #5"};

// A band's parameter: its knob position (the band's first or second), its
// role, scale, ring and labels "F1", "Freq 1" for band 1.
struct BandParameter {
    std::u16string_view name;
    int32_t action;
    bool second;
    bool peer;
    int32_t scale;
    int32_t ring;
    int32_t role;
    std::u16string_view shortPrefix;
    std::u16string_view mediumPrefix;
};

// Peer rows share a knob position with a non-peer row: Q with Freq, Type with Gain. On/Off has the
// same key as Gain, so both parameters land in one cell.
constexpr BandParameter kBandParameters[] = {
    {u"Freq", kBandKnob, false, false, OmScale::kExp, 2, kEqRoleFrequency, u"F", u"Freq "},
    {u"Q", kBandKnob, false, true, OmScale::kLinear, 6, kEqRoleQ, u"Q", u"Q "},
    {u"Gain", kBandKnob, true, false, OmScale::kLinear, 5, kEqRoleGain, u"G", u"Gain "},
    {u"Type", kBandKnob, true, true, OmScale::kText, 2, kEqRoleType, u"Typ", u"Type "},
    {u"On/Off", kBandSwitch, true, false, OmScale::kNone, 5, kEqRoleGain, u"G", u"Gain "},
};

// The first knob positions of bands 1 to 5.
constexpr int32_t kCorvellPositions[OmEq::kBands] = {8, 6, 4, 2, 0};
// Band 1 sits at 14 rather than 8 here; position 12 goes to the pre-dynamics switch.
constexpr int32_t kMarbeckPositions[OmEq::kBands] = {14, 6, 4, 2, 0};

void AddToolSetRows(std::vector<OmKnobRow>& rows, std::u16string_view toolSet, const int32_t (&positions)[OmEq::kBands])
{
    for (int32_t band = OmEq::kBands - 1; band >= 0; --band) {
        // A single digit: band index 4 gives "5" and so the labels "F5" and "Freq 5". It holds for
        // up to nine bands.
        const std::u16string number(1, static_cast<char16_t>(u'1' + band));
        for (const BandParameter& p : kBandParameters) {
            OmKnobRow row;
            row.match = {toolSet, kGroups[band], p.name};
            row.action = p.action;
            row.control = p.action == kBandKnob ? OmKnobRow::kKnob : OmKnobRow::kSwitch;
            // For Corvell band 1 (index 0) Freq gets {8, false}, Q {8, true}, Gain {9, false} and
            // Type {9, true}.
            row.key = {positions[band] + (p.second ? 1 : 0), p.peer};
            row.scale = p.scale;
            row.ring = p.ring;
            row.band = band;
            row.role = p.role;
            row.shortLabel = std::u16string(p.shortPrefix) + number;
            row.mediumLabel = std::u16string(p.mediumPrefix) + number;
            row.longLabel = row.mediumLabel;
            rows.push_back(row);
        }
        // Index 1 is band 2, so this row comes between the rows of band 2 and band 1. Its name
        // field is kAny: the group text alone decides the match.
        if (toolSet == kMarbeck && band == 1) {
            OmKnobRow row;
            row.match = {toolSet, u"PreDynamic On/Off", OmKnobRow::kAny};
            row.action = kPreDynamic;
            row.control = OmKnobRow::kSwitch;
            row.key = {12, false};
            row.shortLabel = u"PrDy";
            row.mediumLabel = u"Pre Dyn";
            row.longLabel = u"PreDynamic On";
            rows.push_back(row);
        }
    }
    // Has no key or labels, because the global switch is a control of its own outside the knob
    // set.
    OmKnobRow global;
    global.match = {toolSet, u"Global On/Off", OmKnobRow::kAny};
    global.action = kGlobal;
    rows.push_back(global);
}

// Both tool sets' rows, in the order their groups are tested.
const std::vector<OmKnobRow>& EqRows()
{
    // Built on the first call and never changed after, so row pointers from FindKnobRow stay valid
    // between calls.
    static const std::vector<OmKnobRow> rows = [] {
        std::vector<OmKnobRow> made;
        AddToolSetRows(made, kCorvell, kCorvellPositions);
        AddToolSetRows(made, kMarbeck, kMarbeckPositions);
        return made;
    }();
    return rows;
}

bool Contains(const std::u16string& text, std::u16string_view part)
{
    return text.find(part) != std::u16string::npos;
}

}  // namespace

OmEq::OmEq(OmKyProcessor* owner, int32_t knobSetId, int32_t switchId, int32_t graphId)
    : owner_(owner), knobSetId_(knobSetId), switchId_(switchId), graphId_(graphId)
{}

OmEq::~OmEq()
{
    // The cells hold a raw pointer to this object and their moves draw on graph_, so they go
    // first. The graph needs a look only here, as Publish adds it only when a knob set exists.
    if (knobSet_ != nullptr) {
        knobSet_.reset();
        if (owner_ != nullptr && graphAdded_)
            owner_->RemoveControl(&graph_);
    }
    if (globalSwitch_.IsBound() && owner_ != nullptr)
        owner_->RemoveControl(&globalSwitch_.Switch());
}

void OmEq::EnsureKnobSet()
{
    OmKnobSet::Ensure(knobSet_, knobSetId_, kLayout, owner_);
}

// Finds or makes the cell at the row's key and binds one parameter to it. A second parameter with
// the same key joins the existing cell: Gain and On/Off end up as knob and switch of one cell,
// whichever comes first. Scale and ring matter only for a knob.
OmKyControlKnobCell* OmEq::AddEqCell(const OmKnobRow& row, OmParameterDescriptor& descriptor, int32_t control,
                                     int32_t scale, int32_t ring)
{
    EnsureKnobSet();
    OmKyControlKnobCell* cell = knobSet_->GetCell(row.key);
    if (cell == nullptr) {
        auto made = std::make_unique<OmKyControlKnobCellEq>();
        made->SetLabels(row.longLabel, true, row.shortLabel, row.mediumLabel, row.longLabel, owner_);
        made->SetBand(this, row.band, row.role);
        cell = knobSet_->AddExistingCell(row.key, std::move(made));
    }
    if (control == OmKnobRow::kKnob)
        cell->BindKnob(descriptor.parameterId, scale, descriptor.firstNumber, descriptor.secondNumber, ring, true,
                       true);
    else if (control == OmKnobRow::kSwitch)
        cell->BindSwitch(descriptor.parameterId, false, descriptor.valueType, descriptor.firstNumber,
                         descriptor.secondNumber);
    else
        return nullptr;
    return cell;
}

OmKyControl* OmEq::BindGlobalSwitch(int32_t parameter)
{
    if (owner_ == nullptr)
        return nullptr;
    // Binding and adding happen once; a later call registers the switch again but keeps the first
    // parameter.
    if (!globalSwitch_.IsBound()) {
        globalSwitch_.Bind(OmKyControlSwitch::kTwoState, parameter, 1, static_cast<uint32_t>(switchId_), {},
                           kSwitchLayout, -1, false, false, 2, owner_);
        owner_->AddControl(&globalSwitch_.Switch());
    }
    return owner_->RegisterControl(static_cast<uint32_t>(switchId_), 0, &globalSwitch_);
}

OmKyControl* OmEq::AddParameter(OmParameterDescriptor& descriptor)
{
    const std::u16string toolSetText = descriptor.GetDetailField(3);
    std::u16string_view toolSet;
    // A substring test, so the detail text may hold more than the tool set's name. With neither
    // name in it the parameter gets the null control.
    if (Contains(toolSetText, kCorvell))
        toolSet = kCorvell;
    else if (Contains(toolSetText, kMarbeck))
        toolSet = kMarbeck;
    else
        return OmKyControl::GetNullControl();
    const std::u16string group = descriptor.GetPathField(5);
    const std::u16string name = descriptor.GetPathField(6);
    const std::span<const OmKnobRow> rows = EqRows();
    const OmKnobRow* row = FindKnobRow(rows, {std::u16string(toolSet), group, name});
    if (row == nullptr)
        return OmKyControl::GetNullControl();
    switch (row->action) {
        case kBandKnob:
            return AddEqCell(*row, descriptor, OmKnobRow::kKnob, row->scale, row->ring);
        case kBandSwitch: {
            // Carried by the band's gain cell and its type peer, which show
            // each other's state.
            const OmKnobRow* gain = FindKnobRow(rows, {std::u16string(toolSet), group, u"Gain"});
            const OmKnobRow* type = FindKnobRow(rows, {std::u16string(toolSet), group, u"Type"});
            OmKyControlKnobCell* cell = AddEqCell(*gain, descriptor, OmKnobRow::kSwitch, OmScale::kNone, 5);
            AddEqCell(*type, descriptor, OmKnobRow::kSwitch, OmScale::kText, 2);
            // Both cells must exist by now, which the two calls above see to.
            knobSet_->LinkCells(gain->key, type->key);
            return cell;
        }
        case kPreDynamic:
            return AddEqCell(*row, descriptor, OmKnobRow::kSwitch, OmScale::kNone, 0);
        default:
            return BindGlobalSwitch(descriptor.parameterId);
    }
}

void OmEq::Publish()
{
    if (knobSet_ == nullptr)
        return;
    knobSet_->Publish();
    graph_.SetId(static_cast<uint32_t>(graphId_));
    graph_.SetAttributeInt32Int32(35, kGraphLayout, 0);
    // May run again: the id and attribute are set anew, but the owner is given the graph just
    // once.
    if (owner_ != nullptr && !graphAdded_) {
        owner_->AddControl(&graph_);
        graphAdded_ = true;
    }
}

void OmEq::Refresh()
{
    if (knobSet_ != nullptr)
        knobSet_->Refresh();
    globalSwitch_.RequestValues();
}
