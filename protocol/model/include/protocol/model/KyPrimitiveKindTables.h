// KyPrimitiveKindTables: what the primitive kinds describe once instead of
// writing out per kind: the construction of each kind (type, name, initial
// attributes, batching requests), the messages the kinds exchange (message
// kind, sub-kind and the words they fill), the kinds' state words (which
// field goes into which integer or float of the extra state) and the event
// payloads of graph changes and trackball and wheel motion.
#pragma once

#include <cstdint>
#include <span>
#include <type_traits>
#include <variant>

#include "dof_comm/SendRecords.h"
#include "dof_comm/SharedRecords.h"
#include "protocol/core/KyProtocolNumbers.h"

// ---- Construction ----

// What construction gives each kind.
struct KyPrimitiveKindInfo {
    tPRM type;
    const char16_t* name;  // the wide type name (simple friendly name)
    int32_t objectValid;   // integer attribute 16 ("Object Is Valid")
    bool processorBatching;
    bool surfaceBatching;
};
// The description of a kind; null for a tPRM without a kind (1, 9, 11).
const KyPrimitiveKindInfo* KyFindPrimitiveKind(tPRM type);

// ---- Messages ----

// The kind messages of a control-send record: w0 the message kind, w3 the
// sub-kind, w4 and w5 two values, w15 and w16 (floats 0 and 1) x and y.
enum class KyKindMessage : uint8_t {
    kGraphClearPoint,
    kGraphDrawPoint,  // x, y
    kGraphClearCurve,
    kRingIndex,       // first: the index
    kRingOverride,    // first: the override flag
    kWheelTicks,      // first: ticks per revolution
    kWheelBatching,   // first: use surface update batching
    kWheelDetails,    // first: ticks per revolution, second: ticks per coarse tick
    kTrackballTicks,  // first: ticks per revolution
    kNone,            // a record that is no kind message
};

// Message kinds (w0) that carry kind messages.
namespace KyKindMessageKind {
constexpr int32_t kGraph = 8;
constexpr int32_t kRing = 12;
constexpr int32_t kWheel = 13;
constexpr int32_t kTrackball = 19;
}  // namespace KyKindMessageKind

namespace KyKindMessageWord {
constexpr int32_t kSubKind = 3;
constexpr int32_t kFirst = 4;
constexpr int32_t kSecond = 5;
constexpr int32_t kX = 0;  // floats[0]: w15
constexpr int32_t kY = 1;  // floats[1]: w16
}  // namespace KyKindMessageWord

// w0 of a kind message.
int32_t KyKindMessageKindOf(KyKindMessage message);
// A cleared record with the sub-kind and values of the message (w0 and w2
// are filled by the sender).
DOF_RAZEV_Types::ControlSendDataW_WN KyMakeKindMessage(KyKindMessage message, int32_t first = 0, int32_t second = 0,
                                                       float x = 0.0F, float y = 0.0F);
// The kind message a received record carries (by w0 and w3); kNone for a
// sub-kind that no kind sends.
KyKindMessage KyReadKindMessage(const DOF_RAZEV_Types::ControlSendDataW_WN& record);

// ---- State words ----

using KyPrimitiveExtraState = DOF_RAZEV_Types::PrimitiveSpecialSettings;

// One field of a kind's extra state: a float field goes into float
// `index`, every other field into integer `index` (flags as 1 or 0). On
// reading, a flag is set by any non-zero value and a 16-bit field takes the
// low 16 bits; fields with `read` false are written only.
template <class Kind>
struct KyKindStateWord {
    using Member = std::variant<int32_t Kind::*, uint32_t Kind::*, uint16_t Kind::*, bool Kind::*, float Kind::*>;
    uint8_t index;
    Member member;
    bool read = true;
};

template <class Kind>
void KyWriteKindState(const Kind& kind, std::span<const KyKindStateWord<Kind>> words, KyPrimitiveExtraState& state)
{
    for (const KyKindStateWord<Kind>& word : words) {
        std::visit(
            [&](auto member) {
                using Field = std::remove_cvref_t<decltype(kind.*member)>;
                if constexpr (std::is_same_v<Field, float>)
                    state.f.at(word.index) = kind.*member;
                else
                    state.s.at(word.index) = static_cast<int32_t>(kind.*member);
            },
            word.member);
    }
}

template <class Kind>
void KyReadKindState(Kind& kind, std::span<const KyKindStateWord<Kind>> words, const KyPrimitiveExtraState& state)
{
    for (const KyKindStateWord<Kind>& word : words) {
        if (!word.read)
            continue;
        std::visit(
            [&](auto member) {
                using Field = std::remove_cvref_t<decltype(kind.*member)>;
                if constexpr (std::is_same_v<Field, float>)
                    kind.*member = state.f.at(word.index);
                else if constexpr (std::is_same_v<Field, bool>)
                    kind.*member = state.s.at(word.index) != 0;
                else
                    kind.*member = static_cast<Field>(state.s.at(word.index));
            },
            word.member);
    }
}

// ---- Event payloads ----

// Data kinds of the kinds' primitive events.
enum tKyPrimitiveKindPayload : int32_t {
    kPrimPayloadGraphChange = 11,
    kPrimPayloadTrackballMotion = 12,
    kPrimPayloadWheelMotion = 13,
};

// Sub-kinds of a graph change.
enum tKyGraphChange : int32_t {
    kGraphChangeDrawPoint = 0,
    kGraphChangeClearPoint = 1,
    kGraphChangeDrawCurve = 2,
    kGraphChangeClearCurve = 3,
};

struct KyGraphChange {
    int32_t subKind = 0;
    float x = 0.0F;
    float y = 0.0F;
};

struct KyTrackballMotion {
    uint32_t ticksPerRevolution = 0;
    int32_t xTicks = 0;
    int32_t yTicks = 0;
    float value = 0.0F;
    int32_t xPercent = 0;
    int32_t yPercent = 0;
};

struct KyWheelMotion {
    uint32_t ticksPerRevolution = 0;
    int32_t ticks = 0;
    float value = 0.0F;
    int32_t percent = 0;
};
