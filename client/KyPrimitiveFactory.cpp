// WrapPrimitiveHandle: the wrapper of the right kind for a primitive the
// library reports without one, made once per primitive however many threads
// meet it at the same time (KyWrapperRegistry), and registered with the
// library so that later reports carry it.
#include "client/KyPrimitiveControl.h"
#include "client/KyPrimitiveKinds.h"
#include "client/KyWrapperFactories.h"
#include "client/KyWrapperRegistry.h"

namespace {

// A new adopting wrapper of the kind the type code names; null for a code
// that names no kind.
KyPrimitiveControl* MakeKind(int32_t code, void* object)
{
    switch (code) {
        case kKyPrimitiveAutomationStatus:
            return new KyPrimitiveAutomationStatus(object);
        case kKyPrimitiveBitmapDisplay:
            return new KyPrimitiveBitmapDisplay(object);
        case kKyPrimitiveGraph:
            return new KyPrimitiveGraph(object);
        case kKyPrimitiveJoystick:
            return new KyPrimitiveJoystick(object);
        case kKyPrimitiveKnob:
            return new KyPrimitiveKnob(object);
        case kKyPrimitiveLed:
            return new KyPrimitiveLed(object);
        case kKyPrimitiveMeter:
            return new KyPrimitiveMeter(object);
        case kKyPrimitiveSlider:
            return new KyPrimitiveSlider(object);
        case kKyPrimitiveSwitch:
            return new KyPrimitiveSwitch(object);
        case kKyPrimitiveTextDisplay:
            return new KyPrimitiveTextDisplay(object);
        case kKyPrimitiveTrackball:
            return new KyPrimitiveTrackball(object);
        case kKyPrimitiveWheel:
            return new KyPrimitiveWheel(object);
        default:
            return nullptr;
    }
}

bool IsKindCode(int32_t code)
{
    return (code >= kKyPrimitiveAutomationStatus && code <= kKyPrimitiveSwitch) || code == kKyPrimitiveTextDisplay ||
           code == kKyPrimitiveTrackball || code == kKyPrimitiveWheel;
}

}  // namespace

int32_t WrapPrimitiveHandle(int32_t code, void* object, KyPrimitiveControl*& out)
{
    if (!IsKindCode(code)) {
        // The library forgets the object's client wrapper.
        out = nullptr;
        if (object != nullptr)
            KyPrimitiveControl::SetClientWrapper(object, nullptr);
        return kERR_UnknownKind;
    }
    if (object == nullptr) {
        out = nullptr;
        return 0;
    }
    // The registry hands back the address of the KyPrimitiveControl part,
    // which is also what the library keeps as the client wrapper.
    void* const wrapper = KyWrapperRegistry::FindOrMake(
        object, [&]() -> void* { return static_cast<KyPrimitiveControl*>(MakeKind(code, object)); },
        &KyPrimitiveControl::SetClientWrapper);
    out = static_cast<KyPrimitiveControl*>(wrapper);
    return 0;
}
