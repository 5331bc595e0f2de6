/*
 * Runs a unit's touch-screen window: creation builds the tree of views once, menu, label and node
 * events switch pages or refresh views, and Flush sends the changed rectangles to the connected
 * unit. Touches and soft keys come in through callbacks that hold the window weakly, so a late one
 * does nothing; the window must therefore be owned by a shared_ptr before it is created. lock_
 * guards the host window record, the update flag, the page and label state, the connection and the
 * subscriptions. Views and host are called after it is released, because their handlers may need
 * it again.
 */
#include "CLCDWindow.h"

#include <functional>
#include <memory>
#include <utility>

#include "platform/KyThread.h"
#include "surfaceapp/config/CDeravuSettings.h"
#include "surfaceapp/draw/CQDImageCache.h"
#include "surfaceapp/draw/CQDPixelIterator.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/runtime/KyWorkQueue.h"
#include "surfaceapp/screens/ComputerShift.h"
#include "surfaceapp/units/control/CLCDFixedMenuView.h"
#include "surfaceapp/units/control/CLCDFixedSideView.h"
#include "surfaceapp/units/control/CLCDFixedSoftKeyLabelsView.h"
#include "surfaceapp/units/control/CLCDFixedTopView.h"
#include "surfaceapp/units/control/CSoftKeyOperationView.h"
#include "surfaceapp/units/control/CTrackScreenView.h"

namespace {

constexpr const char* kWindowName = "LCDWindow";
constexpr tDrawRect kDefaultFrame{100, 200, CLCDWindow::kWidth, CLCDWindow::kHeight};
// The same size as the default frame but at the origin: views and sent pixels count from the
// window's corner, not from where the window stands.
constexpr tDrawRect kScreen{0, 0, CLCDWindow::kWidth, CLCDWindow::kHeight};
constexpr uint32_t kDefaultOptions = 8;
// The settings entry of the pictures' brightness ("Brightness" of "HW").
constexpr int32_t kBrightnessEntry = 33;

// Redraw holds a handler took, let go of at its end after a redraw
// request and, unless told otherwise, a second one that does not wait.
// The first waits on the main thread only: a worker waiting there for the
// main thread would hang the shut-down, where the main thread waits for
// the worker; the holds keep the flush from going half-done either way.
class Holds {
public:
    explicit Holds(CQDWindow& window) : window_(window) {}
    ~Holds()
    {
        // Without a Begin nothing is requested at all, so a handler can create the object up front
        // and leave early at no cost.
        if (count_ == 0)
            return;
        // Asked while the holds are still in place; they end only afterwards, one EndHold for each
        // Begin.
        window_.RequestDraw(KyThread::IsMainThread());
        for (; count_ > 0; --count_)
            window_.EndHold();
        if (secondRequest_)
            window_.RequestDraw(false);
    }
    // A copy would end the same holds a second time.
    Holds(const Holds&) = delete;
    Holds& operator=(const Holds&) = delete;
    void Begin()
    {
        window_.BeginHold();
        ++count_;
    }
    void WithoutSecondRequest() { secondRequest_ = false; }

private:
    CQDWindow& window_;
    int32_t count_ = 0;
    bool secondRequest_ = true;
};

}  // namespace

// nodeInfo_ is built from the member personality_, because the argument has been moved from by
// then. personality_ must stay declared ahead of nodeInfo_, as members are initialised in order of
// declaration.
CLCDWindow::CLCDWindow(std::shared_ptr<CLCDSoftKeyHost> host, std::shared_ptr<CUnitPersonality> personality)
    : host_(std::move(host)), personality_(std::move(personality)), nodeInfo_(personality_), lock_(kWindowName)
{}

