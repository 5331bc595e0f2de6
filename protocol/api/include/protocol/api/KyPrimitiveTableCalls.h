// The shared-table exports that are more than one call: whole-table loads
// from the client's arrays (32-bit numbers, text records, pointers to text
// records) and from the library's own vector layout. Each array's length is
// checked before any element is read; a length that is no whole number of
// elements answers 9 and loads nothing.
#pragma once

#include <cstdint>

#include "platform/KyStringBuffer.h"

class KyPrimitiveTableLegacy;

// 32-bit integers or floats, 4 bytes each.
int32_t KyPrimitiveTableLoadInts(KyPrimitiveTableLegacy& table, const KyStringBuffer* values);
int32_t KyPrimitiveTableLoadFloats(KyPrimitiveTableLegacy& table, const KyStringBuffer* values, int32_t decimals);
// Text records of 56 bytes each, one after another.
int32_t KyPrimitiveTableLoadTextRecords(KyPrimitiveTableLegacy& table, const KyStringBuffer* texts);
// Pointers (8 bytes each) to text records; a null pointer is an empty text.
int32_t KyPrimitiveTableLoadTextPointers(KyPrimitiveTableLegacy& table, const KyStringBuffer* texts);
// A std::vector<float> or std::vector<KyStringBuffer> of a client built
// with the library's toolchain; 6 for null.
int32_t KyPrimitiveTableLoadFloatVector(KyPrimitiveTableLegacy& table, const void* values, int32_t decimals);
int32_t KyPrimitiveTableLoadTextVector(KyPrimitiveTableLegacy& table, const void* texts);
