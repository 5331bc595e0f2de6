/*
 * Builds the panner pages of a processor: a parent page with one main cell for each panner, a
 * child page of knobs and switches below each, and one graph and joystick shared by them.
 * AddParameter creates panners on demand from the path key and fills them by the rows of PanRows.
 * Publish then sorts them, hands cells and child pages to the parent page and picks the panner to
 * start with. After that, SelectPanner moves the graph and joystick from one panner to another.
 * The panner entries stay owned here, because cells point back to them.
 */
#include "adapters/kivas/processors/OmPan.h"

#include <algorithm>

#include "OmPanRows.h"
#include "adapters/kivas/controls/OmKyProcessor.h"
#include "adapters/kivas/core/KivasText.h"
#include "adapters/kivas/processors/OmJoystickTable.h"
#include "client/KyPrimitiveGraph.h"
#include "client/KyPrimitiveKinds.h"
#include "client/KyPrimitiveTable.h"
#include "client/KyTableManager.h"

namespace {

constexpr int32_t kLayoutName0 = 35;
constexpr int32_t kIntegerTable = 0;
constexpr uint16_t kSticks = 2;

bool Contains(const std::u16string& text, std::u16string_view part)
{
    return text.find(part) != std::u16string::npos;
}

// The panner's number text: the first piece of the key after its first
// character, with 's' and 'm' as delimiters.
std::u16string NumberText(const std::u16string& key)
{
    // The first character is skipped unseen, then any delimiters. "m12" gives "12", and "x3sumi1"
    // gives "3", since the text ends before the next 's'. An empty key, or one with nothing but
    // delimiters after its first character, gives an empty text.
    size_t from = 1;
    while (from < key.size() && (key[from] == u's' || key[from] == u'm'))
        ++from;
    if (from >= key.size())
        return {};
    const size_t to = key.find_first_of(u"sm", from);
    return key.substr(from, to == std::u16string::npos ? to : to - from);
}

// Allows blanks and signs before the digit: " -3" passes, while "u3" and an empty text fail.
// CreatePanner asks this first, so that a key without a number gets index -1 and not a parsed
// value.
bool HasDigit(std::u16string_view text)
{
    size_t at = 0;
    while (at < text.size() && (text[at] == u' ' || text[at] == u'-' || text[at] == u'+'))
        ++at;
    return at < text.size() && text[at] >= u'0' && text[at] <= u'9';
}

// Surround first, then stereo, then mono; each from the highest number.
bool PublishedBefore(const std::unique_ptr<PannerEntry>& a, const std::unique_ptr<PannerEntry>& b)
{
    // Entries equal in kind and index compare as equal, which std::sort requires; their order
    // among themselves is then unspecified.
    return a->kind > b->kind || (a->kind == b->kind && a->index > b->index);
}

}  // namespace

OmPan::OmPan(OmKyProcessor* owner, int32_t knobSetId, int32_t firstChildId, int32_t graphId, int32_t joystickId)
    : owner_(owner), knobSetId_(knobSetId), nextChildId_(firstChildId), graphId_(graphId), joystickId_(joystickId)
{}

OmPan::~OmPan()
{
    // A joystick count above zero serves as the sign that Publish got as far as adding the
    // joystick and the graph, so both are removed together.
    if (joystick_.Count() > 0 && owner_ != nullptr) {
        owner_->RemoveControl(&graph_);
        owner_->RemoveControl(&joystick_.Wrapper());
    }
    current_ = nullptr;
    // The parent page goes before the panners, because after Publish it owns cells that hold
    // pointers to the panner entries.
    parent_.reset();
    panners_.clear();
}

KyPrimitiveControl* OmPan::GraphPoint(int32_t member)
{
    KyPrimitiveControl* point = nullptr;
    if (member < 0 || member > 1 || graph_.GetPrimitive(static_cast<uint32_t>(member), point) != 0)
        return nullptr;
    return point;
}

KyPrimitiveControl* OmPan::JoystickMember(int32_t member)
{
    KyPrimitiveControl* stick = nullptr;
    // Members 0 and 1 are the sticks, and 2 and 3 are their push switches, reached as kSticks +
    // stick.
    if (member < 0 || member > 3 || joystick_.Wrapper().GetPrimitive(static_cast<uint32_t>(member), stick) != 0)
        return nullptr;
    return stick;
}

PannerEntry* OmPan::FindPanner(const std::u16string& key)
{
    for (const auto& panner : panners_) {
        if (panner->key == key)
            return panner.get();
    }
    return nullptr;
}

