#include "surfaceapp/sections/CKySurfaceQV2ColorGrader.h"

#include "SectionPrimitives.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <utility>

#include "client/KyPrimitiveKinds.h"
#include "surfaceapp/knobsets/CKyKnobSetManager.h"
#include "surfaceapp/knobsets/CycleSwitchState.h"
#include "surfaceapp/knobsets/KnobAcceleration.h"

namespace {

using SectionPrimitives::IsModelled;
using SectionPrimitives::PrimitiveOf;
using SectionPrimitives::TableSize;

// Notification mode of the attribute writes.
constexpr uint32_t kNotifyNone = 0;
// The layout codes of the controls, by id.
constexpr std::array<int32_t, 3> kTrackballCodes = {1, 2, 3};
constexpr int32_t kKnobArrayCode = 4;
constexpr std::array<int32_t, CKySurfaceQV2ColorGrader::kKeyCount> kKeyCodes = {
    5, 6, 7, 8, 9, 10, 20, 21, 22, 23, 24, 25, 26, 27, 33, 34, 35, 36, 37, 38, 39, 40, 28, 29, 30, 31, 32, 41, 54};
constexpr int32_t kFirstUpperDisplayCode = 42;
constexpr int32_t kFirstLowerDisplayCode = 48;
// Primitives: a trackball's ball and ring, a knob cell's value, push switch
// and name, a key's state and LED.
constexpr uint32_t kBallPrimitive = 0;
constexpr uint32_t kRingPrimitive = 5;
constexpr int kKnobValue = 0;
constexpr int kKnobSwitch = 1;
constexpr int kKnobName = 3;
constexpr int kKeyState = 0;
constexpr int kKeyLed = 1;
// The primitive command that readies a knob cell's value and push switch.
constexpr uint32_t kPrimitiveCommandReset = 1;
// The length class of the texts read for the views.
constexpr int32_t kTextLength = 2;
// Primitive events of the knob array that change a knob's text.
constexpr tEVT kEventValueChanged = tEVT(0);
constexpr tEVT kEventIndexChanged = tEVT(1);
constexpr tEVT kEventTextChanged = tEVT(46);
// Keys whose LED is the colour unit's, and those of the grade mode.
constexpr int32_t kGradeKeyFirst = 11;
constexpr int32_t kGradeKeyLast = 12;
constexpr int32_t kLedKeyLast = 30;
// The grade mode handed to the colour unit while grading, else 0.
constexpr int32_t kGradeModeOn = 3;
// Whether the colour unit grades, as last handed to it; process-wide.
std::atomic<bool> gradingFlag{false};

void Place(KyControl& control, CKySurfaceBase& section, uint32_t id, int32_t layoutCode)
{
    control.SetId(id);
    control.SetParentSurface(section);
    control.SetAttributeInt32Int32(CKySurfaceQV2ColorGrader::kAttrLayoutRule, CKySurfaceQV2ColorGrader::kLayoutRule,
                                   kNotifyNone);
    control.SetAttributeInt32Int32(CKySurfaceQV2ColorGrader::kAttrLayoutName, layoutCode, kNotifyNone);
}

}  // namespace

const std::array<int32_t, 51> CKySurfaceQV2ColorGrader::kRingTable = {
    0,  1,  1,  1,  1,  1,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,  11,  12,  13,  14,  15,  17,  19,  21,  23, 25,
    27, 29, 32, 35, 38, 41, 44, 47, 51, 55, 60, 65, 70, 80, 90, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100};
const std::array<int32_t, 51> CKySurfaceQV2ColorGrader::kMouseWheelTable = {
    0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4,  5,  5,  5,  5, 5,
    6, 6, 6, 6, 6, 7, 7, 7, 7, 7, 8, 8, 8, 8, 8, 9, 9, 9, 9, 9, 10, 10, 10, 10, 10};
