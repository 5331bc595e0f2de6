/*
 * Models one colour-grading unit: it gives each key and light a place in one flat numbering of
 * entries and turns the unit's messages into calls on surface controls. BuildControls makes the
 * controls, ties their LEDs to hardware addresses and only then sets controlsBuilt_, which
 * OnControl, OnWheel and OnTrackball read before they touch a control. RemoveControls clears that
 * flag first and then lets the sections go. The OLED window lives apart from the controls:
 * allocGUIResources creates and starts it, disconnectCallbacks stops it and freeGUIResources
 * closes it, while an information reply restarts it with the reported display type.
 */
#include "surfaceapp/units/colourgrader/SurfaceInfoCGU.h"

#include "CColorUnitOLedsWindow.h"
#include "platform/QLSLog.h"
#include "surfaceapp/controls/CQVSurfaceControlKnob.h"
#include "surfaceapp/controls/CQVSurfaceControlMotion.h"
#include "surfaceapp/model/CKeySections.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/units/base/UnitModelParts.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <utility>

namespace {

using UnitModelParts::Address;
using UnitModelParts::At;
using Unit = SurfaceInfoCGU;

const uint8_t* const kTags = QLS::kTags<QLS::kVerbose, 128>;

// The LED address of each lit entry, in entry order.
constexpr Unit::tAddress kLedAddresses[Unit::kLitCount] = {
    {1, 1, 1},  {1, 2, 1}, {1, 6, 1}, {1, 7, 1}, {1, 11, 1}, {1, 12, 1},                          // R1 to R6
    {1, 3, 1},  {1, 4, 1}, {1, 5, 1}, {1, 8, 1}, {1, 9, 1},  {1, 10, 1}, {1, 13, 1}, {1, 14, 1},  // soft keys
    {1, 15, 1},                                                                                   //
    {1, 0, 1},                                                                                    // NavMode
    {4, 2, 1},  {4, 3, 1},                                                                        // shift keys
    {3, 0, 1},  {3, 1, 1},                                                                        // page keys
    {3, 2, 1},  {3, 3, 1}, {3, 4, 1},                                                             // bank keys
    {6, 0, 1},  {6, 2, 1}, {6, 4, 1}, {6, 6, 1},                                                  // copy keys
    {6, 1, 1},  {6, 3, 1}, {6, 5, 1}, {6, 7, 1},                                                  // paste keys
    {5, 0, 1},  {5, 1, 1}, {5, 2, 1}, {5, 3, 1}, {5, 4, 1},                                       // transport keys
    {4, 0, 1},                                                                                    // Power
    {4, 1, 1},                                                                                    // Application
};

// The process-wide address table: filled once, by the first unit made.
std::array<Unit::tAddress, Unit::kControlCount> addressTable{};
std::once_flag addressTableFilled;

// The constructor calls this, and call_once lets the first call fill the table while others wait,
// so AddressOf reads a finished table once a unit exists. Entries from kLitCount on get an empty
// address because they have no LED.
void FillAddressTable()
{
    std::call_once(addressTableFilled, [] {
        std::copy(std::begin(kLedAddresses), std::end(kLedAddresses), addressTable.begin());
        std::fill(addressTable.begin() + Unit::kLitCount, addressTable.end(), Unit::tAddress{});
    });
}

// The routing of the key sections: control number to entry.
constexpr int kSection1[] = {15, 0, 1, 6, 7, 8, 2, 3, 9, 10, 11, 4, 5, 12, 13, 14};
// Wheels and trackballs alternate: even controls go to the wheel motion entries and odd ones to
// the trackball motion entries, so control 3 gives entry 39, the motion of trackball 1.
constexpr int kSection2[] = {41, 38, 42, 39, 43, 40};
constexpr int kSection3[] = {18, 19, 20, 21, 22};
constexpr int kSection4[] = {36, 37, 16, 17};
constexpr int kSection5[] = {31, 32, 33, 34, 35};
constexpr int kSection6[] = {23, 27, 24, 28, 25, 29, 26, 30};

// N comes from the array itself, so a longer table widens the accepted range without another
// constant. Control 5 on the five entries of kSection3 fails the test and gives -1.
template <size_t N>
int Route(const int (&table)[N], uint32_t control)
{
    return control < N ? table[control] : -1;
}

// Hardware sections and primitives.
constexpr uint32_t kKnobSection = 0;
constexpr uint32_t kMotionSection = 2;
constexpr uint32_t kMotionPrimitive = 1;
constexpr uint32_t kFirstKnobControl = 6;
constexpr uint32_t kKnobTurn = 0;
constexpr uint32_t kKnobPush = 2;
constexpr uint32_t kKnobCentre = 3;

// The keys of "Switches" in the order they are made, with their entries.
struct tSwitch {
    const char* label;
    int entry;
};
constexpr tSwitch kSwitches[] = {
    {"NavMode", Unit::kNavMode},
    {"R1", 0},
    {"R2", 1},
    {"R3", 2},
    {"R4", 3},
    {"R5", 4},
    {"R6", 5},
    {"Bank1", Unit::kFirstBank},
    {"Bank2", Unit::kFirstBank + 1},
    {"Bank3", Unit::kFirstBank + 2},
    {"Page Left", Unit::kPageLeft},
    {"Page Right", Unit::kPageRight},
    {"Copy 0", Unit::kFirstCopy},
    {"Copy 1", Unit::kFirstCopy + 1},
    {"Copy 2", Unit::kFirstCopy + 2},
    {"Copy 3", Unit::kFirstCopy + 3},
    {"Paste 0", Unit::kFirstPaste},
    {"Paste 1", Unit::kFirstPaste + 1},
    {"Paste 2", Unit::kFirstPaste + 2},
    {"Paste 3", Unit::kFirstPaste + 3},
    {"Transport 0", Unit::kFirstTransport},
    {"Transport 1", Unit::kFirstTransport + 1},
    {"Transport 2", Unit::kFirstTransport + 2},
    {"Transport 3", Unit::kFirstTransport + 3},
    {"Transport 4", Unit::kFirstTransport + 4},
    {"Application", Unit::kApplication},
    {"Power", Unit::kPower},
    {"Shift Left", Unit::kShiftLeft},
    {"Shift Right", Unit::kShiftRight},
};

}  // namespace