// Relies on the subkind constants being consecutive in the order mono, stereo, MS: a surround
// panner in format "MS" gets kPanSurroundOnMono + 2. A format other than these three falls back to
// kPanMono, whatever the kind.
int32_t OmPan::SubkindOf(int32_t kind) const
{
    const int32_t first = kind == PannerEntry::kSurround ? kPanSurroundOnMono : kPanStereoOnMono;
    if (format_ == u"Mono")
        return first;
    if (format_ == u"Stereo")
        return first + 1;
    if (format_ == u"MS")
        return first + 2;
    return kPanMono;
}

// Returns null only without an owner. The new entry owns its main cell and child page until
// Publish passes them on; the raw pointers beside them remain in use afterwards.
PannerEntry* OmPan::CreatePanner(const std::u16string& key)
{
    if (owner_ == nullptr)
        return nullptr;
    auto panner = std::make_unique<PannerEntry>();
    panner->key = key;
    panner->pan = this;
    const std::u16string number = NumberText(key);
    // Indices count from 0, so the number text "3" gives index 2. A panner without a number gets
    // -1 and is sorted behind the numbered ones of its kind.
    panner->index = HasDigit(number) ? KivasLeadingNumber(number) - 1 : -1;
    if (Contains(key, u"sumi")) {
        panner->shortName = u"SR" + number;
        panner->kind = PannerEntry::kSurround;
        panner->subkind = SubkindOf(PannerEntry::kSurround);
    } else if (Contains(key, u"stmi")) {
        panner->shortName = u"ST" + number;
        panner->kind = PannerEntry::kStereo;
        panner->subkind = SubkindOf(PannerEntry::kStereo);
    } else {
        panner->shortName = u"M" + number;
    }
    panner->ownedMainCell = std::make_unique<OmKyControlKnobCellPan>();
    panner->mainCell = panner->ownedMainCell.get();
    const std::u16string& name = panner->shortName;
    panner->mainCell->SetLabels(name, true, name, name, name, owner_);
    panner->mainCell->BindTextSwitch(-1, {}, nullptr);
    panner->ownedKnobSet = std::make_unique<OmKnobSet>();
    panner->knobSet = panner->ownedKnobSet.get();
    // Child ids follow the order of creation, not the sorted order: with a first id of 100, the
    // third panner created gets 102. SelectPannerById finds a panner by this id.
    panner->knobSet->Init(nextChildId_++, -1, owner_, false);
    panners_.push_back(std::move(panner));
    // The parent page is requested only once a panner exists. Until then parent_ is null, which
    // Publish, Refresh and SetBusName take as nothing to do.
    OmKnobSet::Ensure(parent_, knobSetId_, kLayout, owner_);
    // The local pointer was moved from above, so the entry is fetched from the list. Its address
    // stays valid as the list grows, since the vector holds pointers and not the entries
    // themselves.
    return panners_.back().get();
}

OmKyControl* OmPan::AddKnobRow(PannerEntry& panner, const OmKnobRow& row, OmParameterDescriptor& descriptor)
{
    // A row declared again keeps its first cell and binding.
    if (panner.knobSet != nullptr) {
        if (OmKyControlKnobCell* present = panner.knobSet->GetCell(row.key))
            return present;
    }
    auto made = std::make_unique<OmKyControlKnobCellPan>();
    // Kept because ownership of the cell moves to the knob set at the end, while the partner links
    // and the axis slots need its address.
    OmKyControlKnobCellPan* cell = made.get();
    cell->SetLabels(row.longLabel, true, row.shortLabel, row.mediumLabel, row.longLabel, owner_);
    cell->BindKnob(descriptor.parameterId, row.scale, descriptor.firstNumber, descriptor.secondNumber, row.ring, true,
                   true);
    const int32_t flags = row.action;
    if ((flags & kPanDrives) != 0)
        cell->SetPanner(&panner);
    const float xScale = (flags & kPanHalfScale) != 0 ? 0.5F : 1.0F;
    // A cell drives at most one axis of one pair, and the first matching flag decides. Only X of
    // pair 0 can be halved.
    if ((flags & kPanXPair0Flags) != 0)
        cell->DriveX(0, xScale);
    else if ((flags & kPanXPair1) != 0)
        cell->DriveX(1, 1.0F);
    else if ((flags & kPanYPair0) != 0)
        cell->DriveY(0);
    else if ((flags & kPanYPair1) != 0)
        cell->DriveY(1);
    if ((flags & kPanMainFlags) != 0) {
        // The main cell on the parent page carries the same parameter and
        // mirrors the row's cell both ways.
        OmKyControlKnobCellPan* main = panner.mainCell;
        main->BindKnob(descriptor.parameterId, row.scale, descriptor.firstNumber, descriptor.secondNumber, row.ring,
                       true, true);
        main->SetPanner(&panner);
        main->SetValuePartner(cell);
        cell->SetValuePartner(main);
        if ((flags & kPanXPair0Flags) != 0)
            main->DriveX(0, xScale);
    }
    // Files the cell under its axis and pair with the same tests, in the same order, as the drives
    // above. The two chains have to be changed together.
    if ((flags & kPanXPair0Flags) != 0)
        panner.xCells[0] = cell;
    else if ((flags & kPanXPair1) != 0)
        panner.xCells[1] = cell;
    else if ((flags & kPanYPair0) != 0)
        panner.yCells[0] = cell;
    else if ((flags & kPanYPair1) != 0)
        panner.yCells[1] = cell;
    if (panner.knobSet == nullptr)
        return cell;
    return panner.knobSet->AddExistingCell(row.key, std::move(made));
}

