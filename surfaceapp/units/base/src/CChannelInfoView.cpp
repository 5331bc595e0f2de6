/*
 * Shows one channel on a small display area: name, selection bar, meters, knob text, icons and
 * automation state, held as viewless items that the view owns and paints itself. Create builds the
 * items and sets created_, without which refreshes, signals and drawing do nothing.
 * RefreshFromNode reads the full state from the CQV2NodeInfo, and after Connect single changes
 * arrive in ChannelDetailedChangeOccurred. Both feed the items and queue their rectangles; OnDraw
 * later paints the background and then either the items or the unit-information page. lock_ covers
 * the node info, the connection, the page's texts and the queueing.
 */
#include "surfaceapp/units/base/CChannelInfoView.h"

#include <QString>

#include <algorithm>
#include <utility>

#include "surfaceapp/config/CDeravuSettings.h"
#include "surfaceapp/controls/CSurfaceHWAdapter.h"
#include "surfaceapp/draw/CQDFontCache.h"
#include "surfaceapp/draw/CQDGraphicsContext.h"
#include "surfaceapp/draw/CQDImageCache.h"
#include "surfaceapp/draw/CQV2ViewlessAlphaBitmap.h"
#include "surfaceapp/hardware/SurfaceInfo.h"
#include "surfaceapp/node/CKyNodeQV2.h"
#include "surfaceapp/node/CNodeBanking.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/units/base/CChanInfoKnobName.h"
#include "surfaceapp/units/base/CChanInfoKnobValue.h"
#include "surfaceapp/units/base/CChanInfoMultiMeter.h"
#include "surfaceapp/units/base/CChanInfoTrackName.h"
#include "surfaceapp/units/base/src/CChanInfoAutomationStatus.h"
#include "surfaceapp/units/base/src/CChanInfoConfigText.h"
#include "surfaceapp/units/base/src/CChanInfoTrackSelect.h"
#include "surfaceapp/units/base/src/ChanInfoStyle.h"

namespace {

// Both ends count: items 2 and 31 are dropped before the switch in ChannelDetailedChangeOccurred.
constexpr int32_t kFirstItem = 3;
constexpr int32_t kLastItem = 30;
// Request flags of the top view; the OLED asks with none.
constexpr uint32_t kTopViewFlags = 4;
constexpr uint32_t kTouchFlags = 20;
// Bits of the node's channel record.
constexpr uint32_t kLockBit = 0x1;
constexpr uint32_t kMixBit = 0x4;
// Image ids by variant (touch screen, OLED).
constexpr uint16_t kMixImage[] = {109, 108};
constexpr uint16_t kLockImage[] = {111, 110};
constexpr uint16_t kMotorsOffImage = 101;
constexpr uint16_t kFlipImage = 104;
constexpr uint16_t kPlainPattern = 118;
constexpr uint16_t kHighlightPattern = 119;
// The unit-information page's fonts.
constexpr uint16_t kAddressSlot = 12;
constexpr uint16_t kInfoSlot = 13;

// The length is passed along, so the text needs no terminating zero.
std::string Utf8(const tString& text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size())).toStdString();
}

// Makes an icon that starts hidden, with its frame taken from the size of the cached image. The
// Show methods, or Create for the background patterns, turn showImage on.
std::unique_ptr<CQV2ViewlessAlphaBitmap> Icon(CQDView* owner, uint16_t image, tDrawPoint at)
{
    auto icon = std::make_unique<CQV2ViewlessAlphaBitmap>(owner);
    icon->background = ChanInfo::kBlack;
    icon->imageId = image;
    const CQDImageCache::Size size = GetImageCache()->GetImageSize(image);
    icon->SetFrame({at.x, at.y, size.width, size.height});
    icon->showImage = false;
    icon->transparent = true;
    return icon;
}

// Drops each "MAC:" and searches on from the same place: "MAC:00" becomes "00".
std::string RemoveMacLabel(std::string text)
{
    for (size_t at = text.find("MAC:"); at != std::string::npos; at = text.find("MAC:", at))
        text.erase(at, 4);
    return text;
}

}  // namespace

CChannelInfoView::CChannelInfoView(uint16_t variant, uint16_t viewIndex, std::shared_ptr<CUnitPersonality> personality)
    : variant_(variant), viewIndex_(viewIndex), nodeInfo_(std::make_shared<CQV2NodeInfo>(std::move(personality)))
{}

