#include "surfaceapp/node/CNodeSection.h"

#include <utility>

#include "surfaceapp/node/CKyNodeQV2.h"
#include "surfaceapp/sections/CKySurfaceQV2AssignableKnob.h"
#include "surfaceapp/sections/CKySurfaceQV2ChanStripFader.h"
#include "surfaceapp/sections/CKySurfaceQV2ColorGrader.h"
#include "surfaceapp/sections/CKySurfaceQV2EditControl.h"
#include "surfaceapp/sections/CKySurfaceQV2Marker.h"
#include "surfaceapp/sections/CKySurfaceQV2Monitor.h"
#include "surfaceapp/sections/CKySurfaceQV2System.h"
#include "surfaceapp/sections/CKySurfaceQV2Transport.h"

namespace {

// The fader channel strip as the node drives it.
class FaderStripSection : public CNodeSection {
public:
    explicit FaderStripSection(std::unique_ptr<CKySurfaceQV2ChanStripFader> strip) : strip_(std::move(strip)) {}

    KySurface& Surface() override { return *strip_; }
    tERR AttachProcessor(const std::shared_ptr<KyProcessorBrowser>& /*processor: the strip's own*/) override
    {
        return strip_->AttachToProcessor();
    }
    void SetEnabled(bool enabled) override { strip_->SetEnabled(enabled); }
    void Refresh() override { strip_->Refresh(); }
    void SetStripPosition(int32_t position) override { strip_->SetStripIndex(position); }
    void Select() override { strip_->Select(); }
    bool ReportsSelected() override { return strip_->ReportsSelected(); }
    void RefreshSelectLed(int32_t channel) override { strip_->RefreshSelectLed(channel); }
    void SetFocusIndicator(bool on) override { strip_->SetFocusIndicator(on ? 1 : 0); }
    void ReleaseControls() override { strip_->ReleaseFaderTouch(); }
    void NumberMeters(int32_t& next) override { strip_->NumberMeters(next); }
    CKySurfaceQV2ChanStrip* ChannelStrip() override { return strip_.get(); }
    int32_t GetItemValue(int32_t item, int32_t argument, uint32_t flags, CSectionPersonality* personality,
                         int32_t mode) override
    {
        return strip_->GetItemValue(item, argument, flags, personality, mode);
    }
    tString GetItemText(int32_t item, int32_t argument, uint32_t flags, CSectionPersonality* personality,
                        int32_t mode) override
    {
        return strip_->GetItemText(item, argument, flags, personality, mode);
    }
    void DoItemAction(int32_t item, int32_t argument, uint32_t flags, CSectionPersonality* personality,
                      int32_t value) override
    {
        strip_->DoItemAction(item, argument, flags, personality, value);
    }
    void SetItemText(int32_t item, const tString& text) override { strip_->SetItemText(item, text); }

private:
    const std::unique_ptr<CKySurfaceQV2ChanStripFader> strip_;
};

// The system section as the node drives it: assigned once its processor's
// assignment succeeded.
class SystemNodeSection : public CNodeSection {
public:
    explicit SystemNodeSection(std::unique_ptr<CKySurfaceQV2System> system) : system_(std::move(system)) {}

    KySurface& Surface() override { return *system_; }
    tERR AttachProcessor(const std::shared_ptr<KyProcessorBrowser>& processor) override
    {
        const tERR status = system_->AttachToProcessor(processor);
        if (status == 0)
            system_->SetAssigned(true, false);
        return status;
    }
    void SetEnabled(bool enabled) override { system_->SetEnabled(enabled); }
    void Refresh() override { system_->Refresh(); }
    CKySurfaceQV2System* SystemSection() override { return system_.get(); }
    int32_t GetItemValue(int32_t item, int32_t argument, uint32_t /*flags*/, CSectionPersonality* personality,
                         int32_t mode) override
    {
        return system_->GetItemValue(item, argument, personality, mode);
    }
    tString GetItemText(int32_t item, int32_t argument, uint32_t /*flags*/, CSectionPersonality* personality,
                        int32_t mode) override
    {
        return system_->GetItemText(item, argument, personality, mode);
    }

private:
    const std::unique_ptr<CKySurfaceQV2System> system_;
};

// An edit-controller section as the node drives it; it keeps its processor
// and sets its assigned flag itself.
class EditNodeSection : public CNodeSection {
public:
    explicit EditNodeSection(std::unique_ptr<CKySurfaceQV2EditControl> edit) : edit_(std::move(edit)) {}