CLCDWindow::~CLCDWindow()
{
    // The subscriptions go first, so that no event is sent on to views that are being taken down.
    DisconnectAll();
    // A window let go while updating leaves no hook behind: the one it
    // installed holds it weakly and would answer for a window that is gone.
    bool updating = false;
    {
        KyScopedLock held(lock_);
        updating = updating_;
    }
    if (updating && host_)
        host_->ResetSoftKeyInterceptor();
    // The views leave the root before it goes, the root its window.
    trackScreen_ = nullptr;
    // softKeys_ only borrows the view that pages_ owns, so it is cleared before the pages are
    // destroyed.
    softKeys_ = nullptr;
    for (std::unique_ptr<CQDView>& page : pages_)
        page.reset();
    labels_.reset();
    menu_.reset();
    top_.reset();
    rightSide_.reset();
    leftSide_.reset();
    // Another root may have been set in the meantime; only this window's own is withdrawn.
    if (root_ && GetRootView() == root_.get())
        SetRootView(nullptr);
    root_.reset();
}

bool CLCDWindow::CreateDefault(uint32_t connectionNumber)
{
    return OnCreate(connectionNumber, kDefaultFrame, kDefaultFlags, kDefaultOptions);
}

bool CLCDWindow::OnCreate(uint32_t id, const tDrawRect& rect, uint32_t flags, uint32_t options)
{
    (void)options;
    {
        // A second create is refused while the host window exists. After Close the record is empty
        // and the window can be created again.
        KyScopedLock held(lock_);
        if (hostWindow_)
            return false;
    }
    if (!Create(id, kWindowName, rect, flags))
        return false;
    {
        // Recorded only after Create has succeeded, so a failed create leaves the client size at 0
        // and can be tried again.
        KyScopedLock held(lock_);
        hostWindow_ = tHostWindow{kWindowName, rect, flags, id};
    }
    float brightness = 0;
    if (CDeravuSettings* settings = CDeravuSettings::Current())
        settings->GetFloat(kBrightnessEntry, brightness);
    if (CQDImageCache* cache = GetImageCache())
        cache->SetBrightness(brightness);
    SetBackground(0xFF000000u);
    // The views outlive a Close, so creating the window again reuses them and does not connect
    // their events twice.
    if (!root_)
        BuildViews();
    // Has to follow the record of the host window, without which the start returns at once.
    StartUpdateProcessing();
    return true;
}

void CLCDWindow::BuildViews()
{
    root_ = std::make_unique<CQDView>();
    root_->AttachToWindow(*this, kScreen);
    // The side columns, each a column of four knob cells.
    leftSide_ = std::make_unique<CLCDFixedSideView>(personality_);
    leftSide_->Create(kLeftSideRect, *root_, 0);
    rightSide_ = std::make_unique<CLCDFixedSideView>(personality_);
    // The left column was given 0 and the right one kCellCount, so with four cells to a column the
    // right one goes on at 4.
    rightSide_->Create(kRightSideRect, *root_, CLCDFixedSideView::kCellCount);
    top_ = std::make_unique<CLCDFixedTopView>(personality_);
    // SetStripOffset may have been called before this view existed and then only stored its
    // number; it is picked up here.
    top_->SetFirstStrip(uint16_t(GetStripOffset()));
    top_->Create(kTopRect, *root_, 1);
    top_->ShowChannelsIfPending();
    menu_ = std::make_unique<CLCDFixedMenuView>();
    menu_->Create(kMenuRect, *root_, 1);
    std::weak_ptr<CLCDWindow> window = weak_from_this();
    CQDView::ConnectEvent(menu_->EventSignal(), [window](CQDView* sender, CQDEventInfo* info, tQDEvent event) {
        if (const std::shared_ptr<CLCDWindow> held = window.lock())
            held->OnMenuEvent(sender, info, event);
    });
    CreateTrackScreen();
    auto softKeys = std::make_unique<CSoftKeyOperationView>(0);
    softKeys->Create(kSoftKeyPageRect, *root_, 1);
    // What is shown or hidden here has to agree with the page currentPage_ starts with, since
    // ShowPage does nothing when asked for the page it already has.
    softKeys->Show(false);
    // Taken before the move: the ownership passes to pages_, while the view stays at its address.
    softKeys_ = softKeys.get();
    pages_[kPageSoftKeys] = std::move(softKeys);
    // The set-up and surround pages are their rectangles until they are
    // built; each starts hidden.
    const std::pair<uint16_t, tDrawRect> others[] = {{kPageSetup, kSetupPageRect}, {kPageSurround, kSurroundPageRect}};
    for (const auto& [page, frame] : others) {
        pages_[page] = std::make_unique<CQDView>();
        pages_[page]->CreateIn(*root_, frame, 1);
        pages_[page]->Show(false);
    }
    labels_ = std::make_unique<CLCDFixedSoftKeyLabelsView>(0);
    labels_->Create(kLabelStripRect, *root_, 0);
    labels_->ConnectEvent([window](CQDView* sender, CQDEventInfo* info, tQDEvent event) {
        if (const std::shared_ptr<CLCDWindow> held = window.lock())
            held->OnSoftKeyLabelEvent(sender, info, event);
    });
    // Connected after all the views are made: OnNodeEvent tests only root_, which is set first,
    // and then uses top_ as well.
    CQV2NodeInfo::SigConnection events =
        nodeInfo_.ConnectNodeEvents([window](int32_t surface, int32_t code, int32_t a, int32_t b) {
            if (const std::shared_ptr<CLCDWindow> held = window.lock())
                held->OnNodeEvent(surface, code, a, b);
        });
    {
        KyScopedLock held(lock_);
        nodeEvents_ = std::move(events);
    }
    root_->Invalidate();
}

