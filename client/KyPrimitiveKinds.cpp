// What every primitive kind does alike, written once and made per kind from
// the list below: its creating and adopting constructors, its destructor and
// its type. A kind's own operations are generated from the export table; the
// bitmap display's one is here, because its export takes no object.
#include "client/KyPrimitiveKinds.h"

#include "client/RazevExportBinding.h"
#include "client/RazevExports.h"

namespace {

template <class Bind>
void* CreatePrimitive(Bind bind, KyPrimitiveControl* wrapper)
{
    int32_t status = kRazevBindNoResult;
    const auto construct = bind(&status);
    // Without the export the wrapper keeps a null handle and answers 41.
    return construct != nullptr ? construct(static_cast<void*>(wrapper)) : nullptr;
}

template <class Bind>
void DestroyPrimitive(Bind bind, void* object)
{
    int32_t status = kRazevBindNoResult;
    if (const auto destroy = bind(&status); destroy != nullptr)
        destroy(object);
}

// The type through a local that is copied to the caller after the call.
template <class Bind>
tERR TypeOf(Bind bind, void* object, int32_t& type)
{
    int32_t status = kRazevBindNoResult;
    const auto get = bind(&status);
    if (get == nullptr)
        return status;
    if (object == nullptr)
        return kRazevWrapperNoObject;
    int32_t local = 0;
    const tERR result = get(object, &local);
    type = local;
    return result;
}

}  // namespace

// An owned primitive is destroyed through the kind's export; the handle is
// cleared whether the export could be bound or not. An adopted one is the
// library's and is left alone.
#define KY_PRIMITIVE_KIND_BODIES(Name)                                                   \
    KyPrimitive##Name::KyPrimitive##Name()                                               \
    {                                                                                    \
        handle = CreatePrimitive(RazevExportBind::KyPrimitive##Name##Constructor, this); \
    }                                                                                    \
    KyPrimitive##Name::KyPrimitive##Name(void* object) : KyPrimitiveControl(object) {}   \
    KyPrimitive##Name::~KyPrimitive##Name()                                              \
    {                                                                                    \
        if (owned && handle != nullptr) {                                                \
            DestroyPrimitive(RazevExportBind::KyPrimitive##Name##Destructor, handle);    \
            handle = nullptr;                                                            \
        }                                                                                \
    }                                                                                    \
    tERR KyPrimitive##Name::GetType(int32_t& type)                                       \
    {                                                                                    \
        return TypeOf(RazevExportBind::KyPrimitive##Name##GetTypeV21, Handle(), type);   \
    }

KY_PRIMITIVE_KIND_BODIES(AutomationStatus)
KY_PRIMITIVE_KIND_BODIES(BitmapDisplay)
KY_PRIMITIVE_KIND_BODIES(Graph)
KY_PRIMITIVE_KIND_BODIES(Joystick)
KY_PRIMITIVE_KIND_BODIES(Knob)
KY_PRIMITIVE_KIND_BODIES(Led)
KY_PRIMITIVE_KIND_BODIES(Meter)
KY_PRIMITIVE_KIND_BODIES(Slider)
KY_PRIMITIVE_KIND_BODIES(Switch)
KY_PRIMITIVE_KIND_BODIES(TextDisplay)
KY_PRIMITIVE_KIND_BODIES(Trackball)
KY_PRIMITIVE_KIND_BODIES(Wheel)

tERR KyPrimitiveBitmapDisplay::SetBitmapTable(KyRefCountedObj& table)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyPrimitiveBitmapDisplaySetBitmapTable(&status);
    if (bound == nullptr)
        return status;
    if (Handle() == nullptr)
        return kRazevWrapperNoObject;
    return bound(Handle(), table.Handle());
}
