#include "surfaceapp/node/CNodeSection.h"

#include <utility>

#include "surfaceapp/node/CKyNodeQV2.h"
#include "surfaceapp/sections/CKySurfaceQV2ChanStripFader.h"
#include "surfaceapp/sections/CKySurfaceQV2EditControl.h"
#include "surfaceapp/sections/CKySurfaceQV2System.h"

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
    // A press and a release of the strip's select switch.
    void Select() override
    {
        strip_->OnStripSwitch(0, CKySurfaceQV2ChanStripFader::kSelectSwitchId, true);
        strip_->OnStripSwitch(0, CKySurfaceQV2ChanStripFader::kSelectSwitchId, false);
    }
    void SetFocusIndicator(bool on) override { strip_->SetFocusIndicator(on ? 1 : 0); }
    CKySurfaceQV2ChanStrip* ChannelStrip() override { return strip_.get(); }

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

private:
    const std::unique_ptr<CKySurfaceQV2EditControl> edit_;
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
    return makers;
}
