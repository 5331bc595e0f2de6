#include "CColorUnitOLedsWindow.h"

#include <utility>

CColorUnitOLedsWindow::CColorUnitOLedsWindow(std::shared_ptr<DeravuHWConnection> connection)
    : COLedWindow(std::move(connection))
{}

CColorUnitOLedsWindow::~CColorUnitOLedsWindow() = default;

void CColorUnitOLedsWindow::CreatePages()
{
    for (int i = 0; i < kPageCount; ++i) {
        auto page = std::make_shared<CColorUnitOLedsView>();
        page->Create(PageParent(), float(i) * CColorUnitOLedsView::kWidth, 0);
        AddPage(page);
    }
    for (const std::shared_ptr<COLedView>& page : GetPages())
        page->ResetChannelItems();
}
