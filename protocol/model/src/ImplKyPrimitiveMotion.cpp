/*
 * Carries wheel and trackball motion from the surface side to the processor side. The moved calls
 * send raw ticks through the owner, or batch them for a wheel; the matching handlers turn ticks
 * into percent of a revolution and raise a processor callback. Settings travel as messages:
 * setters store and send, message handlers store what arrives. A wheel also gathers coarse ticks,
 * whose fraction carries over from one motion to the next.
 */
#include "protocol/model/ImplKyPrimitiveMotion.h"

#include <algorithm>
#include <cmath>

#include "protocol/core/KyStatus.h"
#include "protocol/model/ImplKyControl.h"
#include "protocol/model/KyBatchSendManager.h"

namespace {

// Ticks per revolution that wheels of known units report, with the ticks
// of one coarse step.
struct KnownWheel {
    int32_t ticksPerRevolution;
    uint32_t ticksPerCoarseTick;
};
constexpr std::array<KnownWheel, 2> kKnownWheels{{{512, 5}, {658, 6}}};

// The float range that converts to a 32-bit integer without overflow.
constexpr float kLowestPercent = -2147483648.0F;
// The largest float below 2^31. INT32_MAX itself would round up to 2147483648 as a float and
// overflow the conversion back.
constexpr float kHighestPercent = 2147483520.0F;

// 512 gives 5 and 658 gives 6. An unlisted count gives 1, so that one tick is one coarse tick and
// the divisor in OnWheelMoved is not zero.
uint32_t CoarseTickOf(int32_t ticksPerRevolution)
{
    for (const KnownWheel& wheel : kKnownWheels) {
        if (wheel.ticksPerRevolution == ticksPerRevolution)
            return wheel.ticksPerCoarseTick;
    }
    return 1;
}

}  // namespace

// ---- Wheel ----

const std::array<KyKindStateWord<ImplKyPrimitiveWheel>, 3> ImplKyPrimitiveWheel::kStateWords{{
    {0, &ImplKyPrimitiveWheel::m_numTicksPerRevolution, false},
    {1, &ImplKyPrimitiveWheel::m_wheelDetailsSupported},
    {2, &ImplKyPrimitiveWheel::m_useSurfaceUpdateBatching},
}};

ImplKyPrimitiveWheel::ImplKyPrimitiveWheel(KyPrimitiveControlLegacy* interfaceObject)
    : ImplKyPrimitiveKind(interfaceObject, kPRM_Wheel)
{}

