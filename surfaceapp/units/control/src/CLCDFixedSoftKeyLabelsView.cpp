/*
 * Shows one page of soft keys as two rows of six tiles, either live for operating the unit or in
 * an edit mode for changing the keys. The page's contents come from the bank that Bank() picks:
 * Refresh loads the section, ShowPage selects the page, and UpdateKey copies a key's face to its
 * tile. Node notifications are moved to the main thread and end in UpdateKey when a tile no longer
 * matches. Set-up mode borrows the same tiles for a few fixed keys and gives them back through
 * Refresh.
 */
#include "surfaceapp/units/control/CLCDFixedSoftKeyLabelsView.h"

#include <algorithm>

#include "MainThreadPost.h"
#include "platform/KyText.h"
#include "surfaceapp/draw/CQDGraphicsContext.h"
#include "surfaceapp/draw/CQDWindow.h"
#include "surfaceapp/units/control/CSoftKeyLabelView.h"

namespace {

constexpr const char* kTileFace = "Arial Bold";
constexpr uint16_t kTileFontSize = 14;
constexpr uint32_t kTileSelectionColour = 0xFFFFFF7Fu;
// The set-up pages' keys on the strip.
struct SetupKey {
    int32_t key;
    const char* text;
};
// All three keys are in the upper row, at its first, second and last place.
constexpr SetupKey kSetupKeys[] = {{0, "Control Room"}, {1, "Monitor"}, {5, "Exit Setup"}};

}  // namespace

CLCDFixedSoftKeyLabelsView::CLCDFixedSoftKeyLabelsView(uint32_t editMode) : editMode_(editMode) {}

CLCDFixedSoftKeyLabelsView::~CLCDFixedSoftKeyLabelsView()
{
    // No notification reaches the tiles once they go.
    events_.reset();
    // Posted section events are tied to life_. It goes after the subscription, so no new event is
    // posted with an ended token.
    life_.reset();
}

CSoftKeyOneAppSetBankMgr& CLCDFixedSoftKeyLabelsView::Bank()
{
    // Edit mode works on the shared bank, while the live strip has its own, so paging in one does
    // not move the other.
    return editMode_ != 0 ? CSoftKeyOneAppSetBankMgr::GetInstance() : bank_;
}

// The gap between tiles is 4 in edit mode and 2 live. Key 7 is column 1 of the lower row: x is
// kTileWidth + 8 and y 199 in edit mode, x is kTileWidth + 4 and y kTileHeight live.
tDrawRect CLCDFixedSoftKeyLabelsView::TileFrame(int32_t key) const
{
    const float i = static_cast<float>(key % 6);
    const bool lower = key >= 6;
    if (editMode_ != 0)
        return {i * kTileWidth + 4 * i + 4, lower ? 199.0f : 161.0f, kTileWidth, kTileHeight};
    return {i * kTileWidth + 2 * i + 2, lower ? kTileHeight : 0.0f, kTileWidth, kTileHeight};
}

CSoftKeyLabelView* CLCDFixedSoftKeyLabelsView::Tile(int32_t key) const
{
    return key >= 0 && key < kTileCount ? tiles_[size_t(key)].get() : nullptr;
}

void CLCDFixedSoftKeyLabelsView::ConnectEvent(tQDEventCallback callback)
{
    // OnTileEvent fires the list chosen by the same test. If the two differed, listeners would
    // hear nothing.
    CQDView::ConnectEvent(signals_[editMode_ != 0 ? 1 : 0], std::move(callback));
}

void CLCDFixedSoftKeyLabelsView::Create(const tDrawRect& rect, CQDView& parent, uint32_t flags)
{
    CreateIn(parent, rect, flags | 1u);
    for (int32_t key = 0; key < kTileCount; ++key) {
        auto tile = std::make_unique<CSoftKeyLabelView>(
            [this](int32_t k, bool down) { nodeInfo_.PressSectionControl(kLiveSection, k, down); });
        tile->Create(TileFrame(key), *this, 0);
        tile->SetKeyIndex(key);
        tile->SetID(uint32_t(key));
        if (key == 0)
            tile->SetImages(86, 87, 85);
        else if (key == 5)
            tile->SetImages(93, 94, 92);
        tile->SetText(tString());
        tile->SetFont(kTileFace, kTileFontSize);
        tile->SetEnabled(true);
        tile->SetLit(false);
        tile->SetHasContent(true);
        // When editing, a touch must pick a key and not operate the unit, so it is reported as an
        // event instead.
        if (editMode_ != 0) {
            tile->SetTouchToHardware(false);
            tile->SetReportTouchesAsEvents(true);
        }
        tile->SetColor(0xFF000000u);
        tile->ConnectEvent(
            [this](CQDView* sender, CQDEventInfo* info, tQDEvent event) { OnTileEvent(sender, info, event); });
        tiles_[size_t(key)] = std::move(tile);
    }
    // The mode may already be 0, so force is needed to get past the early return and reach
    // Refresh, which fills the tiles. SetSetupMode uses the tiles without a null test, so all of
    // them must exist by now.
    SetSetupMode(0, true);
    Invalidate();
    // Subscribed last, when the tiles that an event may update are in place.
    events_ = nodeInfo_.ConnectNodeEvents([this](int32_t, int32_t code, int32_t a, int32_t) {
        if (code == kKeyStateEvent || code == kKeyLabelEvent)
            OnSectionEvent(code, a);
    });
}