SurfaceInfoCGU::tAddress SurfaceInfoCGU::AddressOf(int k)
{
    return k >= 0 && k < kControlCount ? addressTable[size_t(k)] : tAddress{};
}

// Inverse of kLedAddresses for the lit entries: section 3, control 4 gives entry 22, whose LED
// address is {3, 4, 1}. Both tables must change together, or a press and its light would belong to
// different keys. Only the motion section looks at the primitive; -1 means that no entry belongs
// to the address.
int SurfaceInfoCGU::EntryOf(uint32_t section, uint32_t control, uint32_t primitive)
{
    switch (section) {
        case 1:
            return Route(kSection1, control);
        case kMotionSection:
            return primitive == kMotionPrimitive ? Route(kSection2, control) : -1;
        case 3:
            return Route(kSection3, control);
        case 4:
            return Route(kSection4, control);
        case 5:
            return Route(kSection5, control);
        case 6:
            return Route(kSection6, control);
        default:
            return -1;
    }
}

SurfaceInfoCGU::SurfaceInfoCGU(const std::string& name, const std::string& id, const KySocketAddress& address)
    : SurfaceInfo(name, id, address)
{
    type_ = kType;
    stripCount_ = kStripCount;
    FillAddressTable();
    QLS::Log(kTags, "%s 0x%X name (%s)", __PRETTY_FUNCTION__, Address(this), name.c_str());
}

SurfaceInfoCGU::~SurfaceInfoCGU()
{
    QLS::Log(kTags, "%s 0x%X name (%s)", __PRETTY_FUNCTION__, Address(this), GetName().c_str());
}

std::string SurfaceInfoCGU::GetModelName() const
{
    return "RI Duzez";
}

bool SurfaceInfoCGU::IsWheelIndex(int index) const
{
    return (void)index, false;
}

