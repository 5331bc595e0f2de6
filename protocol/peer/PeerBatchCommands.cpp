// The razevpeer commands of batched value sends: the batching settings of
// the process, what its batch senders hold, many primitives changed at once
// on the processor side and waited for on the surface side, a surface
// primitive driven at a steady rate, a request that notes when it was made,
// and batches written by hand (well formed or not) sent to another node over
// its connection or over the controls multicast group.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dof_comm/IDOF_KyNodeLocal.h"
#include "platform/CKyRegistry.h"
#include "platform/peerlines/PeerOutput.h"
#include "protocol/api/KyControlLegacy.h"
#include "protocol/api/KyNodeLegacy.h"
#include "protocol/api/KyPrimitiveControlLegacy.h"
#include "protocol/core/CIFFHelper.h"
#include "protocol/core/KyBatchLock.h"
#include "protocol/model/ImplKyControl.h"
#include "protocol/model/ImplKyPrimitiveControl.h"
#include "protocol/model/KyBatchLayout.h"
#include "protocol/model/KyBatchSendManager.h"
#include "protocol/model/KyPeriodicUpdateThread.h"
#include "protocol/model/KyProcessorBatchSender.h"
#include "protocol/nodes/DOF_KyAppNode.h"
#include "protocol/peer/PeerSession.h"

namespace RazevPeer {
namespace {

// Where the batching settings live, below the maker's key.
const std::vector<std::string> kBatchSettingsKey = {"Razev", "QV"};
// The surface side polls this often while it waits for values.
constexpr auto kWaitSlice = std::chrono::microseconds(100);
constexpr int64_t kMaxWaitMilliseconds = 600000;
constexpr int64_t kMaxRate = 100000;

// The malformed batches that "rawbatch" sends, each made from a well-formed
// one: cut in the middle, a record count of 0x7FFFFFFF, or the first
// string's count pointing far past the end.
enum class Shape { kGood, kShort, kCount, kStrings };
struct ShapeName {
    const char* name;
    Shape shape;
};
constexpr ShapeName kShapes[] = {
    {"good", Shape::kGood}, {"short", Shape::kShort}, {"count", Shape::kCount}, {"strings", Shape::kStrings}};

constexpr std::size_t kCountOffset = 24;
constexpr std::size_t kFirstStringOffset = KyBatchLayout::kPreambleSize + KyBatchLayout::kRecordHeadSize;

void StoreLittleEndian(std::vector<uint8_t>& bytes, std::size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// A batch of this process's sender with two records for the primitive: its
// text at the index (kind 6) first, then the index (kind 0); the text record
// comes first so that its strings start right after the first record head.
void WriteRecords(CIFFHelper& helper, uint32_t senderId, int32_t controlId, int32_t primitiveId, int32_t index)
{
    KyBatchLayout::Payload texts;
    texts.longText = u"batch text";
    texts.eightCharText = u"batch";
    texts.fourCharText = u"bt";
    KyBatchLayout::WriteOpen(helper, senderId, 2);
    KyBatchLayout::WriteRecord(helper, controlId, primitiveId, index, 0, KyBatchLayout::kTextsAt, &texts);
    KyBatchLayout::WriteRecord(helper, controlId, primitiveId, index, 0, KyBatchLayout::kIndex, nullptr);
    KyBatchLayout::WriteClose(helper);
}

std::vector<uint8_t> MakeBatch(Shape shape, uint32_t senderId, int32_t controlId, int32_t primitiveId, int32_t index)
{
    int32_t size = 0;
    {
        CIFFHelper::CStreamCalcSize counter;
        CIFFHelper helper(counter);
        WriteRecords(helper, senderId, controlId, primitiveId, index);
        size = helper.Tell();
    }
    std::vector<uint8_t> bytes(static_cast<std::size_t>(size));
    {
        CIFFHelper::CStreamMem stream(bytes.data(), size);
        CIFFHelper helper(stream);
        WriteRecords(helper, senderId, controlId, primitiveId, index);
    }
    switch (shape) {
        case Shape::kGood:
            break;
        case Shape::kShort:
            bytes.resize(bytes.size() / 2);
            break;
        case Shape::kCount:
            StoreLittleEndian(bytes, kCountOffset, 0x7FFFFFFFU);
            break;
        case Shape::kStrings:
            StoreLittleEndian(bytes, kFirstStringOffset, 0x3FFFFFF0U);
            break;
    }
    return bytes;
}

}  // namespace

bool PeerSession::FirstPrimitives(int64_t first, int64_t count, std::vector<ImplKyPrimitiveControl*>& primitives,
                                  JsonLine& result)
{
    for (int64_t i = first; i < first + count; ++i) {
        KyControlLegacy* control = static_cast<uint64_t>(i) < controls_.size() ? controls_[size_t(i)].get() : nullptr;
        KyPrimitiveControlLegacy* primitive = nullptr;
        if (control == nullptr || control->Implementation().GetPrimitive(0, primitive) != 0 || primitive == nullptr) {
            result.Add("error", "no primitive 0 in control " + std::to_string(i));
            return false;
        }
        primitives.push_back(&primitive->Implementation());
    }
    return true;
}

// setting NAME VALUE: a batching setting of this process (before "init":
// the library reads them once).
void PeerSession::BatchSetting(const Words& words, JsonLine& result)
{
    const std::string& name = words[1];
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalpha(c); })) {
        result.Add("error", "not a setting name: " + name);
        return;
    }
    result.Add("status", CKyRegistry::AddStringEntry(kBatchSettingsKey, name, words[2]) == 0 ? 0 : -1);
}

