/*
 * Builds a mix unit's controls on the current surface, routes hardware events to them and holds
 * the unit's display manager. BuildControls fills the pointer arrays and then opens
 * controlsBuilt_, the gate that OnControl tests first; RemoveControls closes it before it drops
 * the pointers. The knob cells of the mix units share one section that unit 0 makes and removes,
 * so unit 0 has to be built ahead of the others. The display manager has a life of its own:
 * allocGUIResources puts it in place, freeGUIResources takes it out, and displayLock_ guards the
 * pointer in between.
 */
#include "surfaceapp/units/mix/SurfaceInfoMU.h"

#include "CFaderUnitOLedMgr.h"
#include "platform/QLSLog.h"
#include "surfaceapp/controls/CQVSurfaceControlFader.h"
#include "surfaceapp/controls/CQVSurfaceControlKnobCell.h"
#include "surfaceapp/controls/CSurfaceHWAdapter.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/units/base/SurfacePersonalityRegistry.h"
#include "surfaceapp/units/base/UnitModelParts.h"

#include <algorithm>
#include <string>

namespace {

using UnitModelParts::Address;
using UnitModelParts::At;
using UnitModelParts::ChildPlace;
constexpr auto Key = UnitModelParts::PressOrRelease;

const uint8_t* const kTags = QLS::kTags<QLS::kVerbose, 128>;

// The mix units' knob cells, made by unit 0 (worker thread only).
std::shared_ptr<CQV2SurfaceSectionOfKnobCells> g_knobCells;

// The unit's keys in the order they are made: label, hardware section and
// control, and whether the unit lights it.
struct tKey {
    const char* label;
    uint32_t section;
    // Serves twice: as the slot in the section's pointer array and as the control number in the
    // LED's hardware address. It has to fit the array, as BuildControls stores through it without
    // a check.
    int control;
    bool lit;
};
constexpr tKey kKeys[] = {
    {"Back", SurfaceInfoMU::kNavSection, 0, false},
    {"Page Left", SurfaceInfoMU::kNavSection, 1, true},
    {"Page Right", SurfaceInfoMU::kNavSection, 2, true},
    {"Inserts", SurfaceInfoMU::kNavSection, 3, true},
    {"EQ", SurfaceInfoMU::kNavSection, 4, true},
    {"Aux", SurfaceInfoMU::kNavSection, 5, true},
    {"Pan", SurfaceInfoMU::kNavSection, 6, true},
    {"Chan", SurfaceInfoMU::kNavSection, 7, true},
    {"Nudge Left", SurfaceInfoMU::kBankSection, 0, false},
    {"Nudge Right", SurfaceInfoMU::kBankSection, 1, false},
    {"Bank Left", SurfaceInfoMU::kBankSection, 2, false},
    {"Bank Right", SurfaceInfoMU::kBankSection, 3, false},
    {"Application", SurfaceInfoMU::kMiscSection, 1, false},
    {"Shift Left", SurfaceInfoMU::kMiscSection, 2, true},
    {"Shift Right", SurfaceInfoMU::kMiscSection, 3, true},
    {"Foot", SurfaceInfoMU::kMiscSection, 4, false},
    {"Power", SurfaceInfoMU::kMiscSection, 0, true},
};

// Within a strip's section, this control number stands for the whole knob cell; the primitive then
// tells which part of the cell is meant.
constexpr uint32_t kKnobCellControl = 5;
// These two are the input side of the switches. Their LEDs are addressed one higher, at 7 and 9,
// in BuildControls.
constexpr uint32_t kTopSwitchPrimitive = 6;
constexpr uint32_t kBottomSwitchPrimitive = 8;

}  // namespace

SurfaceInfoMU::SurfaceInfoMU(const std::string& name, const std::string& id, const KySocketAddress& address)
    : SurfaceInfo(name, id, address)
{
    type_ = kType;
    stripCount_ = kStripCount;
    QLS::Log(kTags, "%s 0x%X name (%s)", __PRETTY_FUNCTION__, Address(this), name.c_str());
}

SurfaceInfoMU::~SurfaceInfoMU()
{
    QLS::Log(kTags, "%s 0x%X name (%s)", __PRETTY_FUNCTION__, Address(this), GetName().c_str());
}

std::string SurfaceInfoMU::GetModelName() const
{
    return "ZI Ziv";
}

bool SurfaceInfoMU::IsWheelIndex(int index) const
{
    return (void)index, false;
}

// Null until unit 0 has built its controls, and null again once unit 0 has removed them.
std::shared_ptr<CQV2SurfaceSectionOfKnobCells> SurfaceInfoMU::GetKnobCellSection()
{
    return g_knobCells;
}

