// The application node's bulk transfers from a processor node to its
// surface nodes: data blocks both ways, the shared value tables, the
// knob-map sets, the meter information, and the refresh notification.
#include <cstring>
#include <exception>
#include <string>

#include "dof_comm/IDOF_KyNodeLocal.h"
#include "platform/CKyRegistry.h"
#include "platform/LibraryHeap.h"
#include "platform/QLSLog.h"
#include "protocol/core/KyAttributes.h"
#include "protocol/core/KyPrimitiveTableRecord.h"
#include "protocol/core/KyStatus.h"
#include "protocol/nodes/DOF_KyAppNode.h"
#include "protocol/nodes/KyNodeDispatchGuard.h"
#include "protocol/nodes/KyNodeTables.h"
#include "protocol/nodes/KyTableTransfer.h"

namespace {

// Fixes the meter ids that RemoteSetAllMeterInfo sends at 0 to 19: it sizes the vector and bounds
// the loop that fills it.
constexpr int32_t kMeterInfoCount = 20;
constexpr int32_t kRefreshedNotification = 5;

}  // namespace

// Asks the attached nodes in list order and keeps the last usable answer. If two nodes answer with
// 100 and then 40 bytes, the 100-byte block is freed and the caller gets the 40. The block comes
// from the library heap and passes to the caller, who has to release it through that same heap.
// Both outputs are reset first, so they read null and 0 when no node delivers anything.
int32_t DOF_KyAppNode::DoRequestDataFromSurfaceNode(uint8_t*& block, int32_t& size, int32_t a)
{
    block = nullptr;
    size = 0;
    int32_t result = KyStatus::kNoObject;
    KyAttachedNodes nodes;
    GetAttachedNodes(nodes);
    for (const KyAttachedNode& node : nodes) {
        if (node.proxy == nullptr) {
            result = KyStatus::kRemoteFailed;
            continue;
        }
        // The try sits inside the loop, so a node that throws is logged and the next one is still
        // asked.
        try {
            uint32_t answered = 0;
            std::vector<uint8_t> bytes;
            // A failed status and an empty answer are treated alike: neither touches the block or
            // the result. If nothing else comes in, the caller gets kNoObject rather than a
            // success with no data.
            if (node.proxy->RequestDataFromSurfaceNode(a, answered, bytes) != 0 || answered == 0)
                continue;
            // The second bound keeps the cast to the signed size from turning negative. Saying
            // fewer bytes than arrived is accepted: 10 said and 16 arrived gives a block of the
            // first 10.
            if (answered > bytes.size() || answered > static_cast<uint32_t>(INT32_MAX)) {
                // Nothing is read beyond what arrived.
                QLS::Log(QLS::kTags<QLS::kError>,
                         "RAZEV: ~~~~~ DoRequestDataFromSurfaceNode, %u bytes said, %u arrived: refused", answered,
                         static_cast<uint32_t>(bytes.size()));
                continue;
            }
            QLS::Log(QLS::kTags<QLS::kInfo>, "RAZEV: ~~~~~ DoRequestDataFromSurfaceNode, got %d bytes",
                     static_cast<int32_t>(answered));
            // The copy is made before the earlier block is freed, so a failed allocation leaves
            // the earlier node's block and size standing as a matching pair.
            auto* copy = static_cast<uint8_t*>(KyLibraryHeapAllocate(answered));
            if (copy == nullptr)
                continue;
            std::memcpy(copy, bytes.data(), answered);
            KyLibraryHeapFree(block);  // an earlier node's block
            block = copy;
            size = static_cast<int32_t>(answered);
            result = 0;
        } catch (...) {
            QLS::Log(QLS::kTags<QLS::kError>, "Exception occurred during DOF_KyAppNode::DoRequestDataFromSurfaceNode");
        }
    }
    if (result != 0)
        QLS::Log(QLS::kTags<QLS::kError>, "RAZEV: ~~~~~ DoRequestDataFromSurfaceNode, BAD STATUS RET: %d", result);
    return result;
}

