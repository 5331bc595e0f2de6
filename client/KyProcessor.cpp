#include "client/KyProcessor.h"

#include "client/KyBrowser.h"
#include "client/KyClientText.h"
#include "client/KyLibraryObject.h"
#include "client/KyWrapperFactories.h"
#include "client/RazevExportBinding.h"
#include "client/RazevExports.h"

KyProcessor::KyProcessor()
{
    // The library hands this address back in every callback: the family base.
    handle = KyCreateLibraryObject(RazevExportBind::KyProcessorConstructor,
                                   static_cast<void*>(static_cast<KyProcessor*>(this)));
    if (handle == nullptr)
        return;
    KyRegisterCallback(RazevExportBind::KyProcessorRegisterOnConfirmValueCallbackV21, handle,
                       &ProcessorConfirmValueThunk);
    KyRegisterCallback(RazevExportBind::KyProcessorRegisterOnPrimitiveCallbackV21, handle, &ProcessorPrimitiveThunk);
    KyRegisterCallback(RazevExportBind::KyProcessorRegisterOnControlCallbackV21, handle, &ProcessorControlThunk);
    KyRegisterCallback(RazevExportBind::KyProcessorRegisterOnProcessorCallbackV21, handle, &ProcessorProcessorThunk);
}

KyProcessor::~KyProcessor()
{
    DestroyLibraryObject();
}

void KyProcessor::DestroyLibraryObject()
{
    KyDestroyLibraryObject(RazevExportBind::KyProcessorDestructor, handle);
}

void KyProcessor::OnConfirmValueCallback(uint32_t, uint32_t, uint32_t, uint32_t, KyPrimitiveControl*, uint16_t&) {}

void KyProcessor::OnPrimitiveCallback(tEVT, uint32_t, uint32_t, uint32_t, uint32_t, KyPrimitiveControl*, uint16_t,
                                      void*)
{}

void KyProcessor::OnControlCallback(tEVT, uint32_t, uint32_t, uint32_t, KyControl*, void*) {}

void KyProcessor::OnProcessorCallback(tEVT, uint32_t, void*) {}

tERR KyProcessor::GetParentProcessor(void** parent)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyProcessorGetParentProcessor(&status);
    if (bound == nullptr)
        return status;
    if (Handle() == nullptr)
        return kRazevWrapperNoObject;
    return bound(Handle(), parent);
}

tERR KyProcessor::GetParentNode(KyNode*& node)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyProcessorGetParentNode(&status);
    if (bound == nullptr)
        return status;
    if (Handle() == nullptr)
        return kRazevWrapperNoObject;
    void* parent = nullptr;
    const tERR result = bound(Handle(), &parent);
    node = static_cast<KyNode*>(parent);
    return result;
}

tERR KyProcessor::AssignToString(const tString& name)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyProcessorAssignToString(&status);
    if (bound == nullptr)
        return status;
    if (Handle() == nullptr)
        return kRazevWrapperNoObject;
    KyTextArgument text(name);
    return bound(Handle(), text.record());
}

tERR KyProcessor::SetLabel(const tString& label, const tString& mediumLabel, const tString& shortLabel)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyProcessorSetLabel(&status);
    if (bound == nullptr)
        return status;
    if (Handle() == nullptr)
        return kRazevWrapperNoObject;
    // Built in argument order, released in reverse.
    KyTextArgument first(label);
    KyTextArgument second(mediumLabel);
    KyTextArgument third(shortLabel);
    return bound(Handle(), first.record(), second.record(), third.record());
}

tERR KyProcessor::AssignToSurfaceBrowser(KyBrowser* browser)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyProcessorAssignToSurfaceBrowser(&status);
    if (bound == nullptr)
        return status;
    if (Handle() == nullptr)
        return kRazevWrapperNoObject;
    return bound(Handle(), browser != nullptr ? browser->Handle() : nullptr);
}

tERR KyProcessor::GetProcessorBrowser(KyBrowser*& browser)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyProcessorGetKyProcessorBrowser(&status);
    if (bound == nullptr)
        return status;
    if (Handle() == nullptr)
        return kRazevWrapperNoObject;
    void* clientWrapper = nullptr;
    void* object = nullptr;
    int32_t code = 0;
    const tERR result = bound(Handle(), &clientWrapper, &object, &code);
    if (clientWrapper != nullptr || object == nullptr)
        browser = static_cast<KyBrowser*>(clientWrapper);
    else
        WrapBrowserHandle(code, object, browser);
    return result;
}

int32_t KyProcessor::GetSurfaceIsVisible(int32_t& visible)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyProcessorGetSurfaceIsVisibleV21(&status);
    if (bound == nullptr || Handle() == nullptr)
        return 0;
    bound(Handle(), &visible);
    return 0;
}
