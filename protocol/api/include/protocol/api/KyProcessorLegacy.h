// KyProcessorLegacy: the client-side processor object. It creates and owns
// the processor's implementation (ImplKyProcessor), forwards the client's
// calls to it, and delivers the processor's events, confirm-value requests
// and surface-visibility changes to the client's callbacks or its own
// handlers. A processor is not counted: retain and release leave it alive.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "protocol/api/KyControlHolder.h"
#include "protocol/api/exports/RazevLegacyMethods.h"
#include "protocol/core/KyStatus.h"
#include "protocol/model/KyProcessorClient.h"

class ImplKyProcessor;
class KyControlLegacy;

class KyProcessorLegacy : public KyControlHolder, public KyProcessorClient {
public:
    static constexpr int32_t kObjectType = 2;
    // What GetKyProcessorBrowser writes as its size.
    static constexpr int32_t kBrowserSize = 1024;

    using ProcessorEventCallback = HolderEventCallback;
    // The index the callback leaves is the confirmed one.
    using ConfirmValueCallback = void(int32_t zero, uint32_t parentId, uint32_t parentIndex, uint32_t primitiveId,
                                      void* clientPrimitive, uint16_t& index);

    // Named "Processor", object type 2.
    KyProcessorLegacy();
    ~KyProcessorLegacy() override;

    // A new processor on the library heap holding the client wrapper; null
    // when the heap is exhausted.
    static KyProcessorLegacy* Create(void* clientWrapper) noexcept;

    ImplKyProcessor& Implementation() { return *m_implementation; }

    int32_t AddControl(KyContainerControl& control) override;
    int32_t RemoveControl(KyContainerControl& control) override;
    // AddClientControl, RemoveClientControl: the client's forms; each logs
    // its signature with the control's type.
    //
    // GetKyProcessorBrowser: writes null, null and 1024; 5, or 41 without an implementation.
    RAZEV_LEGACY_METHODS(KyProcessorLegacy);
    // Processors hold no processors and keep no labels: 5. The processor
    // command is reserved: 0.
    int32_t GetContainedProcessors() { return KyStatus::kNotProvided; }
    int32_t AddProcessor() { return KyStatus::kNotProvided; }
    int32_t SetLabel(const tString&) { return KyStatus::kNotProvided; }
    int32_t KyProcessorCommand() { return 0; }

    void RegisterOnProcessorCallback(std::function<ProcessorEventCallback> callback)
    {
        HolderCallback().Set(std::move(callback));
    }
    void RegisterOnConfirmValueCallback(std::function<ConfirmValueCallback> callback)
    {
        m_confirmCallback.Set(std::move(callback));
    }
    // The C forms; null clears one. 0.
    int32_t RegisterOnProcessorCallback(tKyProcessorProcessorCallback callback)
    {
        HolderCallbacks().SetPlain(callback);
        return 0;
    }
    int32_t RegisterOnProcessorCallbackV21(tKyProcessorProcessorCallbackV21 callback)
    {
        HolderCallbacks().SetV21(callback);
        return 0;
    }
    int32_t RegisterOnConfirmValueCallback(tKyProcessorConfirmValueCallback callback)
    {
        confirmCallbacks_.SetPlain(callback);
        return 0;
    }
    int32_t RegisterOnConfirmValueCallbackV21(tKyProcessorConfirmValueCallbackV21 callback)
    {
        confirmCallbacks_.SetV21(callback);
        return 0;
    }

    // A processor event (kinds 0 and 8 converted for a C callback).
    void DispatchProcessorEvent(int32_t event, int32_t number, void* data, int32_t dataKind)
    {
        DispatchHolderEvent(event, number, data, dataKind);
    }
    // Asks for the value a surface requested; index holds the confirmed
    // index afterwards (unchanged by the default handler).
    void ConfirmValue(uint32_t parentId, uint32_t parentIndex, uint32_t primitiveId, void* clientPrimitive,
                      uint16_t& index);
    // Attribute 11 ("Surface Is Visible") changed. With layout rule 2, a
    // change of value and a node whose meter levels (94, 95) are 3 and 2 or
    // 2 and 3, the first multi-meter control (layout code 63) is reported to
    // the node as a local visibility change: shown for a value other than
    // 0, else hidden. The node raises kEVT_NODE_VisibilityChanged on itself
    // and, above level 2, tells its peers.
    void OnSurfaceVisibilityChanged(int32_t value, int32_t previous) override;

    // KyProcessorClient: ConfirmValue with the primitive's client wrapper.
    void ConfirmPrimitiveValue(uint32_t parentId, uint32_t parentIndex, uint32_t primitiveId,
                               KyPrimitiveControlLegacy* primitive, uint16_t& index) override;

    // The object's own handlers: each only logs its signature (the index
    // stays).
    virtual void OnProcessorCallback(int32_t event, int32_t number, KyNodeEventPayload data);
    virtual void OnConfirmValue(uint32_t parentId, uint32_t parentIndex, uint32_t primitiveId, void* clientPrimitive,
                                uint16_t& index);

protected:
    ImplKyContainerObject& ContainerImplementation() override;
    void OnHolderCallback(int32_t event, int32_t number, KyNodeEventPayload data) override
    {
        OnProcessorCallback(event, number, data);
    }

private:
    std::unique_ptr<ImplKyProcessor> m_implementation;
    KyCallbackSlot<ConfirmValueCallback> m_confirmCallback;
    KyClientCallbackPair<tKyProcessorConfirmValueCallback> confirmCallbacks_;
};