    KySurface& Surface() override { return *edit_; }
    tERR AttachProcessor(const std::shared_ptr<KyProcessorBrowser>& processor) override
    {
        return edit_->AttachToProcessor(processor) ? 1 : 0;
    }
    void SetEnabled(bool enabled) override { edit_->SetEnabled(enabled); }
    void Refresh() override { edit_->Refresh(); }
    CKySurfaceQV2EditControl* EditSection() override { return edit_.get(); }
    void TurnEditWheel(int32_t delta) override { edit_->OnWheel(delta); }
    void SetEditWheelDetails(uint16_t ticksPerRevolution, uint16_t ticksPerCoarseTick) override
    {
        edit_->SetWheelDetails(ticksPerRevolution, ticksPerCoarseTick);
    }
    tString GetEditFunctionName(int32_t code) override { return edit_->GetControlName(code); }
    void SelectEditFunction(int32_t code) override { edit_->PressKey(code); }

private:
    const std::unique_ptr<CKySurfaceQV2EditControl> edit_;
};

// The transport section as the node drives it: bound while it is not
// assigned, and assigned once the processor's assignment to it succeeded.
// A failed assignment fails no processor walk: the next attachment tries
// again.
class TransportNodeSection : public CNodeSection {
public:
    explicit TransportNodeSection(std::unique_ptr<CKySurfaceQV2Transport> transport) : transport_(std::move(transport))
    {}

    KySurface& Surface() override { return *transport_; }
    tERR AttachProcessor(const std::shared_ptr<KyProcessorBrowser>& processor) override
    {
        if (!transport_->IsAssigned() && !transport_->AttachToProcessor(processor))
            transport_->SetAssigned(true, transport_->IsKeptVisible());
        return 0;
    }
    void SetEnabled(bool enabled) override { transport_->SetEnabled(enabled); }
    void Refresh() override { transport_->Refresh(); }
    void OnTransportKey(int32_t key, bool pressed) override
    {
        if (key >= 0)
            transport_->OnTransportSwitch(CKySurfaceQV2Transport::tTransportID(key), pressed);
    }
    void RefreshKeyLeds() override { transport_->RefreshKeyLeds(); }
    CKySurfaceQV2Transport* TransportSection() override { return transport_.get(); }
    // The texts of the transport displays, by display.
    tString GetItemText(int32_t item, int32_t /*argument*/, uint32_t /*flags*/, CSectionPersonality* /*personality*/,
                        int32_t /*mode*/) override
    {
        tString text;
        transport_->GetDisplayText(item, text);
        return text;
    }

private:
    const std::unique_ptr<CKySurfaceQV2Transport> transport_;
};

// The marker section as the node drives it.
class MarkerNodeSection : public CNodeSection {
public:
    explicit MarkerNodeSection(std::unique_ptr<CKySurfaceQV2Marker> marker) : marker_(std::move(marker)) {}

    KySurface& Surface() override { return *marker_; }
    tERR AttachProcessor(const std::shared_ptr<KyProcessorBrowser>& processor) override
    {
        return marker_->AttachToProcessor(processor);
    }
    void SetEnabled(bool enabled) override { marker_->SetEnabled(enabled); }
    void Refresh() override { marker_->Refresh(); }
    CKySurfaceQV2Marker* MarkerSection() override { return marker_.get(); }

private:
    const std::unique_ptr<CKySurfaceQV2Marker> marker_;
};

// The colour grader as the node drives it.
class ColorGraderNodeSection : public CNodeSection {
public:
    explicit ColorGraderNodeSection(std::unique_ptr<CKySurfaceQV2ColorGrader> grader) : grader_(std::move(grader)) {}