// Makes controls for unit index 0 only; a unit with another index keeps its number but has no
// controls, so GetControl returns null for it. Without a current surface the call leaves
// everything as it was, including controls from an earlier build.
void SurfaceInfoCGU::BuildControls(int32_t unitIndex)
{
    CQV2Surface* root = CQV2Surface::Current();
    if (root == nullptr)
        return;
    // A rebuild under another index first lets go of what the last one made.
    RemoveControls();
    unitIndex_ = unitIndex;
    if (unitIndex != 0)
        return;
    switchSection_ = std::make_shared<CQV2SurfaceSection>("Switches", root, -1, 0, 0, 0);
    graderSection_ = std::make_shared<CQV2SurfaceSectionColorGrader>(root);
    miscSection_ = std::make_shared<CQV2SurfaceSection>("Misc Controls", root, -1, 0, 0, 0);
    root->AddSection(miscSection_, 0);
    root->AddSection(graderSection_, 0);
    root->AddSection(switchSection_, 0);
    // Sized before any entry is set, since the loops below assign by entry number and not in
    // rising order; an entry that nothing fills stays null.
    controls_.assign(size_t(kControlCount), nullptr);

    const std::shared_ptr<DeravuHWConnection> link = GetConnection();
    auto light = [&](int k) {
        const tAddress address = AddressOf(k);
        SetHardwareAddress(controls_[size_t(k)]->GetLed(), link, address.section, address.control, address.primitive,
                           0);
    };
    for (int i = 0; i < kSoftKeyCount; ++i) {
        const int k = kFirstSoftKey + i;
        controls_[size_t(k)] = graderSection_->GetKey(i);
        // GetKey may leave an entry null, and light would follow that pointer.
        if (controls_[size_t(k)] != nullptr)
            light(k);
    }
    const std::string prefix = "Color Grader Unit_" + std::to_string(unitIndex) + "_";
    for (const tSwitch& entry : kSwitches) {
        controls_[size_t(entry.entry)] =
            new CQVSurfaceControlSwitch((prefix + entry.label).c_str(), switchSection_.get(), false);
        light(entry.entry);
    }
    auto misc = [&](const char* label, int i) { return (prefix + label + "_" + std::to_string(i)); };
    for (int i = 0; i < kSetCount; ++i) {
        wheels_[size_t(i)] = new CQVSurfaceControlWheel(misc("Wheel", i).c_str(), miscSection_.get());
        trackballs_[size_t(i)] = new CQVSurfaceControlTrackBall(misc("TrackBall", i).c_str(), miscSection_.get());
        // These entries lie past the lit ones and so get no light call.
        controls_[size_t(kFirstTrackballMotion + i)] =
            new CQVSurfaceControlSwitch(misc("TrackBall Motion", i).c_str(), miscSection_.get(), false);
        controls_[size_t(kFirstWheelMotion + i)] =
            new CQVSurfaceControlSwitch(misc("Wheel Motion", i).c_str(), miscSection_.get(), false);
    }
    for (int i = 0; i < kKnobCount; ++i)
        knobs_[size_t(i)] = new CQVSurfaceControlKnob(misc("Knob", i).c_str(), miscSection_.get());
    // Set last, so an event that sees true finds every array filled.
    controlsBuilt_.store(true);
}

void SurfaceInfoCGU::RemoveControls()
{
    // No event reaches the controls from here on, and no pointer to them is
    // kept: a unit moved from index 0 to 1 builds nothing again, and its
    // events must not find the controls the root let go of.
    controlsBuilt_.store(false);
    ForgetControls();
    CQV2Surface* root = CQV2Surface::Current();
    // The copies keep the sections alive until RemoveChild has been given their addresses, while
    // the members are already empty. With no current surface the copies go out of scope and drop
    // this unit's share. Before a first build all three are null and the loop does nothing.
    const std::shared_ptr<CQV2SurfaceSection> sections[] = {switchSection_, graderSection_, miscSection_};
    switchSection_.reset();
    graderSection_.reset();
    miscSection_.reset();
    if (root == nullptr)
        return;
    for (const std::shared_ptr<CQV2SurfaceSection>& section : sections)
        if (section)
            root->RemoveChild(section.get());
}

void SurfaceInfoCGU::ForgetControls()
{
    controls_.clear();
    wheels_.fill(nullptr);
    trackballs_.fill(nullptr);
    knobs_.fill(nullptr);
}

// The sign is tested before the cast, as -1 would turn into a huge size_t. Before a build and
// after RemoveControls controls_ is empty, so every k gives null.
CQVSurfaceControlSwitch* SurfaceInfoCGU::GetControl(int k) const
{
    return k >= 0 && size_t(k) < controls_.size() ? controls_[size_t(k)] : nullptr;
}

CQVSurfaceControlWheel* SurfaceInfoCGU::GetWheel(int i) const
{
    return At(wheels_, i);
}

CQVSurfaceControlTrackBall* SurfaceInfoCGU::GetTrackball(int i) const
{
    return At(trackballs_, i);
}

CQVSurfaceControlKnob* SurfaceInfoCGU::GetKnob(int i) const
{
    return At(knobs_, i);
}

