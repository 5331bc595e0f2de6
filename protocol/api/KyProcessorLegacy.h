// KyProcessorLegacy: the client-side processor object. It creates and owns
// the processor's implementation (ImplKyProcessor), forwards the client's
// calls to it, and delivers the processor's events, confirm-value requests
// and surface-visibility changes to the client's callbacks or its own
// handlers.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "protocol/api/KyControlHolderLegacy.h"

class ImplKyProcessor;

class KyProcessorLegacy : public KyControlHolderLegacy {
public:
    static constexpr int32_t kObjectType = 2;

    using ProcessorEventCallback = void(int32_t event, int32_t number, KyNodeEventPayload data);
    // The index the callback leaves is the confirmed one.
    using ConfirmValueCallback = void(int32_t zero, uint32_t parentId, uint32_t parentIndex, uint32_t primitiveId,
                                      void* clientPrimitive, uint16_t& index);

    KyProcessorLegacy();
    ~KyProcessorLegacy() override;

    ImplKyProcessor& Implementation() { return *m_implementation; }

    int32_t AddControl(KyContainerControl& control) override;
    int32_t RemoveControl(KyContainerControl& control) override;
    int32_t GetContainedControls(std::vector<KyContainerControl*>& controls);
    int32_t Refresh();
    int32_t SetSimpleFriendlyName(const tString& name);
    int32_t SetUserVisibleName(const tString& name);
    int32_t SetPersistenceID(const tString& name);
    int32_t Freeze();
    int32_t Thaw();

    void RegisterOnProcessorCallback(std::function<ProcessorEventCallback> callback)
    {
        m_processorCallback.Set(std::move(callback));
    }
    void RegisterOnConfirmValueCallback(std::function<ConfirmValueCallback> callback)
    {
        m_confirmCallback.Set(std::move(callback));
    }

    // A processor event: to the client's callback, else OnProcessorCallback.
    void DispatchProcessorEvent(int32_t event, int32_t number, void* data, int32_t dataKind);
    // Asks for the value a surface requested: the client's callback, else
    // OnConfirmValue; index holds the confirmed index afterwards.
    void ConfirmValue(uint32_t parentId, uint32_t parentIndex, uint32_t primitiveId, void* clientPrimitive,
                      uint16_t& index);
    // Attribute 11 ("Surface Is Visible") changed. With layout rule 2, a
    // change of value and a node whose meter levels (94, 95) are 3 and 2 or
    // 2 and 3, the node learns that the multi-meter control became visible
    // (non-zero) or hidden.
    void OnSurfaceVisibilityChanged(int32_t value, int32_t previous);

    // The object's own handlers; nothing here (the index stays).
    virtual void OnProcessorCallback(int32_t, int32_t, KyNodeEventPayload) {}
    virtual void OnConfirmValue(uint32_t, uint32_t, uint32_t, void*, uint16_t&) {}

protected:
    KyControlContainer& HeldControls() override;

private:
    std::unique_ptr<ImplKyProcessor> m_implementation;
    KyCallbackSlot<ProcessorEventCallback> m_processorCallback;
    KyCallbackSlot<ConfirmValueCallback> m_confirmCallback;
};
