/*
 * Shows one knob of the control unit as a cell with a label, a value text, a dial with its ring,
 * two indicator LEDs and a separator line. Create lays the parts out. After that the cell is
 * filled either whole, by RefreshFromNode for the selected strip, or item by item, by
 * OnKnobCellItem when something changes. Both paths end in the same setters, which store the new
 * state in a part and invalidate that part's rectangle, and OnDraw later paints from what the
 * parts hold. The two stored texts are shared between callers and are guarded by lock_.
 */
#include "surfaceapp/units/control/CKnobCellView.h"

#include <algorithm>
#include <utility>

#include "CKnobCellSubviewKnobPosition.h"
#include "ControlUnitPersonality.h"
#include "client/KyClientText.h"
#include "surfaceapp/draw/CKnobCellSubviewIndicatorLED.h"
#include "surfaceapp/draw/CQDGraphicsContext.h"
#include "surfaceapp/draw/CQV2ViewlessTextDisplay.h"

namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kYellow = 0xFFFFFF00u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kSeparatorDark = 0xFF1F1F1Fu;
constexpr uint32_t kSeparatorLight = 0xFF4C4C4Cu;
// The node selection of reads: the selected strip, and its channel's when
// the personality does not follow the node's strips.
constexpr uint32_t kKnobTextFlags = CQV2NodeInfo::kSelectedStrip;
constexpr uint32_t kChannelValueFlags = CQV2NodeInfo::kSelectedStrip | CQV2NodeInfo::kChannelFollows;
constexpr uint16_t kKnobLabelFont = 20;
constexpr uint16_t kKnobValueFont = 21;
constexpr float kTextOffset = 3.0f;
// The knob-set manager's texts of a member: its value, its name.
constexpr int32_t kKnobSetValueText = 0;
constexpr int32_t kKnobSetNameText = 7;
constexpr int32_t kFirstRightKnob = 4;

void SetUpText(CQV2ViewlessTextDisplay& text, const tDrawRect& frame, uint16_t font)
{
    text.SetFrame(frame);
    text.SetFontSlot(font);
    text.SetTextColor(kYellow);
    text.SetTextOffset(kTextOffset);
    text.SetBottomAnchored(false);
    text.leftTrim = false;
    text.SetTextUtf8("");
}

}  // namespace

// The cell's own handle on the personality is weak, so ReadText has to lock it before each use.
CKnobCellView::CKnobCellView(std::shared_ptr<CUnitPersonality> personality)
    : label_(std::make_unique<CQV2ViewlessTextDisplay>(this)),
      valueText_(std::make_unique<CQV2ViewlessTextDisplay>(this)),
      dial_(std::make_unique<CKnobCellSubviewKnobPosition>(this)),
      upperLed_(std::make_unique<CKnobCellSubviewIndicatorLED>(this)),
      lowerLed_(std::make_unique<CKnobCellSubviewIndicatorLED>(this)),
      nodeInfo_(personality),
      personality_(std::move(personality))
{}

CKnobCellView::~CKnobCellView() = default;

void CKnobCellView::Create(tDrawPoint position, uint16_t knob, CQDView& parent, uint32_t flags)
{
    // Knobs from 4 up shift their parts 5 to the right, because their separator takes columns 0 to
    // 2. For knobs 0 to 3 the parts end at 67, where the separator starts.
    const float o = knob >= kFirstRightKnob ? 5.0f : 0.0f;
    knob_ = knob;
    CreateIn(parent, {position.x, position.y, kWidth, kHeight}, flags | 1u);
    bounds_[kLabel] = {o, 8, 67, 16};
    bounds_[kValueText] = {o, 93, 67, 15};
    bounds_[kLowerLed] = {2 + o, 84, 11, 11};
    bounds_[kUpperLed] = {2 + o, 26, 11, 11};
    bounds_[kDial] = {o, 27, 67, 67};
    SetUpText(*label_, bounds_[kLabel], kKnobLabelFont);
    SetUpText(*valueText_, bounds_[kValueText], kKnobValueFont);
    lowerLed_->SetFrame(bounds_[kLowerLed]);
    lowerLed_->SetLit(false);
    lowerLed_->SetColor(kGreen);
    upperLed_->SetFrame(bounds_[kUpperLed]);
    upperLed_->SetLit(false);
    upperLed_->SetColor(kYellow);
    dial_->SetFrame(bounds_[kDial]);
    // Raised last, so that code testing it finds parts that already have their frames and colours.
    created_.store(true);
    Invalidate();
}

