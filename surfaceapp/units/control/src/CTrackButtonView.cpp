/*
 * Draws one tile for one strip and reports presses on it. Strip data enters through Update, which
 * reads it all, or OnItemChanged, which reads one item; both end in setters that store a value and
 * invalidate only if it differs. The flags and texts sit in look_ under lock_, the colour under
 * colourLock_, and OnDraw works from copies of both. A press changes none of that look: it only
 * fires an event, and the listener decides what to do.
 */
#include "surfaceapp/units/control/CTrackButtonView.h"

#include <utility>

#include "client/KyClientText.h"
#include "surfaceapp/draw/CQDFontCache.h"
#include "surfaceapp/draw/CQDGraphicsContext.h"
#include "surfaceapp/draw/CQDImageCache.h"
#include "surfaceapp/draw/CQDWindow.h"
#include "surfaceapp/draw/CQV2ViewlessTextDisplay.h"

namespace {

constexpr uint16_t kLightNameFont = 22;
constexpr uint16_t kDarkNameFont = 23;
constexpr uint16_t kNumberFont = 24;
// Alpha comes first here: 0x4C is 76 of 255, so the grey covers about 30 percent and the tile
// stays readable beneath it.
constexpr uint32_t kMutedVeil = 0x4C333333u;
// The tile's pictures.
constexpr uint16_t kPlainImage = 27;
constexpr uint16_t kMutedImage = 28;
constexpr uint16_t kSoloImage = 29;
constexpr uint16_t kFrameImage = 30;
constexpr uint16_t kMutedFrameImage = 31;
constexpr uint16_t kRecordFrameImage = 32;
constexpr uint16_t kMutedRecordFrameImage = 33;
constexpr uint16_t kFifthImage = 34;
constexpr uint16_t kSelectedImage = 35;

// An id the cache has no image for draws nothing. The shared pointer keeps the image alive until
// the call is done.
void DrawPicture(CQDGraphicsContext& gc, uint16_t id)
{
    if (const std::shared_ptr<CQDImage> image = GetImageCache()->GetImage(id))
        gc.DrawImageAt(*image, {0, 0}, 1.0f);
}

}  // namespace

CTrackButtonView::CTrackButtonView(std::shared_ptr<CUnitPersonality> personality)
    : name_(std::make_unique<CQV2ViewlessTextDisplay>(this)),
      number_(std::make_unique<CQV2ViewlessTextDisplay>(this)),
      nodeInfo_(std::move(personality))
{}

CTrackButtonView::~CTrackButtonView() = default;

void CTrackButtonView::Create(tDrawPoint position, CQDView& parent, uint32_t flags)
{
    CreateIn(parent, {position.x, position.y, kSize, kSize}, flags | 1u);
    name_->SetFrame({8, 5, 48, 34});
    name_->SetBottomAnchored(true);
    name_->transparent = true;
    name_->SetFontSlot(kLightNameFont);
    name_->SetTextOffset(2.0f);
    name_->SetTextUtf8("");
    number_->SetFrame({30, 35, 25, 15});
    number_->SetBottomAnchored(true);
    number_->transparent = true;
    number_->SetFontSlot(kNumberFont);
    number_->leftTrim = false;
    number_->topTrim = false;
    number_->SetTextOffset(4.0f);
    number_->SetTextUtf8("");
    created_.store(true);
    Invalidate();
}

// The plain number is a first text; Update replaces it with the node's own number text when the
// strip exists.
void CTrackButtonView::SetStripNumber(int16_t number)
{
    if (strip_.exchange(number) == number)
        return;
    SetNumberText(std::to_string(number));
    Invalidate();
}

void CTrackButtonView::SetHasContent(bool has)
{
    Store(&Look::hasContent, has);
}

// The look's copy and the display's text change under one lock, so they stay in step. The lock is
// released before Invalidate.
void CTrackButtonView::SetNameText(const std::string& text)
{
    {
        KyScopedLock held(lock_);
        if (look_.name == text)
            return;
        look_.name = text;
        name_->SetTextUtf8(text.c_str());
    }
    Invalidate();
}

void CTrackButtonView::SetNumberText(const std::string& text)
{
    {
        KyScopedLock held(lock_);
        if (look_.number == text)
            return;
        look_.number = text;
        number_->SetTextUtf8(text.c_str());
    }
    Invalidate();
}

// Dark text is used only on a bright colour that is not muted. A bright tile gets slot 23; muting
// it sets lightText and the next draw uses slot 22. This is the one place that holds both locks,
// colourLock_ first; code that needs both must keep that order.
void CTrackButtonView::ChooseTextFont()
{
    // The name's display takes the slot when it is drawn: its slot is the
    // drawing's.
    KyScopedLock colour(colourLock_);
    KyScopedLock held(lock_);
    look_.lightText = !(IsBrightColor(colour_) && !look_.muted);
}

void CTrackButtonView::SetColor(uint32_t argb)
{
    {
        KyScopedLock held(colourLock_);
        if (colour_ == argb)
            return;
        colour_ = argb;
    }
    // The block above has ended because ChooseTextFont takes colourLock_ itself.
    ChooseTextFont();
    Invalidate();
}

uint32_t CTrackButtonView::GetColor()
{
    KyScopedLock held(colourLock_);
    return colour_;
}

// The member pointer picks which flag of look_ to compare and set, so the flag setters share one
// locked path. Setting a flag to the value it has causes no redraw.
void CTrackButtonView::Store(bool Look::*field, bool value)
{
    {
        KyScopedLock held(lock_);
        if (look_.*field == value)
            return;
        look_.*field = value;
    }
    Invalidate();
}

