#include "protocol/api/KyNodeBrowserLegacy.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>

#include "KySurfaceBrowserLegacy.h"
#include "dof_comm/IDOF_KyNodeLocal.h"
#include "dof_comm/RemoteMethod.h"
#include "dof_comm/SendRecords.h"
#include "platform/KyText.h"
#include "platform/LibraryHeap.h"
#include "platform/QLSLog.h"
#include "protocol/api/KyApiCall.h"
#include "protocol/api/KyNodeLegacy.h"
#include "protocol/api/KyProcessorBrowserLegacy.h"
#include "protocol/core/KyAttributes.h"
#include "protocol/core/KyStatus.h"
#include "protocol/nodes/DOF_KyAppNode.h"

namespace {

// Makes a browser of each kind for one remote handle.
template <class Browser>
std::unique_ptr<Browser> MakeFor(const std::shared_ptr<KyDOF::Node::IDOF_KyNode>& proxy,
                                 const tRemoteHandleSpec& handle)
{
    return std::make_unique<Browser>(proxy, handle);
}

// The walk of a received list of handles, by the length of what arrived.
template <class Browser>
int32_t MakeAll(const std::shared_ptr<KyDOF::Node::IDOF_KyNode>& proxy, const std::vector<tRemoteHandleSpec>& handles,
                std::vector<std::unique_ptr<Browser>>& browsers)
{
    for (const tRemoteHandleSpec& handle : handles) {
        if (!KyRemoteHandle::IsSet(handle))
            return KyStatus::kBadBrowser;
        browsers.push_back(MakeFor<Browser>(proxy, handle));
    }
    return 0;
}

}  // namespace

KyNodeBrowserLegacy::KyNodeBrowserLegacy(std::shared_ptr<IDOF_KyNodeLocal> proxy)
    : KyBrowserLegacy(proxy, tRemoteHandleSpec{}, true), serviceProxy_(std::move(proxy))
{}

KyNodeBrowserLegacy::KyNodeBrowserLegacy(std::shared_ptr<KyDOF::Node::IDOF_KyNode> proxy)
    : KyBrowserLegacy(std::move(proxy), tRemoteHandleSpec{}, true)
{}

KyNodeBrowserLegacy::~KyNodeBrowserLegacy()
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x", "__cdecl KyNodeBrowserLegacy::~KyNodeBrowserLegacy(void)",
                   static_cast<const void*>(this));
}

const std::string& KyNodeBrowserLegacy::GetServiceName() const
{
    static const std::string none;
    return serviceProxy_ != nullptr ? serviceProxy_->GetInstanceName() : none;
}

int32_t KyNodeBrowserLegacy::GetContainedProcessorCount(int32_t& count)
{
    KyApiCall call(KyApiTags::kApi, "%s var:%x, this = %x",
                   "enum tERR __cdecl KyNodeBrowserLegacy::GetContainedProcessorCount(int &)",
                   static_cast<const void*>(Proxy()), static_cast<const void*>(this));
    count = 0;
    if (Proxy() == nullptr)
        return KyDOF::kCallFailed;
    try {
        return Proxy()->GetContainedProcessorCount(count);
    } catch (const std::exception&) {
        LogRemoteException("KyNodeBrowserLegacy::GetContainedProcessorCount");
        count = 0;
        return KyStatus::kNoObject;
    }
}

int32_t KyNodeBrowserLegacy::GetContainedSurfaceCount(int32_t& count)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "enum tERR __cdecl KyNodeBrowserLegacy::GetContainedSurfaceCount(int &)",
                   static_cast<const void*>(this));
    count = 0;
    if (Proxy() == nullptr)
        return KyDOF::kCallFailed;
    try {
        return Proxy()->GetContainedSurfaceCount(count);
    } catch (const std::exception&) {
        LogRemoteException("KyNodeBrowserLegacy::GetContainedSurfaceCount");
        count = 0;
        return KyStatus::kNotInThisState;
    }
}