void CKnobCellView::InvalidatePart(Part part)
{
    InvalidateRect(bounds_[part], 0, 1);
}

// Answers whether the text differed, so that an equal text costs no redraw. The caller holds
// lock_, which keeps the stored string and the display's text in step.
bool CKnobCellView::StoreText(std::string& stored, CQV2ViewlessTextDisplay& display, const std::string& text)
{
    if (stored == text)
        return false;
    stored = text;
    display.SetTextUtf8(text.c_str());
    return true;
}

void CKnobCellView::SetLabelText(const std::string& text)
{
    bool changed = false;
    {
        KyScopedLock held(lock_);
        changed = StoreText(labelText_, *label_, text);
    }
    // Invalidation waits until the lock is released, so lock_ is not held while the view code
    // runs.
    if (changed)
        InvalidatePart(kLabel);
}

void CKnobCellView::SetValueText(const std::string& text)
{
    bool changed = false;
    {
        KyScopedLock held(lock_);
        changed = StoreText(valueTextValue_, *valueText_, text);
    }
    if (changed)
        InvalidatePart(kValueText);
}

std::string CKnobCellView::GetLabelText()
{
    // The copy for the caller is made while the lock is held, so a concurrent SetLabelText cannot
    // change the string halfway through.
    KyScopedLock held(lock_);
    return labelText_;
}

std::string CKnobCellView::GetValueText()
{
    KyScopedLock held(lock_);
    return valueTextValue_;
}

void CKnobCellView::SetRingMode(int32_t mode)
{
    // The dial compares under its own lock and answers whether anything changed, so lock_ is not
    // taken here.
    if (dial_->SetRingMode(mode))
        InvalidatePart(kDial);
}

void CKnobCellView::SetRingValue(int32_t value)
{
    if (dial_->SetRingValue(value))
        InvalidatePart(kDial);
}

void CKnobCellView::SetDialStyle(int32_t style)
{
    if (dial_->SetDialStyle(style))
        InvalidatePart(kDial);
}

void CKnobCellView::ResetRingRange()
{
    if (dial_->ResetRingRange())
        InvalidatePart(kDial);
}

void CKnobCellView::SetUpperLed(bool on)
{
    // Unlike the texts and the dial, an LED is invalidated on each call, even when its state stays
    // the same.
    upperLed_->SetLit(on);
    InvalidatePart(kUpperLed);
}

void CKnobCellView::SetLowerLed(bool on)
{
    lowerLed_->SetLit(on);
    InvalidatePart(kLowerLed);
}

// Asks the node first and turns to the selected knob set only when the node's text is empty and
// the item is the label or the value text. The wide text is converted to UTF-8 at the end, since
// the cell stores and compares UTF-8.
std::string CKnobCellView::ReadText(int32_t surface, int32_t item, uint32_t flags)
{
    tString text;
    nodeInfo_.GetItemText(text, surface, item, knob_, flags, 0);
    if (text.empty() && (item == kLabelItem || item == kValueTextItem)) {
        // A knob set shown on the cell: its member's name or value text.
        const std::shared_ptr<CUnitPersonality> held = personality_.lock();
        // If the personality is gone, held is null and the cast gives null too, so the text stays
        // empty.
        if (auto* control = dynamic_cast<ControlUnitPersonality*>(held.get()))
            text = control->SelectedKnobSetText(item == kLabelItem ? kKnobSetNameText : kKnobSetValueText, knob_);
    }
    return Utf8FromWide(text);
}

void CKnobCellView::RefreshFromNode()
{
    // With no strip selected the cell is blanked and nothing is read from the node: empty texts,
    // LEDs off, ring mode 0 and value 0 on the plain dial.
    if (nodeInfo_.GetSelectedStripNumber() == -1) {
        SetLabelText("");
        SetValueText("");
        SetUpperLed(false);
        SetLowerLed(false);
        SetRingMode(0);
        SetDialStyle(CKnobCellSubviewKnobPosition::kPlainDialStyle);
        SetRingValue(0);
        return;
    }
    // Only the values depend on the mode flag. The two texts are read with the selected strip
    // alone in either case.
    const uint32_t valueFlags = nodeInfo_.GetModeFlag2() ? kKnobTextFlags : kChannelValueFlags;
    const auto value = [&](int32_t item) { return nodeInfo_.GetItemValue(0, item, knob_, valueFlags, 0); };
    SetLabelText(ReadText(0, kLabelItem, kKnobTextFlags));
    SetValueText(ReadText(0, kValueTextItem, kKnobTextFlags));
    SetLowerLed(value(kLowerLedItem) != 0);
    SetUpperLed(value(kUpperLedItem) != 0);
    SetRingMode(value(kRingModeItem));
    SetDialStyle(value(kDialStyleItem));
    SetRingValue(value(kRingValueItem));
}

