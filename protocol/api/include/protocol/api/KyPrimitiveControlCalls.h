// The primitive exports that are more than one call: whole-table loads from
// a client's array of 32-bit numbers, and the command export with its
// unsigned values. An array's length is checked before any element is read.
#pragma once

#include <cstdint>

#include "platform/KyStringBuffer.h"

class KyPrimitiveControlLegacy;

// The client's array holds 32-bit integers (or floats), 4 bytes each: the
// byte length divided by 4 is the count. An array with no data, or with a
// length that is no whole number of elements, loads as an empty table, so
// the primitive answers as for a count of 0 (after its other refusals).
int32_t KyPrimitiveControlLoadInts(KyPrimitiveControlLegacy& primitive, const KyStringBuffer* values);
int32_t KyPrimitiveControlLoadFloats(KyPrimitiveControlLegacy& primitive, const KyStringBuffer* values,
                                     int32_t decimals);
