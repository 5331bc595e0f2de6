// KyAttributeRelay: how an attribute change travels between a processor and
// the surfaces assigned to it: packed into a ControlSendDataW_WN (w0 the
// receiving side, w3 the sender's object type, w7 to w12 the change, s0 and
// s1 its texts), unpacked on arrival, stored without notification, and
// counted when it is "Surface Control Is Visible" (12), so that only the
// first surface to show a control and the last to hide it raise an event.
#pragma once

#include <cstdint>

#include "dof_comm/SendRecords.h"
#include "platform/KyLock.h"
#include "protocol/core/KyAttributeOwner.h"

class KyAttributes;

namespace KyAttributeRelay {

// Word 0 of a relayed change: the side that receives it.
inline constexpr int32_t kForSurface = 0;
inline constexpr int32_t kForProcessor = 1;
// Word 3: the sender's object type.
inline constexpr int32_t kFromProcessor = 2;
inline constexpr int32_t kFromSurface = 3;

DOF_RAZEV_Types::ControlSendDataW_WN Encode(const AttributeChangeData& change, int32_t receiver, int32_t sender);
// The change as it was sent (its object type is the sender's).
AttributeChangeData Decode(const DOF_RAZEV_Types::ControlSendDataW_WN& data);

// Stores the change in the store without notification (a number under a
// numeric key still reaches the owner's integer hook). For key 12 with a
// number it first counts: non-zero adds one, zero takes one away, never
// below 0 nor past 32767. True when the change is to be raised: always but
// for key 12 that did not cross (0 before an increment, 1 before a
// decrement). The count is taken under countLock; the store is written
// after it is released.
bool Apply(KyAttributes& store, const AttributeChangeData& change, KyLock& countLock);

// The event line of a raised change: "<callback>( <event>, ... ) impl
// <kind>: 0x%x" with the key and value texts and numbers.
void LogRaised(const char* callback, const char* kind, const AttributeChangeData& change, uint32_t object);

}  // namespace KyAttributeRelay