std::optional<CLCDWindow::tHostWindow> CLCDWindow::GetHostWindow()
{
    KyScopedLock held(lock_);
    return hostWindow_;
}

int32_t CLCDWindow::GetClientWidth()
{
    // Without a host window the size is 0, which MarkWholeScreen takes as nothing to mark.
    KyScopedLock held(lock_);
    return hostWindow_ ? static_cast<int32_t>(hostWindow_->frame.width) : 0;
}

int32_t CLCDWindow::GetClientHeight()
{
    KyScopedLock held(lock_);
    return hostWindow_ ? static_cast<int32_t>(hostWindow_->frame.height) : 0;
}

void CLCDWindow::StartUpdateProcessing()
{
    {
        KyScopedLock held(lock_);
        // Test and set happen under one lock, so of two callers only one starts the updates and
        // installs the interceptor.
        if (!hostWindow_ || updating_)
            return;
        updating_ = true;
    }
    startUpdateProcessing();
    if (!host_)
        return;
    std::weak_ptr<CLCDWindow> window = weak_from_this();
    // The host keeps this function, so it holds the window weakly. For a window that is gone it
    // answers false, as OnSoftKey does for a key it does not take.
    host_->SetSoftKeyInterceptor([window](int32_t key, int32_t state, bool flag) {
        const std::shared_ptr<CLCDWindow> held = window.lock();
        return held && held->OnSoftKey(key, state, flag);
    });
}

void CLCDWindow::StopUpdateProcessing()
{
    {
        KyScopedLock held(lock_);
        // The exchange makes a second stop do nothing. Shut relies on that: it stops the updates
        // itself, and Close then stops them again.
        if (!std::exchange(updating_, false))
            return;
    }
    stopUpdateProcessing();
    if (host_)
        host_->ResetSoftKeyInterceptor();
}

bool CLCDWindow::IsUpdating()
{
    KyScopedLock held(lock_);
    return updating_;
}

void CLCDWindow::Close()
{
    StopUpdateProcessing();
    CQDWindow::Close();
    KyScopedLock held(lock_);
    hostWindow_.reset();
}

bool CLCDWindow::QueryClose()
{
    // A request to close only hides the window and is answered with false; views, connection and
    // updates stay as they are.
    SetVisible(false);
    return false;
}