// batchinfo: the interval, this process's batch sender id, which sides
// batch, the multicast flag, whether a freeze holds the periodic sends back,
// and the queued work of both sides.
void PeerSession::BatchInfo(const Words&, JsonLine& result)
{
    KyProcessorBatchSender& sender = KyProcessorBatchSender::GetInstance();
    KyPeriodicUpdateThread* thread = KyPeriodicUpdateThread::GetInstance();
    KyBatchSendManager* manager = KyBatchSendManager::Peek();
    result.Add("status", 0)
        .Add("interval", sender.GetInterval())
        .Add("sender", sender.GetSenderId())
        .Add("processorBatching", sender.IsBatchingOn())
        .Add("processorQueued", static_cast<uint64_t>(sender.PendingCount()))
        .Add("thread", thread != nullptr && thread->IsLooping())
        .Add("multicast", thread != nullptr && thread->GetMulticast())
        .Add("held", thread != nullptr && thread->IsStopRequested())
        .Add("surfaceBatching", manager != nullptr && manager->IsSurfaceBatchingOn())
        .Add("surfaceQueued", static_cast<uint64_t>(manager != nullptr ? manager->GetPendingSendCount() : 0))
        .Add("received", static_cast<uint64_t>(manager != nullptr ? manager->GetReceivedItemCount() : 0));
}

// batchlink CTL PRIM: what the primitive's batch records carry (its owner
// control's batch id and its own id) and whether a change of it waits in
// the processor batch queue.
void PeerSession::BatchLinkInfo(const Words& words, JsonLine& result)
{
    KyPrimitiveControlLegacy* primitive = PrimitiveAt(words, result);
    if (primitive == nullptr)
        return;
    KyScopedLock batch(KyGetBatchLock());
    const KyPrimitiveBatchLink& link = primitive->Implementation().BatchLink();
    result.Add("status", 0)
        .Add("controlId", link.controlId)
        .Add("primitiveId", static_cast<int32_t>(link.primitiveId))
        .Add("kind", static_cast<int32_t>(link.kind))
        .Add("queued", link.queued);
}

// setmany FIRST COUNT INDEX: primitive 0 of each of the controls FIRST to
// FIRST + COUNT - 1 set to INDEX, in that order, as one burst; "before" is
// the time the first was set.
void PeerSession::SetMany(const Words& words, JsonLine& result)
{
    int64_t first = 0, count = 0, index = 0;
    if (!NumberIn(words[1], 0, INT32_MAX, "control", first, result) ||
        !NumberIn(words[2], 1, INT32_MAX, "count", count, result) ||
        !NumberIn(words[3], 0, UINT16_MAX, "index", index, result))
        return;
    std::vector<ImplKyPrimitiveControl*> primitives;
    if (!FirstPrimitives(first, count, primitives, result))
        return;
    int32_t status = 0;
    const int64_t before = MonotonicMicroseconds();
    for (ImplKyPrimitiveControl* primitive : primitives) {
        const int32_t one = primitive->SetCurrentIndex(static_cast<uint16_t>(index), 0);
        if (status == 0)
            status = one;
    }
    result.Add("status", status).Add("before", before);
}