// Offers the same bytes to the attached nodes. One node answering 0 is enough for an overall 0; a
// later node that refuses or throws does not take that back.
int32_t DOF_KyAppNode::DoSendDataToSurfaceNode(const uint8_t* data, int32_t size, int32_t a)
{
    // Zero bytes with a null pointer is allowed, as it makes an empty vector below. A negative
    // size would put the end of the range before its start.
    if (size < 0 || (size > 0 && data == nullptr))
        return KyStatus::kBadSize;
    int32_t result = KyStatus::kNoObject;
    KyAttachedNodes nodes;
    GetAttachedNodes(nodes);
    for (const KyAttachedNode& node : nodes) {
        if (node.proxy == nullptr)
            return KyStatus::kRemoteFailed;
        try {
            const std::vector<uint8_t> bytes(data, data + size);
            if (node.proxy->SendDataToSurfaceNode(a, static_cast<uint32_t>(size), bytes) == 0) {
                QLS::Log(QLS::kTags<QLS::kInfo>, "RAZEV:: ~~~~~ DoSendDataToSurfaceNode, sending %d bytes", size);
                result = 0;
            }
        } catch (...) {
            QLS::Log(QLS::kTags<QLS::kError>, "Exception occurred during DOF_KyAppNode::DoSendDataToSurfaceNode");
        }
    }
    if (result != 0)
        QLS::Log(QLS::kTags<QLS::kError>, "RAZEV: ~~~~~ DoSendDataToSurfaceNode, BAD STATUS RET: %d", result);
    return result;
}

// Sends the tables that are not system tables to the one attached node with this TUID, one remote
// call per table. The caller gets no status: failures of single tables appear only in the log.
void DOF_KyAppNode::DoSendAllTables(const tString& tuid)
{
    KyAttachedNodes nodes;
    GetAttachedNodes(nodes);
    // Points into the local copy of the list, so it stays valid for the whole function, and the
    // copy keeps the proxy alive even if the node is dropped meanwhile.
    const KyAttachedNode* target = nullptr;
    for (const KyAttachedNode& node : nodes) {
        if (node.tuid == tuid) {
            target = &node;
            break;
        }
    }
    if (target == nullptr || target->proxy == nullptr)
        return;
    KyNodeTables* tables = KyInstalledNodeTables();
    if (tables == nullptr)
        return;
    tString owner;
    Attributes().GetFullPersistenceID(owner);

    // The count is read once. An index that no longer yields a table is skipped, and a table added
    // past the count waits for another call.
    const uint64_t count = tables->TableCount();
    for (uint64_t index = 0; index < count; ++index) {
        bool system = false;
        KyPrimitiveTableRecord* table = tables->TableAt(index, system);
        if (table == nullptr)
            continue;
        tString tableTuid;
        const int32_t err = table->GetTableTUID(tableTuid);
        QLS::Log(QLS::kTags<QLS::kInfo>, "DoSendAllTables(), %d TUID:%ls  isSystemTable:%s  table:0x%0x  err:%d",
                 static_cast<int32_t>(index), tableTuid, system ? "yes" : "no", static_cast<const void*>(table), err);
        // The test comes after the log line, so system tables and tables without a readable TUID
        // still show up in the log with their reason.
        if (system || err != 0)
            continue;
        try {
            // The table is packed before the dispatch lock is let go, so only the packed copy is
            // used while the remote call runs. The release is scoped to the try block and so
            // covers one table at a time.
            const KyTableTransfer t = KyMakeTableTransfer(*table, tableTuid, owner);
            const KyDispatchReleased released;
            const int32_t answer = target->proxy->SendTable(
                t.tuid, t.owner, t.size, t.valueType, t.calculatedByTable, t.algorithmId, t.flag10, t.rangeTable,
                t.integerMinimum, t.integerMaximum, t.floatMinimum, t.floatMaximum, t.precision, t.rows);
            QLS::Log(QLS::kTags<QLS::kInfo>, "   DoSendAllTables() AFTER TRANSFER, %d TUID:%ls size:%d  err:%d",
                     static_cast<int32_t>(index), tableTuid, t.size, answer);
        } catch (...) {
            QLS::Log(QLS::kTags<QLS::kError>, "\n\n   ====>> DoSendAllTables() EXCEPTION!!!!, %d TUID:%ls \n\n",
                     static_cast<int32_t>(index), tableTuid);
        }
    }
}