OmKyControl* OmPan::AddSwitchRow(PannerEntry& panner, const OmKnobRow& row, OmParameterDescriptor& descriptor)
{
    if (panner.knobSet == nullptr)
        return nullptr;
    return panner.knobSet->AddSwitchEntry(row.key, descriptor.parameterId, descriptor.valueType, descriptor.firstNumber,
                                          descriptor.secondNumber, row.longLabel, row.shortLabel, row.mediumLabel,
                                          row.longLabel, nullptr, false);
}

// Gives back the null control, not a null pointer, when the panner cannot be created or no row or
// control results. The bus selectors are handled before the row lookup, because they belong to the
// main cell on the parent page.
OmKyControl* OmPan::AddParameter(OmParameterDescriptor& descriptor)
{
    const std::u16string key = descriptor.GetPathField(2);
    PannerEntry* panner = FindPanner(key);
    if (panner == nullptr)
        panner = CreatePanner(key);
    if (panner == nullptr)
        return OmKyControl::GetNullControl();
    const std::u16string name = descriptor.GetPathField(3);
    if (name == u"Bus Selector #1") {
        panner->mainCell->BindSwitch(descriptor.parameterId, false, OmKyControlKnobCell::kTwoState, 0.0F, 1.0F);
        return panner->mainCell;
    }
    if (name == u"Bus Selector #2") {
        panner->mainCell->SetSecondSelector(descriptor.parameterId);
        return panner->mainCell;
    }
    // Rows are matched by text, so the subkind is turned into one digit character: 5 becomes "5".
    // This works only for subkinds 0 to 9.
    const std::u16string subkind(1, static_cast<char16_t>(u'0' + panner->subkind));
    const OmKnobRow* row = FindKnobRow(PanRows(), {subkind, name, std::u16string()});
    if (row == nullptr)
        return OmKyControl::GetNullControl();
    OmKyControl* control = row->control == OmKnobRow::kKnob ? AddKnobRow(*panner, *row, descriptor)
                                                            : AddSwitchRow(*panner, *row, descriptor);
    return control != nullptr ? control : OmKyControl::GetNullControl();
}

void OmPan::Publish()
{
    if (parent_ == nullptr)
        return;
    // Sorting has to come first, since the positions on the parent page are counted off from this
    // order.
    std::sort(panners_.begin(), panners_.end(), PublishedBefore);
    bool oneStick = false;
    bool twoSticks = false;
    bool surroundChosen = false;
    int32_t position = 0;
    for (const auto& panner : panners_) {
        // Main cell and child page get the same key, which ties the page to its cell.
        const KnobSetKey key{position++, false};
        // Ownership moves to the parent page, but mainCell and knobSet still point to the same
        // objects. The owning pointers are empty afterwards, so nothing is handed over twice.
        if (panner->ownedMainCell != nullptr)
            parent_->AddExistingCell(key, std::move(panner->ownedMainCell));
        if (panner->ownedKnobSet != nullptr)
            parent_->SetEntryChild(key, std::move(panner->ownedKnobSet));
        switch (panner->subkind) {
            case kPanSurroundOnMono:
            case kPanSurroundOnStereo:
            case kPanSurroundOnMs:
                // Later panners overwrite earlier ones, and numbers run downwards, so the lowest
                // surround number wins. With surround 2, surround 1 and stereo 1, the choice ends
                // at surround 1, and the stereo panner can no longer replace it.
                current_ = panner.get();
                surroundChosen = true;
                break;
            case kPanStereoOnMono:
            case kPanStereoOnStereo:
                if (!surroundChosen)
                    current_ = panner.get();
                break;
            default:
                break;
        }
        oneStick = oneStick || panner->subkind == kPanStereoOnMono || panner->subkind == kPanStereoOnStereo ||
                   panner->subkind == kPanSurroundOnMono || panner->subkind == kPanSurroundOnMs;
        // Only surround on stereo uses both sticks. A single such panner is enough to publish two
        // for the whole page.
        twoSticks = twoSticks || panner->subkind == kPanSurroundOnStereo;
    }
    parent_->Publish();
    // If no panner uses a stick, neither joystick nor graph is added, and the parent page alone
    // remains.
    if ((!oneStick && !twoSticks) || owner_ == nullptr)
        return;
    PublishJoystick(twoSticks ? 2 : 1);
    graph_.SetId(static_cast<uint32_t>(graphId_));
    graph_.SetAttributeInt32Int32(kLayoutName0, kGraphLayout, 0);
    if (auto* first = dynamic_cast<KyPrimitiveGraph*>(GraphPoint(0)))
        first->SetPointColor(kFirstPointColor);
    if (twoSticks) {
        if (auto* second = dynamic_cast<KyPrimitiveGraph*>(GraphPoint(1)))
            second->SetPointColor(kSecondPointColor);
    }
    owner_->AddControl(&graph_);
}

