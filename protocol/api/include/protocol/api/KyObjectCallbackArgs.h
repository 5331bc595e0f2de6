// The argument records of the processor's and the surface's C callbacks:
// which data kinds each dispatcher converts (with KyCallbackArgBuilder), and
// what a processor-side client answers in them. A kind a dispatcher does not
// convert keeps its number and carries the library's pointer unchanged, so a
// client can still write through it (the readiness word of a freeze).
#pragma once

#include <cstdint>

#include "protocol/api/KyCallbackArgs.h"

class KyCommonLegacy;

enum class KyObjectSide { kProcessor, kSurface };

// Primitive events. The processor side converts 0, 8, 9, 11, 12, 13 and 15
// (5, its request word, travels as the raw pointer); the surface side 0, 8,
// 11 and 15. primitive: whose attribute changed (kind 8).
void KyBuildPrimitiveArg(KyCallbackArgBuilder& builder, tKyCallbackArg& arg, KyObjectSide side, void* data,
                         int32_t kind, const KyCommonLegacy* primitive);
// Control events, both sides: 0, 8, 10, 14 and 15.
void KyBuildControlArg(KyCallbackArgBuilder& builder, tKyCallbackArg& arg, void* data, int32_t kind,
                       const KyCommonLegacy* control);
// Processor and surface events: 0 and 8. object: the processor or surface.
void KyBuildObjectArg(KyCallbackArgBuilder& builder, tKyCallbackArg& arg, void* data, int32_t kind,
                      const KyCommonLegacy* object);

// After a processor's callback: the algorithmic answer of a kind-9 primitive
// record, and the two ints of a kind-14 control record, go back into the
// library's record. Nothing for any other kind or without data.
void KyReadBackPrimitiveArg(KyCallbackArgBuilder& builder, tKyCallbackArg& arg, void* data, int32_t kind);
void KyReadBackControlArg(const tKyCallbackArg& arg, void* data, int32_t kind);
