// The KyNode methods that take or hand back records, make wrappers, or
// differ from their export's plain shape; the others are generated from the
// export table.
#include "client/KyNode.h"

#include <cstdio>
#include <new>

#include "client/KyClientText.h"
#include "client/KyControl.h"
#include "client/KyKnobMapSet.h"
#include "client/KyPrimitiveTable.h"
#include "client/KyRelationshipManager.h"
#include "client/KyWrapperFactories.h"
#include "client/RazevExportBinding.h"
#include "client/RazevExports.h"

namespace {

// Node commands whose payload the wrapper converts.
constexpr uint32_t kCommandTextPayload = 0;
constexpr uint32_t kCommandTablePayload = 1;

// The library handles of control wrappers, null for a null wrapper.
std::vector<void*> HandlesOf(const std::vector<KyControl*>& controls)
{
    std::vector<void*> handles;
    handles.reserve(controls.size());
    for (const KyControl* control : controls)
        handles.push_back(control != nullptr ? control->Handle() : nullptr);
    return handles;
}

// The knob-map set the library reported as its client wrapper and object:
// the wrapper when there is one, else one made for the object (or null).
void TakeKnobMapSet(void* clientWrapper, void* object, KyRefPtr<KyKnobMapSet>& set)
{
    if (clientWrapper != nullptr)
        set = static_cast<KyKnobMapSet*>(clientWrapper);
    else if (object != nullptr)
        WrapKnobMapSetHandleRef(object, set);
    else
        set = nullptr;
}

template <class Bound>
tERR KnobMapSetCall(Bound bound, void* node, const tString& functionId, const tString& setId,
                    KyRefPtr<KyKnobMapSet>& set)
{
    KyTextArgument function(functionId);
    KyTextArgument id(setId);
    void* clientWrapper = nullptr;
    void* object = nullptr;
    const tERR result = bound(node, function.record(), id.record(), &clientWrapper, &object);
    TakeKnobMapSet(clientWrapper, object, set);
    return result;
}

}  // namespace

KyNode::KyNode()
{
    int32_t status = kRazevBindNoResult;
    const auto construct = RazevExportBind::KyNodeConstructor(&status);
    if (construct == nullptr)
        return;
    handle = construct(static_cast<void*>(static_cast<KyNode*>(this)));
    if (handle == nullptr)
        return;
    if (const auto registerCallback = RazevExportBind::KyNodeRegisterOnCallbackV21(&status))
        registerCallback(handle, &NodeCallbackThunk);
}

KyNode::~KyNode()
{
    if (handle != nullptr) {
        int32_t status = kRazevBindNoResult;
        if (const auto destroy = RazevExportBind::KyNodeDestructor(&status))
            destroy(handle);
        handle = nullptr;
    }
}

void KyNode::OnCallback(tEVT, void*, void*, void*, int32_t&) {}

tERR KyNode::GetContainedProcessors(std::vector<void*>& processors)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyNodeGetContainedProcessors(&status);
    if (bound == nullptr)
        return status;
    if (Handle() == nullptr)
        return kRazevWrapperNoObject;
    KyListResult list;
    const tERR result = bound(Handle(), list.record());
    processors = list.Values();
    return result;
}

tERR KyNode::GetContainedSurfaces(std::vector<void*>& surfaces)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyNodeGetContainedSurfaces(&status);
    if (bound == nullptr)
        return status;
    if (Handle() == nullptr)
        return kRazevWrapperNoObject;
    KyListResult list;
    const tERR result = bound(Handle(), list.record());
    surfaces = list.Values();
    return result;
}

void KyNode::SetSupportDynamicChangeWhileAssigned(bool on)
{
    int32_t status = kRazevBindNoResult;
    if (const auto bound = RazevExportBind::KyNodeSetSupportDynamicChangeWhileAssigned(&status))
        bound(nullptr, on);
}

bool KyNode::GetSupportDynamicChangeWhileAssigned()
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyNodeGetSupportDynamicChangeWhileAssigned(&status);
    return bound != nullptr && bound(nullptr);
}

tERR KyNode::SetAppsetForSurface(const std::pair<const char*, const char*>& names, const tString& path)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyNodeSetAppsetForSurface(&status);
    if (bound == nullptr)
        return status;
    if (Handle() == nullptr)
        return kRazevWrapperNoObject;
    KyTextArgument className(WideFromUtf8(names.first));
    KyTextArgument typeName(WideFromUtf8(names.second));
    KyTextArgument file(path);
    return bound(Handle(), className.record(), typeName.record(), file.record());
}

tERR KyNode::GetKnobMapSet(const tString& functionId, const tString& setId, KyRefPtr<KyKnobMapSet>& set)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyNodeGetKnobMapSet(&status);
    if (bound == nullptr)
        return status;
    if (Handle() == nullptr)
        return kRazevWrapperNoObject;
    return KnobMapSetCall(bound, Handle(), functionId, setId, set);
}

tERR KyNode::CreateKnobMapSet(const tString& functionId, const tString& setId, KyRefPtr<KyKnobMapSet>& set)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyNodeCreateKnobMapSet(&status);
    if (bound == nullptr)
        return status;
    if (Handle() == nullptr)
        return kRazevWrapperNoObject;
    return KnobMapSetCall(bound, Handle(), functionId, setId, set);
}

