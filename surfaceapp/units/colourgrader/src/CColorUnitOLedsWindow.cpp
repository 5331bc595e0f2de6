/*
 * Keeps a row of OLED pages in step with the colour grader's texts. Start() connects two signals:
 * item notices lead to OnItemChanged, which reads the item's text afresh and writes it with
 * SetLine, and node events lead to OnNodeNotification, which renews the item connection and
 * switches the pages between text lines and dotted frame. The window's lock covers just the two
 * connection handles, while each page has a lock of its own for line changes. Stop(), which the
 * destructor also runs, gives both handles up.
 */
#include "CColorUnitOLedsWindow.h"

#include <QString>

#include <utility>

#include "ColorGraderUnitPersonality.h"
#include "surfaceapp/units/base/SurfacePersonalityRegistry.h"

namespace {

void SetUpLine(CQV2ViewlessTextDisplay& line, const tDrawRect& frame, uint16_t size)
{
    line.SetFrame(frame);
    line.SetFont("Arial Bold", size);
    line.SetFontSize(size);
    line.maxLines = 1;
    line.transparent = false;
    line.antialias = false;
}

}  // namespace

CColorUnitOLedsView::CColorUnitOLedsView() : upper_(this), lower_(this), frame_(this) {}

void CColorUnitOLedsView::BuildItems()
{
    SetUpLine(upper_, {0, 0, 128, 32}, 18);
    upper_.SetTextUtf8("-");
    SetUpLine(lower_, {0, 32, 128, 32}, 16);
    lower_.SetTextUtf8("-");
    SetUpLine(frame_, {22, 17, 77, 11}, 16);
    frame_.borderMode = CQV2ViewlessTextDisplay::kDottedBorder;
    // A new page lists only the frame; the two lines wait with "-" until SetLineMode(1) lists
    // them.
    SetItems({&frame_});
}

void CColorUnitOLedsView::SetLine(bool upper, const std::string& text)
{
    KyScopedLock held(lock_);
    CQV2ViewlessTextDisplay& line = upper ? upper_ : lower_;
    line.SetTextUtf8(text.c_str());
    line.SetDirty(true);
    MarkChanged(line.GetArea());
}

std::u16string CColorUnitOLedsView::GetLine(bool upper)
{
    return upper ? upper_.GetText() : lower_.GetText();
}

void CColorUnitOLedsView::SetLineMode(int32_t mode)
{
    // The clear is needed because the item sets cover different areas: the frame spans only 77x11
    // pixels at (22, 17), so the rest of the old text lines would stay around it.
    ClearAtNextDraw();
    ResetChannelItems();
    if (mode == 1)
        SetItems({&upper_, &lower_});
    else
        SetItems({&frame_});
}

bool CColorUnitOLedsView::ShowsLines()
{
    // The mode is not stored but read off the item count, two for the lines and one for the frame,
    // so a change to either list in SetLineMode must keep this test in step.
    return GetItems().size() == 2;
}

CColorUnitOLedsWindow::CColorUnitOLedsWindow(std::shared_ptr<DeravuHWConnection> connection)
    : COLedWindow(std::move(connection)),
      personality_(std::dynamic_pointer_cast<ColorGraderUnitPersonality>(
          SurfacePersonalityRegistry::Instance().GetPersonality(ColorGraderUnitPersonality::kUnitType)))
{}

CColorUnitOLedsWindow::~CColorUnitOLedsWindow()
{
    Stop();
}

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

std::shared_ptr<CColorUnitOLedsView> CColorUnitOLedsWindow::GetPage(int index)
{
    const std::vector<std::shared_ptr<COLedView>> pages = GetPages();
    if (index < 0 || size_t(index) >= pages.size())
        return nullptr;
    // The unchecked downcast relies on CreatePages adding no other page type.
    return std::static_pointer_cast<CColorUnitOLedsView>(pages[size_t(index)]);
}

void CColorUnitOLedsWindow::Start()
{
    Subscribe();
    CQV2NodeInfo::SigConnection events =
        nodeInfo_.ConnectNodeEvents([this](int32_t, int32_t code, int32_t, int32_t) { OnNodeNotification(code); });
    KyScopedLock held(lock_);
    events_ = std::move(events);
}

void CColorUnitOLedsWindow::Stop()
{
    CQV2NodeInfo::SigConnection items;  // ended outside the lock
    CQV2NodeInfo::SigConnection events;
    // Locals are destroyed in reverse order, so this lock is released first and the two
    // connections declared above it end afterwards.
    KyScopedLock held(lock_);
    items = std::move(items_);
    events = std::move(events_);
}

void CColorUnitOLedsWindow::Subscribe()
{
    CQV2NodeInfo::SigConnection released;
    {
        KyScopedLock held(lock_);
        released = std::move(items_);
    }
    // The old connection ends before the new one is made, so a renewal does not leave two
    // connections delivering the same notice.
    released.reset();
    CQV2NodeInfo::SigConnection items = nodeInfo_.ConnectColorGraderSignal(
        [this](int32_t item, int32_t index, int32_t /*value*/) { OnItemChanged(item, index); });
    KyScopedLock held(lock_);
    items_ = std::move(items);
}

void CColorUnitOLedsWindow::OnItemChanged(int32_t item, int32_t page)
{
    const std::shared_ptr<CColorUnitOLedsView> shown = GetPage(page);
    if (!shown)
        return;
    tString text;
    nodeInfo_.GetItemText(text, page, item, 0, 0, 0);
    // The text arrives as UTF-16 and SetLine takes UTF-8, hence the way through QString.
    shown->SetLine(item == kUpperLineItem, QString::fromUtf16(text.data(), qsizetype(text.size())).toStdString());
}

void CColorUnitOLedsWindow::OnNodeNotification(int32_t code)
{
    if (code == kGraderEvent) {
        Subscribe();
        // A registry without this personality leaves the pointer null, and the pages then show the
        // frame.
        if (personality_ && ColorGraderUnitPersonality::IsColorGraderAttached()) {
            SetLineMode(1);
            for (int i = 0; i < kPageCount; ++i) {
                // Both texts of each page are fetched at once, since the lines may still hold "-"
                // or text from before the event.
                OnItemChanged(kLowerLineItem, i);
                OnItemChanged(kUpperLineItem, i);
            }
        } else {
            SetLineMode(0);
        }
    }
    // This runs for every event code, not only for kGraderEvent.
    for (const std::shared_ptr<COLedView>& page : GetPages())
        page->ResetChannelItems();
}

void CColorUnitOLedsWindow::SetLineMode(int32_t mode)
{
    for (int i = 0; i < kPageCount; ++i)
        if (const std::shared_ptr<CColorUnitOLedsView> page = GetPage(i))
            page->SetLineMode(mode);
}
