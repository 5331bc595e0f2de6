// KyControlMessageTables: the shapes of the messages that assigned controls
// exchange, written once: the words of a control-send record that a
// control reads, the control events with their sub-kinds and what the
// receiving control does with each, and the primitive messages with the
// operation each asks of the primitive it names.
#pragma once

#include <cstdint>

#include "dof_comm/SendRecords.h"

class ImplKyPrimitiveControl;

namespace KyControlMessage {

// Message kinds (w0) that the control answers itself.
inline constexpr int32_t kAttributeChange = 3;
inline constexpr int32_t kControlEvent = 10;

// Words of every record: the kind and the primitive addressed.
inline constexpr int32_t kWordKind = 0;
inline constexpr int32_t kWordPrimitive = 2;

// Words of a control event (kind 10).
inline constexpr int32_t kWordSubKind = 1;
inline constexpr int32_t kWordValue = 3;
inline constexpr int32_t kWordValue2 = 4;

// Words of a relayed attribute change (kind 3): w3 the kind of object
// whose attribute changed, w5 the control id, w6 the member argument; the
// change itself stands in w7 to w12 and s0, s1 (KyAttributeRelay).
inline constexpr int32_t kWordObjectKind = 3;
inline constexpr int32_t kWordControlId = 5;
inline constexpr int32_t kWordMember = 6;
inline constexpr int32_t kFromProcessor = 2;
inline constexpr int32_t kFromSurface = 3;
inline constexpr int32_t kFromControl = 4;
inline constexpr int32_t kFromPrimitive = 5;

}  // namespace KyControlMessage

// ---- Control events (kind 10) ----

// What the receiving control does with a control event.
enum class KyControlEventAction : uint8_t {
    kQuickFreeze,      // freezes, telling the surface client
    kQuickThaw,        // thaws, telling the surface client
    kRaise,            // raises the event on the parent surface, no data
    kRaiseWithMember,  // raises it with an array event record (event, w3)
    kRaiseWithZero,    // raises it with an array event record (event, 0)
};

struct KyControlEventRow {
    int32_t event;  // tEVT
    int32_t subKind;
    const char* name;
    KyControlEventAction onReceipt;
};

// The row of an event or of a sub-kind; null for one that is not sent.
const KyControlEventRow* KyFindControlEventByEvent(int32_t event);
const KyControlEventRow* KyFindControlEventBySubKind(int32_t subKind);

// ---- Primitive messages ----

// Applies a received record to the primitive it names (a record of a
// kind's message on a primitive of another kind changes nothing).
using KyPrimitiveMessageApply = void (*)(ImplKyPrimitiveControl& primitive,
                                         const DOF_RAZEV_Types::ControlSendDataW_WN& message);

struct KyPrimitiveMessageRow {
    int32_t kind;  // w0
    // Reaches the primitive whether or not it is assigned; the others only
    // reach an assigned primitive or one of a control that accepts
    // primitive operations.
    bool always;
    KyPrimitiveMessageApply apply;
};

// The row of a message kind that addresses a primitive; null for a kind
// that is ignored. Kind 3 stands here for its primitive form (w3 = 5).
const KyPrimitiveMessageRow* KyFindPrimitiveMessage(int32_t kind);