void CTrackButtonView::SetMuted(bool on)
{
    Store(&Look::muted, on);
    // This must follow the store, since the font choice reads look_.muted.
    ChooseTextFont();
}

void CTrackButtonView::SetSoloed(bool on)
{
    Store(&Look::soloed, on);
}

void CTrackButtonView::SetRecordArmed(bool on)
{
    Store(&Look::recordArmed, on);
}

void CTrackButtonView::SetSelected(bool on)
{
    Store(&Look::selected, on);
}

void CTrackButtonView::SetFifthFlag(bool on)
{
    Store(&Look::fifth, on);
}

// Returns a copy, so a drawing sees one consistent set of flags while setters go on changing
// look_.
CTrackButtonView::Look CTrackButtonView::GetLook()
{
    KyScopedLock held(lock_);
    return look_;
}

// Drops whatever the top byte holds and makes the colour opaque: 0x00336699 becomes 0xFF336699.
void CTrackButtonView::ApplyColor(int32_t rgb)
{
    SetColor(0xFF000000u | (uint32_t(rgb) & 0x00FFFFFFu));
}

// Reloads everything for the current strip, so strip_ must be set first. The number text is read
// only here, as OnItemChanged has no case for it. For a strip outside the node's range only
// hasContent is cleared; the old name, flags and colour stay stored but are not drawn.
void CTrackButtonView::Update()
{
    const int16_t strip = strip_.load();
    if (strip >= 0 && strip < nodeInfo_.GetStripCount(0)) {
        SetHasContent(true);
        tString text;
        nodeInfo_.GetItemText(text, strip, kNameItem, 0, kReadFlags, 0);
        SetNameText(Utf8FromWide(text));
        nodeInfo_.GetItemText(text, strip, kNumberItem, 0, kReadFlags, 0);
        SetNumberText(Utf8FromWide(text));
        for (const int32_t item : {kMutedItem, kSoloedItem, kRecordItem, kSelectedItem, kFifthItem, kColorItem})
            OnItemChanged(item, 0);
    } else {
        SetHasContent(false);
    }
    Invalidate();
}

// The second argument is ignored: the value is read afresh from the node, which lets Update call
// this with 0. An item not listed returns false and requests no drawing.
bool CTrackButtonView::OnItemChanged(int32_t item, int32_t)
{
    const int16_t strip = strip_.load();
    const auto read = [&] { return nodeInfo_.GetItemValue(strip, item, 0, kReadFlags, 0); };
    switch (item) {
        case kMutedItem:
            SetMuted(read() != 0);
            break;
        case kSoloedItem:
            SetSoloed(read() != 0);
            break;
        case kRecordItem:
            SetRecordArmed(read() != 0);
            break;
        case kSelectedItem:
            SetSelected(read() != 0);
            break;
        case kFifthItem:
            SetFifthFlag(read() != 0);
            break;
        case kColorItem:
            ApplyColor(read());
            break;
        case kNameItem: {
            tString text;
            nodeInfo_.GetItemText(text, strip, kNameItem, 0, kReadFlags, 0);
            SetNameText(Utf8FromWide(text));
            break;
        }
        default:
            return false;
    }
    // There may be no window, in which case only the stored look changes.
    if (CQDWindow* window = GetQDWindow())
        window->RequestDraw(false);
    return true;
}

void CTrackButtonView::OnDraw(CQDGraphicsContext& gc, const tDrawRect&)
{
    if (IsHidden())
        return;
    // Look and colour are copied up front, so neither lock is held while drawing.
    const Look look = GetLook();
    const uint32_t colour = GetColor();
    const tDrawRect all = GetBounds();
    gc.SaveState();
    if (!look.hasContent) {
        gc.SetFillColor(0xFF000000u);
        gc.FillRect(all);
    } else {
        gc.SetFillColor(colour);
        gc.FillRect(all);
        DrawPicture(gc, look.muted ? kMutedImage : kPlainImage);
        const uint16_t font = look.lightText ? kLightNameFont : kDarkNameFont;
        // The slot is changed here, just before the name is drawn, and only when it differs from
        // the one in use.
        if (name_->GetFontSlot() != font)
            name_->SetFontSlot(font);
        name_->Draw(gc, all);
        // Muted and armed together have a picture of their own, so that pair is tested before
        // either flag alone.
        uint16_t frame = kFrameImage;
        if (look.muted && look.recordArmed)
            frame = kMutedRecordFrameImage;
        else if (look.muted)
            frame = kMutedFrameImage;
        else if (look.recordArmed)
            frame = kRecordFrameImage;
        DrawPicture(gc, frame);
        if (look.soloed)
            DrawPicture(gc, kSoloImage);
        number_->Draw(gc, all);
        // The veil dims all that was drawn so far. The selected and fifth pictures come after it
        // and keep full strength on a muted tile.
        if (look.muted) {
            gc.SetFillColor(kMutedVeil);
            gc.FillRect(all);
        }
        if (look.selected)
            DrawPicture(gc, kSelectedImage);
        if (look.fifth)
            DrawPicture(gc, kFifthImage);
    }
    gc.RestoreState();
    changed_.store(false);
}

void CTrackButtonView::OnMouseDown(tDrawPoint, uint32_t keys)
{
    pressed_.store(true);
    // The info lives on this stack frame, so a listener must not keep the pointer. Its second
    // field is nonzero only with shift held.
    CQDEventInfo info{0, keys & kKeyShift};
    FireEvent(events_, this, &info, kQDEventPressed);
    changed_.store(true);
}