const std::array<int32_t, 15> CKySurfaceQV2ColorGrader::kMouseMoveTable = {0, 1, 1, 2, 2,  3,  4, 5,
                                                                           6, 7, 8, 9, 11, 13, 15};

CKySurfaceQV2ColorGrader::CKySurfaceQV2ColorGrader(CSectionNode* node)
    : CKySurfaceBase(kName, node), host_(CColorGraderHost::Published())
{
    // Built without the section lock: the library calls back into the
    // section, under its own locks, on other threads.
    for (int32_t ball = 0; ball < kTrackballCount; ++ball) {
        auto control = std::make_shared<KyControlTrackball>();
        Place(*control, *this, uint32_t(ball), kTrackballCodes[size_t(ball)]);
        AddControl(control.get());
        ballPrimitives_[size_t(ball)] = {PrimitiveOf(*control, kBallPrimitive), PrimitiveOf(*control, kRingPrimitive)};
        trackballs_[size_t(ball)] = std::move(control);
    }
    knobArray_ = std::make_shared<KyControlKnobCellArray>();
    Place(*knobArray_, *this, kKnobArrayId, kKnobArrayCode);
    AddControl(knobArray_.get());
    for (int32_t knob = 0; knob < kKnobCount; ++knob) {
        auto cell = std::make_shared<KyControlKnobCell>();
        cell->SetId(uint32_t(knob));
        uint32_t memberId = 0;
        knobMemberIds_[size_t(knob)] = knobArray_->PushBack(*cell, &memberId) == 0 ? int64_t(memberId) : -1;
        auto& primitives = knobPrimitives_[size_t(knob)];
        for (size_t at = 0; at < primitives.size(); ++at)
            primitives[at] = PrimitiveOf(*cell, uint32_t(at));
        for (const int at : {kKnobValue, kKnobSwitch}) {
            if (primitives[size_t(at)] != nullptr)
                primitives[size_t(at)]->KyPrimitiveControlCommand(kPrimitiveCommandReset, 0, 0, nullptr, nullptr,
                                                                  nullptr);
        }
        knobs_[size_t(knob)] = std::move(cell);
    }
    for (int32_t key = 0; key < kKeyCount; ++key) {
        auto control = std::make_shared<KyControlSwitch>();
        Place(*control, *this, uint32_t(kFirstKeyId + key), kKeyCodes[size_t(key)]);
        AddControl(control.get());
        keyPrimitives_[size_t(key)] = {PrimitiveOf(*control, kKeyState), PrimitiveOf(*control, kKeyLed)};
        keys_[size_t(key)] = std::move(control);
    }
    for (auto* displays : {&upperDisplays_, &lowerDisplays_}) {
        const bool upper = displays == &upperDisplays_;
        for (int32_t column = 0; column < kColumnCount; ++column) {
            auto control = std::make_shared<KyControlTextDisplay>();
            Place(*control, *this, uint32_t((upper ? kFirstUpperDisplayId : kFirstLowerDisplayId) + column),
                  (upper ? kFirstUpperDisplayCode : kFirstLowerDisplayCode) + column);
            AddControl(control.get());
            (*displays)[size_t(column)] = std::move(control);
        }
    }
    CColorGraderHost::HookUnitListAndRefresh();
}

CKySurfaceQV2ColorGrader::~CKySurfaceQV2ColorGrader()
{
    CancelPosted();
    for (const int64_t memberId : knobMemberIds_) {
        if (memberId >= 0)
            knobArray_->Remove(uint32_t(memberId));
    }
    RemoveControl(knobArray_.get());
    for (const auto& ball : trackballs_)
        RemoveControl(ball.get());
    for (const auto& key : keys_)
        RemoveControl(key.get());
    for (const auto* displays : {&upperDisplays_, &lowerDisplays_}) {
        for (const auto& display : *displays)
            RemoveControl(display.get());
    }
    {
        KyScopedLock held(lock_);
        processor_.reset();
    }
    EndLibraryCallbacks();
}

