// The node exports whose work is more than one call: the lists, data blocks
// and staging buffers that cross the library boundary in the client's
// records, converted here for KyNodeLegacy.
#pragma once

#include <cstdint>

#include "platform/KyStringBuffer.h"

class KyNodeLegacy;

// The registered processors (surfaces) as object handles, one 8-byte entry
// each, written into the client's array through its own functions; on a
// status other than 0 the array is left as it was.
int32_t KyNodeContainedProcessorsInto(KyNodeLegacy& node, KyStringBuffer* out);
int32_t KyNodeContainedSurfacesInto(KyNodeLegacy& node, KyStringBuffer* out);

// The surface node's data block: data points to a copy on the library heap
// (the client frees it with the allocator exports), size is its length;
// null and 0 without a block. The node's status.
int32_t KyNodeRequestDataInto(KyNodeLegacy& node, void*& data, uint32_t& size, uint32_t id);
// Sends size bytes of data; 9 for a size above INT32_MAX, 6 for a size
// without bytes.
int32_t KyNodeSendData(KyNodeLegacy& node, const void* data, uint32_t size, uint32_t id);

// When the node's copy of attribute 95 is above 2 (compared unsigned),
// reads both arrays of object handles (8-byte entries, as many as the
// record's size holds whole; null entries passed over) and hands them to the
// node, which tells its peer. 0.
int32_t KyNodeChangeVisibilityFrom(KyNodeLegacy& node, const KyStringBuffer* first, const KyStringBuffer* second);

// Reads the meters (8-byte handles) and the values (32-bit entries, as many
// as the record's size holds whole) and sets the format of every multi-meter
// control among the meters, announcing the change; null handles and other
// objects are passed over. 0.
int32_t KyNodeSetMeterFormats(KyNodeLegacy& node, const KyStringBuffer* meters, int32_t format,
                              const KyStringBuffer* values);

// The relationship manager (made on first use) and its client wrapper. 0.
int32_t KyNodeRelationshipManagerOf(KyNodeLegacy& node, void*& clientWrapper, void*& manager);

// Takes the batched meter lock and writes the staging buffers of the slot
// classes into the two arrays (data words, tag bytes); the lock stays held
// on this thread until KyNodeUnlockMeterStaging. 6 with either array null
// and 28 when an array cannot be written; the lock is then not kept.
int32_t KyNodeLockMeterStaging(KyNodeLegacy& node, KyStringBuffer* data, KyStringBuffer* tags);
// Gives back one hold this thread took through KyNodeLockMeterStaging;
// nothing without one. 0.
int32_t KyNodeUnlockMeterStaging(KyNodeLegacy& node);