void CLCDWindow::SetConnection(std::shared_ptr<DeravuHWConnection> connection)
{
    DeravuHWConnection::ScreenTouchConnection touch;
    // A null connection leaves touch empty, so the exchange below drops both the earlier link and
    // its subscription.
    if (connection) {
        std::weak_ptr<CLCDWindow> window = weak_from_this();
        touch = connection->ConnectScreenTouch([window](uint32_t message, uint32_t mask, uint32_t x, uint32_t y) {
            if (const std::shared_ptr<CLCDWindow> held = window.lock())
                held->OnScreenTouch(message, mask, x, y);
        });
    }
    // The earlier link and subscription are let go after the lock.
    std::shared_ptr<DeravuHWConnection> earlier;
    // Both locals are declared ahead of the lock because destruction runs in reverse: the lock is
    // released first, then the subscription goes, then the link it belongs to.
    DeravuHWConnection::ScreenTouchConnection earlierTouch;
    KyScopedLock held(lock_);
    earlier = std::exchange(connection_, std::move(connection));
    earlierTouch = std::exchange(touch_, std::move(touch));
}

std::shared_ptr<DeravuHWConnection> CLCDWindow::GetConnection()
{
    KyScopedLock held(lock_);
    return connection_;
}

void CLCDWindow::SetStripOffset(int16_t first)
{
    // Stored even when there are no views yet; BuildViews reads it when it makes the top view.
    stripOffset_.store(first);
    if (top_) {
        top_->SetFirstStrip(uint16_t(first));
        top_->ApplyFirstStrip();
    }
}

void CLCDWindow::MarkWholeScreen(int32_t bands)
{
    const int32_t width = GetClientWidth();
    const int32_t height = GetClientHeight();
    // Also keeps the division below from a count of 0.
    if (bands <= 0 || width <= 0 || height <= 0)
        return;
    // With a height of 480 and 4 bands each is 120 high and they start at 0, 120, 240 and 360,
    // every one a dirty rectangle of its own.
    const int32_t band = height / bands;
    for (int32_t i = 0; i < bands; ++i)
        AddDirtyRect(tDrawRect{0, float(i * band), float(width), float(band)}, 0, CQDDirtyRect::kSendAndShow);
}

void CLCDWindow::DisconnectAll()
{
    // The subscriptions are moved into these locals under the lock and end when the function
    // returns, so a handler that needs lock_ meanwhile is not shut out. A second call finds them
    // empty.
    DeravuHWConnection::ScreenTouchConnection touch;
    CQV2NodeInfo::SigConnection events;
    CQV2NodeInfo::SigConnection items;
    {
        KyScopedLock held(lock_);
        touch = std::move(touch_);
        events = std::move(nodeEvents_);
        items = std::move(knobCellItems_);
    }
    if (top_)
        top_->Disconnect();
    if (trackScreen_ != nullptr)
        trackScreen_->Disconnect();
}

void CLCDWindow::Shut()
{
    // The key hook goes first, then the link with its touches, and the window last, so no input
    // arrives at a window already closed.
    StopUpdateProcessing();
    SetConnection(nullptr);
    Close();
}

uint16_t CLCDWindow::GetCurrentPage()
{
    KyScopedLock held(lock_);
    return currentPage_;
}

int32_t CLCDWindow::GetLabelMode()
{
    KyScopedLock held(lock_);
    return labelMode_;
}

CLCDFixedMenuView* CLCDWindow::GetMenuView()
{
    return menu_.get();
}

CLCDFixedTopView* CLCDWindow::GetTopView()
{
    return top_.get();
}

CLCDFixedSideView* CLCDWindow::GetSideView(int side)
{
    return side == 0 ? leftSide_.get() : side == 1 ? rightSide_.get() : nullptr;
}

CQDView* CLCDWindow::GetPage(uint16_t page)
{
    // A number out of range and a page not yet built both give null.
    return page < kPageCount ? pages_[page].get() : nullptr;
}

CTrackScreenView* CLCDWindow::GetTrackScreen()
{
    return trackScreen_;
}

void CLCDWindow::ShowQuietly(CQDView* view, bool shown)
{
    if (view != nullptr)
        view->Show(shown);
}

