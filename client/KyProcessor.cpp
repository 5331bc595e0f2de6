#include "client/KyProcessor.h"

#include "client/KyBrowser.h"
#include "client/KyClientText.h"
#include "client/KyWrapperFactories.h"
#include "client/RazevExportBinding.h"
#include "client/RazevExports.h"

KyProcessor::KyProcessor()
{
    int32_t status = kRazevBindNoResult;
    const auto construct = RazevExportBind::KyProcessorConstructor(&status);
    if (construct == nullptr)
        return;
    // The library hands this address back in every callback: the family base.
    handle = construct(static_cast<void*>(static_cast<KyProcessor*>(this)));
    if (handle == nullptr)
        return;
    // Each registration is skipped on its own when its export is missing.
    if (const auto bind = RazevExportBind::KyProcessorRegisterOnConfirmValueCallbackV21(&status))
        bind(handle, &ProcessorConfirmValueThunk);
    if (const auto bind = RazevExportBind::KyProcessorRegisterOnPrimitiveCallbackV21(&status))
        bind(handle, &ProcessorPrimitiveThunk);
    if (const auto bind = RazevExportBind::KyProcessorRegisterOnControlCallbackV21(&status))
        bind(handle, &ProcessorControlThunk);
    if (const auto bind = RazevExportBind::KyProcessorRegisterOnProcessorCallbackV21(&status))
        bind(handle, &ProcessorProcessorThunk);
}

KyProcessor::~KyProcessor()
{
    if (handle == nullptr)
        return;
    int32_t status = kRazevBindNoResult;
    if (const auto destroy = RazevExportBind::KyProcessorDestructor(&status))
        destroy(handle);
    handle = nullptr;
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

tERR KyProcessor::GetContainedControls(std::vector<void*>& controls)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyProcessorGetContainedControls(&status);
    if (bound == nullptr)
        return status;
    if (Handle() == nullptr)
        return kRazevWrapperNoObject;
    KyListResult list;
    const tERR result = bound(Handle(), list.record());
    controls = list.Values();
    return result;
}

tERR KyProcessor::GetContainedProcessors(std::vector<void*>& processors)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyProcessorGetContainedProcessors(&status);
    if (bound == nullptr)
        return status;
    if (Handle() == nullptr)
        return kRazevWrapperNoObject;
    KyListResult list;
    const tERR result = bound(Handle(), list.record());
    processors = list.Values();
    return result;
}
