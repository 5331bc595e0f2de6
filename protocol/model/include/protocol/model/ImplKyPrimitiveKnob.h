// ImplKyPrimitiveKnob: the knob primitive: besides its value it drives a
// position ring (mode, number of rotations, ring index and override) that
// the processor side sets and the surface side shows.
#pragma once

#include <array>
#include <cstdint>

#include "protocol/model/ImplKyPrimitiveKind.h"

class ImplKyPrimitiveKnob : public ImplKyPrimitiveKind {
public:
    explicit ImplKyPrimitiveKnob(KyPrimitiveControlLegacy* interfaceObject);

    int32_t GetExtraState(KyPrimitiveExtraState& state) override;
    int32_t SetExtraState(const KyPrimitiveExtraState& state) override;

    // Store and send the special settings (mode and rotations) to the peers.
    int32_t SetNumberOfRotations(int32_t rotations);
    int32_t SetPositionRingMode(int32_t mode);
    // 7 while the table is not ready; 0 and nothing sent while frozen.
    int32_t SetPositionRingIndex(int32_t index);
    int32_t SetPositionRingOverride(bool on);
    int32_t GetPositionRingIndex(int32_t& index);
    int32_t GetPositionRingOverride(bool& on);

    // Plain field access of the receiving side (no send).
    virtual int32_t StoreNumberOfRotations(int32_t rotations);
    virtual int32_t GetNumberOfRotations(int32_t& rotations);
    virtual int32_t StorePositionRingMode(int32_t mode);
    virtual int32_t GetPositionRingMode(int32_t& mode);

    // A received ring message (kind 12).
    int32_t OnRingMessage(const DOF_RAZEV_Types::ControlSendDataW_WN& message);
    // A ring index from the knob settings message: as a received ring
    // index, without the log line.
    int32_t ApplyPositionRingIndex(int32_t index);

private:
    void SendSpecialSettings();
    int32_t ApplyRingIndex(int32_t index, bool log);

    static const std::array<KyKindStateWord<ImplKyPrimitiveKnob>, 4> kStateWords;

    int32_t m_positionRingMode = 2;
    int32_t m_numberOfRotations = 1;
    int32_t m_positionRingIndex = 0;
    int32_t m_lastSentRingIndex = 0;
    bool m_positionRingOverride = false;
    bool m_sendOnlyChanges = false;
    bool m_sendOnlyChangesKnown = false;
};