// Expects a non-null owner_, which Publish has checked, and a count of 1 or 2.
void OmPan::PublishJoystick(int32_t count)
{
    KyControlDualJoystick& sticks = joystick_.Wrapper();
    sticks.SetId(static_cast<uint32_t>(joystickId_));
    sticks.SetAttributeInt32Int32(kLayoutName0, kJoystickLayout, 0);
    KyPrimitiveTable* positions = nullptr;
    KyTableManager* manager = KyTableManager::GetInstance();
    // A failed lookup is treated like a missing manager: the sticks then keep their own table and
    // are still published.
    if (manager == nullptr || manager->GetTableByName(kJoystickTableName, positions) != 0)
        positions = nullptr;
    for (int32_t stick = 0; stick < count; ++stick) {
        KyPrimitiveControl* member = JoystickMember(stick);
        if (member == nullptr)
            continue;
        if (positions != nullptr)
            member->SetAlternateTable(*positions);
        if (auto* grid = dynamic_cast<KyPrimitiveJoystick*>(member))
            grid->InitializePosition(1, OmKyControlJoystick::kGridSide, OmKyControlJoystick::kGridSide);
    }
    if (count == kSticks)
        sticks.SetJoystick1Used(true);
    // The push switches form a second pair of members behind the sticks, and each gets a two-entry
    // table with the values 0 and 1.
    for (int32_t stick = 0; stick < count; ++stick) {
        KyPrimitiveControl* push = JoystickMember(kSticks + stick);
        if (push == nullptr)
            continue;
        push->Initialize(kIntegerTable, 2);
        push->LoadValueTableInterpolatedInt32(0, 1);
        if (auto* mode = dynamic_cast<KyPrimitiveSwitch*>(push))
            mode->SetSwitchMode(2);
    }
    joystick_.Publish(this, count);
    owner_->AddControl(&sticks);
    owner_->RegisterControl(static_cast<uint32_t>(joystickId_), 0, &joystick_);
}

void OmPan::Refresh()
{
    if (parent_ != nullptr)
        parent_->Refresh();
}

void OmPan::ClearPoint(int32_t member)
{
    if (auto* point = dynamic_cast<KyPrimitiveGraph*>(GraphPoint(member)))
        point->ClearPoint();
}

// Redraws the shared graph and joystick for another panner. Null and the panner already selected
// are ignored.
void OmPan::SelectPanner(PannerEntry* panner)
{
    if (panner == nullptr || panner == current_)
        return;
    switch (panner->subkind) {
        case kPanMono:
        case kPanStereoOnMs:
            // These subkinds have no point on the graph, so both points go and current_ becomes
            // null. Choosing the earlier panner again then counts as a change and draws it anew.
            ClearPoint(0);
            ClearPoint(1);
            current_ = nullptr;
            return;
        case kPanSurroundOnStereo:
            panner->DrawPair(0);
            panner->MoveJoystick(0);
            panner->DrawPair(1);
            panner->MoveJoystick(1);
            break;
        default:
            panner->DrawPair(0);
            panner->MoveJoystick(0);
            // The second point may be left over from a surround on stereo panner and has to go
            // when only pair 0 is drawn.
            ClearPoint(1);
            break;
    }
    current_ = panner;
}

// An id that belongs to no child page leaves the selection as it is.
void OmPan::SelectPannerById(int32_t controlId)
{
    for (const auto& panner : panners_) {
        if (panner->knobSet != nullptr && panner->knobSet->ControlId() == controlId) {
            SelectPanner(panner.get());
            return;
        }
    }
}

// The index counts in the order of panners_, which Publish has sorted, so after that 0 is the
// first panner on the parent page and not the first one created. An index out of range is ignored.
void OmPan::SetBusName(int32_t index, const std::u16string& name)
{
    if (parent_ == nullptr || index < 0 || static_cast<size_t>(index) >= panners_.size())
        return;
    const PannerEntry& panner = *panners_[static_cast<size_t>(index)];
    // Only the long label shows the bus name; the short and medium ones keep the panner's own
    // name, such as "SR1".
    if (panner.mainCell != nullptr)
        panner.mainCell->ChangeLabels(panner.shortName, panner.shortName, name);
}
