// WrapBrowserHandle: the browser wrapper of a library browser the library
// handed out without one, of the class its type code names.
#include "client/KyBrowser.h"
#include "client/KyControlBrowser.h"
#include "client/KyNodeBrowser.h"
#include "client/KyPrimitiveControlBrowser.h"
#include "client/KyProcessorBrowser.h"
#include "client/KyWrapperFactories.h"
#include "client/KyWrapperRegistry.h"

namespace {

template <class T>
KyBrowser* Make(void* object)
{
    return new T(object);
}

// The ten browser type codes and the class each names.
struct BrowserKind {
    int32_t code;
    KyBrowser* (*make)(void* object);
};
constexpr BrowserKind kBrowserKinds[] = {
    {0, Make<KyBrowser>},
    {256, Make<KyControlBrowser>},
    {272, Make<KyControlDualJoystickBrowser>},
    {288, Make<KyControlKnobCellArrayBrowser>},
    {304, Make<KyControlMultiMeterBrowser>},
    {320, Make<KyControlSwitchBrowser>},
    {512, Make<KyNodeBrowser>},
    {768, Make<KyPrimitiveControlBrowser>},
    {1024, Make<KyProcessorBrowser>},
    {1280, Make<KySurfaceBrowser>},
};

const BrowserKind* FindKind(int32_t code)
{
    for (const BrowserKind& kind : kBrowserKinds) {
        if (kind.code == code)
            return &kind;
    }
    return nullptr;
}

}  // namespace

int32_t WrapBrowserHandle(int32_t code, void* object, KyBrowser*& out)
{
    // The library keeps the address of the family base.
    const BrowserKind* const kind = FindKind(code);
    if (object == nullptr) {
        out = nullptr;
        return kind != nullptr ? 0 : kERR_UnknownKind;
    }
    void* const wrapper = KyWrapperRegistry::FindOrMake(
        object, [kind, object]() -> void* { return kind != nullptr ? kind->make(object) : nullptr; },
        &KyBrowser::SetClientWrapper);
    out = static_cast<KyBrowser*>(wrapper);
    return kind != nullptr ? 0 : kERR_UnknownKind;
}