KyControl* CKySurfaceQV2ColorGrader::Control(int32_t id) const
{
    if (id >= 0 && id < kTrackballCount)
        return trackballs_[size_t(id)].get();
    if (id == kKnobArrayId)
        return knobArray_.get();
    if (id >= kFirstKeyId && id <= kLastKeyId)
        return keys_[size_t(id - kFirstKeyId)].get();
    if (id >= kFirstUpperDisplayId && id < kFirstUpperDisplayId + kColumnCount)
        return upperDisplays_[size_t(id - kFirstUpperDisplayId)].get();
    if (id >= kFirstLowerDisplayId && id < kFirstLowerDisplayId + kColumnCount)
        return lowerDisplays_[size_t(id - kFirstLowerDisplayId)].get();
    return nullptr;
}

KyPrimitiveControl* CKySurfaceQV2ColorGrader::KeyPrimitive(int32_t key, int primitive) const
{
    if (key < kFirstKeyId || key > kLastKeyId)
        return nullptr;
    return keyPrimitives_[size_t(key - kFirstKeyId)][size_t(primitive)];
}

KyPrimitiveControl* CKySurfaceQV2ColorGrader::KnobPrimitive(int32_t knob, int primitive) const
{
    if (knob < 0 || knob >= kKnobCount)
        return nullptr;
    return knobPrimitives_[size_t(knob)][size_t(primitive)];
}

bool CKySurfaceQV2ColorGrader::AttachToProcessor(const std::shared_ptr<KyProcessorBrowser>& processor)
{
    // The assignment takes the library's locks: made with the section's let go.
    const tERR status = processor != nullptr ? processor->AssignToSurface(*this, 0) : tERR(1);
    KyScopedLock held(lock_);
    if (status == 0)
        processor_ = processor;
    PostSectionCall([this] { ApplyModeKey(kModeKeyId); });
    return status != 0;
}

bool CKySurfaceQV2ColorGrader::IsAttached()
{
    KyScopedLock held(lock_);
    return processor_ != nullptr;
}

void CKySurfaceQV2ColorGrader::SetRingTicksPerRevolution(int32_t ticks)
{
    for (const auto& primitives : ballPrimitives_) {
        if (auto* ring = dynamic_cast<KyPrimitiveWheel*>(primitives[1]))
            ring->SetNumTicksPerRevolution(ticks);
    }
}

void CKySurfaceQV2ColorGrader::SetBallTicksPerRevolution(int32_t ticks)
{
    for (const auto& primitives : ballPrimitives_) {
        if (auto* ball = dynamic_cast<KyPrimitiveTrackball*>(primitives[0]))
            ball->SetNumTicksPerRevolution(ticks);
    }
}

void CKySurfaceQV2ColorGrader::OnRing(int32_t trackball, int32_t delta)
{
    if (trackball < 0 || trackball >= kTrackballCount)
        return;
    if (IsMouseMode() && trackball == kMouseTrackball) {
        InjectMouse(0, 0, CColorGraderHost::kWheel, TableValue(kMouseWheelTable, delta));
        return;
    }
    if (auto* ring = dynamic_cast<KyPrimitiveWheel*>(ballPrimitives_[size_t(trackball)][1]))
        ring->WheelMoved(TableValue(kRingTable, delta), 0.0f);
}

void CKySurfaceQV2ColorGrader::OnBall(int32_t trackball, int32_t dx, int32_t dy)
{
    if (trackball < 0 || trackball >= kTrackballCount)
        return;
    if (IsMouseMode() && trackball == kMouseTrackball) {
        // The pointer moves against the ball's x: the value of -dx, taken
        // as the negated value of dx so that -2^31 needs no negation.
        InjectMouse(-TableValue(kMouseMoveTable, dx), TableValue(kMouseMoveTable, dy), CColorGraderHost::kMouseMove, 0);
        return;
    }
    if (auto* ball = dynamic_cast<KyPrimitiveTrackball*>(ballPrimitives_[size_t(trackball)][0]))
        ball->TrackballMoved(dx, dy, 0.0f);
}