void CLCDWindow::ShowPage(uint16_t page)
{
    if (page >= kPageCount || !root_)
        return;
    uint16_t earlier = 0;
    {
        KyScopedLock held(lock_);
        // Page and earlier page are settled in one locked step; the views are changed after it.
        if (currentPage_ == page)
            return;
        earlier = std::exchange(currentPage_, page);
    }
    const bool setup = page == kPageSetup;
    // The frame first, then the pages, as the page table has it.
    ShowQuietly(top_.get(), !setup);
    ShowQuietly(leftSide_.get(), !setup);
    ShowQuietly(rightSide_.get(), !setup);
    ShowQuietly(labels_.get(), true);
    ShowQuietly(pages_[kPageTracks].get(), page == kPageTracks);
    ShowQuietly(pages_[kPageSoftKeys].get(), page == kPageSoftKeys);
    ShowQuietly(pages_[kPageSurround].get(), page == kPageSurround);
    ShowQuietly(menu_.get(), !setup);
    ShowQuietly(pages_[kPageSetup].get(), setup);
    // Set-up hides the top, the side columns and the menu, so entering or leaving it changes the
    // whole screen. From tracks to soft keys, for example, only kPageChangeRect is redrawn.
    if (setup || earlier == kPageSetup)
        root_->InvalidateRect(kScreen);
    else
        root_->InvalidateRect(IntersectRects(kPageChangeRect, kScreen));
    if (page == kPageSurround || page == kPageSetup)
        pages_[page]->Invalidate();
}

void CLCDWindow::SetLabelMode(int32_t mode)
{
    {
        KyScopedLock held(lock_);
        if (labelMode_ == mode)
            return;
        labelMode_ = mode;
    }
    // Told after the lock is released, and only on a real change, since the same mode returned
    // above.
    if (labels_)
        labels_->SetSetupMode(uint32_t(mode), false);
}

void CLCDWindow::OnMenuEvent(CQDView* /*sender*/, CQDEventInfo* info, tQDEvent event)
{
    if (info == nullptr || event != kQDEventPressed)
        return;
    Holds holds(*this);
    holds.Begin();
    const uint32_t index = info->first;
    if (index == kPageSoftKeys || index == kPageSurround) {
        ShowPage(uint16_t(index));
    } else if (index == kPageSetup) {
        const uint16_t shown = GetCurrentPage();
        {
            KyScopedLock held(lock_);
            // Pressing set-up while it is shown must not store set-up as the page to return to.
            // From surround to set-up and set-up again, the stored page stays surround, and the
            // exit key leads there.
            if (shown != kPageSetup)
                pageBeforeSetup_ = shown;
        }
        ShowPage(kPageSetup);
    } else {
        // Every other menu index leads to the tracks page.
        ShowPage(kPageTracks);
    }
    // The label strip follows: its set-up mode while set-up is shown.
    SetLabelMode(index == kPageSetup ? 1 : 0);
}

void CLCDWindow::OnSoftKeyLabelEvent(CQDView* sender, CQDEventInfo* /*info*/, tQDEvent event)
{
    if (sender == nullptr || event != kQDEventPressed || GetLabelMode() != 1)
        return;
    // The strip's exit key; its other keys belong to the set-up page's
    // sub-pages, which do not exist yet.
    if (sender->GetID() != 5)
        return;
    uint16_t before = kPageTracks;
    {
        KyScopedLock held(lock_);
        before = pageBeforeSetup_;
    }
    ShowPage(before);
    // Shares the window's lifetime without its type, so the menu's posted calls can tell whether
    // the window still exists.
    const std::weak_ptr<const void> life = weak_from_this();
    if (menu_) {
        menu_->PostDeselectSetup(life);
        menu_->PostSelectItem(before, life);
    }
    // Leaving mode 1 also ends this handler's part: further presses on the strip return at the
    // mode test above.
    SetLabelMode(0);
}

bool CLCDWindow::IsShiftForTouch()
{
    // The surface's Shift counts only while a unit is connected; the computer's Shift counts
    // either way.
    const bool surface = GetConnection() != nullptr && host_ && host_->IsSurfaceShiftOn();
    return surface || IsComputerShiftHeld();
}