    KySurface& Surface() override { return *grader_; }
    tERR AttachProcessor(const std::shared_ptr<KyProcessorBrowser>& processor) override
    {
        return grader_->AttachToProcessor(processor) ? 1 : 0;
    }
    void SetEnabled(bool enabled) override { grader_->SetEnabled(enabled); }
    void Refresh() override { grader_->Refresh(); }
    void FlushHeldUpdates() override { grader_->DeliverHeldNotices(); }
    CKySurfaceQV2ColorGrader* ColorGraderSection() override { return grader_.get(); }
    // A value of a knob (the argument names the knob); a text of a knob or
    // display column (the argument names it).
    int32_t GetItemValue(int32_t item, int32_t argument, uint32_t /*flags*/, CSectionPersonality* /*personality*/,
                         int32_t /*mode*/) override
    {
        int32_t value = 0;
        grader_->GetKnobItem(argument, item, value);
        return value;
    }
    tString GetItemText(int32_t item, int32_t argument, uint32_t /*flags*/, CSectionPersonality* /*personality*/,
                        int32_t /*mode*/) override
    {
        tString text;
        grader_->GetItemText(item, argument, text);
        return text;
    }
    CColorGraderInput* ColorGraderInput() override { return grader_.get(); }

private:
    const std::unique_ptr<CKySurfaceQV2ColorGrader> grader_;
};

// The monitor section as the node drives it: bound while it is not
// assigned, and assigned once the processor's assignment to it succeeded;
// a failed assignment fails no processor walk.
class MonitorNodeSection : public CNodeSection {
public:
    explicit MonitorNodeSection(std::unique_ptr<CKySurfaceQV2Monitor> monitor) : monitor_(std::move(monitor)) {}

    KySurface& Surface() override { return *monitor_; }
    tERR AttachProcessor(const std::shared_ptr<KyProcessorBrowser>& processor) override
    {
        if (!monitor_->IsAssigned() && !monitor_->AttachToProcessor(processor))
            monitor_->SetAssigned(true, monitor_->IsKeptVisible());
        return 0;
    }
    void SetEnabled(bool enabled) override { monitor_->SetEnabled(enabled); }
    void Refresh() override { monitor_->Refresh(); }
    CKySurfaceQV2Monitor* MonitorSection() override { return monitor_.get(); }
    void TurnMonitorKnob(int32_t id, int32_t delta, int32_t ticksPerRevolution,
                         CKnobAccelerationContext* acceleration) override
    {
        monitor_->OnControl(id, delta, ticksPerRevolution, acceleration);
    }
    void TurnMonitorMainLevel(int32_t delta, int32_t divisor) override { monitor_->AdjustMainLevel(delta, divisor); }
    // The argument names the control's primitive.
    int32_t GetItemValue(int32_t item, int32_t argument, uint32_t /*flags*/, CSectionPersonality* /*personality*/,
                         int32_t /*mode*/) override
    {
        uint32_t value = 0;
        monitor_->GetItemValue(item, uint32_t(argument), value);
        return int32_t(value);
    }
    tString GetItemText(int32_t item, int32_t /*argument*/, uint32_t /*flags*/, CSectionPersonality* /*personality*/,
                        int32_t /*mode*/) override
    {
        tString text;
        monitor_->GetItemText(item, text);
        return text;
    }
    void DoItemAction(int32_t item, int32_t argument, uint32_t /*flags*/, CSectionPersonality* /*personality*/,
                      int32_t value) override
    {
        monitor_->DoItemAction(item, uint32_t(argument), uint16_t(value));
    }
    void GetItemRange(int32_t item, uint32_t& low, uint32_t& high) override
    {
        int32_t minimum = 0;
        int32_t maximum = 0;
        monitor_->GetItemRange(item, minimum, maximum);
        low = uint32_t(minimum);
        high = uint32_t(maximum);
    }

private:
    const std::unique_ptr<CKySurfaceQV2Monitor> monitor_;
};

// The assignable knob as the node drives it: the node's walk has assigned
// the processor to it; the section keeps the processor for re-assignments.
class AssignableKnobNodeSection : public CNodeSection {
public:
    explicit AssignableKnobNodeSection(std::unique_ptr<CKySurfaceQV2AssignableKnob> knob) : knob_(std::move(knob)) {}

