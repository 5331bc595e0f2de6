// The frame every hand-written wrapper method shares, written once: bind the
// method's export, answer without calling when it cannot be bound or when the
// wrapper holds no library object, else hand the bound export to the body.
#pragma once

#include <cstdint>

#include "client/RazevExportBinding.h"
#include "protocol/api/public/Razev2Types.h"

// What a method answers when its export cannot be bound: the binding's own
// status (46 or 47), or the preset 45 for the methods that document it.
enum class KyUnbound { kBindStatus, kPreset };

// `bind` is the export's binder (RazevExportBind::...); `body` takes the bound
// export and makes the call. 41 when `handle` is null.
template <KyUnbound Unbound = KyUnbound::kBindStatus, class Binder, class Body>
tERR KyBoundCall(Binder bind, void* handle, Body&& body)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = bind(&status);
    if (bound == nullptr)
        return Unbound == KyUnbound::kPreset ? kRazevBindNoResult : status;
    if (handle == nullptr)
        return kRazevWrapperNoObject;
    return body(bound);
}