// Makes the unit's keys, strips and knob cells anew and records where each is found. Without a
// current surface nothing changes, not even the controls of an earlier build. A unit built while
// g_knobCells is null gets its keys and strips but no knob cells, and its knob getters then answer
// null.
void SurfaceInfoMU::BuildControls(int32_t unitIndex)
{
    CQV2Surface* root = CQV2Surface::Current();
    if (root == nullptr)
        return;
    ForgetControls();
    unitIndex_ = unitIndex;
    faderSection_ = root->GetFaderSection();
    // A new build of unit 0 replaces the shared section. Other units keep a weak reference to the
    // section they were built with, so they must be built again to have cells in the new one.
    if (unitIndex == 0)
        g_knobCells = std::make_shared<CQV2SurfaceSectionOfKnobCells>("Mix Knob Cells", root, -1);
    switchSection_ = std::make_shared<CQV2SurfaceSection>("Mix Unit Switches", root, -1, 0, 0, 0);

    const std::shared_ptr<DeravuHWConnection> link = GetConnection();
    // Unit 1 gets names such as "Mix Unit_1_Page Left" for a key and "Mix Unit_1_3_KnobCell" for
    // the cell of strip 3.
    const std::string prefix = "Mix Unit_" + std::to_string(unitIndex) + "_";
    for (const tKey& key : kKeys) {
        auto* made = new CQVSurfaceControlSwitch((prefix + key.label).c_str(), switchSection_.get(), false);
        switch (key.section) {
            case kNavSection:
                navSwitches_[size_t(key.control)] = made;
                break;
            case kBankSection:
                bankSwitches_[size_t(key.control)] = made;
                break;
            // Takes every section other than the two above, so a key added to kKeys with a new
            // section needs a case here or it lands among the misc switches.
            default:
                miscSwitches_[size_t(key.control)] = made;
                break;
        }
        // The address is the one the hardware knows the LED by; for a key with lit false no
        // address is set.
        if (key.lit)
            SetHardwareAddress(made->GetLed(), link, int(key.section), key.control, 1, 0);
    }

    const std::shared_ptr<CQV2SurfaceSectionOfKnobCells> cells = g_knobCells;
    cellSection_ = cells;
    strips_.Build(*faderSection_, link, prefix);
    for (int s = 0; s < kStripCount && cells; ++s) {
        const std::string name = prefix + std::to_string(s) + "_";
        auto* cell = new CQVSurfaceControlKnobCell((name + "KnobCell").c_str(), cells.get());
        knobCells_[size_t(s)] = cell;
        // The place is kept next to the pointer so that Cell can later ask the section whether
        // this cell is still there.
        cellPlaces_[size_t(s)] = ChildPlace(*cells, cell);
        // The strip number itself is the hardware section: the top LED of strip 3 is section 3,
        // control 5, primitive 7, and the bottom one primitive 9.
        SetHardwareAddress(cell->GetTopSwitch()->GetLed(), link, s, int(kKnobCellControl), 7, 0);
        SetHardwareAddress(cell->GetBottomSwitch()->GetLed(), link, s, int(kKnobCellControl), 9, 0);
    }
    // Has to come last: an event let in earlier could find arrays that are only partly filled.
    controlsBuilt_.store(true);
}

void SurfaceInfoMU::RemoveControls()
{
    // No event reaches the controls from here on, and no pointer to them
    // is kept: unit 0 takes every mix unit's cells with it.
    controlsBuilt_.store(false);
    ForgetControls();
    CQV2Surface* root = CQV2Surface::Current();
    if (root == nullptr)
        return;
    // The cells of any other unit stay in the shared section when that unit goes; only unit 0
    // removes the section itself. The root is told first, while the pointer is still held.
    if (unitIndex_ == 0 && g_knobCells) {
        root->RemoveChild(g_knobCells.get());
        g_knobCells.reset();
    }
    if (switchSection_) {
        root->RemoveChild(switchSection_.get());
        switchSection_.reset();
    }
}

// Drops the borrowed pointers without deleting a control. switchSection_ is left alone, because
// RemoveControls still needs it to take the section off the root.
void SurfaceInfoMU::ForgetControls()
{
    bankSwitches_.fill(nullptr);
    navSwitches_.fill(nullptr);
    miscSwitches_.fill(nullptr);
    knobCells_.fill(nullptr);
    strips_.Forget();
    cellSection_.reset();
}

