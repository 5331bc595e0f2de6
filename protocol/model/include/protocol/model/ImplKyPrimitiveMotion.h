// The motion primitives: the wheel and the trackball. The surface side
// reports ticks moved; the processor side turns them into percent of a
// revolution (and, for the wheel, coarse ticks) for its client. Ticks per
// revolution travel from the processor side to the surfaces.
#pragma once

#include <array>
#include <cstdint>

#include "protocol/core/KyStatus.h"
#include "protocol/model/ImplKyPrimitiveKind.h"

class ImplKyPrimitiveWheel : public ImplKyPrimitiveKind {
public:
    explicit ImplKyPrimitiveWheel(KyPrimitiveControlLegacy* interfaceObject);

    int32_t GetExtraState(KyPrimitiveExtraState& state) override;
    // Takes the details-supported and batching words only.
    int32_t SetExtraState(const KyPrimitiveExtraState& state) override;
    // Keeps table and index.
    int32_t Reset() override { return KyStatus::kOK; }

    // Store, then send to the peers (7 while the table is not ready; 0 and
    // nothing sent while frozen or without an owner control).
    int32_t SetNumTicksPerRevolution(uint32_t ticks);
    int32_t SetUseSurfaceUpdateBatching(bool on);
    // A coarse tick of 0 counts as 1.
    int32_t SetSurfaceWheelDetails(uint32_t ticksPerRevolution, uint32_t ticksPerCoarseTick);
    uint32_t GetNumTicksPerRevolution() const { return m_numTicksPerRevolution; }
    bool GetUseSurfaceUpdateBatching() const { return m_useSurfaceUpdateBatching; }
    uint32_t GetNumTicksPerCoarseTick() const { return m_numTicksPerCoarseTick; }
    // The whole part of the coarse accumulator, toward zero.
    int32_t GetCoarseTicksMoved(int32_t& ticks);

    // Surface side: the wheel moved; the owner control sends the motion.
    int32_t WheelMoved(int32_t ticks, float value, bool allowBatch);
    // Processor side: a peer's motion, raised to the processor client.
    virtual int32_t OnWheelMoved(int32_t ticks, float value);
    // Field stores of the receiving side (no send).
    virtual int32_t StoreNumTicksPerRevolution(uint32_t ticks);
    virtual int32_t StoreUseSurfaceUpdateBatching(bool on);
    // A received wheel message (kind 13).
    int32_t OnWheelMessage(const DOF_RAZEV_Types::ControlSendDataW_WN& message);

private:
    // The checks and the send that the three setters share.
    int32_t SendSetting(KyKindMessage message, int32_t first, int32_t second = 0);

    static const std::array<KyKindStateWord<ImplKyPrimitiveWheel>, 3> kStateWords;

    uint32_t m_numTicksPerRevolution = 100;
    int32_t m_wheelDetailsSupported = 1;
    bool m_useSurfaceUpdateBatching = true;
    uint32_t m_numTicksPerCoarseTick = 1;
    float m_coarseAccumulator = 0.0F;
};

class ImplKyPrimitiveTrackball : public ImplKyPrimitiveKind {
public:
    explicit ImplKyPrimitiveTrackball(KyPrimitiveControlLegacy* interfaceObject);

    // Writes the ticks per revolution; reads nothing.
    int32_t GetExtraState(KyPrimitiveExtraState& state) override;
    // Keeps table and index.
    int32_t Reset() override { return KyStatus::kOK; }

    // Store, then send to the peers (7 while the table is not ready; 0 and
    // nothing sent while frozen or without an owner control).
    int32_t SetNumTicksPerRevolution(uint32_t ticks);
    uint32_t GetNumTicksPerRevolution() const { return m_numTicksPerRevolution; }

    // Surface side: the trackball moved; the owner control sends the motion.
    int32_t TrackballMoved(int32_t xTicks, int32_t yTicks, float value);
    // Processor side: a peer's motion, raised to the processor client.
    virtual int32_t OnTrackballMoved(int32_t xTicks, int32_t yTicks, float value);
    // Field store of the receiving side (no send).
    virtual int32_t StoreNumTicksPerRevolution(uint32_t ticks);
    // A received trackball message (kind 19).
    int32_t OnTrackballMessage(const DOF_RAZEV_Types::ControlSendDataW_WN& message);

private:
    static const std::array<KyKindStateWord<ImplKyPrimitiveTrackball>, 1> kStateWords;

    uint32_t m_numTicksPerRevolution = 100;
};
