#include "surfaceapp/sections/CKySurfaceQV2EditControl.h"

#include <mutex>
#include <utility>
#include <vector>

#include "client/KyBrowserEntries.h"
#include "client/KyControlBrowser.h"
#include "client/KyControlKinds.h"
#include "client/KyPrimitiveKinds.h"
#include "platform/QLSLog.h"
#include "surfaceapp/config/CWheelModeTable.h"
#include "surfaceapp/knobsets/CycleSwitchState.h"
#include "surfaceapp/runtime/KyAppLock.h"

namespace {

// Control kinds of the records (tCTL).
constexpr int32_t kKindSwitch = 13;
constexpr int32_t kKindTrackball = 16;
constexpr int32_t kKindWheel = 17;
// Browser entries: a control, and a group whose entries are named too.
constexpr int32_t kEntryControl = 13;
constexpr int32_t kEntryGroup = 14;
// Groups inside groups are opened this deep at most.
constexpr int kMaxGroupDepth = 8;
// Notification modes of the attribute writes.
constexpr uint32_t kNotifyNone = 0;
constexpr uint32_t kNotifyControl = 4;
// The primitive of a key that carries its LED.
constexpr uint32_t kLedPrimitive = 1;
// The layout codes of the keys that select wheel modes 6, 7, 10 and 11.
constexpr std::array<int32_t, 4> kWheelModeLayoutCodes = {6, 7, 10, 11};
constexpr char16_t kWildcardPrefix[] = u"*/";

std::shared_ptr<KyControl> MakeControl(int32_t kind)
{
    switch (kind) {
        case kKindSwitch:
            return std::make_shared<KyControlSwitch>();
        case kKindTrackball:
            return std::make_shared<KyControlTrackball>();
        case kKindWheel:
            return std::make_shared<KyControlWheel>();
        default:
            return nullptr;
    }
}

// "*/" and what follows the last "/" of a persistence ID (the whole ID when
// it has none).
tString WildcardName(const tString& id)
{
    const size_t slash = id.rfind(u'/');
    return kWildcardPrefix + (slash == tString::npos ? id : id.substr(slash + 1));
}

// Destroys every browser of the entries.
void DestroyEntries(std::vector<OneKyControlBrowserEntryW>& entries)
{
    for (OneKyControlBrowserEntryW& entry : entries) {
        KyBrowser::Destroy(entry.browser);
        entry.browser = nullptr;
    }
}

}  // namespace

const std::array<CKySurfaceQV2EditControl::Record, CKySurfaceQV2EditControl::kRecordCount>
    CKySurfaceQV2EditControl::kRecords = {{
        {0, 3, kKindSwitch, kNoLed, 0},
        {1, 2, kKindSwitch, kNoLed, 0},
        {4, 6, kKindSwitch, 1, 0},
        {5, 7, kKindSwitch, 1, kSecondLayer},
        {7, 10, kKindSwitch, 2, 0},
        {6, 11, kKindSwitch, 2, kSecondLayer},
        {8, 9, kKindSwitch, kNoLed, 1},
        {9, 1, kKindWheel, kNoLed, 0},
    }};

class CKySurfaceQV2EditControl::WorkerPoster {
public:
    bool Post(std::function<void()> call)
    {
        std::lock_guard<std::mutex> held(mutex_);
        return !closed_ && helper_.Post(std::move(call));
    }
    // Refuses further posts and cancels those not run, waiting for one that
    // runs on another thread.
    void Close()
    {
        {
            std::lock_guard<std::mutex> held(mutex_);
            closed_ = true;
        }
        helper_.CancelAll(true);
    }
    bool IsQueueThread() const { return helper_.IsQueueThread(); }

private:
    std::mutex mutex_;
    bool closed_ = false;
    KyWorkQueueHelper helper_;
};

