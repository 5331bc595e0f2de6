/*
 * Builds a small panel of one logo and six texts and shows two of the texts at a time, a touch
 * stepping to the next pair. Data comes from the node info: an event or the first fill reads a
 * string, stores it in its text object, then marks that text's area, and the drawing later paints
 * the current page from the stored objects. Create must run before the updates, because a text
 * that does not exist yet silently drops what it is given. The lock covers the changed rectangle
 * and the connection, while the page and the flags are atomics.
 */
#include "CInfoView.h"

#include <utility>

#include "surfaceapp/draw/CQDGraphicsContext.h"
#include "surfaceapp/draw/CQDImageCache.h"
#include "surfaceapp/draw/CQDWindow.h"
#include "surfaceapp/draw/CQV2ViewlessAlphaBitmap.h"
#include "surfaceapp/draw/CQV2ViewlessTextDisplay.h"

namespace {

// One row of the table below. Create picks the row by the text's number, so the rows must stay in
// the order of the Text enum.
struct TextPlace {
    tDrawRect frame;
    uint16_t slot;
    bool bottomAnchored;
    bool opaque;
    bool leftTrim;
};
// Texts 1 to 6 in order.
constexpr TextPlace kTexts[] = {
    {{45, 7, 80, 17}, 14, true, false, true},    {{45, 28, 80, 17}, 15, true, true, true},
    {{5, 8, 125, 17}, 16, false, true, true},    {{5, 30, 125, 17}, 17, false, true, true},
    {{16, 8, 120, 17}, 18, false, false, false}, {{16, 30, 120, 17}, 19, false, true, false},
};
// Of each page, its texts.
constexpr CInfoView::Text kPageTexts[CInfoView::kPageCount][2] = {
    {CInfoView::kNodeName, CInfoView::kAppName},
    {CInfoView::kTransport1, CInfoView::kTransport2},
    {CInfoView::kTrackLabel, CInfoView::kTrackName},
};
constexpr CQV2NodeInfo::tItemID kTransportItems[] = {31, 32};
constexpr CQV2NodeInfo::tItemID kTrackNameItem = 4;
constexpr uint32_t kTextFlags = 5;
// The node manager's events the panel follows.
constexpr int32_t kNodesChanged = 50;
constexpr int32_t kAttentionMoved = 46;

// Works because the enum lists the texts in pairs, page by page: kTransport2 is 3 and 3 / 2 gives
// page 1, kTrackName is 5 and gives page 2. A text added out of pair order would disagree with
// kPageTexts.
uint32_t PageOf(CInfoView::Text which)
{
    return uint32_t(which) / 2;
}

}  // namespace

CInfoView::CInfoView(std::shared_ptr<CUnitPersonality> personality) : nodeInfo_(std::move(personality)) {}

CInfoView::~CInfoView()
{
    // The event handler holds a bare this, so the subscription is dropped here, before the texts
    // it writes to are destroyed.
    StopFollowing();
}

std::unique_ptr<CInfoView> CInfoView::CreateInTopView(CQDView& top, std::shared_ptr<CUnitPersonality> personality)
{
    auto view = std::make_unique<CInfoView>(std::move(personality));
    view->Create({0, 0}, top, 1);
    // The texts exist only after Create, and they are filled once by hand because events report
    // later changes only.
    view->UpdateNodeNames();
    view->UpdateTransportTexts(true, true);
    view->UpdateSelectedTrackName();
    view->Follow();
    return view;
}

void CInfoView::Follow()
{
    // The new connection is made before the old one is let go, so following again leaves no gap in
    // which an event could be missed.
    CQV2NodeInfo::SigConnection connection =
        nodeInfo_.ConnectNodeEvents([this](int32_t, int32_t code, int32_t, int32_t) { OnNodeEvent(code); });
    CQV2NodeInfo::SigConnection released;  // ended outside the lock
    KyScopedLock held(lock_);
    released = std::exchange(connection_, std::move(connection));
}

void CInfoView::StopFollowing()
{
    CQV2NodeInfo::SigConnection released;
    // Locals are destroyed in reverse order: held gives the lock back first, and only then does
    // released end the connection. Swapping the two declarations would end it under the lock.
    KyScopedLock held(lock_);
    released = std::move(connection_);
}

bool CInfoView::IsFollowing()
{
    KyScopedLock held(lock_);
    return connection_ != nullptr && connection_->Connected();
}

void CInfoView::OnNodeEvent(int32_t code)
{
    if (code == kNodesChanged) {
        UpdateNodeNames();
        UpdateTransportTexts(true, true);
        UpdateSelectedTrackName();
    } else if (code == kAttentionMoved) {
        UpdateSelectedTrackName();
    }
}