void CLCDWindow::InjectTouch(int32_t kind, float x, float y)
{
    // Read when the touch arrives, not when the main thread gets to it, so a Shift let go in
    // between still applies to this touch.
    const uint32_t keys = IsShiftForTouch() ? CQDView::kKeyShift : 0;
    KyWorkQueue* main = KyWorkQueue::GetQueue(1);
    // Without a main queue the touch is delivered at once, on the caller's thread.
    if (main == nullptr) {
        InjectMouse(kind, keys, x, y);
        return;
    }
    // The views take it on the main thread; a touch that comes after the
    // window went does nothing.
    std::weak_ptr<CLCDWindow> window = weak_from_this();
    KyWorkQueue::CommandPtr command = std::make_shared<KyAutoWorkerCommand>([window, kind, keys, x, y] {
        if (const std::shared_ptr<CLCDWindow> held = window.lock())
            held->InjectMouse(kind, keys, x, y);
    });
    main->PostCommand(command, nullptr, false);
}

void CLCDWindow::OnScreenTouch(uint32_t message, uint32_t /*modifierMask*/, uint32_t x, uint32_t y)
{
    // Press, move and release, in the order of the unit's messages.
    constexpr int32_t kActions[] = {kMouseLeftDown, kMouseMove, kMouseLeftUp};
    // Keeps the index within the table: kTouchDown gives entry 0, the next message the move, and
    // kTouchUp entry 2. The three message numbers therefore have to stay consecutive.
    if (message < kTouchDown || message > kTouchUp)
        return;
    InjectTouch(kActions[message - kTouchDown], float(x), float(y));
}

bool CLCDWindow::OnSoftKey(int32_t key, int32_t state, bool flag)
{
    if (key >= 0 && key < kSoftKeyCount)
        return labels_ != nullptr && labels_->SetTilePressed(key, state != 0);
    if (key != kPageUpKey && key != kPageDownKey)
        return false;
    // The page changes on the press alone and only in label mode 0, yet both page keys are
    // answered with true in every state, so their release and their presses during set-up count as
    // handled too.
    if (state == 1 && labels_ != nullptr && GetLabelMode() == 0)
        labels_->StepPage(key, flag);
    return true;
}

CLCDFixedSoftKeyLabelsView* CLCDWindow::GetLabelView()
{
    return labels_.get();
}

void CLCDWindow::FullRefresh(int32_t code)
{
    // The subscriptions are renewed before the channels and side cells are refreshed; the track
    // screen comes last and gets the event code to decide by.
    ConnectKnobCellItems();
    top_->ResubscribeChannels();
    top_->ShowChannelsIfPending();
    top_->RefreshChannels();
    RefreshSideViews();
    if (trackScreen_ != nullptr)
        trackScreen_->OnNodeEvent(code);
}

void CLCDWindow::RefreshSideViews()
{
    for (CLCDFixedSideView* side : {leftSide_.get(), rightSide_.get()})
        if (side != nullptr)
            side->RefreshCells();
}

void CLCDWindow::OnNodeEvent(int32_t /*surface*/, int32_t code, int32_t a, int32_t /*b*/)
{
    if (!root_)
        return;
    // Declared outside the switch so that its destructor runs after whichever case was taken, once
    // all the views have been refreshed.
    Holds holds(*this);
    switch (code) {
        case 45:
            holds.Begin();
            ConnectKnobCellItems();
            top_->ResubscribeChannels();
            top_->RefreshChannels();
            break;
        case 46:
            holds.Begin();
            ConnectKnobCellItems();
            RefreshSideViews();
            break;
        case 48:
        case 49:
        case 50:
        case 65:
        case 67:
        case 68:
        case 89:
            holds.Begin();
            FullRefresh(code);
            break;
        case 52:
        case 66:
            // Two holds are taken here, and the destructor ends both.
            holds.Begin();
            holds.Begin();
            if (labels_ && GetLabelMode() != 1)
                labels_->Refresh();
            // The soft key page is brought up to date only in label mode 0, while the strip above
            // is refreshed in every mode but set-up.
            if (softKeys_ != nullptr && GetLabelMode() == 0) {
                softKeys_->SyncPage();
                softKeys_->InvalidateAllKeys();
                softKeys_->RedrawAllKeys();
            }
            FullRefresh(code);
            // Code 66 shares the refresh, but only 52 goes on to the page step, with a as the
            // section.
            if (code == 52)
                PageStep(a);
            break;
        case 64:
            // No view is touched: the hold is there for the single redraw request made when it
            // ends.
            holds.Begin();
            holds.WithoutSecondRequest();
            break;
        // Codes 78 and 79 form a pair: for section 3 the first makes the soft key page ignore node
        // events and the second lets them through again. With no hold begun, 78 asks for no
        // redraw.
        case 78:
            if (a == 3 && softKeys_ != nullptr)
                softKeys_->SetIgnoreNodeEvents(true);
            return;
        case 79:
            holds.Begin();
            if (a == 3 && softKeys_ != nullptr)
                softKeys_->SetIgnoreNodeEvents(false);
            // The page step comes after the soft key page has stopped ignoring events, so the page
            // change is not swallowed.
            PageStep(a);
            break;
        default:
            break;
    }
}