// The new node info is built before lock_ is taken, and released is declared before held, so the
// old one is let go after the unlock. connection_ still belongs to the old node info until Connect
// runs again.
void CChannelInfoView::SetPersonality(std::shared_ptr<CUnitPersonality> personality)
{
    auto info = std::make_shared<CQV2NodeInfo>(std::move(personality));
    std::shared_ptr<CQV2NodeInfo> released;  // let go outside the view lock
    KyScopedLock held(lock_);
    released = std::exchange(nodeInfo_, std::move(info));
}

// Hands out a shared copy, so a caller can finish with its node info even if SetPersonality swaps
// it meanwhile. lock_ is free again by the time the caller uses it.
std::shared_ptr<CQV2NodeInfo> CChannelInfoView::Info()
{
    KyScopedLock held(lock_);
    return nodeInfo_;
}

CChannelInfoView::~CChannelInfoView()
{
    // The signal's callback holds a bare this pointer, so it has to end before the members go.
    Disconnect();
}

float CChannelInfoView::GetHeight() const
{
    return variant_ == kTouchScreen ? 48.0f : 64.0f;
}

// flipIcon_, configText_ and knobValue_ are built only off the touch screen, which is why the
// methods that use them test for null or for the variant. created_ is set last, since code behind
// that flag uses trackName_ and meter_ without a test, and InvalidateAll does nothing before it is
// set.
void CChannelInfoView::Create(tDrawPoint origin, CQDView& parent, uint32_t flags, int32_t mode)
{
    GetImageCache();
    mode_.store(mode);
    CreateIn(parent, {origin.x, origin.y, kWidth, GetHeight()}, flags | 1u);
    const bool oled = variant_ != kTouchScreen;
    trackName_ = std::make_unique<CChanInfoTrackName>(this, variant_);
    // Bottom-anchored: y = 21 with a height of 21 puts the name on rows 0 to 20.
    trackName_->SetFrame({22, 21, 106, 21});
    trackName_->noBackground = oled;
    trackSelect_ = std::make_unique<CChanInfoTrackSelect>(this, variant_);
    trackSelect_->SetFrame({22, 25, 106, 2});
    knobName_ = std::make_unique<CChanInfoKnobName>(this, variant_);
    knobName_->SetFrame({22, 44, oled ? 76.0f : 65.0f, 15});
    knobName_->noBackground = oled;
    knobName_->SetBottomAnchored(true);
    meter_ = std::make_unique<CChanInfoMultiMeter>(this, variant_);
    meter_->SetFrame({0, 0, 17, oled ? 60.0f : 48.0f});
    mixIcon_ = Icon(this, kMixImage[oled ? 1 : 0], {109, 31});
    lockIcon_ = Icon(this, kLockImage[oled ? 1 : 0], {111, 32});
    motorsOffIcon_ = Icon(this, kMotorsOffImage, {116, 16});
    automation_ = std::make_unique<CChanInfoAutomationStatus>(this, variant_);
    automation_->SetFrame(oled ? tDrawRect{104, 47, 24, 13} : tDrawRect{89, 35, 24, 13});
    automation_->SetTextOffset(-6.0f);
    automation_->SetTextHeight(15.0f);
    automation_->SetBottomAnchored(false);
    if (oled) {
        flipIcon_ = Icon(this, kFlipImage, {102, 31});
        flipIcon_->transparent = false;
        configText_ = std::make_unique<CChanInfoConfigText>(this, variant_);
        configText_->SetFrame({22, 59, 77, 11});
        configText_->SetTextOffset(0.0f);
        // Starts hidden because it and knobValue_ take turns; SetConfigMode swaps them.
        configText_->SetVisible(false);
        knobValue_ = std::make_unique<CChanInfoKnobValue>(this);
        knobValue_->SetFrame({22, 49, 77, 11});
    }
    // Icon leaves images hidden, but the patterns are background: DrawBackground picks one of the
    // two when the node is active, so both are switched on here for good.
    activePattern_ = Icon(this, kPlainPattern, {19, 25});
    activePattern_->showImage = true;
    highlightPattern_ = Icon(this, kHighlightPattern, {19, -2});
    highlightPattern_->showImage = true;
    created_.store(true);
    InvalidateAll();
}

// Depends on mode_, which settles what data is asked for, and not on variant_, which settles looks
// and which items exist.
uint32_t CChannelInfoView::RequestFlags() const
{
    return mode_.load() == kTopViewMode ? kTopViewFlags : 0;
}