int32_t KyNodeBrowserLegacy::GetOneContainedProcessor(int32_t index, std::unique_ptr<KyProcessorBrowserLegacy>& browser)
{
    KyApiCall call(KyApiTags::kApi, "%s var:%x, this = %x",
                   "enum tERR __cdecl KyNodeBrowserLegacy::GetOneContainedProcessor(int,class "
                   "KyProcessorBrowserLegacy * *)",
                   static_cast<const void*>(Proxy()), static_cast<const void*>(this));
    browser.reset();
    if (Proxy() == nullptr)
        return KyStatus::kBadBrowser;
    tRemoteHandleSpec handle;
    try {
        if (Proxy()->GetOneContainedProcessor(index, handle) != 0 || !KyRemoteHandle::IsSet(handle))
            return KyStatus::kBadBrowser;
    } catch (const std::exception&) {
        LogRemoteException("KyNodeBrowserLegacy::GetOneContainedProcessor");
        return KyStatus::kBadBrowser;
    }
    browser = MakeFor<KyProcessorBrowserLegacy>(GetSharedProxy(), handle);
    return 0;
}

int32_t KyNodeBrowserLegacy::GetOneContainedSurface(int32_t index, std::unique_ptr<KySurfaceBrowserLegacy>& browser)
{
    KyApiCall call(
        KyApiTags::kApi, "%s this = %x",
        "enum tERR __cdecl KyNodeBrowserLegacy::GetOneContainedSurface(int,class KySurfaceBrowserLegacy * *)",
        static_cast<const void*>(this));
    browser.reset();
    if (Proxy() == nullptr)
        return 0;
    tRemoteHandleSpec handle;
    try {
        if (Proxy()->GetOneContainedSurface(index, handle) != 0 || !KyRemoteHandle::IsSet(handle))
            return 0;
    } catch (const std::exception&) {
        LogRemoteException("KyNodeBrowserLegacy::GetOneContainedSurface");
        return 0;
    }
    browser = MakeFor<KySurfaceBrowserLegacy>(GetSharedProxy(), handle);
    return 0;
}

int32_t KyNodeBrowserLegacy::GetAllContainedProcessors(std::vector<std::unique_ptr<KyProcessorBrowserLegacy>>& browsers)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "enum tERR __cdecl KyNodeBrowserLegacy::GetAllContainedProcessors(class "
                   "std::vector<class KyProcessorBrowserLegacy *> &)",
                   static_cast<const void*>(this));
    browsers.clear();
    if (Proxy() == nullptr)
        return KyStatus::kBadBrowser;
    int32_t count = 0;  // what the node reported; the handles received decide
    std::vector<tRemoteHandleSpec> handles;
    try {
        if (Proxy()->GetAllContainedProcessors(count, handles) != 0)
            return KyStatus::kBadBrowser;
    } catch (const std::exception&) {
        LogRemoteException("KyNodeBrowserLegacy::GetAllContainedProcessors");
        return KyStatus::kBadBrowser;
    }
    return MakeAll(GetSharedProxy(), handles, browsers);
}

int32_t KyNodeBrowserLegacy::GetAllContainedSurfaces(std::vector<std::unique_ptr<KySurfaceBrowserLegacy>>& browsers)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "enum tERR __cdecl KyNodeBrowserLegacy::GetAllContainedSurfaces(class "
                   "std::vector<class KySurfaceBrowserLegacy *> &)",
                   static_cast<const void*>(this));
    browsers.clear();
    if (Proxy() == nullptr)
        return KyStatus::kBadBrowser;
    int32_t count = 0;
    std::vector<tRemoteHandleSpec> handles;
    try {
        if (Proxy()->GetAllContainedSurfaces(count, handles) != 0)
            return KyStatus::kBadBrowser;
    } catch (const std::exception&) {
        LogRemoteException("KyNodeBrowserLegacy::GetAllContainedSurfaces");
        return KyStatus::kBadBrowser;
    }
    return MakeAll(GetSharedProxy(), handles, browsers);
}

