// SectionPrimitives: the small reads every section makes of its controls'
// primitives and of the application's control browsers.
#pragma once

#include <cstdint>
#include <memory>

#include "client/KyControl.h"
#include "client/KyControlBrowser.h"
#include "client/KyPrimitiveControl.h"

namespace SectionPrimitives {

// The primitive at `index` of a control; null without one.
inline KyPrimitiveControl* PrimitiveOf(KyControl* control, uint32_t index)
{
    KyPrimitiveControl* primitive = nullptr;
    if (control == nullptr || control->GetPrimitive(index, primitive) != 0)
        return nullptr;
    return primitive;
}
inline KyPrimitiveControl* PrimitiveOf(KyControl& control, uint32_t index)
{
    return PrimitiveOf(&control, index);
}
inline KyPrimitiveControl* PrimitiveOf(const std::shared_ptr<KyControl>& control, uint32_t index)
{
    return PrimitiveOf(control.get(), index);
}

// Whether the application has taken the primitive over.
inline bool IsModelled(KyPrimitiveControl* primitive)
{
    return primitive != nullptr && primitive->IsInitializedByProcessorModeler();
}

// The size of the primitive's value table (the virtual one when it is
// algorithmic); false when it cannot be read.
inline bool TableSize(KyPrimitiveControl& primitive, uint16_t& size)
{
    return (primitive.IsAlgorithmic() ? primitive.GetVirtualValueTableSize(size) : primitive.GetValueTableSize(size)) ==
           0;
}

// Takes the browser of a listed entry: destroyed with its holder.
using AdoptedBrowser = std::unique_ptr<KyControlBrowser, void (*)(KyControlBrowser*)>;
inline AdoptedBrowser Adopt(const OneKyControlBrowserEntryW& entry)
{
    return AdoptedBrowser(entry.browser, [](KyControlBrowser* browser) { KyBrowser::Destroy(browser); });
}

// An integer attribute of a remote control (its function code, say); false
// when it cannot be read.
inline bool ReadIntAttribute(KyBrowser& browser, uint32_t attribute, int32_t& value)
{
    return browser.GetAttributeUint32Int32(attribute, value, false, false) == 0;
}

}  // namespace SectionPrimitives