std::string CChannelInfoView::Text(int32_t channel, int32_t item, int32_t argument, uint32_t flags)
{
    tString text;
    Info()->GetItemText(text, channel, item, argument, flags, contextMode_);
    return Utf8(text);
}

// Ties the view to the channel held in channel_ at this moment; after a change of channel_ Connect
// has to run again. The connection is made without lock_ held and only stored under it.
void CChannelInfoView::Connect()
{
    // The old connection goes first, so the view does not get changes from two channels at once.
    Disconnect();
    const int32_t channel = channel_.load();
    CQV2NodeInfo::SigConnection connection =
        Info()->ConnectStripSignal(channel, [this](int32_t c, int32_t item, int32_t subitem, int32_t value) {
            ChannelDetailedChangeOccurred(c, item, subitem, value, 0);
        });
    KyScopedLock held(lock_);
    connection_ = std::move(connection);
}

// released outlives held, so the connection is let go after the unlock; the callback itself needs
// lock_ in Info and Queue.
void CChannelInfoView::Disconnect()
{
    CQV2NodeInfo::SigConnection released;  // ended outside the view lock
    KyScopedLock held(lock_);
    released = std::move(connection_);
}

bool CChannelInfoView::IsConnected()
{
    KyScopedLock held(lock_);
    return connection_ != nullptr && connection_->Connected();
}

// Meter levels, peaks and clips use the value that came with the change, while names, the meter
// count, knob data, selection and automation are read afresh from the node info. Connect passes
// context mode 0, so its changes are dropped while contextMode_ is anything else.
void CChannelInfoView::ChannelDetailedChangeOccurred(int32_t channel, int32_t item, int32_t subitem, int32_t value,
                                                     int32_t contextMode)
{
    // created_ is tested here because the name updates below use trackName_ without a null test.
    if (contextMode != contextMode_ || item < kFirstItem || item > kLastItem || !created_.load())
        return;
    const uint32_t flags = RequestFlags();
    const bool oledMode = mode_.load() == kOledMode;
    switch (item) {
        // In OLED mode the track name and the alt name share trackName_, so altNameMode_ decides
        // which change is let through. In the top view the alt name goes to knobName_, and both
        // changes are handled.
        case kTrackName:
            if (!oledMode || !altNameMode_.load())
                UpdateTrackName(channel, flags);
            break;
        case kAltName:
            if (!oledMode || altNameMode_.load())
                UpdateAltName(channel, flags);
            break;
        case kMeterLevel:
            SetMeterLevel(subitem, value);
            break;
        case kMeterClip:
            SetMeterClip(subitem, value != 0);
            break;
        case kMeterPeak:
            SetMeterPeak(subitem, value);
            break;
        case kMeterCount:
            SetMeterCount(Info()->GetItemValue(channel, kMeterCount, 0, flags, contextMode_));
            break;
        case kSelection:
            UpdateSelection(channel);
            break;
        case kAutomation:
            UpdateAutomationStatus();
            break;
        case kAltNameMode:
            // Stored before the update, as later name changes are filtered by it. The name now in
            // force is then fetched, since trackName_ may still show the other one.
            altNameMode_.store(value != 0);
            if (oledMode) {
                if (value == 0)
                    UpdateTrackName(channel, flags);
                else
                    UpdateAltName(channel, flags);
            }
            break;
        case kKnobValue:
        case kKnobChanged:
            if (oledMode) {
                UpdateKnobName(channel, subitem);
                UpdateKnobValue(channel, subitem);
            }
            break;
        case kKnobNameChanged:
            if (oledMode)
                UpdateKnobName(channel, subitem);
            break;
        default:
            break;
    }
}

// The setting is read at each update, so a change to it shows with the next one. With numbers off
// the node info is not asked for one, and an empty string is stored.
void CChannelInfoView::UpdateTrackName(int32_t channel, uint32_t flags)
{
    const std::string name = Text(channel, kTrackName, channel, flags);
    const bool numbers = CDeravuSettings::CurrentBool(kShowTrackNumbersSetting);
    trackName_->SetShowNumber(numbers);
    trackName_->SetText(name, numbers ? Text(channel, kTrackNumber, 0, flags) : std::string());
    InvalidateItem(trackName_.get());
}