bool CLCDFixedSoftKeyLabelsView::AreLabelsCreated() const
{
    return std::all_of(tiles_.begin(), tiles_.end(), [](const auto& tile) { return tile && tile->IsCreated(); });
}

void CLCDFixedSoftKeyLabelsView::OnTileEvent(CQDView* sender, CQDEventInfo* info, tQDEvent event)
{
    FireEvent(signals_[editMode_ != 0 ? 1 : 0], sender, info, event);
}

// Only stores the number; ShowPage makes it visible. A live Refresh replaces it with the bank's
// current page.
void CLCDFixedSoftKeyLabelsView::SetPage(int32_t page)
{
    page_ = page;
}

void CLCDFixedSoftKeyLabelsView::ClearTiles()
{
    for (const auto& tile : tiles_)
        if (tile) {
            tile->Clear();
            tile->Invalidate();
        }
}

void CLCDFixedSoftKeyLabelsView::ShowPage()
{
    // Clearing first leaves blank the tiles the page does not fill: a page of 8 keys fills tiles 0
    // to 7 and the rest stay empty. The strip also stays blank if the page cannot be selected.
    ClearTiles();
    CSoftKeyOneAppSetBankMgr& bank = Bank();
    if (!bank.SelectPage(page_))
        return;
    const int32_t keys = std::min<int32_t>(bank.GetKeyCount(), kTileCount);
    for (int32_t key = 0; key < keys; ++key)
        UpdateKey(key);
}

void CLCDFixedSoftKeyLabelsView::Refresh()
{
    CQDWindow* window = GetQDWindow();
    // The hold spans the whole rebuild and is matched by EndHold at the end, so there must be no
    // early return between them.
    if (window != nullptr)
        window->BeginHold();
    CSoftKeyOneAppSetBankMgr& bank = Bank();
    bool loaded = false;
    {
        // Held from choosing the section until the tiles are filled, so that the page count and
        // the faces belong to the same load.
        CSoftKeyBankLock held;
        bank.SetSectionIndex(kSection);
        bank.SetKeyMaximum(kTileCount);
        if (editMode_ != 0) {
            // A negative stored page is taken as page 0.
            loaded = bank.LoadSection(kSection, std::max(bank.GetStoredPage(kSection), 0));
        } else {
            loaded = bank.ReloadFromAppSet();
            if (loaded)
                page_ = bank.GetCurrentPage();
        }
        if (loaded) {
            pageCount_ = bank.GetPageCount();
            if (pageCount_ > 0) {
                // The page may have gone with the reload: page 5 of a section that now has 3 pages
                // becomes page 2. The test for a positive count also keeps clamp from getting an
                // upper bound below its lower one.
                page_ = std::clamp<int32_t>(page_, 0, pageCount_ - 1);
                ShowPage();
            }
        } else {
            pageCount_ = 0;
            ClearTiles();
        }
    }
    SelectKey(0);
    if (window != nullptr)
        window->EndHold();
}