// Answers the strip's cell only while its section exists and still holds that cell at the
// remembered place. This matters for units other than 0, whose cells can go when unit 0 removes
// the section.
CQVSurfaceControlKnobCell* SurfaceInfoMU::Cell(int strip) const
{
    CQVSurfaceControlKnobCell* cell = At(knobCells_, strip);
    const std::shared_ptr<CQV2SurfaceSectionOfKnobCells> cells = cellSection_.lock();
    // The order of the tests counts: cellPlaces_ is indexed only after a cell was found for the
    // strip, and the kept pointer is compared, not followed, until the section has confirmed it.
    if (cell == nullptr || !cells || cells->GetChild(cellPlaces_[size_t(strip)]) != cell)
        return nullptr;
    return cell;
}

CQVSurfaceControlSwitch* SurfaceInfoMU::GetNavSwitch(int i) const
{
    return At(navSwitches_, i);
}

CQVSurfaceControlSwitch* SurfaceInfoMU::GetBankSwitch(int i) const
{
    return At(bankSwitches_, i);
}

CQVSurfaceControlSwitch* SurfaceInfoMU::GetMiscSwitch(int i) const
{
    return At(miscSwitches_, i);
}

CQVSurfaceControlKnob* SurfaceInfoMU::GetKnobCellKnob(int strip) const
{
    CQVSurfaceControlKnobCell* cell = Cell(strip);
    return cell != nullptr ? cell->GetKnob() : nullptr;
}

// The return type is the base control because kCellText names a text, not a switch; a caller that
// wants a switch has to cast. An unknown k gives null.
CQVSurfaceControl* SurfaceInfoMU::GetKnobCellSwitch(int strip, int k) const
{
    CQVSurfaceControlKnobCell* cell = Cell(strip);
    if (cell == nullptr)
        return nullptr;
    switch (k) {
        case kCellTopSwitch:
            return cell->GetTopSwitch();
        case kCellBottomSwitch:
            return cell->GetBottomSwitch();
        case kCellText:
            return cell->GetText();
        case kCellSmartSwitch:
            return cell->GetSmartSwitch();
        default:
            return nullptr;
    }
}

CQVSurfaceControlFader* SurfaceInfoMU::GetStripFader(int strip) const
{
    return strips_.Fader(strip);
}

CQVSurfaceControlSwitch* SurfaceInfoMU::GetStripSwitch(int strip, int k) const
{
    return strips_.Switch(strip, k);
}

CQVSurfaceControlLed* SurfaceInfoMU::GetStripLed(int strip, int number) const
{
    return strips_.Led(strip, number);
}

void SurfaceInfoMU::OnControl(uint32_t section, uint32_t control, uint32_t primitive, int32_t value, uint32_t timeStamp)
{
    if (!controlsBuilt_.load())
        return;
    // Sections below kStripCount are the strips themselves, so the section number is passed on as
    // the strip index. Only strip events use the primitive and the time stamp; a key is found by
    // section and control alone.
    if (section < uint32_t(kStripCount)) {
        OnStripControl(int(section), control, primitive, value, timeStamp);
        return;
    }
    // Control ids are 8-bit: a wider one names no key.
    const int key = control <= 0xFF ? int(control) : -1;
    switch (section) {
        case kNavSection:
            Key(GetNavSwitch(key), value);
            break;
        case kBankSection:
            Key(GetBankSwitch(key), value);
            break;
        case kMiscSection:
            Key(GetMiscSwitch(key), value);
            break;
        default:
            break;
    }
}

void SurfaceInfoMU::OnStripControl(int strip, uint32_t control, uint32_t primitive, int32_t value, uint32_t timeStamp)
{
    // The strip parts get the event first. What they do not take goes on only if it is meant for
    // the knob cell; anything else ends here.
    if (strips_.Route(strip, control, primitive, value) || control != kKnobCellControl)
        return;
    CQVSurfaceControlKnobCell* cell = Cell(strip);
    if (cell == nullptr)
        return;
    CQVSurfaceControlKnob* knob = cell->GetKnob();
    switch (primitive) {
        case 1:
            // Set before the call, so that a handler run by it finds the time of this event and
            // not that of the one before.
            knob->SetHookContext(static_cast<int32_t>(timeStamp));
            knob->OnPush(value != 0);
            break;
        case 2:
            Key(knob->GetCenterSwitch(), value);
            break;
        case kTopSwitchPrimitive:
            Key(cell->GetTopSwitch(), value);
            break;
        case kBottomSwitchPrimitive:
            Key(cell->GetBottomSwitch(), value);
            break;
        default:
            knob->SetHookContext(static_cast<int32_t>(timeStamp));
            // Any primitive not listed above counts as a turn. The low 16 bits are read as a
            // signed step count: 0x0001 is 1 and 0xFFFF is -1, a step the other way.
            knob->OnTurn(static_cast<int16_t>(value));
            break;
    }
}