tERR KyNode::GetKnobMapSets(const tString& functionId, std::vector<KyRefPtr<KyKnobMapSet>>& sets)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyNodeGetKnobMapSets(&status);
    if (bound == nullptr)
        return status;
    if (Handle() == nullptr)
        return kRazevWrapperNoObject;
    KyTextArgument function(functionId);
    KyListResult wrapperArray;
    KyListResult objectArray;
    const tERR result = bound(Handle(), function.record(), wrapperArray.record(), objectArray.record());
    if (result != 0)
        return result;
    const std::vector<void*> wrappers = wrapperArray.Values();
    const std::vector<void*> objects = objectArray.Values();
    sets.clear();
    sets.reserve(wrappers.size());
    const size_t n = wrappers.size();
    for (size_t i = 0; i < n; ++i) {
        // The two arrays should be as long as each other; a missing object
        // stands as null.
        void* const object = i < objects.size() ? objects[i] : nullptr;
        KyRefPtr<KyKnobMapSet> set;
        if (wrappers[i] != nullptr || object == nullptr) {
            std::printf("    GetKnobMapSetsHelper():  %lu/%d:  cli: 0x%lX, leg: 0x%lX\n", static_cast<unsigned long>(i),
                        static_cast<int>(n),
                        static_cast<unsigned long>(reinterpret_cast<uintptr_t>(wrappers[i]) & 0xFFFFFFFFU),
                        static_cast<unsigned long>(reinterpret_cast<uintptr_t>(object) & 0xFFFFFFFFU));
            set = static_cast<KyKnobMapSet*>(wrappers[i]);
        } else {
            WrapKnobMapSetHandleRef(object, set);
        }
        sets.push_back(std::move(set));
    }
    return 0;
}

tERR KyNode::GetKnobMapSetIDs(const tString& functionId, std::vector<tString>& ids)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyNodeGetKnobMapSetIDs(&status);
    if (bound == nullptr)
        return status;
    if (Handle() == nullptr)
        return kRazevWrapperNoObject;
    KyTextArgument function(functionId);
    KyListResult list;
    const tERR result = bound(Handle(), function.record(), list.record());
    ids = list.TakeOverTexts();
    return result;
}

tERR KyNode::GetFunctionIDs(std::vector<tString>& ids)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyNodeGetFunctionIDs(&status);
    if (bound == nullptr)
        return status;
    if (Handle() == nullptr)
        return kRazevWrapperNoObject;
    KyListResult list;
    const tERR result = bound(Handle(), list.record());
    ids = list.TakeOverTexts();
    return result;
}

tERR KyNode::GetRelationshipManager(KyRelationshipManager*& manager)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyNodeGetRelationshipManager(&status);
    if (bound == nullptr)
        return status;
    if (Handle() == nullptr)
        return kRazevWrapperNoObject;
    void* clientWrapper = nullptr;
    void* object = nullptr;
    const tERR result = bound(Handle(), &clientWrapper, &object);
    if (clientWrapper != nullptr || object == nullptr)
        manager = static_cast<KyRelationshipManager*>(clientWrapper);
    else
        WrapRelationshipManagerHandle(object, manager);
    return result;
}

tERR KyNode::KyNodeCommand(uint32_t code, uint32_t a, uint32_t b, uint32_t& c, void* payload, void* d)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyNodeKyNodeCommandV21(&status);
    if (bound == nullptr)
        return status;
    if (Handle() == nullptr)
        return kRazevWrapperNoObject;
    switch (code) {
        case kCommandTextPayload: {
            if (payload == nullptr)
                return kRazevBindNoResult;
            KyTextArgument text(static_cast<const char16_t*>(payload));
            return bound(Handle(), code, a, b, &c, text.record(), d);
        }
        case kCommandTablePayload:
            if (payload == nullptr)
                return kRazevBindNoResult;
            return bound(Handle(), code, a, b, &c, static_cast<KyPrimitiveTable*>(payload)->Handle(), d);
        default:
            return bound(Handle(), code, a, b, &c, payload, d);
    }
}

tERR KyNode::BatchedMeterLockAndGetStagingBuffers(std::vector<void*>& first, std::vector<void*>& second)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyNodeBatchedMeterLockAndGetStagingBuffers(&status);
    if (bound == nullptr)
        return status;
    if (Handle() == nullptr)
        return kRazevWrapperNoObject;
    KyListResult firstArray;
    KyListResult secondArray;
    const tERR result = bound(Handle(), firstArray.record(), secondArray.record());
    first = firstArray.Values();
    second = secondArray.Values();
    return result;
}

tERR KyNode::SetFormatForMultipleMeters(const std::vector<KyControl*>& meters, int32_t format,
                                        std::vector<uint32_t> formats)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyNodeSetFormatForMultipleMeters(&status);
    if (bound == nullptr)
        return status;
    if (Handle() == nullptr)
        return kRazevWrapperNoObject;
    const std::vector<void*> handles = HandlesOf(meters);
    KyListArgument meterArray(handles);
    // The 32-bit values of the formats, in an array of this module's heap.
    KyListResult formatArray;
    if (!formats.empty() &&
        !KyStringBufferAssignBytes(formatArray.record(), formats.size() * sizeof(uint32_t), formats.data()))
        throw std::bad_alloc();
    return bound(Handle(), meterArray.record(), format, formatArray.record());
}

tERR KyNode::ChangeVisibility(const std::vector<KyControl*>& first, const std::vector<KyControl*>& second)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyNodeChangeVisibility(&status);
    if (bound == nullptr)
        return status;
    if (Handle() == nullptr)
        return kRazevWrapperNoObject;
    const std::vector<void*> firstHandles = HandlesOf(first);
    const std::vector<void*> secondHandles = HandlesOf(second);
    KyListArgument firstArray(firstHandles);
    KyListArgument secondArray(secondHandles);
    return bound(Handle(), firstArray.record(), secondArray.record());
}
