#include "surfaceapp/units/base/COLedWindow.h"

#include <algorithm>
#include <utility>

#include "surfaceapp/draw/CQDPixelIterator.h"
#include "surfaceapp/hardware/DeravuHWConnection.h"

namespace {

// The host window's place and size on the desktop.
constexpr tDrawRect kHostFrame{100, 500, 830, 140};

}  // namespace

COLedWindow::COLedWindow(std::shared_ptr<DeravuHWConnection> connection) : connection_(std::move(connection)) {}

COLedWindow::~COLedWindow()
{
    DisconnectNodeEvents();
    // No page timer may fire once its page is gone.
    for (const std::shared_ptr<COLedView>& page : GetPages())
        page->StopTimers();
}

void COLedWindow::ConnectNodeEvents()
{
    CQV2NodeInfo info;
    CQV2NodeInfo::SigConnection connection = info.ConnectNodeEvents(
        [this](int32_t surface, int32_t code, int32_t a, int32_t b) { OnNodeEvent(surface, code, a, b); });
    if (connection != nullptr && !connection->Connected())
        connection.reset();
    CQV2NodeInfo::SigConnection before;
    {
        KyScopedLock held(lock_);
        before = std::exchange(nodeEvents_, std::move(connection));
    }
}

void COLedWindow::DisconnectNodeEvents()
{
    CQV2NodeInfo::SigConnection before;
    {
        KyScopedLock held(lock_);
        before = std::exchange(nodeEvents_, nullptr);
    }
}

bool COLedWindow::IsConnectedToNodeEvents()
{
    KyScopedLock held(lock_);
    return nodeEvents_ != nullptr;
}

void COLedWindow::SetDisplayType(int32_t type)
{
    const int32_t held = std::clamp(type, 0, 1);
    std::vector<std::shared_ptr<COLedView>> pages;
    {
        KyScopedLock lock(lock_);
        displayType_ = held;
        pages = pages_;
    }
    for (const std::shared_ptr<COLedView>& page : pages)
        page->SetDisplayType(held);
}

int32_t COLedWindow::GetDisplayType()
{
    KyScopedLock held(lock_);
    return displayType_;
}

bool COLedWindow::CreateDefault(uint32_t connectionNumber)
{
    if (!Create(connectionNumber, "OLEDWnd", kHostFrame, kDefaultFlags))
        return false;
    root_.AttachToWindow(*this, {0, 0, kHostFrame.width, kHostFrame.height});
    {
        KyScopedLock held(lock_);
        connectionNumber_ = connectionNumber;
    }
    CreatePages();
    ConnectNodeEvents();
    return true;
}

std::optional<COLedWindow::tHostWindow> COLedWindow::GetHostWindow()
{
    if (!IsCreated())
        return std::nullopt;
    uint32_t connectionNumber = 0;
    {
        KyScopedLock held(lock_);
        connectionNumber = connectionNumber_;
    }
    return tHostWindow{GetName(), GetFrame(), uint32_t(GetStyle()), connectionNumber};
}

bool COLedWindow::QueryClose()
{
    SetVisible(false);
    return false;
}

void COLedWindow::LetGoOfUnit()
{
    for (const std::shared_ptr<COLedView>& page : GetPages())
        page->Detach();
}

std::vector<std::shared_ptr<COLedView>> COLedWindow::GetPages()
{
    KyScopedLock held(lock_);
    return pages_;
}

void COLedWindow::AddPage(std::shared_ptr<COLedView> page)
{
    if (!page)
        return;
    int32_t type = 1;
    {
        KyScopedLock held(lock_);
        type = displayType_;
        pages_.push_back(page);
    }
    page->SetDisplayType(type);
}

void COLedWindow::Flush(const std::vector<CQDDirtyRect>& /*list*/)
{
    const std::vector<std::shared_ptr<COLedView>> pages = GetPages();
    for (size_t i = 0; i < pages.size(); ++i) {
        const std::shared_ptr<COLedView>& page = pages[i];
        if (!page)
            continue;
        const std::optional<tDrawRect> changed = page->LatchChanges();
        if (!changed)
            continue;
        const tDrawRect area = IntersectRects(*changed, page->GetBounds());
        if (area.width > 0 && area.height > 0) {
            const tDrawRect frame = page->GetFrame();
            const tDrawRect source = OffsetRect(area, frame.x, frame.y);
            RedrawArea(source);
            SendPage(source, uint32_t(area.x), uint32_t(area.y), uint32_t(i));
        }
        page->EndFlush();
    }
}

void COLedWindow::SendPage(const tDrawRect& area, uint32_t x, uint32_t y, uint32_t display)
{
    if (!connection_)
        return;
    const std::unique_ptr<CQDPixelIterator> reader =
        MakePixelReader(GetDisplayType() == 1 ? kDisplayMonoHW1 : kDisplayMono);
    if (!reader)
        return;
    reader->Begin(uint32_t(area.x), uint32_t(area.y), uint32_t(area.width), uint32_t(area.height), x, y);
    while (reader->NextChunk())
        connection_->SendUpdateChannelDisplay(0, display, uint16_t(reader->GetX()), uint16_t(reader->GetY()),
                                              uint16_t(reader->GetWidth()), uint16_t(reader->GetRows()),
                                              uint16_t(reader->GetByteCount()), reader->GetBuffer());
    reader->End();
}
