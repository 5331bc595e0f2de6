#include "client/KyControl.h"

#include "client/KyClientText.h"
#include "client/KyControlBodies.h"
#include "client/KyControlBrowser.h"
#include "client/KyPrimitiveControl.h"
#include "client/KyWrapperFactories.h"
#include "client/RazevExportBinding.h"
#include "client/RazevExports.h"

namespace KyControlBodies {

KyPrimitiveControl* PrimitiveOf(void* wrapper, void* object, int32_t code)
{
    if (wrapper != nullptr || object == nullptr)
        return static_cast<KyPrimitiveControl*>(wrapper);
    KyPrimitiveControl* made = nullptr;
    // An unknown code leaves `made` null; that status goes no further.
    WrapPrimitiveHandle(code, object, made);
    return made;
}

void BuildPrimitiveList(const KyListResult& wrappers, const KyListResult& objects, const KyListResult& codes,
                        std::vector<KyPrimitiveControl*>& primitives)
{
    const std::vector<void*> wrapperValues = wrappers.Values();
    const std::vector<void*> objectValues = objects.Values();
    const std::vector<uint32_t> codeValues = codes.Ints();
    primitives.clear();
    primitives.reserve(wrapperValues.size());
    for (size_t i = 0; i < wrapperValues.size(); ++i) {
        // The arrays are parallel; a shorter one gives no primitive there.
        void* const object = i < objectValues.size() ? objectValues[i] : nullptr;
        const int32_t code = i < codeValues.size() ? static_cast<int32_t>(codeValues[i]) : -1;
        primitives.push_back(PrimitiveOf(wrapperValues[i], object, code));
    }
}

}  // namespace KyControlBodies

void KyControl::DeleteContainedPrimitiveWrappers()
{
    if (Handle() == nullptr)
        return;
    std::vector<KyPrimitiveControl*> primitives;
    GetContainedPrimitives(primitives);
    for (KyPrimitiveControl* primitive : primitives)
        delete primitive;
}

tERR KyControl::AssignToControl(KyControl& other)
{
    return KyControlBodies::Call(&RazevExportBind::KyControlAssignToControl, Handle(), other.Handle());
}

tERR KyControl::AssignToControlBrowser(KyControlBrowser& browser)
{
    return KyControlBodies::Call(&RazevExportBind::KyControlAssignToControlBrowser, Handle(), browser.Handle());
}

tERR KyControl::AssignToString(const tString& text)
{
    int32_t status = kRazevBindNoResult;
    const auto assign = RazevExportBind::KyControlAssignToString(&status);
    if (assign == nullptr)
        return status;
    if (Handle() == nullptr)
        return kRazevWrapperNoObject;
    KyTextArgument record(text);
    return assign(Handle(), record.record());
}

tERR KyControl::GetKyPControlBrowser(void*& browser)
{
    int32_t status = kRazevBindNoResult;
    const auto get = RazevExportBind::KyControlGetKyPControlBrowser(&status);
    if (get == nullptr)
        return status;
    if (Handle() == nullptr)
        return kRazevWrapperNoObject;
    void* local = nullptr;
    const tERR result = get(Handle(), &local);
    browser = local;
    return result;
}

void KyControl::GetMemberControlId(uint32_t& id)
{
    int32_t status = kRazevBindNoResult;
    const auto get = RazevExportBind::KyControlGetMemberControlIdV21(&status);
    if (get == nullptr || Handle() == nullptr)
        return;
    get(Handle(), &id);
}

tERR KyControl::GetHasPeer(bool& hasPeer, uint32_t& value)
{
    return KyControlBodies::Call(&RazevExportBind::KyControlGetHasPeerV21, Handle(), &hasPeer, &value);
}

tERR KyControl::GetPeerKnobCell(void*& cell, uint32_t& value)
{
    int32_t status = kRazevBindNoResult;
    const auto get = RazevExportBind::KyControlGetPeerKnobCellV21(&status);
    if (get == nullptr)
        return status;
    if (Handle() == nullptr)
        return kRazevWrapperNoObject;
    void* local = nullptr;
    const tERR result = get(Handle(), &local, &value);
    cell = local;
    return result;
}
