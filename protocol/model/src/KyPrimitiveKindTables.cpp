/*
 * Holds two constant tables, one describing each primitive type and one mapping a message to a
 * kind and sub-kind pair, with lookups over both. A sender takes the kind number from one function
 * and the filled record from another; the receiving side turns the pair found in a record back
 * into the message. The tables never change, so the lookups need no lock and the pointers they
 * hand out stay valid.
 */
#include "protocol/model/KyPrimitiveKindTables.h"

#include <algorithm>
#include <array>

namespace {

// type, name, attribute 16, processor batching, surface batching.
constexpr std::array<KyPrimitiveKindInfo, 11> kKinds{{
    {kPRM_AutomationStatus, u"AutomationStatus", 1, false, false},
    {kPRM_Graph, u"Graph", 0, true, false},
    {kPRM_Joystick, u"Joystick", 1, true, true},
    {kPRM_Knob, u"Knob", 0, true, true},
    {kPRM_Led, u"Led", 1, false, false},
    {kPRM_Meter, u"Meter", 1, true, false},
    {kPRM_Slider, u"Slider", 1, true, false},
    {kPRM_Switch, u"Switch", 1, false, false},
    {kPRM_TextDisplay, u"TextDisplay", 1, true, false},
    {kPRM_Trackball, u"Trackball", 1, true, true},
    // The wheel asks with its use-surface-update-batching flag, on at first.
    {kPRM_Wheel, u"Wheel", 1, true, true},
}};

struct MessageShape {
    KyKindMessage message;
    int32_t kind;
    int32_t subKind;
};

// Each kind and sub-kind pair must stay unique, because reading a record back takes the first row
// that matches. Sub-kinds count from 0 within their kind: sub-kind 1 means kRingOverride under
// kRing but kWheelBatching under kWheel.
constexpr std::array<MessageShape, 9> kMessages{{
    {KyKindMessage::kGraphClearPoint, KyKindMessageKind::kGraph, 0},
    {KyKindMessage::kGraphDrawPoint, KyKindMessageKind::kGraph, 1},
    {KyKindMessage::kGraphClearCurve, KyKindMessageKind::kGraph, 2},
    {KyKindMessage::kRingIndex, KyKindMessageKind::kRing, 0},
    {KyKindMessage::kRingOverride, KyKindMessageKind::kRing, 1},
    {KyKindMessage::kWheelTicks, KyKindMessageKind::kWheel, 0},
    {KyKindMessage::kWheelBatching, KyKindMessageKind::kWheel, 1},
    {KyKindMessage::kWheelDetails, KyKindMessageKind::kWheel, 2},
    {KyKindMessage::kTrackballTicks, KyKindMessageKind::kTrackball, 0},
}};

const MessageShape* FindShape(KyKindMessage message)
{
    const auto found = std::find_if(kMessages.begin(), kMessages.end(),
                                    [&](const MessageShape& shape) { return shape.message == message; });
    return found != kMessages.end() ? &*found : nullptr;
}

}  // namespace

// The result points into the constant table and is null for a type without a row, so callers have
// to test it.
const KyPrimitiveKindInfo* KyFindPrimitiveKind(tPRM type)
{
    const auto found =
        std::find_if(kKinds.begin(), kKinds.end(), [&](const KyPrimitiveKindInfo& info) { return info.type == type; });
    return found != kKinds.end() ? &*found : nullptr;
}

int32_t KyKindMessageKindOf(KyKindMessage message)
{
    const MessageShape* shape = FindShape(message);
    // A message without a row, kNone among them, gives -1.
    return shape != nullptr ? shape->kind : -1;
}

DOF_RAZEV_Types::ControlSendDataW_WN KyMakeKindMessage(KyKindMessage message, int32_t first, int32_t second, float x,
                                                       float y)
{
    DOF_RAZEV_Types::ControlSendDataW_WN record;
    // The kind is not stored here: it comes from KyKindMessageKindOf and has to stand in ints[0]
    // before KyReadKindMessage can recognise the record. A message without a row leaves the
    // sub-kind word as the record was constructed.
    if (const MessageShape* shape = FindShape(message))
        record.ints[KyKindMessageWord::kSubKind] = shape->subKind;
    record.ints[KyKindMessageWord::kFirst] = first;
    record.ints[KyKindMessageWord::kSecond] = second;
    record.floats[KyKindMessageWord::kX] = x;
    record.floats[KyKindMessageWord::kY] = y;
    return record;
}

KyKindMessage KyReadKindMessage(const DOF_RAZEV_Types::ControlSendDataW_WN& record)
{
    const int32_t kind = record.ints[0];
    const int32_t subKind = record.ints[KyKindMessageWord::kSubKind];
    const auto found = std::find_if(kMessages.begin(), kMessages.end(), [&](const MessageShape& shape) {
        return shape.kind == kind && shape.subKind == subKind;
    });
    return found != kMessages.end() ? found->message : KyKindMessage::kNone;
}