// Rebuilds the whole tile from the bank's face, so a change not stored in the bank is lost here.
// Type 0 shows text only, type 3 the icon only, and other types both.
void CLCDFixedSoftKeyLabelsView::UpdateKey(int32_t key)
{
    CSoftKeyLabelView* tile = Tile(key);
    if (tile == nullptr)
        return;
    CSoftKeyOneAppSetBankMgr& bank = Bank();
    tile->SetPressed(false);
    const CSoftKeyFace face = bank.GetKeyFace(key);
    const int32_t type = face.type;
    tile->SetDisplayMode(type == 0   ? CSoftKeyLabelView::kTextOnly
                         : type == 3 ? CSoftKeyLabelView::kIconOnly
                                     : CSoftKeyLabelView::kIconAndText);
    if (editMode_ != 0) {
        // Each key stays enabled while editing, even one the face marks as not shown, and no lamp
        // state is taken from the unit.
        tile->SetEnabled(true);
        tile->SetLit(false);
    } else {
        tile->SetEnabled(face.shown);
        tile->SetLit(nodeInfo_.GetSectionControlState(kLiveSection, key).lit != 0);
    }
    tile->SetHasContent(face.HasContent());
    tile->SetColor(face.colour);
    if (type != 3) {
        tile->SetFont(face.font, face.fontSize);
        tile->SetText(face.text);
    } else {
        tile->SetText(tString());
    }
    if (!face.iconPath.empty() && type != 0) {
        tile->SetIcon(face.iconPath);
        tile->ShowIcon(true);
    } else {
        // The icon is emptied as well as hidden, so the previous key's picture does not stay in
        // the tile.
        tile->SetIcon({});
        tile->ShowIcon(false);
    }
    RedrawKey(key);
}

void CLCDFixedSoftKeyLabelsView::RedrawKey(int32_t key)
{
    if (CSoftKeyLabelView* tile = Tile(key))
        tile->Invalidate();
}

// Live, only the number is kept. In edit mode the old and the new tile areas are redrawn to move
// the highlight, and the bank is told which key is being edited.
void CLCDFixedSoftKeyLabelsView::SelectKey(int32_t key)
{
    if (key < 0 || key == selectedKey_)
        return;
    const int32_t old = selectedKey_;
    selectedKey_ = key;
    if (editMode_ == 0)
        return;
    if (old >= 0 && old < kTileCount)
        InvalidateRect(TileFrame(old));
    if (key < kTileCount)
        InvalidateRect(TileFrame(key));
    Bank().SelectKey(key);
}

void CLCDFixedSoftKeyLabelsView::SetSelectedKeyText(const tString& text)
{
    CSoftKeyLabelView* tile = Tile(selectedKey_);
    if (tile == nullptr)
        return;
    tile->SetText(text);
    tile->Invalidate();
    // Only edit mode stores the text in the bank. On a live strip it lasts until the next
    // UpdateKey of this key.
    if (editMode_ != 0)
        Bank().SetKeyText(selectedKey_, text);
}

void CLCDFixedSoftKeyLabelsView::SetSelectedKeyText(const std::string& text)
{
    SetSelectedKeyText(KyWideString(text));
}

void CLCDFixedSoftKeyLabelsView::SetSelectedKeyFont(const std::string& face)
{
    if (Tile(selectedKey_) == nullptr)
        return;
    // The bank must be changed first, because UpdateKey reads the face back from it.
    if (editMode_ != 0)
        Bank().SetKeyFont(selectedKey_, face);
    UpdateKey(selectedKey_);
}

void CLCDFixedSoftKeyLabelsView::SetSelectedKeyFontSize(uint16_t size)
{
    if (Tile(selectedKey_) == nullptr)
        return;
    if (editMode_ != 0)
        Bank().SetKeyFontSize(selectedKey_, size);
    UpdateKey(selectedKey_);
}

void CLCDFixedSoftKeyLabelsView::SetSelectedKeyIcon(const std::string& iconPath, const std::string& fileName)
{
    CSoftKeyLabelView* tile = Tile(selectedKey_);
    if (tile == nullptr)
        return;
    tile->SetIcon(iconPath);
    tile->ShowIcon(!iconPath.empty());
    tile->Invalidate();
    // The tile loads its picture from the path, while the bank is given the file name.
    if (editMode_ != 0)
        Bank().SetKeyIcon(selectedKey_, fileName);
}