void CChannelInfoView::UpdateAltName(int32_t channel, uint32_t flags)
{
    const std::string text = Text(channel, kAltName, channel_.load(), flags);
    // An empty alt name changes nothing: whatever the item showed stays.
    if (text.empty())
        return;
    if (mode_.load() == kTopViewMode) {
        SetKnobName(text);
        return;
    }
    trackName_->SetShowNumber(false);
    trackName_->SetText(text, std::string());
    InvalidateItem(trackName_.get());
}

void CChannelInfoView::UpdateKnobName(int32_t channel, int32_t subitem)
{
    SetKnobName(Text(channel, kKnobName, subitem, RequestFlags()));
}

void CChannelInfoView::UpdateKnobValue(int32_t channel, int32_t subitem)
{
    if (!knobValue_)
        return;
    const uint32_t flags = RequestFlags();
    SetKnobValueMode(Info()->GetItemValue(channel, kKnobMode, subitem, flags, contextMode_));
    knobValue_->value = Info()->GetItemValue(channel, kKnobValue, subitem, flags, contextMode_);
    knobValue_->SetDirty(true);
    InvalidateItem(knobValue_.get());
}

void CChannelInfoView::UpdateSelection(int32_t channel)
{
    const int32_t selected = Info()->GetSelectedStripNumber();
    const int32_t mine = Info()->GetStripNumber(channel, false, 0, 0);
    // -1 stands for no strip. Without that test, nothing selected and a channel without a strip
    // would compare equal and light the bar.
    SetTrackSelected(selected != -1 && selected == mine);
}

void CChannelInfoView::UpdateAutomationStatus()
{
    const int32_t channel = channel_.load();
    const int32_t v = Info()->GetItemValue(channel, kAutomation, channel, 0, contextMode_);
    // Only 1 to 3 pass; 4 or -1 show as status 0.
    SetAutomationStatus(v >= 1 && v <= 3 ? v : 0);
}

// The node pointer is used only under the application lock; the two results are copied out, and
// the icons are set after its release. Info takes lock_ inside, so the order is application lock
// first, then lock_, and code holding lock_ must not ask for the application lock.
void CChannelInfoView::UpdateStripIcons(int32_t channel)
{
    bool mix = false;
    bool lock = false;
    {
        KyScopedLock held(KyGlobalAppLock());
        if (CKyNodeQV2* node = Info()->GetNodeForSurface(0)) {
            const uint32_t bits = node->Banking().GetStripFlags(channel);
            mix = (bits & kMixBit) != 0;
            // The two icons start only two columns and one row apart, so mix wins: bits 0x5 show
            // the mix icon alone.
            lock = (bits & kLockBit) != 0 && !mix;
        }
    }
    ShowMixIcon(mix);
    ShowLockIcon(lock);
}

void CChannelInfoView::UpdateMotorsOff()
{
    ShowMotorsOffIcon(CSurfaceHWAdapter::Current().IsFaderOutputHeld());
}

void CChannelInfoView::UpdateFlipIcon()
{
    ShowFlipIcon(Info()->IsFlipMode());
}

// Clamped before the cast, because -1 as uint16_t would be 65535 and end up as the largest count
// instead of 0. The meter drops its levels on every call, even for an unchanged count, so levels
// have to follow the count.
void CChannelInfoView::SetMeterCount(int32_t count)
{
    if (!meter_)
        return;
    // The application's count is held to what the meter has room for.
    meter_->SetMeterCount(uint16_t(std::clamp<int32_t>(count, 0, CChanInfoMultiMeter::kMostMeters)));
    InvalidateItem(meter_.get());
}

void CChannelInfoView::SetKnobName(const std::string& text)
{
    if (!knobName_)
        return;
    knobName_->SetText(text);
    InvalidateItem(knobName_.get());
}

void CChannelInfoView::SetConfigText(const std::string& text)
{
    if (!configText_)
        return;
    configText_->SetText(text);
    InvalidateItem(configText_.get());
}

void CChannelInfoView::SetAutomationStatus(int32_t status)
{
    if (!automation_)
        return;
    automation_->status = uint16_t(status >= 0 && status <= 3 ? status : 0);
    automation_->SetDirty(true);
    InvalidateItem(automation_.get());
}

// Takes null, which is what flipIcon_ is on the touch screen. transparent is set opposite to
// showImage.
void CChannelInfoView::ShowIcon(CQV2ViewlessAlphaBitmap* icon, bool show)
{
    if (icon == nullptr)
        return;
    icon->showImage = show;
    icon->transparent = !show;
    icon->SetDirty(true);
    InvalidateItem(icon);
}

