#include "surfaceapp/units/base/COLedWindow.h"

#include <algorithm>
#include <utility>

namespace {

// The host window's place and size on the desktop.
constexpr tDrawRect kHostFrame{100, 500, 830, 140};

}  // namespace

COLedWindow::COLedWindow(std::shared_ptr<DeravuHWConnection> connection) : connection_(std::move(connection)) {}

COLedWindow::~COLedWindow() = default;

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
    {
        KyScopedLock held(lock_);
        connectionNumber_ = connectionNumber;
    }
    CreatePages();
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