// waitmany FIRST COUNT INDEX MS: waits until primitive 0 of each of the
// controls FIRST to FIRST + COUNT - 1 shows INDEX, at most MS milliseconds;
// "missing" counts those that do not, "done" is when the last arrived.
void PeerSession::WaitMany(const Words& words, JsonLine& result)
{
    int64_t first = 0, count = 0, index = 0, milliseconds = 0;
    if (!NumberIn(words[1], 0, INT32_MAX, "control", first, result) ||
        !NumberIn(words[2], 1, INT32_MAX, "count", count, result) ||
        !NumberIn(words[3], 0, UINT16_MAX, "index", index, result) ||
        !NumberIn(words[4], 0, kMaxWaitMilliseconds, "time", milliseconds, result))
        return;
    std::vector<ImplKyPrimitiveControl*> waiting;
    if (!FirstPrimitives(first, count, waiting, result))
        return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    int64_t done = 0;
    for (;;) {
        std::erase_if(waiting, [&](ImplKyPrimitiveControl* primitive) {
            uint16_t current = 0;
            return primitive->GetCurrentIndex(current) == 0 && current == index;
        });
        if (waiting.empty()) {
            done = MonotonicMicroseconds();
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(kWaitSlice);
    }
    result.Add("status", waiting.empty() ? 0 : -1)
        .Add("missing", static_cast<uint64_t>(waiting.size()))
        .Add("done", done);
}

// drive CTL PRIM HZ COUNT: COUNT index requests of the surface primitive,
// HZ a second on a steady clock, the index stepping through 0 to 99.
void PeerSession::Drive(const Words& words, JsonLine& result)
{
    KyPrimitiveControlLegacy* primitive = PrimitiveAt(words, result);
    int64_t rate = 0, count = 0;
    if (primitive == nullptr || !NumberIn(words[3], 1, kMaxRate, "rate", rate, result) ||
        !NumberIn(words[4], 1, INT32_MAX, "count", count, result))
        return;
    const auto period = std::chrono::nanoseconds(1000000000LL / rate);
    const auto start = std::chrono::steady_clock::now();
    int32_t status = 0;
    for (int64_t i = 0; i < count; ++i) {
        std::this_thread::sleep_until(start + i * period);
        const int32_t one = primitive->Implementation().RequestToChangeIndex(static_cast<uint16_t>(i % 100), true, 0);
        if (status == 0)
            status = one;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.Add("status", status).Add("microseconds", static_cast<int64_t>(seconds * 1e6));
}

// reqtimed CTL PRIM INDEX: a surface request, with the time it was made.
void PeerSession::TimedRequest(const Words& words, JsonLine& result)
{
    KyPrimitiveControlLegacy* primitive = PrimitiveAt(words, result);
    int64_t index = 0;
    if (primitive == nullptr || !NumberIn(words[3], 0, UINT16_MAX, "index", index, result))
        return;
    const int64_t before = MonotonicMicroseconds();
    result.Add("status", primitive->Implementation().RequestToChangeIndex(static_cast<uint16_t>(index), true, 0))
        .Add("before", before);
}

// rawbatch NODEID tcp|multi good|short|count|strings CTLID PRIM INDEX: a
// batch of this process's sender id carrying, for the remote control id
// CTLID and primitive PRIM, a text at INDEX and the index INDEX, sent by node
// 0 to the node NODEID (method 0 over its connection, or method 1 over the
// controls multicast group); all but "good" malformed.
void PeerSession::RawBatch(const Words& words, JsonLine& result)
{
    KyNodeLegacy* node = NodeAt("0", result);
    int64_t nodeId = 0, controlId = 0, primitiveId = 0, index = 0;
    if (node == nullptr || !NumberIn(words[1], INT32_MIN, INT32_MAX, "node id", nodeId, result))
        return;
    const bool multicast = words[2] == "multi";
    if (!multicast && words[2] != "tcp") {
        result.Add("error", "not tcp or multi: " + words[2]);
        return;
    }
    const ShapeName* shape = nullptr;
    for (const ShapeName& candidate : kShapes) {
        if (words[3] == candidate.name)
            shape = &candidate;
    }
    if (shape == nullptr) {
        result.Add("error", "not good, short, count or strings: " + words[3]);
        return;
    }
    if (!NumberIn(words[4], INT32_MIN, INT32_MAX, "control id", controlId, result) ||
        !NumberIn(words[5], 0, KyBatchLayout::kMaxPrimitiveId, "primitive id", primitiveId, result) ||
        !NumberIn(words[6], 0, UINT16_MAX, "index", index, result))
        return;
    std::shared_ptr<IDOF_KyNodeLocal> proxy;
    if (!node->GetAppNode().FindPeerProxy(static_cast<int32_t>(nodeId), proxy)) {
        result.Add("error", "no peer node " + words[1]);
        return;
    }
    const uint32_t sender = KyProcessorBatchSender::GetInstance().GetSenderId();
    const std::vector<uint8_t> bytes = MakeBatch(shape->shape, sender, static_cast<int32_t>(controlId),
                                                 static_cast<int32_t>(primitiveId), static_cast<int32_t>(index));
    if (multicast)
        proxy->SendBatchedValuesMulti(sender, 0, bytes);
    else
        proxy->SendBatchedValues(sender, 0, bytes);
    result.Add("status", 0).Add("bytes", static_cast<uint64_t>(bytes.size())).Add("sender", sender);
}

}  // namespace RazevPeer