void CLCDWindow::PageStep(int32_t section)
{
    // Section 3 is the operation page's; the label strip reads its page
    // from the live section on every refresh.
    if (section == 3 && softKeys_ != nullptr && GetLabelMode() == 0)
        softKeys_->OnAppSetPageChanged();
}

CSoftKeyOperationView* CLCDWindow::GetSoftKeyPage()
{
    return softKeys_;
}

void CLCDWindow::RefreshPages()
{
    for (uint16_t page : {kPageTracks, kPageSurround, kPageSoftKeys, kPageSetup})
        if (pages_[page])
            pages_[page]->Invalidate();
    if (menu_)
        menu_->Invalidate();
}

void CLCDWindow::Flush(const std::vector<CQDDirtyRect>& list)
{
    if (list.empty() || !IsSendingEnabled())
        return;
    // The drawing has to be finished before the pixels are read below, or the unit would get a
    // picture from before the change.
    UpdateNowAndWait();
    // This reference keeps the link alive through the whole loop, even if SetConnection replaces
    // it meanwhile.
    const std::shared_ptr<DeravuHWConnection> link = GetConnection();
    if (!link)
        return;
    const std::unique_ptr<CQDPixelIterator> reader = MakePixelReader(kDisplayRgb565);
    for (const CQDDirtyRect& entry : list) {
        if (entry.width <= 0 || entry.height <= 0)
            continue;
        // Clipping to the screen comes before the conversions to 16 bits, which could not hold a
        // negative edge.
        const tDrawRect area = IntersectRects(entry.Rect(), kScreen);
        const auto left = uint16_t(area.x);
        const auto top = uint16_t(area.y);
        // The size is the difference of the two truncated edges, not the truncated width. With x
        // 10.5 and width 5.2 the edges are 10 and 15, so 5 columns are sent, and a neighbour that
        // starts at 15.7 begins at column 15 without a gap.
        const auto width = uint16_t(uint16_t(area.x + area.width) - left);
        const auto height = uint16_t(uint16_t(area.y + area.height) - top);
        if (width == 0 || height == 0)
            continue;
        const bool send = entry.kind == CQDDirtyRect::kSendAndShow || entry.kind == CQDDirtyRect::kSendOnly;
        const bool show = entry.kind == CQDDirtyRect::kSendAndShow || entry.kind == CQDDirtyRect::kShowOnly;
        if (send && reader) {
            // The reader is used again for each rectangle, so Begin and End enclose its chunks;
            // each chunk brings its own position and size for the message.
            reader->Begin(left, top, width, height, CQDPixelIterator::kNoOrigin, CQDPixelIterator::kNoOrigin);
            while (reader->NextChunk())
                link->SendModBitmap(uint16_t(reader->GetX()), uint16_t(reader->GetY()), uint16_t(reader->GetWidth()),
                                    uint16_t(reader->GetRows()), uint16_t(reader->GetByteCount()), reader->GetBuffer());
            reader->End();
        }
        // Comes after all the chunks of the rectangle, so the unit shows it complete. Left and top
        // are passed twice because the area is shown where it was written.
        if (show)
            link->SendBlitBitmap(left, top, width, height, left, top);
    }
}