void CChannelInfoView::ShowFlipIcon(bool show)
{
    ShowIcon(flipIcon_.get(), show);
}

void CChannelInfoView::ShowLockIcon(bool show)
{
    ShowIcon(lockIcon_.get(), show);
}

void CChannelInfoView::ShowMixIcon(bool show)
{
    ShowIcon(mixIcon_.get(), show);
}

// Unlike ShowIcon this leaves transparent at the true that Icon set, whether the image is shown or
// not.
void CChannelInfoView::ShowMotorsOffIcon(bool show)
{
    if (!motorsOffIcon_)
        return;
    motorsOffIcon_->showImage = show;
    motorsOffIcon_->SetDirty(true);
    InvalidateItem(motorsOffIcon_.get());
}

// Swaps the two items that take turns; on the touch screen, which has neither, nothing happens.
// Once swapped, a repeated call with the same value finds both tests false and queues nothing.
void CChannelInfoView::SetConfigMode(bool on)
{
    if (!knobValue_ || !configText_)
        return;
    CQV2ViewlessBase* leaving = on ? static_cast<CQV2ViewlessBase*>(knobValue_.get()) : configText_.get();
    CQV2ViewlessBase* coming = on ? static_cast<CQV2ViewlessBase*>(configText_.get()) : knobValue_.get();
    if (leaving->IsVisible()) {
        leaving->SetVisible(false);
        // A hidden item cannot wipe itself away, so its area is queued directly for DrawBackground
        // to blacken.
        Queue(leaving->GetArea());
    }
    if (!coming->IsVisible()) {
        coming->SetVisible(true);
        InvalidateItem(coming);
    }
}

bool CChannelInfoView::IsConfigMode()
{
    return configText_ != nullptr && configText_->IsVisible();
}

void CChannelInfoView::SetNodeActiveMode(bool on)
{
    // exchange stores the new state and returns the old one in a single step, so only a real
    // change goes on.
    if (on == nodeActive_.exchange(on))
        return;
    if (knobName_) {
        knobName_->outline = on;
        knobName_->SetDirty(true);
    }
    if (automation_) {
        automation_->outline = on;
        automation_->SetDirty(true);
    }
    if (knobValue_)
        InvalidateItem(knobValue_.get());
    // The whole area is due: the background pattern comes or goes, and the selection bar is left
    // out while the node is active.
    InvalidateAll();
}

// Besides the outline and the lifted clip of the name, highlight_ picks the pattern in
// DrawBackground and keeps the selection bar out of DrawItems.
void CChannelInfoView::SetHighlight(bool on)
{
    if (on == highlight_.exchange(on) || !trackName_)
        return;
    trackName_->noClip = on;
    trackName_->outline = on;
    trackName_->SetDirty(true);
}

void CChannelInfoView::SetTrackSelected(bool selected)
{
    if (trackName_)
        trackName_->SetDirty(true);
    if (trackSelect_) {
        trackSelect_->selected = selected;
        trackSelect_->SetDirty(true);
    }
    // DrawItems leaves the bar out while the node is active, so a fixed rectangle is queued
    // instead of the bar's own.
    if (nodeActive_.load())
        Queue(kActiveSelectionRect);
    else if (trackSelect_)
        InvalidateItem(trackSelect_.get());
}

void CChannelInfoView::SetKnobValueMode(int32_t mode)
{
    if (!knobValue_)
        return;
    // Modes out of range go to the nearest end: -1 becomes 0. Queueing is tried even if the mode
    // is unchanged, because other changes may have left the item dirty.
    const int32_t held = std::clamp(mode, 0, CChanInfoKnobValue::kLastMode);
    if (knobValue_->mode.load() != held) {
        knobValue_->mode = held;
        knobValue_->SetDirty(true);
    }
    InvalidateItem(knobValue_.get());
}

void CChannelInfoView::SetKnobRange(int32_t minimum, int32_t maximum, int32_t range)
{
    // A range that arrives while the unit-information page is up is dropped, not kept for later.
    if (!knobValue_ || unitInfo_.load())
        return;
    knobValue_->minimum = minimum;
    knobValue_->maximum = maximum;
    knobValue_->range = range;
    knobValue_->SetDirty(true);
    InvalidateItem(knobValue_.get());
}