int32_t KyNodeBrowserLegacy::GetNetworkObject(void*& object)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x", "enum tERR __cdecl KyNodeBrowserLegacy::GetNetworkObject(void * &)",
                   static_cast<const void*>(this));
    if (Proxy() == nullptr)
        return KyStatus::kNotFound;
    object = Proxy();
    return 0;
}

int32_t KyNodeBrowserLegacy::AttachToNode(KyNodeLegacy& node, const std::string& className, const std::string& typeName)
{
    const tString wideClass = KyWideString(className);
    const tString wideType = KyWideString(typeName);
    KyApiCall call(KyApiTags::kApi, "%s this = %x, class: %ls, type: %ls,",
                   "enum tERR __cdecl KyNodeBrowserLegacy::AttachToNode(const class KyNodeLegacy &,const char *,const "
                   "char *)",
                   static_cast<const void*>(this), wideClass.c_str(), wideType.c_str());
    // The attached node keeps the service's proxy as its peer.
    if (serviceProxy_ == nullptr)
        return KyStatus::kRemoteFailed;
    try {
        DOF_KyAppNode& own = node.GetAppNode();
        tString tuid;
        tString persistenceId;
        own.GetStringAttributeByIntW(kATR_TUID, tuid);
        own.GetStringAttributeByIntW(kATR_SimplePersistenceID, persistenceId);
        std::string processorInstance;
        tString processorPersistenceId;
        int32_t processorNodeId = 0;
        const int32_t status =
            serviceProxy_->AttachToNode(own.GetInstanceName(), tuid, persistenceId, own.GetNodeId(), className,
                                        typeName, processorInstance, processorPersistenceId, processorNodeId);
        if (status != 0)
            return status;
        return own.AttachToProcessorNode(serviceProxy_, processorPersistenceId, processorNodeId);
    } catch (const std::exception&) {
        LogRemoteException("KyNodeBrowserLegacy::AttachToNode");
        return KyStatus::kNotInThisState;
    }
}

int32_t KyNodeBrowserLegacy::AttachToNodeAndGetAppset(KyNodeLegacy& node, const std::string& className,
                                                      const std::string& typeName, const tString& path)
{
    const tString wideClass = KyWideString(className);
    const tString wideType = KyWideString(typeName);
    KyApiCall call(KyApiTags::kApi, "%sthis = %x, class: %ls, type: %ls, path: %ls",
                   "enum tERR __cdecl KyNodeBrowserLegacy::AttachToNodeAndGetAppset(const class KyNodeLegacy &,const "
                   "char *,const char *,const class tKyString &)",
                   static_cast<const void*>(this), wideClass.c_str(), wideType.c_str(), path.c_str());
    const int32_t attached = AttachToNode(node, className, typeName);
    if (attached == 0)
        CheckAppsetFile(&node.GetAppNode(), wideClass, path);  // its result does not reach the client
    return attached;
}

int32_t KyNodeBrowserLegacy::checkAppset(const tString& className, const tString& path, std::vector<uint8_t>& bytes)
{
    tString uid;
    if (DOF_KyAppNode::ReadAppSetUID(path, uid) != 0)
        uid.clear();
    DOF_RAZEV_Types::Type1SendData request;
    request.texts[0] = className;
    request.texts[1] = uid;
    bytes.clear();
    if (Proxy() == nullptr)
        return KyDOF::kCallFailed;
    return Proxy()->RemoteSendType3(KyDOF::Node::Handle{}, request, bytes);
}