// Section 0 carries the knobs and is handled last; any other section is a key or motion switch
// found through EntryOf. For an unrouted address EntryOf gives -1, which GetControl turns into
// null before PressOrRelease gets it.
void SurfaceInfoCGU::OnControl(uint32_t section, uint32_t control, uint32_t primitive, int32_t value,
                               uint32_t timeStamp)
{
    if (!controlsBuilt_.load())
        return;
    if (section != kKnobSection) {
        UnitModelParts::PressOrRelease(GetControl(EntryOf(section, control, primitive)), value);
        return;
    }
    // Without this test control 5 would wrap in the unsigned subtraction below. Control 6 is knob
    // 0 and control 7 is knob 1.
    if (control < kFirstKnobControl)
        return;
    CQVSurfaceControlKnob* knob = GetKnob(int(control - kFirstKnobControl));
    if (knob == nullptr)
        return;
    switch (primitive) {
        case kKnobTurn:
            // The context must be set before OnTurn, so that whatever handles the turn can read
            // the time of this event and not of the one before.
            knob->SetHookContext(static_cast<int32_t>(timeStamp));
            // Only the low 16 bits count and they are signed: 0xFFFF becomes a turn of -1.
            knob->OnTurn(static_cast<int16_t>(value));
            break;
        case kKnobPush:
            knob->SetHookContext(static_cast<int32_t>(timeStamp));
            knob->OnPush(value != 0);
            break;
        case kKnobCentre:
            UnitModelParts::PressOrRelease(knob->GetCenterSwitch(), value);
            break;
        default:
            break;
    }
}

void SurfaceInfoCGU::OnWheel(uint32_t section, uint32_t control, uint32_t primitive, int32_t value, int32_t speed)
{
    (void)section, (void)primitive, (void)speed;
    if (!controlsBuilt_.load())
        return;
    // Two neighbouring controls share a wheel: 0 and 1 give wheel 0, 4 and 5 give wheel 2, and a
    // control past the last pair is dropped.
    if (CQVSurfaceControlWheel* wheel = control < 2u * kSetCount ? GetWheel(int(control / 2)) : nullptr)
        wheel->OnTurn(static_cast<int16_t>(value));
}

void SurfaceInfoCGU::OnTrackball(uint32_t section, uint32_t control, uint32_t primitive, int32_t dx, int32_t dy,
                                 int32_t speedX, int32_t speedY)
{
    (void)section, (void)primitive;
    // Trackball controls count from 1, unlike the wheels: 1 and 2 give trackball 0, 5 and 6 give
    // trackball 2. Control 0 is turned away here because control - 1 would wrap.
    if (!controlsBuilt_.load() || control < 1 || control > 2u * kSetCount)
        return;
    if (CQVSurfaceControlTrackBall* trackball = GetTrackball(int((control - 1) / 2)))
        trackball->OnMotion(dx, dy, speedX, speedY);
}

bool SurfaceInfoCGU::OnInfoReply(const UnitInfoRecord& record)
{
    const auto& bytes = record.Bytes();
    // Starts from the stored information so that fields this reply does not set, such as the
    // higher words, keep their values.
    tUnitInfo info = GetUnitInfo();
    // Word numbers do not follow the record's order: offset 64 fills word 0, while 60 and 62 fill
    // words 1 and 2.
    info.w[1] = record.Host16(60);
    info.w[2] = record.Host16(62);
    info.w[0] = record.Host16(64);
    info.w[3] = record.Host16(68);
    info.w[4] = record.Host16(70);
    info.a = bytes[72];
    info.displayType = bytes[73];
    SetUnitInfo(info);
    if (const std::shared_ptr<CColorUnitOLedsWindow> window = GetScreenWindow())
        UnitOLedWindow::Restart(*window, info.displayType);
    return true;
}

std::shared_ptr<CColorUnitOLedsWindow> SurfaceInfoCGU::GetScreenWindow() const
{
    return window_.Get();
}

bool SurfaceInfoCGU::HasScreenWindow() const
{
    return GetScreenWindow() != nullptr;
}

tSurfaceStatus SurfaceInfoCGU::allocGUIResources(const std::shared_ptr<SurfaceInfo>& self, int stripOffset)
{
    (void)self;
    UnitModelParts::LogAllocGUIResources(kTags, __PRETTY_FUNCTION__, *this, stripOffset);
    auto window = std::make_shared<CColorUnitOLedsWindow>(GetConnection());
    // The window before is released, not closed.
    window_.Replace(window);
    // Create uses the display type known so far; an information reply that comes later corrects it
    // through Restart.
    UnitOLedWindow::Create(*window, GetUnitInfo().displayType, GetConnectionNumber());
    window->Start();
    return GetStatus();
}

// Only stops the window and cuts its tie to the unit; window_ goes on holding it until
// freeGUIResources takes it out and closes it.
int SurfaceInfoCGU::disconnectCallbacks()
{
    QLS::Log(kTags, "%s 0x%X name (%s)", __PRETTY_FUNCTION__, Address(this), GetName().c_str());
    if (const std::shared_ptr<CColorUnitOLedsWindow> window = GetScreenWindow()) {
        window->Stop();
        window->LetGoOfUnit();
    }
    return 0;
}

void SurfaceInfoCGU::freeGUIResources(const std::shared_ptr<SurfaceInfo>& self)
{
    (void)self;
    UnitOLedWindow::Close(window_.Take());
}