void CChannelInfoView::SetMeterLevel(int32_t meter, int32_t value)
{
    // The meter checks the index too; the test here also spares the queueing for a bar that cannot
    // exist.
    if (!meter_ || meter < 0 || meter >= CChanInfoMultiMeter::kMostMeters)
        return;
    meter_->SetLevel(meter, value);
    InvalidateItem(meter_.get());
}

void CChannelInfoView::SetMeterPeak(int32_t meter, int32_t value)
{
    if (!meter_ || meter < 0 || meter >= CChanInfoMultiMeter::kMostMeters)
        return;
    meter_->SetPeak(meter, value);
    InvalidateItem(meter_.get());
}

void CChannelInfoView::SetMeterClip(int32_t meter, bool clip)
{
    if (!meter_ || meter < 0 || meter >= CChanInfoMultiMeter::kMostMeters)
        return;
    meter_->SetClip(meter, clip);
    InvalidateItem(meter_.get());
}

void CChannelInfoView::Queue(const tDrawRect& rect)
{
    KyScopedLock held(lock_);
    InvalidateRect(rect, GetDisplayIndex(), 1);
}

// The item decides: when GetDirtyFrame returns false, nothing is queued. trackName_ also enlarges
// the rectangle there for what it paints below its frame.
void CChannelInfoView::InvalidateItem(CQV2ViewlessBase* item)
{
    tDrawRect rect;
    if (item != nullptr && item->GetDirtyFrame(rect))
        Queue(rect);
}

// Items that the touch screen lacks are null here and skipped. Marking the items matters as well
// as queueing the bounds, because a clean meter paints nothing in Draw.
void CChannelInfoView::InvalidateAll()
{
    if (!created_.load())
        return;
    KyScopedLock held(lock_);
    for (CQV2ViewlessBase* item :
         {static_cast<CQV2ViewlessBase*>(trackName_.get()), static_cast<CQV2ViewlessBase*>(trackSelect_.get()),
          static_cast<CQV2ViewlessBase*>(knobName_.get()), static_cast<CQV2ViewlessBase*>(meter_.get()),
          static_cast<CQV2ViewlessBase*>(automation_.get()), static_cast<CQV2ViewlessBase*>(flipIcon_.get()),
          static_cast<CQV2ViewlessBase*>(knobValue_.get()), static_cast<CQV2ViewlessBase*>(configText_.get())})
        if (item != nullptr)
            item->SetDirty(true);
    InvalidateRect(GetBounds(), GetDisplayIndex(), 1);
}

// Blanks the items mostly through the setters that live changes use. The active state, the stored
// knob value and the config text are left alone, so RefreshFromNode sets the knob item's active
// flag itself afterwards.
void CChannelInfoView::Clear()
{
    if (!created_.load())
        return;
    trackName_->SetShowNumber(false);
    trackName_->SetText(std::string(), std::string());
    InvalidateItem(trackName_.get());
    SetMeterCount(0);
    meter_->ResetLevels();
    InvalidateItem(meter_.get());
    SetTrackSelected(false);
    SetAutomationStatus(0);
    SetKnobName(std::string());
    if (knobValue_) {
        if (knobValue_->mode.exchange(0) != 0)
            knobValue_->SetDirty(true);
        InvalidateItem(knobValue_.get());
    }
    ShowFlipIcon(false);
    ShowLockIcon(false);
    ShowMixIcon(false);
    ShowMotorsOffIcon(false);
    InvalidateAll();
}