int32_t KyNodeBrowserLegacy::CheckAppsetFile(const void* node, const tString& className, const tString& path)
{
    try {
        tString uid;
        const int32_t read = DOF_KyAppNode::ReadAppSetUID(path, uid);
        if (read != 0)
            uid.clear();
        std::vector<uint8_t> bytes;
        if (checkAppset(className, path, bytes) != 0 || bytes.empty()) {
            QLS::Log(QLS::kTags<QLS::kInfo>,
                     "%sprocessor returned no appset for node = 0x%x, class: %ls, uid: %ls,  path: %ls", "", node,
                     className.c_str(), uid.c_str(), path.c_str());
            return read;
        }
        QLS::Log(QLS::kTags<QLS::kInfo>,
                 "%schecking Appset for node = 0x%x, class: %ls, uid: %ls, len of new:%d  path: %ls", "", node,
                 className.c_str(), uid.c_str(), static_cast<int>(bytes.size()), path.c_str());
        const std::string file = KyNarrowString(path);
        std::FILE* out = std::fopen(file.c_str(), "wb");
        if (out == nullptr)
            return KyStatus::kFileNotOpened;
        const std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fflush(out);
        std::fclose(out);
        if (written < bytes.size()) {
            std::remove(file.c_str());
            return KyStatus::kAppSetShortWrite;
        }
        return 0;
    } catch (const std::exception&) {
        LogRemoteException("KyNodeBrowserLegacy::checkAppset");
        return KyStatus::kNotInThisState;
    }
}

int32_t KyNodeBrowserLegacy::UnassignAnythingAssignedToThisNode(const tString& nodeName)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "enum tERR __cdecl KyNodeBrowserLegacy::UnassignAnythingAssignedToThisNode(const class tKyString &)",
                   static_cast<const void*>(this));
    if (Proxy() == nullptr)
        return KyDOF::kCallFailed;
    try {
        return Proxy()->RemoteUnassignByFullPersistenceIDW(nodeName, false);
    } catch (const std::exception&) {
        LogRemoteException("RequestToChangeValue");
        return KyStatus::kRemoteFailed;
    }
}

int32_t KyNodeBrowserLegacy::SendSurfaceDataPayloadToRemoteNode(const void* bytes, uint32_t length, uint32_t kind)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "enum tERR __cdecl KyNodeBrowserLegacy::SendSurfaceDataPayloadToRemoteNode(const void *,unsigned "
                   "int,unsigned int)",
                   static_cast<const void*>(this));
    if (bytes == nullptr && length != 0)
        return KyStatus::kArgumentMissing;
    if (Proxy() == nullptr)
        return KyDOF::kCallFailed;
    try {
        const auto* first = static_cast<const uint8_t*>(bytes);
        const std::vector<uint8_t> block(first, first + length);
        return Proxy()->SendDataToProcessorNode(static_cast<int32_t>(kind), length, block);
    } catch (const std::exception&) {
        LogRemoteException("KyNodeBrowserLegacy::SendPersistenceDataPayloadToRemoteNode");
        return KyStatus::kNoObject;
    }
}

int32_t KyNodeBrowserLegacy::GetSurfaceDataPayloadFromRemoteNode(void*& bytes, uint32_t& length, uint32_t kind)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "enum tERR __cdecl KyNodeBrowserLegacy::GetSurfaceDataPayloadFromRemoteNode(void * &,unsigned int "
                   "&,unsigned int)",
                   static_cast<const void*>(this));
    if (Proxy() == nullptr)
        return KyDOF::kCallFailed;
    std::vector<uint8_t> received;
    try {
        uint32_t reported = 0;  // the node's own length field: not trusted
        const int32_t status = Proxy()->RequestDataFromProcessorNode(static_cast<int32_t>(kind), reported, received);
        if (status != 0)
            return status;
    } catch (const std::exception&) {
        LogRemoteException("KyNodeBrowserLegacy::GetSurfaceDataPayloadFromRemoteNode");
        return KyStatus::kNoObject;
    }
    if (received.size() > UINT32_MAX)
        return KyStatus::kRemoteFailed;
    void* block = nullptr;
    if (!received.empty()) {
        block = KyLibraryHeapAllocate(received.size());
        if (block == nullptr)
            return KyStatus::kRemoteFailed;
        std::memcpy(block, received.data(), received.size());
    }
    bytes = block;
    length = static_cast<uint32_t>(received.size());
    return 0;
}