bool SurfaceInfoMU::OnInfoReply(const UnitInfoRecord& record)
{
    const auto& bytes = record.Bytes();
    // Starts from the stored info, so fields the reply does not set keep their values. The reads
    // cover bytes 60 to 73 of the record without a gap, the 16-bit ones taking two bytes each.
    tUnitInfo info = GetUnitInfo();
    info.c = bytes[66];
    info.w[5] = record.Host16(60);
    info.w[6] = record.Host16(62);
    info.w[0] = record.Host16(64);
    info.b = bytes[67];
    info.w[3] = record.Host16(68);
    info.w[4] = record.Host16(70);
    info.a = bytes[72];
    info.displayType = bytes[73];
    SetUnitInfo(info);
    // Read as signed: the adapter refuses a resolution below 1.
    CSurfaceHWAdapter::Current().SetFaderResolution(static_cast<int16_t>(info.w[6]));
    if (const std::shared_ptr<CFaderUnitOLedMgr> manager = GetDisplayManager()) {
        // Types above 1 are treated as 1, so a reply of 5 shows as 1. If there is no manager yet,
        // the stored info still gives allocGUIResources the type later.
        manager->SetDisplayType(int32_t(std::min<uint32_t>(info.displayType, 1)));
        for (int page = 0; page < CFaderUnitStripPage::kCount; ++page)
            manager->RefreshStripPage(page);
        manager->StartUpdateProcessing();
    }
    return true;
}

// The number goes straight to the display manager and is not kept here: without a manager the call
// has no effect.
void SurfaceInfoMU::SetFirstStripNumber(int16_t number)
{
    if (const std::shared_ptr<CFaderUnitOLedMgr> manager = GetDisplayManager())
        manager->SetFirstChannelNumber(static_cast<uint16_t>(number));
}

// Hands out a shared copy, so the caller can work without the lock and the manager stays in
// existence even if freeGUIResources takes it out meanwhile.
std::shared_ptr<CFaderUnitOLedMgr> SurfaceInfoMU::GetDisplayManager() const
{
    KyScopedLock held(displayLock_);
    return displayManager_;
}

bool SurfaceInfoMU::ShowUnitInfo(bool show)
{
    const std::shared_ptr<CFaderUnitOLedMgr> manager = GetDisplayManager();
    if (!manager)
        return false;
    manager->ShowUnitInfo(show, this);
    return true;
}

bool SurfaceInfoMU::HasScreenWindow() const
{
    return GetDisplayManager() != nullptr;
}

tSurfaceStatus SurfaceInfoMU::allocGUIResources(const std::shared_ptr<SurfaceInfo>& self, int stripOffset)
{
    (void)self;
    UnitModelParts::LogAllocGUIResources(kTags, __PRETTY_FUNCTION__, *this, stripOffset);
    const uint32_t connectionNumber = GetConnectionNumber();
    auto manager = std::make_shared<CFaderUnitOLedMgr>(GetConnection(),
                                                       SurfacePersonalityRegistry::Instance().GetPersonality(kType));
    std::shared_ptr<CFaderUnitOLedMgr> earlier;  // released, not closed, after the lock
    {
        KyScopedLock held(displayLock_);
        earlier = std::exchange(displayManager_, manager);
    }
    // Uses the display type known so far, before the default content is made; OnInfoReply sets it
    // again when the unit answers.
    manager->SetDisplayType(std::clamp(static_cast<int32_t>(GetUnitInfo().displayType), 0, 1));
    manager->CreateDefault(connectionNumber);
    return GetStatus();
}

int SurfaceInfoMU::disconnectCallbacks()
{
    QLS::Log(kTags, "%s 0x%X name (%s)", __PRETTY_FUNCTION__, Address(this), GetName().c_str());
    // The manager is only told to let go of the unit; it stays in displayManager_ until
    // freeGUIResources removes it.
    if (const std::shared_ptr<CFaderUnitOLedMgr> manager = GetDisplayManager())
        manager->LetGoOfUnit();
    return 0;
}

void SurfaceInfoMU::freeGUIResources(const std::shared_ptr<SurfaceInfo>& self)
{
    (void)self;
    std::shared_ptr<CFaderUnitOLedMgr> manager;
    {
        KyScopedLock held(displayLock_);
        // The move leaves the member null, so a second call finds nothing to close and
        // HasScreenWindow answers false from here on. Stopping and closing happen after the lock
        // is released, so that GetDisplayManager is not held up by them.
        manager = std::move(displayManager_);
    }
    if (manager) {
        manager->StopUpdateProcessing();
        manager->Close();
    }
}