void CLCDFixedSoftKeyLabelsView::SetSetupMode(uint32_t mode, bool force)
{
    // The exchange stores the mode even when the call then returns early because nothing changed.
    if (setupMode_.exchange(mode) == mode && !force)
        return;
    if (mode == 1) {
        // All tiles are blanked first, so that keys without a set-up function show nothing of the
        // soft-key page.
        for (const auto& tile : tiles_) {
            tile->ShowIcon(false);
            tile->SetColor(kSetupColour);
            tile->SetTouchToHardware(false);
            tile->SetText(tString());
            tile->SetHasContent(false);
            tile->SetLit(false);
        }
        for (const SetupKey& setup : kSetupKeys) {
            CSoftKeyLabelView& tile = *tiles_[size_t(setup.key)];
            tile.SetDisplayMode(CSoftKeyLabelView::kTextOnly);
            tile.SetFont(kTileFace, kTileFontSize);
            tile.SetText(std::string(setup.text));
            tile.SetColor(kSetupKeyColour);
            tile.SetHasContent(true);
        }
        Invalidate();
        return;
    }
    // Undoes what set-up mode did to the touches; only a live strip sends them to the hardware.
    // Refresh then restores the faces from the bank.
    for (const auto& tile : tiles_)
        tile->SetTouchToHardware(editMode_ == 0);
    Refresh();
}

void CLCDFixedSoftKeyLabelsView::GiveLivePage()
{
    // The flag makes OnSectionEvent ignore notifications that arrive while the node takes the new
    // bank, as ShowPage has already filled the tiles.
    pageChanging_ = true;
    nodeInfo_.SetSectionBank(kLiveSection, page_, kPageChangeMode);
    pageChanging_ = false;
}

// A held key jumps to the first or last page, but only live. With 4 pages and page 1 showing, up
// goes to 2 and held up to 3. At either end the clamp gives the same page and the node is not
// told.
void CLCDFixedSoftKeyLabelsView::StepPage(int32_t direction, bool held)
{
    const int32_t count = Bank().GetPageCount();
    if (count <= 0 || (direction != kPageDown && direction != kPageUp))
        return;
    const int32_t before = page_;
    int32_t page = before;
    if (direction == kPageUp)
        page = held && editMode_ == 0 ? count - 1 : page + 1;
    else
        page = held && editMode_ == 0 ? 0 : page - 1;
    page = std::clamp(page, 0, count - 1);
    if (page == before)
        return;
    page_ = page;
    pageCount_ = count;
    ShowPage();
    GiveLivePage();
}

void CLCDFixedSoftKeyLabelsView::OnSectionEvent(int32_t event, int32_t key)
{
    if (pageChanging_)
        return;
    MainThreadPost::Run(life_, [this, event, key] { TakeSectionEvent(event, key); });
}

void CLCDFixedSoftKeyLabelsView::TakeSectionEvent(int32_t event, int32_t key)
{
    if (pageChanging_ || (editMode_ == 0 && setupMode_ == 1))
        return;
    // Key numbers in events refer to the unit's current page, so an edited page takes them only
    // when it is that same page.
    if (editMode_ != 0 && Bank().GetCurrentPage() != nodeInfo_.GetSectionBank(kLiveSection))
        return;
    CSoftKeyLabelView* tile = Tile(key);
    if (tile == nullptr)
        return;
    bool changed = false;
    if (event == kKeyLabelEvent) {
        // Text and colour are compared under one lock, so both come from the same state of the
        // bank.
        CSoftKeyBankLock held;
        changed = Bank().GetKeyText(key) != tile->GetText() || Bank().GetKeyColor(key) != tile->GetColor();
    } else if (event == kKeyStateEvent && editMode_ == 0) {
        changed = (nodeInfo_.GetSectionControlState(kLiveSection, key).lit != 0) != tile->IsLit();
    }
    if (changed)
        UpdateKey(key);
}

// The answer is false whether or not the key has a tile.
bool CLCDFixedSoftKeyLabelsView::SetTilePressed(int32_t key, bool pressed)
{
    if (CSoftKeyLabelView* tile = Tile(key)) {
        tile->SetPressed(pressed);
        tile->Invalidate();
    }
    return false;
}

void CLCDFixedSoftKeyLabelsView::OnDraw(CQDGraphicsContext& gc, const tDrawRect& /*clip*/)
{
    gc.SetFillColor(0xFF000000u);
    gc.FillRect(GetBounds());
    if (editMode_ != 0 && selectedKey_ >= 0 && selectedKey_ < kTileCount) {
        const float i = static_cast<float>(selectedKey_ % 6);
        // The highlight starts 5 left of the tile and 4 above it: for key 7 at x kTileWidth + 3
        // and y 195. The fill is inset by 1 on each side, giving 114 by 38.
        const tDrawRect frame{i * 4 + 4 + i * kTileWidth - 5, (selectedKey_ >= 6 ? 199.0f : 161.0f) - 4, 116, 40};
        gc.SetFillColor(kTileSelectionColour);
        gc.FillRect({frame.x + 1, frame.y + 1, frame.width - 2, frame.height - 2});
    }
}
