/*
 * Shows one page of soft keys with two page arrows and a page number, fed by a soft-key bank. In
 * mode 0 it has a bank of its own and works on the live unit, taking lit states from nodeInfo_ and
 * sending key presses to it. In other modes it uses the shared bank instance, where a key can be
 * selected and its text, font and icon changed. Page changes run through Refresh, which loads the
 * bank, clamps the page, sets the arrows and has ShowPage fill the keys. Node events go through
 * MainThreadPost and update single keys.
 */
#include "surfaceapp/units/control/CSoftKeyOperationView.h"

#include <algorithm>

#include "MainThreadPost.h"
#include "platform/KyText.h"
#include "surfaceapp/draw/CArrowButton.h"
#include "surfaceapp/draw/CQDFontCache.h"
#include "surfaceapp/draw/CQDGraphicsContext.h"
#include "surfaceapp/draw/CQDWindow.h"
#include "surfaceapp/units/control/CSoftKeyButton.h"

namespace {

// The font cache's entry of the page indicator: bold Arial 13, white.
constexpr uint32_t kIndicatorFont = 31;
constexpr uint32_t kKeySelectionColour = 0xFFFFFF7Fu;
// Above this line the view is painted black over its full width, below it just from kIndicatorLeft
// on.
constexpr float kBlackTop = 289;
constexpr float kIndicatorLeft = 436;

// Opens the window's redraw hold for the length of a block and asks for a
// drawing at its end.
class Batch {
public:
    // Batches nest: SyncPage holds one while Refresh opens another. Without a window both ends do
    // nothing.
    explicit Batch(CQDWindow* window) : window_(window)
    {
        if (window_ != nullptr)
            window_->BeginHold();
    }
    ~Batch()
    {
        if (window_ == nullptr)
            return;
        window_->EndHold();
        window_->RequestDraw(false);
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

private:
    CQDWindow* window_;
};

}  // namespace

CSoftKeyOperationView::CSoftKeyOperationView(uint16_t mode)
    : mode_(mode), previous_(std::make_unique<CArrowButton>()), next_(std::make_unique<CArrowButton>())
{}

CSoftKeyOperationView::~CSoftKeyOperationView()
{
    // The subscription ends first, so no new event is posted with life_ once that is dropped.
    Disconnect();
    life_.reset();
}

CSoftKeyOneAppSetBankMgr& CSoftKeyOperationView::Bank()
{
    return mode_ != 0 ? CSoftKeyOneAppSetBankMgr::GetInstance() : bank_;
}

tDrawRect CSoftKeyOperationView::KeyFrame(int32_t key) const
{
    // The key in column 2 of row 1 lies at 225, 82 in mode 0 and at 233, 63 in the others.
    const float column = float(key % kColumns);
    const float row = float(key / kColumns);
    if (mode_ != 0)
        return {25 + 104 * column, 5 + 58 * row, kKeyWidth, kKeyHeight};
    return {13 + 106 * column, 16 + 66 * row, kKeyWidth, kKeyHeight};
}

CSoftKeyButton* CSoftKeyOperationView::Key(int32_t key) const
{
    return key >= 0 && key < kKeyCount ? keys_[size_t(key)].get() : nullptr;
}

CArrowButton& CSoftKeyOperationView::Arrow(int32_t which) const
{
    return which == kPreviousArrow ? *previous_ : *next_;
}

std::string CSoftKeyOperationView::IndicatorNumber(int32_t page)
{
    // Pages count from 0 but are shown from 1, padded to two places: page 0 gives a space and 1,
    // page 9 gives 10.
    const int32_t shown = page + 1;
    return (shown < 10 ? " " : "") + std::to_string(shown);
}

void CSoftKeyOperationView::Create(const tDrawRect& rect, CQDView& parent, uint32_t flags)
{
    // An event that comes before the keys exist is dropped, since KeyChanged finds no button.
    events_ = nodeInfo_.ConnectNodeEvents(
        [this](int32_t surface, int32_t code, int32_t a, int32_t b) { OnNodeEvent(surface, code, a, b); });
    CreateIn(parent, rect, flags | 1u);
    const auto arrow = [this](CArrowButton& button, int32_t id, tDrawPoint at, uint32_t direction) {
        button.SetID(uint32_t(id));
        button.Create(at, *this, 0, direction);
        button.ConnectEvent(
            [this](CQDView* sender, CQDEventInfo* info, tQDEvent event) { OnArrowEvent(sender, info, event); });
        button.SetEnabled(false);
        button.Invalidate();
    };
    arrow(*previous_, kPreviousArrow, {526, 288}, CArrowButton::kUp);
    arrow(*next_, kNextArrow, {591, 288}, CArrowButton::kDown);
    for (int32_t key = 0; key < kKeyCount; ++key) {
        auto button = std::make_unique<CSoftKeyButton>(
            [this](int32_t k, bool down) { nodeInfo_.PressSectionControl(kLiveSection, k, down); });
        button->CreateKey(KeyFrame(key), *this, key);
        button->SetText(tString());
        button->SetLabelColor(0xFFFFFFFFu);
        // In the other modes a touch selects the key and must not press the one on the unit.
        button->SetPressesHardware(mode_ == 0);
        button->ConnectEvent(
            [this](CQDView* sender, CQDEventInfo* info, tQDEvent event) { OnKeyEvent(sender, info, event); });
        keys_[size_t(key)] = std::move(button);
    }
    keysBuilt_ = true;
    ready_ = true;
    // A negative stored page means there is none, and page_ keeps its value. Refresh gets notify
    // false, so building the view does not switch the unit's page.
    const int32_t stored = Bank().GetStoredPage(kSection);
    if (stored >= 0)
        page_ = stored;
    Refresh(false, true);
}

void CSoftKeyOperationView::Disconnect()
{
    events_.reset();
}

bool CSoftKeyOperationView::IsReady()
{
    ready_ = true;
    return true;
}

void CSoftKeyOperationView::BlankKeys()
{
    for (const auto& key : keys_)
        if (key)
            key->Clear();
}

// Loads the bank again and shows page_. If the load fails, page count and arrows stay as they
// were. ShowPage blanks the keys itself, so clearKeys matters when the method returns before
// reaching it: the keys are then left either empty or with their old faces.
void CSoftKeyOperationView::Refresh(bool notify, bool clearKeys)
{
    Batch batch(GetQDWindow());
    if (clearKeys)
        BlankKeys();
    CSoftKeyOneAppSetBankMgr& bank = Bank();
    bool loaded = false;
    {
        // Section, key maximum and load form one step, so another holder of this lock cannot
        // change the section in between.
        CSoftKeyBankLock held;
        bank.SetSectionIndex(kSection);
        bank.SetKeyMaximum(kKeyCount);
        if (mode_ != 0)
            loaded = bank.LoadSection(kSection, std::max(bank.GetStoredPage(kSection), 0));
        else
            loaded = bank.ReloadFromAppSet();
    }
    if (!loaded)
        return;
    pageCount_ = bank.GetPageCount();
    if (pageCount_ == 0) {
        InvalidateRect(kIndicatorDirty);
        previous_->SetEnabled(false);
        next_->SetEnabled(false);
        return;
    }
    // Node events that arrive while ClampPage tells the unit its page are dropped, as ShowPage
    // fills the keys below anyway.
    ignoreNodeEvents_ = notify;
    ClampPage(notify);
    ignoreNodeEvents_ = false;
    UpdateArrows();
    ShowPage();
}

void CSoftKeyOperationView::ClampPage(bool notify)
{
    pageCount_ = Bank().GetPageCount();
    // Page 5 of 3 pages becomes 2 and page -1 becomes 0. With no pages the inner result is -1,
    // which the outer limit raises to 0.
    page_ = std::max(std::min<int32_t>(page_, pageCount_ - 1), 0);
    if (notify)
        nodeInfo_.SetSectionBank(kLiveSection, page_, 1);
}

void CSoftKeyOperationView::UpdateArrows()
{
    const int32_t page = page_;
    const int32_t count = pageCount_;
    // Of 3 pages, page 0 enables next alone, page 1 both and page 2 previous alone; a single page
    // enables neither. A page past the end, which SyncPage can bring here before Refresh clamps
    // it, leaves the previous arrow as it was.
    if (page == 0)
        previous_->SetEnabled(false);
    else if (page >= 1 && page <= count - 1)
        previous_->SetEnabled(true);
    if (count < 2 || page == count - 1)
        next_->SetEnabled(false);
    else if (page >= 0 && page <= count - 2)
        next_->SetEnabled(true);
    previous_->Invalidate();
    next_->Invalidate();
}

void CSoftKeyOperationView::ShowPage()
{
    BlankKeys();
    CSoftKeyOneAppSetBankMgr& bank = Bank();
    const int32_t page = page_;
    if (page <= pageCount_ - 1 && bank.SelectPage(page)) {
        // Keys beyond the page's own count stay cleared and disabled by BlankKeys.
        const int32_t keys = std::min<int32_t>(bank.GetKeyCount(), kKeyCount);
        for (int32_t key = 0; key < keys; ++key)
            UpdateKey(key);
    }
    InvalidateRect(kIndicatorDirty);
}

void CSoftKeyOperationView::SyncPage()
{
    // The page is read from the unit or the bank here, so Refresh runs with notify false and does
    // not send it back.
    page_ = mode_ == 0 ? nodeInfo_.GetSectionBank(kLiveSection) : Bank().GetStoredPage(kSection);
    Batch batch(GetQDWindow());
    UpdateArrows();
    InvalidateRect(kIndicatorDirty);
    Refresh(false, true);
    RedrawAllKeys();
}

void CSoftKeyOperationView::OnAppSetPageChanged()
{
    const int32_t stored = Bank().GetStoredPage(kSection);
    if (stored < 0)
        return;
    const bool same = stored == page_;
    page_ = stored;
    Refresh(false, same);
}

void CSoftKeyOperationView::ReloadBank()
{
    // Held across Refresh, which takes the bank lock again on this thread, so that lock has to
    // allow nesting.
    CSoftKeyBankLock held;
    Bank().SetKeyMaximum(kKeyCount);
    Bank().ChangeSection(kSection);
    Bank().SelectPage(page_);
    Refresh(false, true);
}

void CSoftKeyOperationView::InvalidateAllKeys()
{
    for (const auto& key : keys_)
        if (key && key->IsShown())
            key->Invalidate();
}

// Copies the bank's face of one key to its button and enables it again after Clear. The bank must
// already be on the right page, since GetKeyFace is given just the key number.
void CSoftKeyOperationView::UpdateKey(int32_t k)
{
    CSoftKeyButton* button = Key(k);
    if (button == nullptr)
        return;
    CSoftKeyOneAppSetBankMgr& bank = Bank();
    const CSoftKeyFace face = bank.GetKeyFace(k);
    const int32_t type = face.type;
    button->SetDisplayMode(type == 0   ? CSoftKeyButton::kTextOnly
                           : type == 3 ? CSoftKeyButton::kIconOnly
                                       : CSoftKeyButton::kIconAndText);
    if (mode_ == 0) {
        button->SetShowFlag(face.shown);
        button->SetLit(nodeInfo_.GetSectionControlState(kLiveSection, k).lit != 0);
    } else {
        button->SetShowFlag(true);
        button->SetLit(false);
    }
    button->SetEnabled(true);
    button->SetColor(face.HasContent() ? face.colour : 0xFF000000u);
    if (type != 3) {
        button->SetKeyFont(face.font, face.fontSize);
        button->SetText(face.text);
    } else {
        button->SetText(tString());
    }
    if (!face.iconPath.empty() && type != 0) {
        button->SetIcon(face.iconPath);
        button->ShowIcon(true);
    } else {
        button->ShowIcon(false);
    }
    if (button->IsShown())
        button->Invalidate();
}

void CSoftKeyOperationView::RedrawKey(int32_t key)
{
    if (CSoftKeyButton* button = Key(key))
        button->Invalidate();
}

void CSoftKeyOperationView::SelectKey(int32_t key)
{
    if (key == selectedKey_)
        return;
    const int32_t old = selectedKey_;
    // A number outside the keys, such as -1, leaves no key outlined, and the bank is not told.
    selectedKey_ = key;
    if (mode_ == 0)
        return;
    if (old >= 0 && old < kKeyCount) {
        const tDrawRect frame = KeyFrame(old);
        InvalidateRect({frame.x - 8, frame.y - 8, 115, 69});
    }
    if (key >= 0 && key < kKeyCount) {
        const tDrawRect frame = KeyFrame(key);
        InvalidateRect({frame.x - 4, frame.y - 4, 107, 61});
        Bank().SelectKey(key);
    }
}

void CSoftKeyOperationView::SetSelectedKeyText(const tString& text)
{
    CSoftKeyButton* button = Key(selectedKey_);
    if (button == nullptr)
        return;
    button->SetText(text);
    // In mode 0 the bank is not written, so the text lasts until the key is next filled from it.
    if (mode_ != 0)
        Bank().SetKeyText(selectedKey_, text);
    button->Invalidate();
}

void CSoftKeyOperationView::SetSelectedKeyText(const std::string& text)
{
    SetSelectedKeyText(KyWideString(text));
}

void CSoftKeyOperationView::SetSelectedKeyFont(const std::string& face)
{
    if (Key(selectedKey_) == nullptr)
        return;
    // The bank is written first because UpdateKey reads the face back from it.
    if (mode_ != 0)
        Bank().SetKeyFont(selectedKey_, face);
    UpdateKey(selectedKey_);
}

void CSoftKeyOperationView::SetSelectedKeyFontSize(uint16_t size)
{
    if (Key(selectedKey_) == nullptr)
        return;
    if (mode_ != 0)
        Bank().SetKeyFontSize(selectedKey_, size);
    UpdateKey(selectedKey_);
}

void CSoftKeyOperationView::SetSelectedKeyIcon(const std::string& iconPath, const std::string& fileName)
{
    CSoftKeyButton* button = Key(selectedKey_);
    if (button == nullptr)
        return;
    button->ShowIcon(true);
    button->SetIcon(iconPath);
    if (mode_ != 0)
        Bank().SetKeyIcon(selectedKey_, fileName);
    button->Invalidate();
}

void CSoftKeyOperationView::OnKeyEvent(CQDView* sender, CQDEventInfo* info, tQDEvent event)
{
    // The selection moves before the event goes on, so a listener that sets text or font reaches
    // the touched key.
    if (event == kQDEventPressed && mode_ != 0 && sender != nullptr)
        SelectKey(int32_t(sender->GetID()));
    FireEvent(keyEvents_, sender, info, event);
}

void CSoftKeyOperationView::OnArrowEvent(CQDView* sender, CQDEventInfo* info, tQDEvent event)
{
    if (event != kQDEventPressed || sender == nullptr)
        return;
    if (auto* button = dynamic_cast<CQDButton*>(sender))
        button->RedrawNow(true);
    const int32_t old = page_;
    // In mode 0 with the low bit of shift set, the arrows go to the first or last page instead of
    // one step.
    const bool jump = mode_ == 0 && info != nullptr && (info->shift & 1u) != 0;
    int32_t page = old;
    if (sender->GetID() == uint32_t(kNextArrow))
        page = jump ? pageCount_ - 1 : old + 1;
    else
        page = jump ? 0 : old - 1;
    page_ = page;
    // Next on the last of 3 pages gives 3, clamped back to 2, so nothing is loaded. The unit is
    // told later, by Refresh, after a real change.
    ClampPage(false);
    if (page_ != old) {
        Refresh(true, false);
        RedrawAllKeys();
    }
}

bool CSoftKeyOperationView::KeyChanged(int32_t code, int32_t key)
{
    CSoftKeyButton* button = Key(key);
    if (button == nullptr)
        return false;
    // What the button shows is compared with its source, so an event that brings nothing new
    // causes no redraw.
    if (code == kKeyLitEvent)
        return (nodeInfo_.GetSectionControlState(kLiveSection, key).lit != 0) != button->IsLit();
    CSoftKeyBankLock held;
    return Bank().GetKeyText(key) != button->GetText() || Bank().GetKeyColor(key) != button->GetKeyColor();
}

void CSoftKeyOperationView::OnNodeEvent(int32_t /*surface*/, int32_t code, int32_t key, int32_t /*value*/)
{
    if (ignoreNodeEvents_ || key < 0 || key >= kKeyCount)
        return;
    if (code == kKeyLabelEvent || code == kKeyLitEvent)
        MainThreadPost::Run(life_, [this, code, key] { TakeNodeEvent(code, key); });
}

void CSoftKeyOperationView::TakeNodeEvent(int32_t code, int32_t key)
{
    // Asked again, because the flag may have changed between posting and running.
    if (ignoreNodeEvents_)
        return;
    if (!(code == kKeyLabelEvent || (code == kKeyLitEvent && mode_ == 0)))
        return;
    // The shared bank may be on another page than the unit, and the event's key number would then
    // mean a different key.
    if (mode_ != 0 && Bank().GetCurrentPage() != nodeInfo_.GetSectionBank(kLiveSection))
        return;
    if (!KeyChanged(code, key))
        return;
    UpdateKey(key);
    if (CQDWindow* window = GetQDWindow())
        window->RequestDraw(false);
}

void CSoftKeyOperationView::OnDraw(CQDGraphicsContext& gc, const tDrawRect& /*clip*/)
{
    if (IsHidden())
        return;
    const tDrawRect bounds = GetBounds();
    gc.SaveState();
    gc.SetFillColor(0xFF000000u);
    gc.FillRect({0, 0, bounds.width, kBlackTop});
    gc.FillRect({kIndicatorLeft, kBlackTop, bounds.width - kIndicatorLeft, bounds.height - kBlackTop});
    if (mode_ != 0 && selectedKey_ >= 0 && selectedKey_ < kKeyCount) {
        gc.SetLineColor(kKeySelectionColour);
        gc.SetLineWidth(7);
        gc.DrawRoundRect(KeyFrame(selectedKey_), 15, 15);
    }
    gc.SetFillColor(0xFF000000u);
    gc.FillRect(kIndicatorArea);
    if (CQDFontCache* cache = GetFontCache()) {
        gc.SelectFont(cache->GetFont(kIndicatorFont));
        gc.DrawTextAt("Page", {450, 292});
        gc.DrawTextAt(IndicatorNumber(page_), {463, 317});
    }
    gc.RestoreState();
}