    KySurface& Surface() override { return *knob_; }
    tERR AttachProcessor(const std::shared_ptr<KyProcessorBrowser>& processor) override
    {
        knob_->SetProcessor(processor);
        return 0;
    }
    void SetEnabled(bool enabled) override { knob_->SetEnabled(enabled); }
    void Refresh() override { knob_->Refresh(); }
    CKySurfaceQV2AssignableKnob* AssignableKnobSection() override { return knob_.get(); }
    void TurnAssignableKnob(int32_t ticks, int32_t divisor) override { knob_->SetKnobValue(ticks, divisor); }
    void PushAssignableKnob(bool pressed) override { knob_->SetSwitch(pressed); }
    // The knob's one item: its position, the parameter's name and the size
    // of its value table.
    int32_t GetItemValue(int32_t /*item*/, int32_t /*argument*/, uint32_t /*flags*/,
                         CSectionPersonality* /*personality*/, int32_t /*mode*/) override
    {
        return knob_->GetValue();
    }
    tString GetItemText(int32_t /*item*/, int32_t /*argument*/, uint32_t /*flags*/,
                        CSectionPersonality* /*personality*/, int32_t /*mode*/) override
    {
        return knob_->GetText();
    }
    void GetItemRange(int32_t /*item*/, uint32_t& low, uint32_t& high) override
    {
        low = 0;
        high = knob_->GetValueCount();
    }

private:
    const std::unique_ptr<CKySurfaceQV2AssignableKnob> knob_;
};

}  // namespace

CSectionMakers StandardSectionMakers()
{
    CSectionMakers makers;
    makers[CSectionKind::ChannelStrip] = [](CKyNodeQV2& node,
                                            const CSectionRequest& request) -> std::unique_ptr<CNodeSection> {
        if (request.processor == nullptr)
            return nullptr;
        return std::make_unique<FaderStripSection>(std::make_unique<CKySurfaceQV2ChanStripFader>(
            request.processor, request.processorId, &node, request.channelType));
    };
    makers[CSectionKind::System] = [](CKyNodeQV2& node, const CSectionRequest&) -> std::unique_ptr<CNodeSection> {
        return std::make_unique<SystemNodeSection>(std::make_unique<CKySurfaceQV2System>(&node));
    };
    // The left section is the one named "Edit Controller".
    makers[CSectionKind::EditControl] = [](CKyNodeQV2& node,
                                           const CSectionRequest& request) -> std::unique_ptr<CNodeSection> {
        const bool left = request.name == CKySurfaceQV2EditControl::kLeftName;
        return std::make_unique<EditNodeSection>(std::make_unique<CKySurfaceQV2EditControl>(request.name, &node, left));
    };
    makers[CSectionKind::Transport] = [](CKyNodeQV2& node, const CSectionRequest&) -> std::unique_ptr<CNodeSection> {
        return std::make_unique<TransportNodeSection>(std::make_unique<CKySurfaceQV2Transport>(&node));
    };
    makers[CSectionKind::Marker] = [](CKyNodeQV2& node, const CSectionRequest&) -> std::unique_ptr<CNodeSection> {
        return std::make_unique<MarkerNodeSection>(std::make_unique<CKySurfaceQV2Marker>(&node));
    };
    makers[CSectionKind::ColorGrader] = [](CKyNodeQV2& node, const CSectionRequest&) -> std::unique_ptr<CNodeSection> {
        return std::make_unique<ColorGraderNodeSection>(std::make_unique<CKySurfaceQV2ColorGrader>(&node));
    };
    makers[CSectionKind::Monitor] = [](CKyNodeQV2& node, const CSectionRequest&) -> std::unique_ptr<CNodeSection> {
        return std::make_unique<MonitorNodeSection>(std::make_unique<CKySurfaceQV2Monitor>(&node));
    };
    makers[CSectionKind::AssignableKnob] = [](CKyNodeQV2& node,
                                              const CSectionRequest&) -> std::unique_ptr<CNodeSection> {
        return std::make_unique<AssignableKnobNodeSection>(std::make_unique<CKySurfaceQV2AssignableKnob>(&node));
    };
    return makers;
}