// An empty TUID addresses every attached node that has a proxy. The sets are packed once, so all
// receivers get the same transfer.
void DOF_KyAppNode::DoSendKnobMapSets(const tString& tuid, int32_t mode)
{
    // One transfer at a time, so the surface nodes get the changes in the
    // order they were packed. The thread's holds of the dispatch lock go
    // first (an attach sends from a receive thread), and the knob-map lock
    // is held only while the client node object packs, never across a
    // remote call.
    const KyDispatchReleased released;
    // Shared by all node objects of the process and never deleted, so it can still be taken while
    // static objects are being destroyed at exit.
    static KyLock* const sendLock = new KyLock("KnobMap send");
    const KyScopedLock sending(*sendLock);
    DOF_RAZEV_Types::KnobMapSetTransfer transfer;
    transfer.mode = mode;
    // Packing has to happen under the send lock. Otherwise one thread could pack an older state,
    // be overtaken by a second thread sending a newer one, and then overwrite it on the surface
    // nodes.
    Client().PackKnobMapSets(mode, transfer);

    KyAttachedNodes nodes;
    GetAttachedNodes(nodes);
    for (const KyAttachedNode& node : nodes) {
        // Tested before the TUID, so an entry without a proxy does not use up the single match: a
        // later entry with the same TUID still gets the sets.
        if (node.proxy == nullptr)
            continue;
        if (!tuid.empty() && node.tuid != tuid)
            continue;
        try {
            const int32_t answer =
                node.proxy->SendKnobMapSets(transfer.mode, transfer.sets, transfer.setLinks, transfer.maps,
                                            transfer.mapLinks, transfer.entries, transfer.entryLinks);
            QLS::Log(QLS::kTags<QLS::kInfo>, "   DoSendKnobMapSets() AFTER TRANSFER, surf TUID:%ls err:%d", node.tuid,
                     answer);
        } catch (...) {
            QLS::Log(QLS::kTags<QLS::kError>,
                     "====>> DoSendKnobMapSets() Exception occurred during DOF_KyAppNode::DoSendKnobMapSets!!!!, "
                     "TUID:%ls",
                     node.tuid);
        }
        // Reached after a refusal or an exception as well, so a failed send is not tried on
        // another entry of that TUID.
        if (!tuid.empty())
            break;  // only the first node of that TUID
    }
}

// The record goes out as given, its meterId included; RemoteSetAllMeterInfo sets the ids itself.
void DOF_KyAppNode::RemoteSetMeterInfo(const DOF_RAZEV_Types::OneMeterInfo& meter)
{
    CallAttachedNodes("RemoteSetMeterInfo", [&meter](IDOF_KyNodeLocal& proxy) { proxy.SetMeterInfo(meter); });
}

void DOF_KyAppNode::RemoteSetAllMeterInfo()
{
    std::vector<DOF_RAZEV_Types::OneMeterInfo> meters(kMeterInfoCount);
    for (int32_t i = 0; i < kMeterInfoCount; ++i) {
        Client().GetMeterInfo(i, meters[i]);
        // Written after the client has filled the record, so the index wins over whatever id was
        // left there: entry 7 goes out as meter 7.
        meters[i].meterId = i;
    }
    CallAttachedNodes("RemoteSetAllMeterInfo", [&meters](IDOF_KyNodeLocal& proxy) { proxy.SetAllMeterInfo(meters); });
}

// The registry text acts as a switch and is read again on each call. "1" sends the notification;
// "0", an empty text or one that does not start with a decimal number, such as "yes", sends
// nothing. The answer is 0 in both cases.
int32_t DOF_KyAppNode::Refresh()
{
    const std::string text = CKyRegistry::FindStringEntry({"Razev", "QV"}, "DoNodeRefresh");
    if (text.empty() || std::strtol(text.c_str(), nullptr, 10) == 0)
        return 0;
    // The place where every registered processor's client object refreshes
    // (KyProcessorLegacy::Refresh).
    DoSendNotificationToSurfaceNode(kRefreshedNotification);
    return 0;
}