int32_t ImplKyPrimitiveWheel::GetExtraState(KyPrimitiveExtraState& state)
{
    KyWriteKindState<ImplKyPrimitiveWheel>(*this, kStateWords, state);
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveWheel::SetExtraState(const KyPrimitiveExtraState& state)
{
    KyReadKindState<ImplKyPrimitiveWheel>(*this, kStateWords, state);
    // Reading the words sets just the member, so the batching switch has to be brought in line
    // with it here.
    EnableSurfaceBatching(m_useSurfaceUpdateBatching);
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveWheel::SendSetting(KyKindMessage message, int32_t first, int32_t second)
{
    // The setters have stored their values by now, so an error or a freeze holds back the message
    // and not the setting.
    if (!TableReady())
        return KyStatus::kTableNotInitialized;
    if (IsFrozen())
        return KyStatus::kOK;
    // Surface-side batching is off in this library, so no batched motion of
    // this wheel can be pending when its ticks change.
    SendKindMessage(message, first, second);
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveWheel::SetNumTicksPerRevolution(uint32_t ticks)
{
    m_numTicksPerRevolution = ticks;
    // Ticks collected under the old setting must not go out under the new.
    if (UsesSurfaceBatching(true))
        KyBatchSendManager::GetInstance()->CancelPending(this);
    return SendSetting(KyKindMessage::kWheelTicks, static_cast<int32_t>(ticks));
}

int32_t ImplKyPrimitiveWheel::SetUseSurfaceUpdateBatching(bool on)
{
    StoreUseSurfaceUpdateBatching(on);
    return SendSetting(KyKindMessage::kWheelBatching, on ? 1 : 0);
}

int32_t ImplKyPrimitiveWheel::SetSurfaceWheelDetails(uint32_t ticksPerRevolution, uint32_t ticksPerCoarseTick)
{
    m_numTicksPerRevolution = ticksPerRevolution;
    // OnWheelMoved divides by this number, so 0 becomes 1.
    m_numTicksPerCoarseTick = ticksPerCoarseTick != 0 ? ticksPerCoarseTick : 1;
    const KyKindMessage message =
        m_wheelDetailsSupported != 0 ? KyKindMessage::kWheelDetails : KyKindMessage::kWheelTicks;
    // On kWheelTicks the receiver ignores the second number and looks the coarse step up itself:
    // for 512 it takes 5, whatever was passed here.
    return SendSetting(message, static_cast<int32_t>(ticksPerRevolution),
                       static_cast<int32_t>(m_numTicksPerCoarseTick));
}

int32_t ImplKyPrimitiveWheel::GetCoarseTicksMoved(int32_t& ticks)
{
    // Truncates towards zero, so 1.8 reads as 1 and -1.8 as -1. Reading does not use the ticks up;
    // the next motion does, so calls between two motions agree.
    ticks = static_cast<int32_t>(std::trunc(m_coarseAccumulator));
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveWheel::WheelMoved(int32_t ticks, float value, bool allowBatch)
{
    ImplKyControl* owner = GetOwnerControl();
    if (owner == nullptr)
        return KyStatus::kOK;
    // A caller can force a direct send with allowBatch false, even where batching is on.
    if (allowBatch && UsesSurfaceBatching(true)) {
        // Collected and sent once per cycle; without a node id the surface
        // cannot send, and the motion is dropped.
        if (const uint32_t key = SurfaceBatchKey(); key != 0)
            KyBatchSendManager::GetInstance()->QueueWheelMove(key, BatchOwnerControlId(), GetIdValue(), this,
                                                              static_cast<int16_t>(ticks), value,
                                                              HasFlag(kCommandFlag));
        return KyStatus::kOK;
    }
    owner->SendWheelEvent(GetIdValue(), ticks, value);
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveWheel::OnWheelMoved(int32_t ticks, float value)
{
    if (!ProcessorTakesMotion())
        return KyStatus::kOK;
    // Drops the whole ticks left by the last motion and keeps the fraction. Starting from 0 with 5
    // ticks to a coarse tick, motions of 7, 7 and 3 leave 1.4, 1.8 and 1.4, so one coarse tick can
    // be read after each; without the fraction the 3 would read as none.
    const float whole = std::trunc(m_coarseAccumulator);
    m_coarseAccumulator =
        (m_coarseAccumulator - whole) + static_cast<float>(ticks) / static_cast<float>(m_numTicksPerCoarseTick);
    KyWheelMotion motion;
    motion.ticksPerRevolution = m_numTicksPerRevolution;
    motion.ticks = ticks;
    motion.value = value;
    // A wheel without a tick count has no percent to work out. The 64-bit product keeps ticks *
    // 100 from overflowing, and the clamp fits the quotient to 32 bits. The division truncates:
    // 128 of 512 gives 25, and -7 of 512 gives -1.
    if (m_numTicksPerRevolution != 0)
        motion.percent = static_cast<int32_t>(
            std::clamp<int64_t>(int64_t(ticks) * 100 / m_numTicksPerRevolution, INT32_MIN, INT32_MAX));
    LogCallback(
        "surf->OnPrimitiveCallback( kEVT_PRIM_StateChange, set index, ... ) (ImplKyPrimitiveWheel)  ky prim: "
        "0x%x, impl prim: 0x%x, id: %d, ticksMoved:%i, tpr:%u percentMoved:%i",
        ticks, motion.ticksPerRevolution, motion.percent);
    RaiseOnProcessor(kEVT_PRIM_StateChange, 0, CurrentIndex16(), &motion, kPrimPayloadWheelMotion);
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveWheel::StoreNumTicksPerRevolution(uint32_t ticks)
{
    m_numTicksPerRevolution = ticks;
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveWheel::StoreUseSurfaceUpdateBatching(bool on)
{
    // The member feeds the extra state and the call below does the switching, so the two must
    // change together. Nothing is sent, which lets OnWheelMessage use this without an echo.
    m_useSurfaceUpdateBatching = on;
    EnableSurfaceBatching(on);
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveWheel::OnWheelMessage(const DOF_RAZEV_Types::ControlSendDataW_WN& message)
{
    const int32_t first = message.ints[KyKindMessageWord::kFirst];
    const int32_t second = message.ints[KyKindMessageWord::kSecond];
    switch (KyReadKindMessage(message)) {
        case KyKindMessage::kWheelTicks:
            m_numTicksPerRevolution = static_cast<uint32_t>(first);
            m_numTicksPerCoarseTick = CoarseTickOf(first);
            // The collected fraction was measured in the old coarse ticks and means nothing in the
            // new ones.
            m_coarseAccumulator = 0.0F;
            break;
        case KyKindMessage::kWheelBatching:
            StoreUseSurfaceUpdateBatching(first != 0);
            break;
        case KyKindMessage::kWheelDetails:
            m_numTicksPerRevolution = static_cast<uint32_t>(first);
            m_numTicksPerCoarseTick = second != 0 ? static_cast<uint32_t>(second) : 1;
            m_coarseAccumulator = 0.0F;
            break;
        default:
            break;
    }
    return KyStatus::kOK;
}

// ---- Trackball ----

const std::array<KyKindStateWord<ImplKyPrimitiveTrackball>, 1> ImplKyPrimitiveTrackball::kStateWords{{
    {0, &ImplKyPrimitiveTrackball::m_numTicksPerRevolution, false},
}};

ImplKyPrimitiveTrackball::ImplKyPrimitiveTrackball(KyPrimitiveControlLegacy* interfaceObject)
    : ImplKyPrimitiveKind(interfaceObject, kPRM_Trackball)
{}

int32_t ImplKyPrimitiveTrackball::GetExtraState(KyPrimitiveExtraState& state)
{
    KyWriteKindState<ImplKyPrimitiveTrackball>(*this, kStateWords, state);
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveTrackball::SetNumTicksPerRevolution(uint32_t ticks)
{
    // Stored first, so the count holds even when nothing can be sent.
    m_numTicksPerRevolution = ticks;
    if (!TableReady())
        return KyStatus::kTableNotInitialized;
    if (IsFrozen())
        return KyStatus::kOK;
    SendKindMessage(KyKindMessage::kTrackballTicks, static_cast<int32_t>(ticks));
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveTrackball::TrackballMoved(int32_t xTicks, int32_t yTicks, float value)
{
    // Trackball motion goes straight to the owner; there is no batched path as for wheels.
    if (ImplKyControl* owner = GetOwnerControl())
        owner->SendTrackballEvent(GetIdValue(), xTicks, yTicks, value);
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveTrackball::OnTrackballMoved(int32_t xTicks, int32_t yTicks, float value)
{
    if (!ProcessorTakesMotion())
        return KyStatus::kOK;
    // Copied once, so both axes and the record use the same tick count.
    const uint32_t ticks = m_numTicksPerRevolution;
    const auto percent = [ticks](int32_t moved) {
        if (ticks == 0)
            return 0;
        // Rounds to the nearest percent with halves going up: 1 of 8 is 12.5 and gives 13, while
        // -1 of 8 gives -12. The wheel truncates instead.
        const float rounded = std::floor(static_cast<float>(moved) * 100.0F / static_cast<float>(ticks) + 0.5F);
        // Far beyond a revolution the percent stops at the ends of the range.
        return static_cast<int32_t>(std::clamp(rounded, kLowestPercent, kHighestPercent));
    };
    KyTrackballMotion motion{ticks, xTicks, yTicks, value, percent(xTicks), percent(yTicks)};
    RaiseOnProcessor(kEVT_PRIM_StateChange, 0, CurrentIndex16(), &motion, kPrimPayloadTrackballMotion);
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveTrackball::StoreNumTicksPerRevolution(uint32_t ticks)
{
    m_numTicksPerRevolution = ticks;
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveTrackball::OnTrackballMessage(const DOF_RAZEV_Types::ControlSendDataW_WN& message)
{
    // A count of 0 may arrive here; OnTrackballMoved then reports 0 percent for both axes.
    if (KyReadKindMessage(message) == KyKindMessage::kTrackballTicks)
        m_numTicksPerRevolution = static_cast<uint32_t>(message.ints[KyKindMessageWord::kFirst]);
    return KyStatus::kOK;
}
