#include "CTransportUnitOLedWindow.h"

#include <functional>
#include <optional>
#include <utility>

#include "platform/KyThread.h"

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
    // No event may reach the page while this window goes, nor a change
    // posted before.
    DisconnectNodeEvents();
    std::lock_guard<std::mutex> held(gate_->mutex);
    gate_->open = false;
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
    // What the event needs of the personality is read now, on the thread
    // that raised it (the label may be freed soon after); the page changes
    // on the main thread, where its items are drawn.
    std::function<void()> action;
    switch (code) {
        case 31:
            action = [page] { page->UpdateCounters(true, false); };
            break;
        case 32:
            action = [page] { page->UpdateCounters(false, true); };
            break;
        case 41:
            action = [page] { page->ShowMonitorValue(); };
            break;
        case 44:
            action = [page] { page->ShowKnobValue(); };
            break;
        case 50:
        case 66:
        case 69:
            action = [page] { page->OnApplicationChanged(); };
            break;
        case 80: {
            const int32_t mode =
                PageModeFor(personality_ ? personality_->DisplayMode() : CTransportUnitDisplaySource::kDisplayNormal);
            action = [page, mode] { page->SetDisplayMode(mode); };
            break;
        }
        case 81: {
            std::optional<CTransportUnitDisplaySource::tShownLabel> label =
                personality_ ? personality_->CopyShownLabel() : std::nullopt;
            action = [page, label = std::move(label)] { page->ShowKeyFunction(label); };
            break;
        }
        default:
            return;
    }
    if (KyThread::IsMainThread())
        action();
    else
        RunOnMainThread(std::move(action));
}

void CTransportUnitOLedWindow::RunOnMainThread(std::function<void()> action)
{
    const std::shared_ptr<Gate> gate = gate_;
    const auto guarded = [gate, action] {
        std::lock_guard<std::mutex> held(gate->mutex);
        if (gate->open)
            action();
    };
    // Without a main work queue (a program without one) it runs here.
    if (!PostToMainThread(guarded))
        guarded();
}