// Reloads the view from the node info in one of three ways: no strip behind the channel, no
// channel, or a full read. Whichever ran, the whole area is queued at the end.
void CChannelInfoView::RefreshFromNode()
{
    if (!created_.load())
        return;
    const bool top = mode_.load() == kTopViewMode;
    // The touch screen never counts as active here, and its node info is not even asked.
    nodeActive_.store(variant_ != kTouchScreen && Info()->IsNodeActive());
    const int32_t channel = channel_.load();
    const int32_t strip = Info()->GetStripNumber(channel, nodeActive_.load(), 0, contextMode_);
    if (strip == -1) {
        Clear();
        // The knob item still follows the node's active state, although there is no strip to show.
        if (knobValue_) {
            knobValue_->active = nodeActive_.load();
            knobValue_->SetDirty(true);
            InvalidateItem(knobValue_.get());
        }
    } else if (channel == -1) {
        trackName_->SetShowNumber(false);
        trackName_->SetText(std::string(), std::string());
        InvalidateItem(trackName_.get());
        if (knobValue_) {
            knobValue_->active = false;
            knobValue_->SetDirty(true);
            InvalidateItem(knobValue_.get());
        }
        // In the top view knobName_ holds the alt name and is left as it is.
        if (!top)
            SetKnobName(std::string());
        SetTrackSelected(false);
        SetMeterCount(0);
        ShowLockIcon(false);
        ShowMixIcon(false);
        ShowMotorsOffIcon(false);
        SetAutomationStatus(0);
        if (!top && knobValue_) {
            knobValue_->value = 0;
            knobValue_->SetDirty(true);
            InvalidateItem(knobValue_.get());
            SetConfigMode(false);
            SetConfigText(std::string());
            ShowFlipIcon(false);
        }
    } else {
        if (knobValue_) {
            knobValue_->active = true;
            knobValue_->SetDirty(true);
            InvalidateItem(knobValue_.get());
            // While config mode is on configText_ has its turn, so the knob value stays hidden.
            if (!knobValue_->IsVisible() && !IsConfigMode())
                knobValue_->SetVisible(true);
        }
        const uint32_t flags = top ? kTopViewFlags : 0;
        UpdateTrackName(channel, flags);
        if (top) {
            UpdateAltName(channel, flags);
        } else {
            SetKnobName(Text(channel, kKnobName, channel, flags));
            SetKnobValueMode(Info()->GetItemValue(channel, kKnobMode, channel, flags, contextMode_));
            if (knobValue_) {
                knobValue_->value = Info()->GetItemValue(channel, kKnobValue, channel, flags, contextMode_);
                knobValue_->SetDirty(true);
                InvalidateItem(knobValue_.get());
            }
        }
        UpdateSelection(channel);
        // The order matters: SetMeterCount resets the levels, SetScaleType sets the range, and
        // only then can levels be stored. Type 1 has the range 0 to 127; a level of 100 sent while
        // -120 to 0 was still in force would be kept as 0.
        const int32_t count = Info()->GetItemValue(channel, kMeterCount, 0, flags, contextMode_);
        SetMeterCount(count);
        meter_->SetScaleType(Info()->GetItemValue(channel, kMeterScale, 0, flags, contextMode_));
        InvalidateItem(meter_.get());
        // Holds the loop to the bars the meter has: a larger count reads no more than kMostMeters,
        // a negative one reads none.
        const int32_t read = std::clamp<int32_t>(count, 0, CChanInfoMultiMeter::kMostMeters);
        for (int32_t i = 0; i < read; ++i) {
            SetMeterLevel(i, Info()->GetItemValue(channel, kMeterLevel, i, flags, contextMode_));
            SetMeterClip(i, Info()->GetItemValue(channel, kMeterClip, i, flags, contextMode_) != 0);
            SetMeterPeak(i, Info()->GetItemValue(channel, kMeterPeak, i, flags, contextMode_));
        }
        UpdateStripIcons(channel);
        UpdateMotorsOff();
        UpdateFlipIcon();
        UpdateAutomationStatus();
    }
    InvalidateAll();
}

// With show set and unit null, the page comes up with the texts of an earlier call.
void CChannelInfoView::ShowUnitInfo(bool show, const SurfaceInfo* unit)
{
    if (show && unit != nullptr) {
        const uint32_t software = unit->GetProtocolVersion();
        const uint32_t firmware = unit->GetFirmwareVersion();
        // The versions are packed: software 0x00020005 reads 2.5, and firmware 0x01020304 reads
        // 1.2.3, with PCB 4 from the lowest byte.
        const std::string info = "SW :  " + std::to_string(software >> 16) + "." + std::to_string(software & 0xFFFF) +
                                 "      PCB: " + std::to_string(firmware & 0xFF) +
                                 "\nFirmware:  " + std::to_string(firmware >> 24) + "." +
                                 std::to_string((firmware >> 16) & 0xFF) + "." +
                                 std::to_string((firmware >> 8) & 0xFF) + "\n" + unit->GetMACAddress();
        KyScopedLock held(lock_);
        addressText_ = unit->GetAddressText(false);
        unitInfoText_ = info;
    }
    // Set after the texts, so a draw that sees the flag finds them complete.
    unitInfo_.store(show);
    InvalidateAll();
}

