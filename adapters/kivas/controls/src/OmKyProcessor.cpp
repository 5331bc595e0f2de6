/*
 * Routes events between the control surface and the host. Surface callbacks are looked up by
 * control id and member and passed to the registered control under a lock. In the other direction,
 * static senders build a message header and hand it to one adapter shared by all processors. The
 * processor also tracks whether the surface is visible, so that values are refreshed when it
 * appears. Derived processors fill in the empty hooks.
 */
#include "adapters/kivas/controls/OmKyProcessor.h"

#include <cstring>

#include "client/KyCallbackArgForms.h"

namespace {

// Atomic because the senders are static and take no lock of their own before they read it.
std::atomic<OmAdapterLink*> g_adapter{nullptr};

void SendParameter(uint32_t code, uint32_t parameterId, uint16_t valueType, const void* data, uint32_t length)
{
    const KivasMessageHeader header{kKivasClassParameter, code, parameterId, 0, length, valueType};
    OmKyProcessor::SendToHost(header, data);
}

}  // namespace

OmKyProcessor::OmKyProcessor(OmAdapterLink* adapter)
{
    // A null adapter leaves the current one in place, while another adapter replaces it for all
    // processors.
    if (adapter != nullptr)
        g_adapter.store(adapter, std::memory_order_release);
}

OmKyProcessor::~OmKyProcessor()
{
    // No handler may run on a library thread while the members go.
    DestroyLibraryObject();
    // The table holds plain pointers and does not own the controls, so clearing it deletes none of
    // them.
    routing_.clear();
}

// Registering the same pair again replaces the earlier control. The shorter overload uses member
// 0.
OmKyControl* OmKyProcessor::RegisterControl(uint32_t controlId, uint32_t member, OmKyControl* control)
{
    routing_[{controlId, member}] = control;
    return control;
}

OmKyControl* OmKyProcessor::RegisterControl(uint32_t controlId, OmKyControl* control)
{
    return RegisterControl(controlId, 0, control);
}

OmKyControl* OmKyProcessor::FindControl(uint32_t controlId, uint32_t member) const
{
    const auto found = routing_.find({controlId, member});
    return found != routing_.end() ? found->second : nullptr;
}

OmAdapterLink* OmKyProcessor::Adapter()
{
    // Acquire pairs with the release in the constructor, so a thread that sees the pointer also
    // sees the adapter as it was when stored.
    return g_adapter.load(std::memory_order_acquire);
}

void OmKyProcessor::ForgetAdapter(OmAdapterLink* adapter)
{
    // Clears the pointer only if it still holds this adapter; one that has been stored since then
    // stays.
    g_adapter.compare_exchange_strong(adapter, nullptr, std::memory_order_acq_rel);
}

void OmKyProcessor::RegisterParameter(uint32_t parameterId, OmKyControl* control)
{
    if (OmAdapterLink* adapter = Adapter())
        adapter->SetParameterControl(parameterId, control);
}

void OmKyProcessor::UnregisterParameter(uint32_t parameterId)
{
    if (OmAdapterLink* adapter = Adapter())
        adapter->RemoveParameterControl(parameterId);
}

KyLock* OmKyProcessor::GetAdapterLock()
{
    OmAdapterLink* adapter = Adapter();
    // Null when there is no adapter, so the caller must be ready to go on without a lock.
    return adapter != nullptr ? &adapter->GetLock() : nullptr;
}

void OmKyProcessor::OnPrimitiveCallback(tEVT event, uint32_t a, uint32_t b, uint32_t c, uint32_t d,
                                        KyPrimitiveControl* primitive, uint16_t index, void* value)
{
    // Other events are dropped before the lock is taken.
    if (event != kEVT_PRIM_StateChange && event != kEVT_PRIM_SurfaceRequestingAlgorithmicValue)
        return;
    RunLocked([&] {
        // Here b is the control id and c the member, the same pair that RegisterControl stores.
        // The lookup is done inside the lock, and an unknown pair is ignored.
        if (OmKyControl* control = FindControl(b, c))
            control->OnPrimitiveEvent(event, a, b, c, d, primitive, index, value);
    });
}

void OmKyProcessor::OnProcessorCallback(tEVT event, uint32_t, void* value)
{
    if (event != kEVT_AttributeChange || value == nullptr)
        return;
    const auto* change = static_cast<const KyAttributeChangeForm*>(value);
    // The key is compared as a number, so a change whose key is text must be turned away first.
    if (change->keyIsText != 0 || change->key != kSurfaceIsVisible)
        return;
    const int32_t visible = change->value;
    RunLocked([&] {
        if (visible == 0) {
            // Values are refreshed only on the step from hidden to visible. The sequence 1, 1, 0,
            // 1 on a hidden surface refreshes twice, at the first and the last value.
            surfaceVisible_ = false;
        } else if (!surfaceVisible_) {
            surfaceVisible_ = true;
            RefreshValues();
        }
    });
}

// By default no parameter is claimed; a derived processor returns the control it binds.
OmKyControl* OmKyProcessor::BindParameter(OmParameterDescriptor&)
{
    return nullptr;
}

void OmKyProcessor::OnParametersComplete() {}

void OmKyProcessor::RefreshValues() {}

void OmKyProcessor::OnHostTick() {}

void OmKyProcessor::SendValueFloat(uint32_t parameterId, float value)
{
    SendParameter(kKivasParameterValue, parameterId, kKivasValueFloat, &value, sizeof value);
}

void OmKyProcessor::SendValueBool(uint32_t parameterId, int32_t value)
{
    // One byte of 0 or 1 is sent whatever the number was, so 5 goes out as 1.
    const uint8_t byte = value != 0 ? 1 : 0;
    SendParameter(kKivasParameterValue, parameterId, kKivasValueBool, &byte, 1);
}

void OmKyProcessor::SendValueTrigger(uint32_t parameterId, uint16_t valueType)
{
    // The value type in the header is the whole content; there are no data bytes.
    SendParameter(kKivasParameterValue, parameterId, valueType, nullptr, 0);
}

void OmKyProcessor::RequestValue(uint32_t parameterId)
{
    SendParameter(kKivasParameterRequest, parameterId, kKivasValueNone, nullptr, 0);
}

void OmKyProcessor::SendTouch(uint32_t parameterId, bool on)
{
    const uint8_t byte = on ? 1 : 0;
    SendParameter(kKivasParameterTouch, parameterId, kKivasValueBool, &byte, 1);
}

void OmKyProcessor::SendRequest17(uint32_t parameterId)
{
    SendParameter(kKivasParameterRequest17, parameterId, kKivasValueNone, nullptr, 0);
}

void OmKyProcessor::SendPositionRequest(uint32_t parameterId, float position)
{
    SendParameter(kKivasParameterPosition, parameterId, kKivasValueFloat, &position, sizeof position);
}

void OmKyProcessor::SendRequest19(uint32_t parameterId)
{
    SendParameter(kKivasParameterRequest19, parameterId, kKivasValueNone, nullptr, 0);
}

void OmKyProcessor::SendToHost(const KivasMessageHeader& header, const void* data)
{
    // The senders all pass through here, so this one test stops messages that carry
    // kKivasNoParameter. With no adapter the message is dropped without an error.
    if (header.parameterId == kKivasNoParameter)
        return;
    if (OmAdapterLink* adapter = Adapter())
        adapter->SendToHost(header, data);
}
