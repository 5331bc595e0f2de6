#include "CTransportUnitOLedWindow.h"

#include <utility>

namespace {

// The page mode of each display mode of the personality.
int32_t PageModeFor(int32_t displayMode)
{
    switch (displayMode) {
        case CTransportUnitDisplaySource::kDisplayNormal:
            return CTransportUnitOLedView::kModeCounters;
        case CTransportUnitDisplaySource::kDisplayAssignableKnob:
            return CTransportUnitOLedView::kModeKnob;
        case CTransportUnitDisplaySource::kDisplayMonitor:
            return CTransportUnitOLedView::kModeMonitor;
        case CTransportUnitDisplaySource::kDisplayShow:
            return CTransportUnitOLedView::kModeShowFunction;
        default:
            return CTransportUnitOLedView::kModeLockOnly;
    }
}

}  // namespace

CTransportUnitOLedWindow::CTransportUnitOLedWindow(std::shared_ptr<DeravuHWConnection> connection,
                                                   std::shared_ptr<CTransportUnitDisplaySource> personality)
    : COLedWindow(std::move(connection)), personality_(std::move(personality))
{}

CTransportUnitOLedWindow::~CTransportUnitOLedWindow()
{
    // No event may reach the page while this window goes.
    DisconnectNodeEvents();
}

std::shared_ptr<CTransportUnitOLedView> CTransportUnitOLedWindow::GetPage()
{
    const std::vector<std::shared_ptr<COLedView>> pages = GetPages();
    return pages.empty() ? nullptr : std::static_pointer_cast<CTransportUnitOLedView>(pages.front());
}

void CTransportUnitOLedWindow::CreatePages()
{
    auto page = std::make_shared<CTransportUnitOLedView>(personality_);
    page->Create(PageParent(), 0, 0);
    AddPage(page);
}

void CTransportUnitOLedWindow::OnNodeEvent(int32_t /*surface*/, int32_t code, int32_t /*a*/, int32_t /*b*/)
{
    const std::shared_ptr<CTransportUnitOLedView> page = GetPage();
    if (page == nullptr)
        return;
    switch (code) {
        case 31:
            page->UpdateCounters(true, false);
            break;
        case 32:
            page->UpdateCounters(false, true);
            break;
        case 41:
            page->ShowMonitorValue();
            break;
        case 44:
            page->ShowKnobValue();
            break;
        case 50:
        case 66:
        case 69:
            page->OnApplicationChanged();
            break;
        case 80:
            page->SetDisplayMode(
                PageModeFor(personality_ ? personality_->DisplayMode() : CTransportUnitDisplaySource::kDisplayNormal));
            break;
        case 81:
            page->ShowKeyFunction();
            break;
        default:
            break;
    }
}