void CInfoView::Create(tDrawPoint origin, CQDView& parent, uint32_t flags)
{
    CreateIn(parent, {origin.x, origin.y, kWidth, kHeight}, flags | 1u);
    logo_ = std::make_unique<CQV2ViewlessAlphaBitmap>(this);
    const CQDImageCache::Size size = GetImageCache()->GetImageSize(kLogoImage);
    logo_->SetFrame({15, 15, size.width, size.height});
    logo_->imageId = kLogoImage;
    logo_->background = 0xFF000000u;
    logo_->transparent = true;
    logo_->showImage = true;
    for (size_t i = 0; i < kTextCount; ++i) {
        auto text = std::make_unique<CQV2ViewlessTextDisplay>(this);
        const TextPlace& place = kTexts[i];
        text->SetFrame(place.frame);
        text->SetFontSlot(place.slot);
        text->SetTextUtf8("");
        text->SetTextOffset(3.0f);
        text->fitting = true;
        text->SetBottomAnchored(place.bottomAnchored);
        // The table says opaque, the text object wants the opposite.
        text->transparent = !place.opaque;
        text->leftTrim = place.leftTrim;
        texts_[i] = std::move(text);
    }
    // The slot's colour is what text draws with: these change nothing seen.
    texts_[kAppName]->SetTextColor(0xFF7F7FFFu);
    texts_[kTrackName]->SetTextColor(0xFF000000u);
    // Set only once the logo and all the texts are in place, since OnDraw uses them without null
    // checks as soon as it reads true.
    created_.store(true);
    InvalidateRect(GetBounds(), 0, 1);
}

void CInfoView::SetText(Text which, const tString& text)
{
    if (texts_[which])
        texts_[which]->SetText(text.c_str());
}

void CInfoView::MarkText(Text which, bool always)
{
    // A text on a page not shown needs no marking, as OnMouseDown marks the whole panel when its
    // page comes up. With always set the area is invalidated even so, but OnDraw still paints the
    // current page.
    if (!texts_[which] || (!always && PageOf(which) != page_.load()))
        return;
    tDrawRect area;
    {
        KyScopedLock held(lock_);
        texts_[which]->AddBoundsTo(changed_);
        area = texts_[which]->GetArea();
    }
    changedFlag_.store(true);
    InvalidateRect(area, 0, 1);
}

void CInfoView::UpdateNodeNames()
{
    tString name;
    tString app;
    nodeInfo_.GetNodeName(name, 0);
    nodeInfo_.GetNodeAppName(app, 0);
    SetText(kNodeName, name);
    // Both texts are stored before either is marked, so a drawing set off by the marks finds the
    // new names.
    SetText(kAppName, app);
    MarkText(kNodeName, false);
    MarkText(kAppName, false);
}

void CInfoView::UpdateTransportTexts(bool first, bool second)
{
    const bool wanted[] = {first, second};
    for (size_t i = 0; i < 2; ++i) {
        if (!wanted[i])
            continue;
        const Text which = i == 0 ? kTransport1 : kTransport2;
        tString text;
        nodeInfo_.GetItemText(text, 0, kTransportItems[i], 0, kTextFlags, 0);
        SetText(which, text);
        MarkText(which, false);
    }
}

void CInfoView::UpdateSelectedTrackName()
{
    const int32_t strip = nodeInfo_.GetSelectedStripNumber();
    tString text;
    // With no strip selected (-1) the text stays empty, which clears the name of the strip
    // selected before.
    if (strip != -1)
        nodeInfo_.GetItemText(text, strip, kTrackNameItem, 0, kTextFlags, 0);
    SetText(kTrackName, text);
    MarkText(kTrackName, true);
}

void CInfoView::OnMouseDown(tDrawPoint /*point*/, uint32_t /*keys*/)
{
    // Steps 0, 1, 2 and back to 0. The new page is stored before anything is invalidated, so the
    // drawing that follows shows it.
    const uint32_t page = (page_.load() + 1) % kPageCount;
    page_.store(page);
    if (page == 0 && logo_)
        logo_->SetDirty(true);
    for (const Text which : kPageTexts[page])
        if (texts_[which])
            texts_[which]->SetDirty(true);
    changedFlag_.store(true);
    {
        KyScopedLock held(lock_);
        // The whole panel replaces whatever smaller area had been gathered, since every item on it
        // changes with the page.
        changed_ = GetBounds();
    }
    InvalidateRect(GetBounds(), 0, 1);
    if (CQDWindow* window = GetQDWindow())
        window->Update(false);
}

void CInfoView::OnDraw(CQDGraphicsContext& gc, const tDrawRect& clip)
{
    gc.SaveState();
    gc.SetFillColor(0xFF000000u);
    gc.FillRect(GetBounds());
    gc.RestoreState();
    // A hidden or unfinished panel ends here, as plain black.
    if (IsHidden() || !created_.load())
        return;
    gc.SaveState();
    const uint32_t page = page_.load();
    // The first drawing runs the other pages' texts once too (their
    // fitting), then paints this page over them: drawn after its items,
    // their opaque boxes would cover them.
    if (firstDraw_.exchange(false))
        for (const Text which : {kTransport1, kTransport2, kTrackLabel, kTrackName})
            if (PageOf(which) != page)
                texts_[which]->Draw(gc, clip);
    gc.SaveState();
    gc.SetFillColor(0xFF000000u);
    gc.FillRect(GetBounds());
    gc.RestoreState();
    // The logo goes first so that the texts lie on top wherever their boxes overlap it.
    if (page == 0)
        logo_->Draw(gc, clip);
    for (const Text which : kPageTexts[page])
        texts_[which]->Draw(gc, clip);
    gc.RestoreState();
}