namespace {

// Names the records after the application's controls of the entries, by
// layout code; false at the first entry that cannot be read.
bool ReadNames(std::vector<OneKyControlBrowserEntryW>& entries, std::array<tString, 8>& names, int depth)
{
    for (OneKyControlBrowserEntryW& entry : entries) {
        if (entry.controlType != kEntryControl && entry.controlType != kEntryGroup)
            continue;
        if (entry.browser == nullptr)
            return false;
        if (entry.controlType == kEntryGroup) {
            if (depth >= kMaxGroupDepth) {
                QLS::Log(QLS::kTags<QLS::kWarning>, "Edit control: groups nested deeper than %d are not named",
                         kMaxGroupDepth);
                continue;
            }
            std::vector<OneKyControlBrowserEntryW> members;
            const bool read =
                entry.browser->GetAllContainedControls(members) == 0 && ReadNames(members, names, depth + 1);
            DestroyEntries(members);
            if (!read)
                return false;
            continue;
        }
        tString id;
        int32_t layoutCode = 0;
        if (entry.browser->GetAttributeUint32String(CKySurfaceQV2EditControl::kAttrFullPersistenceId, id, false,
                                                    false) != 0 ||
            entry.browser->GetAttributeUint32Int32(CKySurfaceQV2EditControl::kAttrLayoutName, layoutCode, false,
                                                   false) != 0)
            return false;
        for (size_t index = 0; index < CKySurfaceQV2EditControl::kRecords.size(); ++index) {
            if (CKySurfaceQV2EditControl::kRecords[index].layoutCode == layoutCode && !id.empty())
                names[index] = WildcardName(id);
        }
    }
    return true;
}

}  // namespace

CKySurfaceQV2EditControl::CKySurfaceQV2EditControl(const std::string& name, CSectionNode* node, bool leftSide)
    : CKySurfaceBase(name, node),
      left_(leftSide),
      units_(CEditControlUnits::Published()),
      workerPoster_(std::make_shared<WorkerPoster>())
{
    for (size_t index = 0; index < kRecords.size(); ++index) {
        const Record& record = kRecords[index];
        std::shared_ptr<KyControl> control = MakeControl(record.kind);
        controls_[index] = control;
        if (control == nullptr)
            continue;
        if (record.id == kWheelId)
            wheel_ = control;
        control->SetId(uint32_t(record.id));
        control->SetParentSurface(*this);
        control->SetAttributeInt32Int32(kAttrLayoutRule, kLayoutRuleEdit, kNotifyNone);
        control->SetAttributeInt32Int32(kAttrLayoutName, record.layoutCode, kNotifyNone);
        control->SetAttributeInt32Int32(kAttrControlVisible, 1, kNotifyControl);
        AddControl(control.get());
    }
    if (units_ != nullptr) {
        // The listener holds the poster weakly: a change raised while the
        // section goes posts nothing once the poster is closed.
        std::weak_ptr<WorkerPoster> poster = workerPoster_;
        listChanged_ = units_->ConnectListChanged([this, poster] {
            if (const std::shared_ptr<WorkerPoster> kept = poster.lock())
                kept->Post([this] { ApplyWheelDetails(); });
        });
    }
    ApplyWheelDetails();
}

CKySurfaceQV2EditControl::~CKySurfaceQV2EditControl()
{
    listChanged_.reset();
    workerPoster_->Close();
    CancelPosted();
    CEditControlUnits::Connection wheelModeChanged;
    {
        KyScopedLock held(lock_);
        wheelModeChanged = std::exchange(wheelModeChanged_, nullptr);
    }
    wheelModeChanged.reset();
    for (std::shared_ptr<KyControl>& control : controls_) {
        if (control != nullptr)
            RemoveControl(control.get());
    }
    {
        KyScopedLock held(lock_);
        wheelMode_.reset();
        processor_.reset();
    }
    EndLibraryCallbacks();
}

int32_t CKySurfaceQV2EditControl::IndexOfId(int32_t id)
{
    for (size_t index = 0; index < kRecords.size(); ++index) {
        if (kRecords[index].id == id)
            return int32_t(index);
    }
    return -1;
}

int32_t CKySurfaceQV2EditControl::IndexOfLayoutCode(int32_t layoutCode)
{
    for (size_t index = 0; index < kRecords.size(); ++index) {
        if (kRecords[index].layoutCode == layoutCode)
            return int32_t(index);
    }
    return -1;
}

