#include "protocol/api/RazevReal.h"

#include <cstdlib>
#include <mutex>

#include "framework/BonjORB.h"
#include "framework/TransportTimeouts.h"
#include "platform/CKyRegistry.h"
#include "platform/QLSLog.h"
#include "protocol/api/KyTableManagerLegacy.h"
#include "protocol/core/RazevHandleTable.h"
#include "protocol/model/KyBatchSendManager.h"
#include "protocol/model/KyPeriodicUpdateThread.h"
#include "protocol/model/KyProcessorBatchSender.h"
#include "protocol/model/RazevCrashHandlers.h"
#include "protocol/model/RazevMulticastSetup.h"
#include "protocol/model/RazevThreadPriority.h"

namespace {

constexpr int32_t kDefaultPeriodicThreadArgument = 5;

// The transport's time-outs come from the settings once per process: later
// starts keep what the first one read.
std::once_flag g_timeoutsRead;

void CreateBroker()
{
    KyDOF::BonjORB::Create();
}

int32_t ReadPeriodicThreadArgument()
{
    const std::string text = CKyRegistry::FindStringEntry({"Razev", "QV"}, "PeriodicThreadPrio");
    if (text.empty())
        return kDefaultPeriodicThreadArgument;
    return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

}  // namespace

RazevReal::BrokerOwner::~BrokerOwner()
{
    KyDOF::BonjORB::Destroy();
}

RazevReal::RazevReal(int32_t priorityArgument, BrokerMaker makeBroker)
{
    m_vectoredHandler = RazevInstallVectoredHandlerFromSettings();
    m_nodes.clear();
    m_nodeThreadPriority = RazevMapThreadPriority(priorityArgument);
    QLS::Log(QLS::kTags<QLS::kInfo>, "Starting ***** RAZEV ");
    std::call_once(g_timeoutsRead, [] { KyDOF::ReadTimeoutSettings(); });
    const RazevMulticastSetup multicast = RazevReadMulticastSetup();

    // From here on a throwing step leaves no broker behind.
    m_broker = std::make_unique<BrokerOwner>();
    (makeBroker != nullptr ? makeBroker : &CreateBroker)();
    KyDOF::BonjORB* broker = KyDOF::BonjORB::Instance();
    for (const KySocketAddress& group : multicast.multicastGroups)
        broker->AddMulticastAddress(group);
    broker->SetMulticastPortRange(multicast.lowestPort, multicast.highestPort);
    broker->SetInterface(broker->GetInterfaceIndex(multicast.multicastInterface));

    m_periodicThreadPriority = RazevMapThreadPriority(ReadPeriodicThreadArgument());
    // Made with that priority and not started: the first processor or
    // surface registration starts it.
    KyPeriodicUpdateThread::Create(m_periodicThreadPriority);
}

RazevReal::~RazevReal()
{
    QLS::Log(QLS::kTags<QLS::kInfo>, "Stopping ***** RAZEV ");
    // The periodic update thread stops first (joined), so that no cycle
    // reaches a node that is going away.
    if (KyPeriodicUpdateThread* thread = KyPeriodicUpdateThread::GetInstance())
        thread->StopAndJoin();

    // Every node still registered is taken off the network (its services
    // withdrawn, its receive threads stopped) while everything it may call
    // into still stands.
    const std::vector<NodeRecord> nodes = m_nodes;
    for (const NodeRecord& record : nodes)
        UnregisterNode(record.node);

    // Then what the nodes used, in this order: the processor-side and the
    // surface-side batching states (the surface side's place), the periodic
    // update thread, the table manager of the exported interface, the handle
    // table and last the broker.
    KyProcessorBatchSender::GetInstance().Clear();
    KyBatchSendManager::Destroy();
    KyPeriodicUpdateThread::Destroy();
    KyTableManagerLegacy::DestroyInstance();
    RazevHandleTable::Delete();
    m_broker.reset();
}

int32_t RazevReal::GetRegisteredProcessors(KyNodeLegacy*, std::vector<KyProcessorLegacy*>& processors)
{
    processors.clear();
    return 0;
}

int32_t RazevReal::GetRegisteredSurfaces(KyNodeLegacy*, std::vector<KySurfaceLegacy*>& surfaces)
{
    surfaces.clear();
    return 0;
}