void CKySurfaceQV2ColorGrader::OnKey(int32_t key, bool pressed)
{
    KyPrimitiveControl* state = KeyPrimitive(key, kKeyState);
    if (key < kFirstKeyId || key > kLastKeyId)
        return;
    if (IsMouseMode() && (key == kLeftButtonKeyId || key == kRightButtonKeyId)) {
        const bool left = key == kLeftButtonKeyId;
        const uint32_t flag = left ? (pressed ? CColorGraderHost::kLeftDown : CColorGraderHost::kLeftUp)
                                   : (pressed ? CColorGraderHost::kRightDown : CColorGraderHost::kRightUp);
        InjectMouse(0, 0, flag, 0);
        return;
    }
    if (state != nullptr)
        CycleSwitchState(state, pressed ? kCyclePressed : 0);
}

void CKySurfaceQV2ColorGrader::OnKnob(int32_t knob, int32_t ticks, CKnobAccelerationContext* record)
{
    KyPrimitiveControl* value = KnobPrimitive(knob, kKnobValue);
    if (record == nullptr || !IsModelled(value))
        return;
    bool frozen = false;
    {
        KyScopedLock held(lock_);
        frozen = frozen_;
    }
    uint16_t size = 0;
    if (!frozen)
        TableSize(*value, size);
    const int32_t steps = KnobAccelerationStep(*record, ticks, kKnobCountsPerRevolution, size);
    value->RequestToAdjustCurrentIndexByDelta(static_cast<int16_t>(
        std::clamp<int32_t>(steps, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max())));
}

void CKySurfaceQV2ColorGrader::SetKnobSwitch(int32_t knob, bool on)
{
    KyPrimitiveControl* pushSwitch = KnobPrimitive(knob, kKnobSwitch);
    if (IsModelled(KnobPrimitive(knob, kKnobValue)) && pushSwitch != nullptr)
        pushSwitch->RequestToChangeIndex(on ? 1 : 0);
}

void CKySurfaceQV2ColorGrader::PressKnob(int32_t knob, bool pressed)
{
    if (KyPrimitiveControl* pushSwitch = KnobPrimitive(knob, kKnobSwitch))
        CycleSwitchState(pushSwitch, pressed ? kCyclePressed : 0);
}

void CKySurfaceQV2ColorGrader::SetDisplayHighlight(int32_t group, bool first, bool on)
{
    if (group < 0 || group >= kColumnCount / 2)
        return;
    const int32_t column = 2 * group + (first ? 0 : 1);
    KyScopedLock held(lock_);
    lowerShown_[size_t(column)] = on;
    PostSectionCall([this, column] { NotifyItem(kDisplayItem, column); });
}

void CKySurfaceQV2ColorGrader::GetKnobItem(int32_t knob, int32_t item, int32_t& out)
{
    KyPrimitiveControl* value = KnobPrimitive(knob, kKnobValue);
    if (value == nullptr)
        return;
    if (item == kRingModeItem) {
        if (auto* primitive = dynamic_cast<KyPrimitiveKnob*>(value)) {
            int32_t mode = 0;
            if (primitive->GetPositionRingMode(mode) == 0)
                out = mode;
        }
    } else if (item == kPositionItem) {
        out = CKyKnobSetManager::GetKnobPosition(value);
    }
}