KyControl* CKySurfaceQV2EditControl::Control(int32_t id) const
{
    const int32_t index = IndexOfId(id);
    return index >= 0 ? controls_[size_t(index)].get() : nullptr;
}

bool CKySurfaceQV2EditControl::AttachToProcessor(const std::shared_ptr<KyProcessorBrowser>& processor)
{
    const tERR status = processor != nullptr ? processor->AssignToSurface(*this, 0) : tERR(1);
    if (status == 0) {
        std::array<tString, kRecordCount> names;
        {
            KyScopedLock held(lock_);
            names = names_;
        }
        // The records named before an entry that cannot be read keep their
        // names.
        std::vector<OneKyControlBrowserEntryW> entries;
        if (processor->GetAllContainedControls(entries) == 0)
            ReadNames(entries, names, 0);
        DestroyEntries(entries);
        {
            KyScopedLock held(lock_);
            processor_ = processor;
            assigned_ = true;
            keptVisible_ = false;
            names_ = names;
        }
        ConnectWheelMode();
    }
    RefreshAllKeyLeds();
    return status != 0;
}

tString CKySurfaceQV2EditControl::GetControlName(int32_t layoutCode)
{
    const int32_t index = IndexOfLayoutCode(layoutCode);
    KyScopedLock held(lock_);
    return index >= 0 ? names_[size_t(index)] : tString();
}

void CKySurfaceQV2EditControl::PressKey(int32_t id)
{
    if (id < 0 || id > kLastKeyId)
        return;
    KyControl* control = Control(id);
    KyPrimitiveControl* state = nullptr;
    if (control == nullptr || control->GetPrimitive(0, state) != 0 || state == nullptr)
        return;
    CycleSwitchState(state, kCyclePressed);
}

void CKySurfaceQV2EditControl::OnWheel(int32_t delta)
{
    KyPrimitiveControl* primitive = nullptr;
    if (wheel_ == nullptr || wheel_->GetPrimitive(0, primitive) != 0)
        return;
    if (auto* wheel = dynamic_cast<KyPrimitiveWheel*>(primitive))
        wheel->WheelMoved(delta, 0.0f);
}

void CKySurfaceQV2EditControl::SetWheelDetails(uint16_t ticksPerRevolution, uint16_t ticksPerCoarseTick)
{
    // The wheel is fixed for the section's life: no section lock around the
    // library call.
    KyControl* control = Control(kWheelId);
    KyPrimitiveControl* primitive = nullptr;
    if (control == nullptr || control->GetPrimitive(0, primitive) != 0)
        return;
    if (auto* wheel = dynamic_cast<KyPrimitiveWheel*>(primitive))
        wheel->SetSurfaceWheelDetails(ticksPerRevolution, ticksPerCoarseTick);
}

void CKySurfaceQV2EditControl::ApplyWheelDetails()
{
    if (!workerPoster_->IsQueueThread()) {
        workerPoster_->Post([this] { ApplyWheelDetails(); });
        return;
    }
    uint16_t first = 0;
    uint16_t second = 0;
    if (units_ == nullptr || !units_->FirstControlUnitWheel(first, second))
        return;
    RunUnderAppLock([&] { SetWheelDetails(first, second); });
}

void CKySurfaceQV2EditControl::SetKeyLed(int32_t id, uint16_t state)
{
    const int32_t index = IndexOfId(id);
    if (index < 0 || kRecords[size_t(index)].led == kNoLed || units_ == nullptr)
        return;
    CSectionNode* node = GetNode();
    if (node != nullptr && node->IsLumenarApplication())
        return;
    tString name;
    {
        KyScopedLock held(lock_);
        name = names_[size_t(index)];
    }
    units_->AnnounceKeyLit(name, !left_, state != 0);
}

void CKySurfaceQV2EditControl::RefreshKeyLeds(int32_t id)
{
    if (id < 0 || id > kLastKeyId || units_ == nullptr)
        return;
    const int32_t index = IndexOfId(id);
    if (index < 0)
        return;
    const Record& record = kRecords[size_t(index)];
    const bool secondLayer = (record.layers & kSecondLayer) != 0;
    if (record.led == kNoLed || secondLayer != (units_->CurrentLayer() != 0))
        return;
    const std::shared_ptr<CEditControlUnits::WheelMode> mode = units_->JogWheelMode();
    const bool lit =
        mode != nullptr && CWheelModeTable::GetInstance().SelectsMode(record.layoutCode, mode->CurrentId());
    units_->SendKeyLed(record.led, lit);
}

