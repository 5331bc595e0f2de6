#include "client/KyControlArrays.h"

#include "client/KyClientText.h"
#include "client/KyControlBodies.h"
#include "client/KyControlKinds.h"
#include "client/RazevExports.h"

// What both arrays share, over the exports named after the kind. An array
// holds no primitives of its own, so its destructor deletes no primitive
// wrapper: it only destroys the library array.
#define KY_CONTROL_ARRAY_KIND_BODIES(Kind)                                                                            \
    KY_CONTROL_KIND_CONSTRUCTOR_AND_TYPE(Kind)                                                                        \
    KyControl##Kind::~KyControl##Kind()                                                                               \
    {                                                                                                                 \
        KyControlBodies::Destroy(&RazevExportBind::KyControl##Kind##Destructor, handle);                              \
    }                                                                                                                 \
    int KyControl##Kind::GetPrimitiveCount()                                                                          \
    {                                                                                                                 \
        return 0;                                                                                                     \
    }                                                                                                                 \
    tERR KyControl##Kind::GetPrimitive(uint32_t member, uint32_t index, KyPrimitiveControl*& primitive)               \
    {                                                                                                                 \
        return KyControlBodies::Primitive(&RazevExportBind::KyControl##Kind##GetPrimitiveV21, Handle(), primitive,    \
                                          member, index);                                                             \
    }                                                                                                                 \
    tERR KyControl##Kind::GetPrimitive(uint32_t, KyPrimitiveControl*&)                                                \
    {                                                                                                                 \
        return UnsupportedOperation();                                                                                \
    }                                                                                                                 \
    tERR KyControl##Kind::GetContainedPrimitives(std::vector<KyPrimitiveControl*>&)                                   \
    {                                                                                                                 \
        return UnsupportedOperation();                                                                                \
    }                                                                                                                 \
    tERR KyControl##Kind::GetContainedControls(std::vector<KyControl*>& controls)                                     \
    {                                                                                                                 \
        return KyControlBodies::Members(&RazevExportBind::KyControl##Kind##GetContainedControls, Handle(), controls); \
    }                                                                                                                 \
    tERR KyControl##Kind::Remove(uint32_t index)                                                                      \
    {                                                                                                                 \
        return KyControlBodies::Call(&RazevExportBind::KyControl##Kind##Remove, Handle(), index);                     \
    }

KY_CONTROL_ARRAY_KIND_BODIES(SwitchArray)
KY_CONTROL_ARRAY_KIND_BODIES(KnobCellArray)

tERR KyControlSwitchArray::GetControl(uint32_t index, KyControl*& control)
{
    return KyControlBodies::Member(&RazevExportBind::KyControlSwitchArrayGetControl, Handle(), index, control);
}

tERR KyControlSwitchArray::PushBack(KyControlSwitch& member, uint32_t* index)
{
    return KyControlBodies::Call(&RazevExportBind::KyControlSwitchArrayPushBackV21, Handle(), member.Handle(), index);
}

tERR KyControlSwitchArray::PushBack(KyControlSwitchArray& member, uint32_t* index)
{
    return KyControlBodies::Call(&RazevExportBind::KyControlSwitchArrayPushBackV21, Handle(), member.Handle(), index);
}

tERR KyControlSwitchArray::Replace(uint32_t index, KyControlSwitch& member)
{
    return KyControlBodies::Call(&RazevExportBind::KyControlSwitchArrayReplace, Handle(), index, member.Handle());
}

tERR KyControlKnobCellArray::GetControl(uint32_t index, KyControl*& control)
{
    return KyControlKnobCellArray::GetContainedControlByIndex(index, control);
}

tERR KyControlKnobCellArray::PushBack(KyControlKnobCell& cell, uint32_t* index)
{
    return KyControlBodies::Call(&RazevExportBind::KyControlKnobCellArrayPushBackV21, Handle(), cell.Handle(), index);
}

tERR KyControlKnobCellArray::Replace(uint32_t index, KyControlKnobCell& cell)
{
    return KyControlBodies::Call(&RazevExportBind::KyControlKnobCellArrayReplace, Handle(), index, cell.Handle());
}

tERR KyControlKnobCellArray::GetGroups(std::vector<KnobCellArrayGroupEntry*>& groups)
{
    return KyBoundCall<KyUnbound::kPreset>(RazevExportBind::KyControlKnobCellArrayGetGroups, Handle(), [&](auto get) {
        KyListResult first;
        KyListResult second;
        const tERR result = get(Handle(), first.record(), second.record());
        // The library reports no group of an array: an answer of 0 leaves the
        // list empty.
        if (result == 0)
            groups.clear();
        return result;
    });
}

namespace {

// A page list through its export: replaced whatever the status once the
// export was called.
template <class Binder>
tERR PageList(Binder bind, void* handle, std::vector<uint32_t>& pages)
{
    int32_t status = kRazevBindNoResult;
    const auto get = bind(&status);
    if (get == nullptr)
        return status;
    if (handle == nullptr)
        return kRazevWrapperNoObject;
    KyListResult record;
    const tERR result = get(handle, record.record());
    pages = record.Ints();
    return result;
}

}  // namespace

tERR KyControlKnobCellArray::GetPages(std::vector<uint32_t>& pages)
{
    return PageList(&RazevExportBind::KyControlKnobCellArrayGetPages, Handle(), pages);
}

tERR KyControlKnobCellArray::GetConfigPages(std::vector<uint32_t>& pages)
{
    return PageList(&RazevExportBind::KyControlKnobCellArrayGetConfigPages, Handle(), pages);
}

tERR KyControlKnobCellArray::AddChild(uint32_t position, KyControlKnobCellArray& child)
{
    // The export reads the child from a variable it is given the address of.
    void* childHandle = child.Handle();
    return KyControlBodies::Call(&RazevExportBind::KyControlKnobCellArrayAddChildV21, Handle(), position, &childHandle);
}