void CKySurfaceQV2ColorGrader::GetItemText(int32_t item, int32_t index, tString& out)
{
    if (index < 0 || index >= kColumnCount)
        return;
    KyPrimitiveControl* source = nullptr;
    switch (item) {
        case 22:
        case 23:
        case 25:
        case 26:
        case 27:
        case kKnobTextItem: {
            KyPrimitiveControl* pushSwitch = KnobPrimitive(index, kKnobSwitch);
            uint16_t pushed = 0;
            if (pushSwitch != nullptr)
                pushSwitch->GetCurrentIndex(pushed);
            source = KnobPrimitive(index, pushed != 0 ? kKnobValue : kKnobName);
            break;
        }
        case kDisplayItem: {
            bool lower = false;
            {
                KyScopedLock held(lock_);
                lower = lowerShown_[size_t(index)];
            }
            const auto& displays = lower ? lowerDisplays_ : upperDisplays_;
            source = PrimitiveOf(*displays[size_t(index)], 0);
            break;
        }
        default:
            return;
    }
    tString text;
    if (source != nullptr && source->GetCurrentValueString(text, kTextLength) == 0)
        out = std::move(text);
}

CKySurfaceQV2ColorGrader::Connection CKySurfaceQV2ColorGrader::ConnectChanged(ChangeSlot slot)
{
    auto kept = std::make_shared<ChangeSlot>(std::move(slot));
    std::lock_guard<std::mutex> held(slotsMutex_);
    std::erase_if(slots_, [](const std::weak_ptr<ChangeSlot>& weak) { return weak.expired(); });
    slots_.push_back(kept);
    return kept;
}

void CKySurfaceQV2ColorGrader::Fire(const Notice& notice)
{
    std::vector<std::shared_ptr<ChangeSlot>> live;
    {
        std::lock_guard<std::mutex> held(slotsMutex_);
        for (const auto& weak : slots_) {
            if (auto slot = weak.lock())
                live.push_back(std::move(slot));
        }
    }
    for (const auto& slot : live)
        (*slot)(notice.item, notice.index, notice.value);
}

void CKySurfaceQV2ColorGrader::NotifyItem(int32_t item, int32_t index)
{
    CSectionNode* node = GetNode();
    const Notice notice{item, index, 0};
    auto step = [&](uint32_t clutchCount) {
        if (clutchCount == 0) {
            Fire(notice);
            return;
        }
        KyScopedLock held(heldLock_);
        held_.push_back(notice);
    };
    if (node != nullptr)
        node->WithClutchCount(step);
    else
        step(0);
}

void CKySurfaceQV2ColorGrader::DeliverHeldNotices()
{
    KyScopedLock held(heldLock_);
    for (const Notice& notice : held_)
        Fire(notice);
    held_.clear();
}

bool CKySurfaceQV2ColorGrader::IsMouseMode()
{
    KyScopedLock held(lock_);
    return mouseMode_;
}

uint32_t CKySurfaceQV2ColorGrader::PendingArrayChanges()
{
    KyScopedLock held(lock_);
    return arrayChanges_.Pending();
}

void CKySurfaceQV2ColorGrader::InjectMouse(int32_t dx, int32_t dy, uint32_t flags, int32_t wheel)
{
    if (host_ != nullptr)
        host_->InjectMouseEvent(dx, dy, flags, wheel);
}

void CKySurfaceQV2ColorGrader::SetKeyLed(int32_t key, int32_t value)
{
    if (host_ == nullptr)
        return;
    if (const std::shared_ptr<CColorGraderPersonality> personality = host_->ColorUnitPersonality())
        personality->SetKeyLed(key, value);
}

void CKySurfaceQV2ColorGrader::SetGradeMode(bool on)
{
    const std::shared_ptr<CColorGraderPersonality> personality =
        host_ != nullptr ? host_->ColorUnitPersonality() : nullptr;
    if (personality == nullptr)
        return;
    personality->SetGradeMode(on ? kGradeModeOn : 0);
    if (gradingFlag.exchange(on) != on)
        personality->ChangeLayer(on);
}

