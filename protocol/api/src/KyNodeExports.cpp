#include "protocol/api/KyNodeExports.h"

#include <climits>
#include <cstring>
#include <vector>

#include "framework/KyMeterBatch.h"
#include "platform/KyThreadSafety.h"
#include "platform/LibraryHeap.h"
#include "protocol/api/KyApiHandle.h"
#include "protocol/api/KyControlMultiMeterLegacy.h"
#include "protocol/api/KyNodeLegacy.h"
#include "protocol/api/KyProcessorLegacy.h"
#include "protocol/api/KyRelationshipManager.h"
#include "protocol/api/KySurfaceLegacy.h"
#include "protocol/core/KyStatus.h"
#include "protocol/model/ImplKyControlMultiMeter.h"

namespace {

static_assert(sizeof(void*) == 8, "list entries are 8 bytes");

// The holds of the batched meter lock this thread took through the export;
// an unlock without one must not touch a lock the thread does not own.
thread_local int t_meterHolds = 0;

// Writes the pointers into the client's array through the functions stored
// in the header the client handed over; false when its allocator fails.
bool WritePointers(KyStringBuffer* client, const std::vector<void*>& pointers)
{
    KyStringBuffer bound{};
    KyStringBufferAttach(&bound, &client->header, kKyBufferShare);
    return KyStringBufferAssignBytes(&bound, pointers.size() * sizeof(void*), pointers.data());
}

// The entries of the client's array, as many as its size holds whole.
template <class T>
std::vector<T> ReadEntries(const KyStringBuffer* client)
{
    std::vector<T> entries;
    if (client == nullptr || client->header.data == nullptr)
        return entries;
    entries.resize(client->header.size / sizeof(T));
    if (!entries.empty())
        std::memcpy(entries.data(), client->header.data, entries.size() * sizeof(T));
    return entries;
}

// The objects behind the handles of the client's array; null entries and
// handles that name no live object are passed over.
std::vector<KyCommonLegacy*> ReadObjects(const KyStringBuffer* client)
{
    std::vector<KyCommonLegacy*> objects;
    for (void* handle : ReadEntries<void*>(client)) {
        if (KyCommonLegacy* object = KyApiObject<KyCommonLegacy>(handle))
            objects.push_back(object);
    }
    return objects;
}

template <class T>
int32_t WriteHandles(int32_t status, const std::vector<T*>& objects, KyStringBuffer* out)
{
    if (status != 0)
        return status;
    std::vector<void*> handles;
    handles.reserve(objects.size());
    for (T* object : objects)
        handles.push_back(KyApiHandle(object));
    return WritePointers(out, handles) ? 0 : KyStatus::kRemoteFailed;
}

}  // namespace

int32_t KyNodeContainedProcessorsInto(KyNodeLegacy& node, KyStringBuffer* out)
{
    if (out == nullptr)
        return KyStatus::kArgumentMissing;
    std::vector<KyProcessorLegacy*> processors;
    const int32_t status = node.GetContainedProcessors(processors);
    return WriteHandles(status, processors, out);
}

int32_t KyNodeContainedSurfacesInto(KyNodeLegacy& node, KyStringBuffer* out)
{
    if (out == nullptr)
        return KyStatus::kArgumentMissing;
    std::vector<KySurfaceLegacy*> surfaces;
    const int32_t status = node.GetContainedSurfaces(surfaces);
    return WriteHandles(status, surfaces, out);
}

int32_t KyNodeRequestDataInto(KyNodeLegacy& node, void*& data, uint32_t& size, uint32_t id)
{
    data = nullptr;
    size = 0;
    uint8_t* block = nullptr;
    int32_t length = 0;
    const int32_t status = node.RequestDataFromSurfaceNode(block, length, static_cast<int32_t>(id));
    if (block != nullptr && length <= 0) {
        // A block without bytes is not handed out.
        KyLibraryHeapFree(block);
        block = nullptr;
    }
    data = block;
    size = block != nullptr ? static_cast<uint32_t>(length) : 0;
    return status;
}

int32_t KyNodeSendData(KyNodeLegacy& node, const void* data, uint32_t size, uint32_t id)
{
    if (size > static_cast<uint32_t>(INT32_MAX))
        return KyStatus::kOutOfRange;
    if (size > 0 && data == nullptr)
        return KyStatus::kArgumentMissing;
    return node.SendDataToSurfaceNode(static_cast<const uint8_t*>(data), static_cast<int32_t>(size),
                                      static_cast<int32_t>(id));
}

int32_t KyNodeChangeVisibilityFrom(KyNodeLegacy& node, const KyStringBuffer* first, const KyStringBuffer* second)
{
    if (static_cast<uint32_t>(node.GetPeerBatchedMeterMode()) <= 2)
        return 0;
    return node.ChangeVisibility(ReadObjects(first), ReadObjects(second));
}

int32_t KyNodeSetMeterFormats(KyNodeLegacy&, const KyStringBuffer* meters, int32_t format, const KyStringBuffer* values)
{
    const std::vector<int32_t> formats = ReadEntries<int32_t>(values);
    for (void* handle : ReadEntries<void*>(meters)) {
        if (auto* meter = KyApiObject<KyControlMultiMeterLegacy>(handle))
            meter->MultiMeter().SetFormat(static_cast<uint32_t>(format), formats, true);
    }
    return 0;
}

int32_t KyNodeRelationshipManagerOf(KyNodeLegacy& node, void*& clientWrapper, void*& manager)
{
    KyRelationshipManager& relationships = node.GetRelationshipManager();
    clientWrapper = relationships.GetClientWrapper();
    manager = KyApiHandle(&relationships);
    return 0;
}

int32_t KyNodeLockMeterStaging(KyNodeLegacy& node, KyStringBuffer* data,
                               KyStringBuffer* tags) KY_NO_THREAD_SAFETY_ANALYSIS
{
    if (data == nullptr || tags == nullptr)
        return KyStatus::kArgumentMissing;
    KyMeterBatch& meters = node.GetMeterBatch();
    KyMeterStagingView view;
    const int32_t status = meters.LockAndGetStaging(view);
    if (status != 0) {
        meters.Unlock();
        return status;
    }
    const std::vector<void*> words(view.data.begin(), view.data.end());
    const std::vector<void*> tagBytes(view.tags.begin(), view.tags.end());
    if (!WritePointers(data, words) || !WritePointers(tags, tagBytes)) {
        meters.Unlock();
        return KyStatus::kRemoteFailed;
    }
    ++t_meterHolds;
    return 0;
}

int32_t KyNodeUnlockMeterStaging(KyNodeLegacy& node) KY_NO_THREAD_SAFETY_ANALYSIS
{
    if (t_meterHolds == 0)
        return 0;
    --t_meterHolds;
    return node.GetMeterBatch().Unlock();
}
