#include "protocol/api/KyProcessorBrowserLegacy.h"

#include <exception>
#include <utility>

#include "KyControlBrowserEntries.h"
#include "dof_comm/IDOF_KyNode.h"
#include "dof_comm/RemoteMethod.h"
#include "protocol/api/KyApiCall.h"
#include "protocol/api/KyControlBrowserLegacy.h"
#include "protocol/api/KySurfaceLegacy.h"
#include "protocol/core/KyStatus.h"
#include "protocol/model/ImplKySurface.h"

KyProcessorBrowserLegacy::KyProcessorBrowserLegacy(const tRemoteHandleSpec& processor)
    : KyBrowserLegacy(nullptr, processor, false)
{}

KyProcessorBrowserLegacy::KyProcessorBrowserLegacy(std::shared_ptr<KyDOF::Node::IDOF_KyNode> proxy,
                                                   const tRemoteHandleSpec& processor)
    : KyBrowserLegacy(std::move(proxy), processor, false)
{}

KyProcessorBrowserLegacy::~KyProcessorBrowserLegacy()
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x", "__cdecl KyProcessorBrowserLegacy::~KyProcessorBrowserLegacy(void)",
                   static_cast<const void*>(this));
}

int32_t KyProcessorBrowserLegacy::GetContainedControlCount(int32_t& count)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "enum tERR __cdecl KyProcessorBrowserLegacy::GetContainedControlCount(int &)",
                   static_cast<const void*>(this));
    count = 0;
    if (Proxy() == nullptr)
        return KyDOF::kCallFailed;
    try {
        return Proxy()->ProcessorGetContainedControlCount(GetHandle(), count);
    } catch (const std::exception&) {
        LogRemoteException("KyProcessorBrowserLegacy::GetContainedControlCount");
        count = 0;
        return KyStatus::kBadBrowser;
    }
}

int32_t KyProcessorBrowserLegacy::GetOneContainedControl(int32_t index,
                                                         std::unique_ptr<KyControlBrowserLegacy>& browser)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "enum tERR __cdecl KyProcessorBrowserLegacy::GetOneContainedControl(int,class "
                   "KyControlBrowserLegacy * *)",
                   static_cast<const void*>(this));
    browser.reset();
    if (!KyRemoteHandle::IsSet(GetHandle()))
        return KyStatus::kBadBrowser;
    if (Proxy() == nullptr)
        return KyDOF::kCallFailed;
    tRemoteHandleSpec control;
    try {
        // The processor's own index lookup: the node answers the control
        // index lookup only for a handle that names a control.
        const int32_t status = Proxy()->ProcessorGetOneContainedControlByIndex(GetHandle(), index, control);
        if (status != 0)
            return status;
    } catch (const std::exception&) {
        LogRemoteException("KyProcessorBrowserLegacy::GetOneContainedControl");
        return KyStatus::kBadBrowser;
    }
    if (!KyRemoteHandle::IsSet(control))
        return 0;
    return MakeControlBrowserForHandle(GetSharedProxy(), browser, control);
}

int32_t KyProcessorBrowserLegacy::FindOne(bool byType, int32_t number, OneKyControlBrowserEntryWLegacy& entry)
{
    if (!KyRemoteHandle::IsSet(GetHandle()))
        return KyStatus::kBadBrowser;
    if (Proxy() == nullptr)
        return byType ? KyDOF::kCallFailed : KyStatus::kBadBrowser;
    DOF_RAZEV_Types::OneKyControlEntryW_WN listed;
    try {
        if (byType) {
            const int32_t status = Proxy()->ProcessorGetContainedControlByControlType(GetHandle(), number, listed);
            if (status != 0)
                return status;
        } else if (Proxy()->ProcessorGetContainedControlByLayoutName(GetHandle(), number, listed) != 0) {
            return KyStatus::kBadBrowser;
        }
    } catch (const std::exception&) {
        LogRemoteException(byType ? "KyProcessorBrowserLegacy::GetContainedControlByControlType"
                                  : "KyProcessorBrowserLegacy::GetContainedControlByLayoutName");
        return KyStatus::kBadBrowser;
    }
    // The entry is written only when its browser could be made.
    return MakeControlBrowserEntry(GetSharedProxy(), listed, entry);
}

int32_t KyProcessorBrowserLegacy::GetContainedControlByControlType(int32_t type, OneKyControlBrowserEntryWLegacy& entry)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "enum tERR __cdecl KyProcessorBrowserLegacy::GetContainedControlByControlType(enum tCTL,struct "
                   "OneKyControlBrowserEntryWLegacy &)",
                   static_cast<const void*>(this));
    return FindOne(true, type, entry);
}

int32_t KyProcessorBrowserLegacy::GetContainedControlByLayoutName(int32_t layoutName,
                                                                  OneKyControlBrowserEntryWLegacy& entry)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "enum tERR __cdecl KyProcessorBrowserLegacy::GetContainedControlByLayoutName(enum "
                   "KyLayoutChannel::tNAM,struct OneKyControlBrowserEntryWLegacy &)",
                   static_cast<const void*>(this));
    return FindOne(false, layoutName, entry);
}

int32_t KyProcessorBrowserLegacy::GetAllContainedControls(std::vector<OneKyControlBrowserEntryWLegacy>& entries)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "enum tERR __cdecl KyProcessorBrowserLegacy::GetAllContainedControls(class "
                   "std::vector<struct OneKyControlBrowserEntryWLegacy> &)",
                   static_cast<const void*>(this));
    entries.clear();
    if (Proxy() == nullptr)
        return KyStatus::kBadBrowser;
    std::vector<DOF_RAZEV_Types::OneKyControlEntryW_WN> listed;
    try {
        if (Proxy()->ProcessorGetAllContainedControls(GetHandle(), listed) != 0)
            return KyStatus::kBadBrowser;
    } catch (const std::exception&) {
        LogRemoteException("KyProcessorBrowserLegacy::GetAllContainedControls");
        return KyStatus::kBadBrowser;
    }
    std::vector<OneKyControlBrowserEntryWLegacy> made(listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const int32_t status = MakeControlBrowserEntry(GetSharedProxy(), listed[i], made[i]);
        if (status != 0)
            return status;  // the browsers made so far go with made
    }
    entries = std::move(made);
    return 0;
}

int32_t KyProcessorBrowserLegacy::AssignTo(KySurfaceLegacy& surface, uint32_t flags)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "enum tERR __cdecl KyProcessorBrowserLegacy::AssignTo(const class KySurfaceLegacy &,unsigned int)",
                   static_cast<const void*>(this));
    return surface.Implementation().AssignProcessor(GetHandle(), flags);
}

void KyProcessorBrowserLegacy::SyncProcessor()
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x", "void __cdecl KyProcessorBrowserLegacy::SyncProcessor(void)",
                   static_cast<const void*>(this));
    if (Proxy() == nullptr)
        return;
    try {
        Proxy()->ProcessorSyncProcessor(GetHandle());
    } catch (const std::exception&) {
        // The control browser's text: one text serves both syncs.
        LogRemoteException("KyControlBrowser::SyncControl");
    }
}