void CChannelInfoView::HideUnitInfo()
{
    unitInfo_.store(false);
    InvalidateAll();
}

std::string CChannelInfoView::GetAddressText()
{
    KyScopedLock held(lock_);
    return addressText_;
}

std::string CChannelInfoView::GetUnitInfoText()
{
    KyScopedLock held(lock_);
    return unitInfoText_;
}

// Sends 1 and straight after it 0, so the touch is over at once however long the press lasts;
// where in the view it fell makes no difference.
void CChannelInfoView::OnMouseDown(tDrawPoint /*point*/, uint32_t /*keys*/)
{
    const int32_t channel = channel_.load();
    Info()->DoItemAction(channel, kTouch, 0, kTouchFlags, 1);
    Info()->DoItemAction(channel, kTouch, 0, kTouchFlags, 0);
}

void CChannelInfoView::OnDraw(CQDGraphicsContext& gc, const tDrawRect& clip)
{
    if (IsHidden() || !created_.load())
        return;
    const bool info = unitInfo_.load();
    if (info) {
        // Blackens the whole bounds before DrawBackground sets the clip; DrawItems then paints
        // nothing, and DrawUnitInfo writes on the black.
        gc.SaveState();
        gc.SetFillColor(ChanInfo::kBlack);
        gc.FillRect(GetBounds());
        gc.RestoreState();
    }
    DrawBackground(gc, clip);
    DrawItems(gc, clip);
    if (info)
        DrawUnitInfo(gc);
}

void CChannelInfoView::DrawBackground(CQDGraphicsContext& gc, const tDrawRect& clip)
{
    // Set without a SaveState of its own, so this clip still holds when DrawItems and DrawUnitInfo
    // start.
    gc.SetClip(clip);
    gc.SetFillColor(ChanInfo::kBlack);
    gc.FillRect(clip);
    if (nodeActive_.load() && !unitInfo_.load()) {
        CQV2ViewlessAlphaBitmap& pattern = highlight_.load() ? *highlightPattern_ : *activePattern_;
        pattern.Draw(gc, clip);
    }
}

void CChannelInfoView::DrawItems(CQDGraphicsContext& gc, const tDrawRect& clip)
{
    gc.SaveState();
    if (!unitInfo_.load()) {
        gc.SaveState();
        const tDrawRect frame = GetFrame();
        trackName_->Draw(gc, frame);
        if (!nodeActive_.load() && !highlight_.load())
            trackSelect_->Draw(gc, frame);
        knobName_->Draw(gc, frame);
        // The background just painted over the meter where the area meets
        // it: a clean meter would leave it black.
        if (meter_->Intersects(clip))
            meter_->SetDirty(true);
        meter_->Draw(gc, frame);
        automation_->Draw(gc, frame);
        // These three exist only off the touch screen; the variant test stands in for null tests.
        if (variant_ != kTouchScreen) {
            knobValue_->Draw(gc, frame);
            flipIcon_->Draw(gc, frame);
            configText_->Draw(gc, frame);
        }
        // Painted last, so the icons lie on top where they meet other items.
        mixIcon_->Draw(gc, frame);
        lockIcon_->Draw(gc, frame);
        motorsOffIcon_->Draw(gc, frame);
        gc.RestoreState();
    }
    gc.RestoreState();
}

void CChannelInfoView::DrawUnitInfo(CQDGraphicsContext& gc)
{
    // The texts are copied so that lock_ is not held while drawing. The label is taken out of the
    // copy only, and GetUnitInfoText still returns the text as stored.
    std::string address;
    std::string info;
    {
        KyScopedLock held(lock_);
        address = addressText_;
        info = RemoveMacLabel(unitInfoText_);
    }
    CQDFontCache& fonts = *GetFontCache();
    gc.SaveState();
    if (variant_ != kTouchScreen)
        gc.SetAntialias(false);
    gc.SetTextEffect(CQDGraphicsContext::kEffectNone);
    gc.SetTextEffectWidth(0);
    gc.SetWrapMode(CQDGraphicsContext::kNoWrap);
    gc.SetTextAlign(CQDGraphicsContext::kAlignNear);
    gc.SelectFont(fonts.GetFont(kAddressSlot));
    gc.DrawTextAt(address, {0, 0});
    gc.SelectFont(fonts.GetFont(kInfoSlot));
    gc.DrawTextAt(info, {0, 18});
    gc.RestoreState();
}