void CKySurfaceQV2ColorGrader::ApplyModeKey(int32_t key)
{
    int32_t value = 0;
    if (KyPrimitiveControl* state = KeyPrimitive(key, kKeyState))
        state->GetCurrentValueInt32(value);
    if (host_ == nullptr)
        return;
    if (const std::shared_ptr<CColorGraderPersonality> personality = host_->ColorUnitPersonality())
        personality->ApplyModeKey(value);
}

void CKySurfaceQV2ColorGrader::OnPrimitiveCallback(tEVT event, uint32_t, uint32_t controlId, uint32_t controlIndex,
                                                   uint32_t primitiveIndex, KyPrimitiveControl*, uint16_t state, void*)
{
    // The mouse-mode key's value is read before the section's lock is taken:
    // no library call is made under it.
    bool mouseKeyOn = false;
    if (controlId == uint32_t(kMouseModeKeyId) && event == kEVT_PRIM_StateChange) {
        int32_t value = 0;
        KyPrimitiveControl* mouseKey = KeyPrimitive(kMouseModeKeyId, kKeyState);
        mouseKeyOn = mouseKey != nullptr && mouseKey->GetCurrentValueInt32(value) == 0 && value != 0;
    }
    KyScopedLock held(lock_);
    if (frozen_ || !enabled_ || int32_t(event) < 0)
        return;
    const int32_t id = int32_t(controlId);
    const int32_t index = int32_t(controlIndex);
    if (id == kKnobArrayId) {
        if (event == kEventValueChanged || event == kEventIndexChanged || event == kEventTextChanged ||
            event == kEVT_PRIM_StateChange)
            PostSectionCall([this, index] { NotifyItem(kKnobTextItem, index); });
        return;
    }
    if (event != kEVT_PRIM_StateChange)
        return;
    if (id >= kFirstKeyId && id <= kLedKeyLast && (id < kGradeKeyFirst || id > kGradeKeyLast)) {
        if (primitiveIndex == uint32_t(kKeyLed))
            PostSectionCall([this, id, state] { SetKeyLed(id, state); });
    } else if (id >= kGradeKeyFirst && id <= kGradeKeyLast) {
        if (primitiveIndex == uint32_t(kKeyLed))
            PostSectionCall([this, on = state != 0] { SetGradeMode(on); });
    } else if (id == kMouseModeKeyId) {
        mouseMode_ = mouseKeyOn;
    } else if (id == kModeKeyId) {
        PostSectionCall([this] { ApplyModeKey(kModeKeyId); });
    } else if (id >= kFirstUpperDisplayId && id < kFirstUpperDisplayId + kColumnCount) {
        PostSectionCall([this, column = id - kFirstUpperDisplayId] { NotifyItem(kDisplayItem, column); });
    } else if (id >= kFirstLowerDisplayId && id < kFirstLowerDisplayId + kColumnCount) {
        PostSectionCall([this, column = id - kFirstLowerDisplayId] { NotifyItem(kDisplayItem, column); });
    }
}

void CKySurfaceQV2ColorGrader::OnControlCallback(tEVT event, uint32_t flags, uint32_t, uint32_t, KyControl*, void*)
{
    KyScopedLock held(lock_);
    arrayChanges_.OnControlEvent(event, flags);
}

void CKySurfaceQV2ColorGrader::OnSurfaceCallback(tEVT event, uint32_t, void*)
{
    HandleSurfaceState(event);
}

void CKySurfaceQV2ColorGrader::Refresh()
{
    // The LEDs are read with the section's lock let go, and posted under it.
    std::vector<std::pair<int32_t, int32_t>> leds;
    for (int32_t key = kFirstKeyId; key <= kLastKeyId; ++key) {
        KyPrimitiveControl* led = KeyPrimitive(key, kKeyLed);
        int32_t value = 0;
        if (led != nullptr && led->GetCurrentValueInt32(value) == 0)
            leds.emplace_back(key, value);
    }
    KyScopedLock held(lock_);
    for (const auto& [key, value] : leds)
        PostSectionCall([this, key = key, value = value] { SetKeyLed(key, value); });
}