// The notification names only the item, so its present value is read again from the node. Items
// the cell does not show are ignored.
void CKnobCellView::OnKnobCellItem(int32_t surface, int32_t item)
{
    const auto value = [&](int32_t read) { return nodeInfo_.GetItemValue(surface, read, knob_, kItemChangeFlags, 0); };
    switch (item) {
        case kValueTextItem:
            SetValueText(ReadText(surface, kValueTextItem, kItemChangeFlags));
            break;
        case kRingModeItem:
            SetRingMode(value(kRingModeItem));
            break;
        case kRingValueItem:
            SetRingValue(value(kRingValueItem));
            // The written value goes with the ring, so a ring change reads the text again as well.
            SetValueText(ReadText(surface, kValueTextItem, kItemChangeFlags));
            break;
        case kDialStyleItem:
            SetDialStyle(value(kDialStyleItem));
            break;
        case kUpperLedItem:
            SetUpperLed(value(kUpperLedItem) != 0);
            break;
        case kLowerLedItem:
            SetLowerLed(value(kLowerLedItem) != 0);
            break;
        case kLabelItem:
        // Either label item leads to the same read of kLabelItem, as the cell has one label.
        case kSecondLabelItem:
            SetLabelText(ReadText(surface, kLabelItem, kItemChangeFlags));
            break;
        case kAllItems:
            // Recurses one level only, since kAllItems is not in the list. The value text is read
            // twice, for its own item and for the ring value; if the second read gives the same
            // text, StoreText prevents another redraw.
            for (const int32_t each : {kLabelItem, kValueTextItem, kLowerLedItem, kUpperLedItem, kRingModeItem,
                                       kDialStyleItem, kRingValueItem})
                OnKnobCellItem(surface, each);
            break;
        default:
            break;
    }
}

void CKnobCellView::OnDraw(CQDGraphicsContext& gc, const tDrawRect& clip)
{
    if (IsHidden())
        return;
    gc.SaveState();
    gc.SetFillColor(kBlack);
    // Only the clip is blackened, but each part is then drawn with its full bounds, whatever the
    // clip.
    gc.FillRect(clip);
    gc.SetAntialias(false);
    label_->Draw(gc, bounds_[kLabel]);
    valueText_->Draw(gc, bounds_[kValueText]);
    dial_->Draw(gc, bounds_[kDial]);
    upperLed_->Draw(gc, bounds_[kUpperLed]);
    lowerLed_->Draw(gc, bounds_[kLowerLed]);
    DrawSeparator(gc);
    changed_.store(false);
    gc.RestoreState();
}

void CKnobCellView::DrawSeparator(CQDGraphicsContext& gc)
{
    // The three columns lie on the cell's inner side: x 67 to 69 for knobs 0 to 3, x 0 to 2 for
    // the others.
    const float x0 = knob_ < kFirstRightKnob ? 67.0f : 0.0f;
    gc.SetAntialias(false);
    gc.SetLineWidth(1);
    const uint32_t colours[] = {kSeparatorDark, kSeparatorLight, kSeparatorDark};
    for (int i = 0; i < 3; ++i) {
        gc.SetLineColor(colours[i]);
        gc.DrawLine({x0 + float(i), 0}, {x0 + float(i), kHeight});
    }
    // Only the top cell of each side, knob 0 or 4, meets the top strip. There the separator's dark
    // edge column, x 69 or x 0, is made light at y 58 and 59.
    if (knob_ != 0 && knob_ != kFirstRightKnob)
        return;
    // The joins to the top strip's two lines.
    const float x1 = knob_ == 0 ? 69.0f : 0.0f;
    gc.SetLineColor(kSeparatorLight);
    gc.DrawLine({x1, 58}, {x1 + 1, 58});
    gc.DrawLine({x1, 59}, {x1 + 1, 59});
}

void CKnobCellView::OnMouseDown(tDrawPoint, uint32_t keys)
{
    // A plain press acts on the lower LED's item, a press with shift on the upper one's. Nothing
    // is redrawn here; the LED changes when the node reports the item.
    const int32_t item = (keys & kKeyShift) != 0 ? kUpperLedItem : kLowerLedItem;
    nodeInfo_.DoItemAction(0, item, knob_, kActionFlags, 1);
}
