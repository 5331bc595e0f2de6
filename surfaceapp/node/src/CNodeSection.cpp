#include "surfaceapp/node/CNodeSection.h"

#include <utility>

#include "surfaceapp/node/CKyNodeQV2.h"
#include "surfaceapp/node/CStripAttention.h"
#include "surfaceapp/sections/CKySurfaceQV2ChanStripFader.h"
#include "surfaceapp/sections/CKySurfaceQV2System.h"

namespace {

// The fader channel strip as the node drives it.
class FaderStripSection : public CNodeSection {
public:
    FaderStripSection(CKyNodeQV2& node, std::unique_ptr<CKySurfaceQV2ChanStripFader> strip)
        : node_(node), strip_(std::move(strip))
    {}

    KySurface& Surface() override { return *strip_; }
    tERR AttachProcessor(const std::shared_ptr<KyProcessorBrowser>& /*processor: the strip's own*/) override
    {
        return strip_->AttachToProcessor();
    }
    void SetEnabled(bool enabled) override { strip_->SetEnabled(enabled); }
    void Refresh() override { strip_->Refresh(); }
    void SetStripPosition(int32_t position) override { strip_->SetStripIndex(position); }
    // A strip not selected yet becomes the surface's selected strip and
    // has its select switch pressed and released.
    void Select() override
    {
        if (strip_->IsSelected())
            return;
        for (const auto& strip : node_.VisibleStrips()) {
            if (strip->section.get() == this)
                node_.Attention().SetSurfaceSelectedStrip(strip);
        }
        strip_->OnStripSwitch(0, CKySurfaceQV2ChanStripFader::kSelectSwitchId, true);
        strip_->OnStripSwitch(0, CKySurfaceQV2ChanStripFader::kSelectSwitchId, false);
    }
    void RefreshSelectLed(int32_t channel) override { strip_->RefreshSelectLed(channel); }
    void SetFocusIndicator(bool on) override { strip_->SetFocusIndicator(on ? 1 : 0); }
    CKySurfaceQV2ChanStrip* ChannelStrip() override { return strip_.get(); }

private:
    CKyNodeQV2& node_;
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

private:
    const std::unique_ptr<CKySurfaceQV2System> system_;
};

}  // namespace

CSectionMakers StandardSectionMakers()
{
    CSectionMakers makers;
    makers[CSectionKind::ChannelStrip] = [](CKyNodeQV2& node,
                                            const CSectionRequest& request) -> std::unique_ptr<CNodeSection> {
        if (request.processor == nullptr)
            return nullptr;
        return std::make_unique<FaderStripSection>(
            node, std::make_unique<CKySurfaceQV2ChanStripFader>(request.processor, request.processorId, &node,
                                                                request.channelType));
    };
    makers[CSectionKind::System] = [](CKyNodeQV2& node, const CSectionRequest&) -> std::unique_ptr<CNodeSection> {
        return std::make_unique<SystemNodeSection>(std::make_unique<CKySurfaceQV2System>(&node));
    };
    return makers;
}