void CKySurfaceQV2EditControl::RefreshAllKeyLeds()
{
    for (const int32_t id : {4, 6, 5, 7})
        RefreshKeyLeds(id);
}

std::array<tString, 4> CKySurfaceQV2EditControl::WheelModeKeyNames() const
{
    std::array<tString, 4> names;
    for (size_t at = 0; at < kWheelModeLayoutCodes.size(); ++at)
        names[at] = names_[size_t(IndexOfLayoutCode(kWheelModeLayoutCodes[at]))];
    return names;
}

void CKySurfaceQV2EditControl::ConnectWheelMode()
{
    // The wheel mode is called without the section lock: it takes the
    // global application lock, which comes first.
    std::shared_ptr<CEditControlUnits::WheelMode> mode = units_ != nullptr ? units_->JogWheelMode() : nullptr;
    std::shared_ptr<CEditControlUnits::WheelMode> previous;
    CEditControlUnits::Connection previousChanged;
    bool changed = false;
    bool addNames = false;
    std::array<tString, 4> names;
    {
        KyScopedLock held(lock_);
        const void* heldWheel = wheelMode_ != nullptr ? wheelMode_->Wheel() : nullptr;
        changed = (mode != nullptr ? mode->Wheel() : nullptr) != heldWheel;
        if (changed) {
            previous = std::exchange(wheelMode_, mode);
            previousChanged = std::exchange(wheelModeChanged_, nullptr);
        } else {
            mode = wheelMode_;
        }
        addNames = mode != nullptr && assigned_ && left_;
        names = WheelModeKeyNames();
    }
    previousChanged.reset();
    previous.reset();
    if (changed && mode != nullptr) {
        CEditControlUnits::Connection connection = mode->ConnectChanged([this] { RefreshAllKeyLeds(); });
        KyScopedLock held(lock_);
        if (wheelMode_ == mode)
            std::swap(wheelModeChanged_, connection);
    }
    if (addNames) {
        for (const tString& name : names)
            mode->AddName(name);
    }
}

void CKySurfaceQV2EditControl::ReleaseWheelModeNames()
{
    std::shared_ptr<CEditControlUnits::WheelMode> mode;
    std::array<tString, 4> names;
    {
        KyScopedLock held(lock_);
        mode = wheelMode_;
        names = WheelModeKeyNames();
    }
    if (mode == nullptr || !left_)
        return;
    for (const tString& name : names)
        mode->RemoveName(name);
}

void CKySurfaceQV2EditControl::OnPrimitiveCallback(tEVT event, uint32_t, uint32_t controlId, uint32_t,
                                                   uint32_t primitiveIndex, KyPrimitiveControl*, uint16_t state, void*)
{
    KyScopedLock held(lock_);
    if (!enabled_ || event != kEVT_PRIM_StateChange || primitiveIndex != kLedPrimitive)
        return;
    if (controlId < 4 || controlId > 7)
        return;
    const int32_t id = int32_t(controlId);
    PostSectionCall([this, id, state] { SetKeyLed(id, state); });
}

void CKySurfaceQV2EditControl::OnControlCallback(tEVT, uint32_t, uint32_t, uint32_t, KyControl*, void*)
{
    KyScopedLock held(lock_);
}

void CKySurfaceQV2EditControl::OnSurfaceCallback(tEVT event, uint32_t, void*)
{
    if (event != kEVT_Unassignment)
        return;
    KyScopedLock held(lock_);
    assigned_ = false;
    keptVisible_ = false;
    // On the worker thread, where the wheel mode is called; a disabled
    // section releases them too.
    workerPoster_->Post([this] { ReleaseWheelModeNames(); });
}

void CKySurfaceQV2EditControl::Refresh()
{
    ConnectWheelMode();
    RefreshAllKeyLeds();
}
