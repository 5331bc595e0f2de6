#include "CTransportUnitOLedWindow.h"

#include <utility>

CTransportUnitOLedView::CTransportUnitOLedView(std::shared_ptr<CTransportUnitDisplaySource> personality)
    : personality_(std::move(personality))
{}

std::u16string CTransportUnitOLedView::GetJogFunctionName() const
{
    return personality_ ? personality_->GetRememberedFunctionName() : std::u16string();
}

CTransportUnitOLedWindow::CTransportUnitOLedWindow(std::shared_ptr<DeravuHWConnection> connection,
                                                   std::shared_ptr<CTransportUnitDisplaySource> personality)
    : COLedWindow(std::move(connection)), personality_(std::move(personality))
{}

CTransportUnitOLedWindow::~CTransportUnitOLedWindow() = default;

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
