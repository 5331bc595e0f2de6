// The layout blob: the XML document "LayoutBlob" in which a node's strip
// layouts travel to the application, which keeps it with its project, and
// back. Written and read in memory; every number read from it is checked
// before it names a slot or an entry.
#pragma once

#include <cstddef>
#include <cstdint>

#include "surfaceapp/node/CKyLayoutInfo.h"
#include "surfaceapp/xmlbuffer/CMemBufferFormatXML.h"

namespace NKyLayout {

// Result of a write or read that an error ended.
inline constexpr int32_t kBlobFailed = 0x20000;
// Slots a document may name (IDs 0..47) and entries per slot (IDs 0..1023).
inline constexpr int32_t kBlobSlots = 48;
inline constexpr int32_t kBlobEntries = 1024;
inline constexpr char16_t kBlobVersion[] = u"2.1";

// Writes every defined slot, in slot order, with `current` as the last
// recalled layout. 0 with the document in buffer (length bytes, owned by the
// caller), or kBlobFailed with buffer null and length 0.
int32_t WriteLayoutBlob(const CKyLayoutSlots& slots, CMemBufferFormatXML::Buffer& buffer, uint32_t& length,
                        int32_t current);

// Reads a document into the slots it names; lastRecalled takes its
// "LastRecalled" (-1 when it has none). 0, or kBlobFailed when the bytes do
// not parse or an error ended the reading; the slots then keep what was read.
int32_t ReadLayoutBlob(const void* bytes, size_t length, const CKyLayoutSlots& slots, int32_t& lastRecalled);

}  // namespace NKyLayout
