// OmKyProcessor: the base of every processor the adapter publishes: routes
// primitive events to the adapter's controls, follows the surfaces'
// visibility, offers the adapter's build hooks and sends parameter
// messages to the host.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <utility>

#include "adapters/kivas/controls/OmAdapterLink.h"
#include "adapters/kivas/controls/OmKyControl.h"
#include "adapters/kivas/core/OmParameterDescriptor.h"
#include "client/KyProcessor.h"

class OmKyProcessor : public KyProcessor {
public:
    // The attribute whose events tell whether a surface shows the processor.
    static constexpr int32_t kSurfaceIsVisible = 11;

    // Stores `adapter` as the process-wide adapter; a null one leaves it:
    // a processor made without an adapter must not cut the others off.
    explicit OmKyProcessor(OmAdapterLink* adapter);
    ~OmKyProcessor() override;

    OmKyControl* RegisterControl(uint32_t controlId, uint32_t member, OmKyControl* control);
    OmKyControl* RegisterControl(uint32_t controlId, OmKyControl* control);
    // The routed control, or null.
    OmKyControl* FindControl(uint32_t controlId, uint32_t member) const;

    static void RegisterParameter(uint32_t parameterId, OmKyControl* control);
    static void UnregisterParameter(uint32_t parameterId);
    // Null while no adapter is set.
    static KyLock* GetAdapterLock();
    static OmAdapterLink* Adapter();
    // Clears the process-wide adapter when it is `adapter`, which is ending.
    static void ForgetAdapter(OmAdapterLink* adapter);

    void OnPrimitiveCallback(tEVT event, uint32_t a, uint32_t b, uint32_t c, uint32_t d, KyPrimitiveControl* primitive,
                             uint16_t index, void* value) override;
    void OnProcessorCallback(tEVT event, uint32_t a, void* value) override;

    // The adapter's hooks.
    virtual OmKyControl* BindParameter(OmParameterDescriptor& descriptor);
    virtual void OnParametersComplete();
    virtual void RefreshValues();
    virtual void OnHostTick();

    // Marks the processor stopped: its handlers do nothing from now on.
    void MarkStopped() { stopped_.store(true, std::memory_order_release); }
    bool IsSurfaceVisible() const { return surfaceVisible_; }

protected:
    // Until the library reports a surface showing it.
    void SetSurfaceHidden() { surfaceVisible_ = false; }

public:
    // The senders: one class 3 message each, to the host's sink.
    static void SendValueFloat(uint32_t parameterId, float value);
    static void SendValueBool(uint32_t parameterId, int32_t value);
    static void SendValueTrigger(uint32_t parameterId, uint16_t valueType);
    static void RequestValue(uint32_t parameterId);
    static void SendTouch(uint32_t parameterId, bool on);
    static void SendRequest17(uint32_t parameterId);
    static void SendPositionRequest(uint32_t parameterId, float position);
    static void SendRequest19(uint32_t parameterId);
    // Nothing for parameter id 0xFFFFFFFF, without an adapter or a sink.
    static void SendToHost(const KivasMessageHeader& header, const void* data);

protected:
    // A library thread's handler, under the adapter lock, unless stopped.
    template <class Handler>
    void RunLocked(Handler&& handler)
    {
        KyLock* lock = GetAdapterLock();
        if (lock == nullptr)
            return;
        KyScopedLock hold(*lock);
        if (!stopped_.load(std::memory_order_acquire))
            handler();
    }

private:
    // Routing is filled while the node is frozen, under the adapter lock,
    // and read by the handlers under it.
    std::map<std::pair<uint32_t, uint32_t>, OmKyControl*> routing_;
    bool surfaceVisible_ = true;
    std::atomic<bool> stopped_{false};
};
