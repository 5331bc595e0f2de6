#include "CTransportUnitOLedView.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <utility>

#include "CounterText.h"
#include "platform/KyThread.h"
#include "surfaceapp/draw/CQDWindow.h"
#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/node/CSurfaceLockTable.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/units/base/SetIconPath.h"

namespace {

// Display items the page reads, and the node selection of each.
constexpr int32_t kTimecodeItem = 31;
constexpr int32_t kBarsBeatsItem = 32;
constexpr int32_t kMonitorItem = 41;
constexpr int32_t kKnobItem = 44;
constexpr uint32_t kCounterFlags = 5;
constexpr uint32_t kValueFlags = 0;
// The transport's surface group, whose lock record the page shows.
constexpr int32_t kTransportSurface = 2;
constexpr const char* kFace = "Arial Bold";
constexpr const char* kInitialTimecode = " 01 : 00 : 00 : 00.00";
constexpr const char* kInitialBarsBeats = "        1    1    1      1";

std::string Narrow(const std::u16string& text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size())).toStdString();
}

void SetUpLine(CQV2ViewlessDynamicSizingTextDisplay& line, const tDrawRect& frame, uint16_t size, float width,
               float height)
{
    line.SetFrame(frame);
    line.SetFont(kFace, size);
    line.maxLines = 1;
    line.targetWidth = width;
    line.targetHeight = height;
    line.maxSize = size;
    line.antialias = false;
    line.transparent = false;
}

// A text line's new text, re-fitted into its box.
void Refit(CQV2ViewlessDynamicSizingTextDisplay& line, const std::string& text, float width, float height)
{
    line.SetTextUtf8(text.c_str());
    line.targetWidth = width;
    line.targetHeight = height;
    line.needsResize = true;
}

// Loads the icon and places its picture's top left corner at (x, y).
void PlaceIcon(CQV2ViewlessIconSubview& icon, float x, float y)
{
    const tDrawRect frame = icon.GetFrame();
    icon.SetFrame({x, y, frame.width, frame.height});
    icon.LoadIcon();
    const tDrawRect loaded = icon.GetFrame();
    icon.centre = {x + std::trunc(loaded.width / 2), y + std::trunc(loaded.height / 2)};
}

bool NodeOnSurface(int32_t surface)
{
    KyScopedLock held(KyGlobalAppLock());
    CKyNodeManager* nodes = CKyNodeManager::Instance();
    return nodes != nullptr && nodes->HasNodeForSurface(surface);
}

// The locked flag of the transport group's lock record, which the worker
// changes under the application lock.
bool TransportLocked()
{
    KyScopedLock held(KyGlobalAppLock());
    tString name;
    tString application;
    int64_t processId = 0;
    return CSurfaceLockTable::Get().GetLockInfo(kTransportSurface, name, application, processId);
}

}  // namespace

CTransportUnitOLedView::CTransportUnitOLedView(std::shared_ptr<CTransportUnitDisplaySource> personality)
    : personality_(std::move(personality)), valueName_(this, 1), valueBar_(this)
{
    layout_.SetMode(CIconAndTextLayoutManager::kIconAndText);
}

CTransportUnitOLedView::~CTransportUnitOLedView()
{
    StopTimers();
}

// The personality changes under the application lock, on the worker thread.
std::u16string CTransportUnitOLedView::GetJogFunctionName() const
{
    KyScopedLock held(KyGlobalAppLock());
    return personality_ ? personality_->GetRememberedFunctionName() : std::u16string();
}

bool CTransportUnitOLedView::HasJogFunction() const
{
    KyScopedLock held(KyGlobalAppLock());
    return personality_ && personality_->JogFunction() != CTransportUnitDisplaySource::kNoJogFunction;
}

void CTransportUnitOLedView::BuildItems()
{
    SetUpLine(timecode_, {2, 0, 126, 30}, 13, 126, 30);
    timecode_.SetTextUtf8(CleanCounterText(kInitialTimecode).c_str());
    timecode_.needsResize = true;
    SetUpLine(barsBeats_, {28, 33, 100, 30}, 11, 100, 30);
    barsBeats_.SetTextUtf8(CleanCounterText(kInitialBarsBeats).c_str());
    barsBeats_.needsResize = true;
    valueName_.SetFrame({22, 44, 76, 15});
    valueBar_.SetFrame({22, 49, 77, 11});
    SetBarRange(0, 255);
    functionText_.SetFrame({38, 0, 90, 64});
    functionText_.SetFont(kFace, 14);
    functionText_.wrapMode = 1;
    functionText_.alignment = 2;
    functionText_.antialias = false;
    functionIcon_.SetFrame({19, 6, 22, 64});
    functionIcon_.centre = {19, 6};
    lockIcon_.imageId = kLockImage;
    PlaceIcon(lockIcon_, 5, 52);
    lockIcon_.shown = false;
    lockIcon_.SetVisible(false);
    showIcon_.imageId = kShowImage;
    PlaceIcon(showIcon_, 7, 6);
    showIcon_.shown = true;
    SetUpLine(wheelFunction_, {0, 32, 128, 32}, 14, 128, 32);
    wheelFunction_.limitToMax = true;
    wheelFunction_.SetTextOffset(-2);
    layout_.SetArea(GetBounds());
    // The icon keeps its own width: the layout's range would otherwise hold
    // it to none, and a frame of no width is never sent.
    layout_.SetIconWidthLimits(0, GetBounds().width);
    layout_.SetIcon(&functionIcon_);
    layout_.SetTextView(&functionText_);
    SetDisplayMode(kModeCounters);
}

void CTransportUnitOLedView::Touch(CQV2ViewlessBase& item)
{
    item.SetDirty(true);
    tDrawRect area;
    item.AddBoundsTo(area);
    MarkChangedLocked(area);
}

void CTransportUnitOLedView::ReplaceItems(std::vector<CQDViewless*> items)
{
    ClearAtNextDraw();
    ResetChannelItems();
    SetItems(std::move(items));
    ResetChannelItems();
}

void CTransportUnitOLedView::SetBarRange(int32_t minimum, int32_t maximum)
{
    int32_t range = maximum - minimum;
    if (range < 1) {
        // Nothing to show a position in: an empty bar, and no division by 0.
        range = 1;
        maximum = minimum;
        valueBar_.value = minimum;
    }
    valueBar_.minimum = minimum;
    valueBar_.maximum = maximum;
    valueBar_.range = range;
}

int32_t CTransportUnitOLedView::GetDisplayMode()
{
    KyScopedLock held(modeLock_);
    return displayMode_;
}

void CTransportUnitOLedView::SetDisplayMode(int32_t mode)
{
    if (mode == kModeCounters && HasJogFunction()) {
        mode = kModeWheelFunction;
        ShowWheelFunction();
    }
    {
        KyScopedLock held(modeLock_);
        if (mode == displayMode_)
            return;
        displayMode_ = mode;
    }
    std::vector<CQDViewless*> items;
    switch (mode) {
        case kModeCounters:
            items = {&timecode_, &barsBeats_};
            break;
        case kModeKnob:
        case kModeMonitor:
            items = {&timecode_, &valueName_, &valueBar_};
            SetUpValueBar(mode == kModeKnob ? kKnobItem : kMonitorItem);
            break;
        case kModeShowFunction:
            items = {&functionText_, &functionIcon_, &showIcon_};
            functionText_.SetTextUtf8(kShowHelp);
            functionText_.SetFont(kFace, 14);
            functionIcon_.iconPath.clear();
            functionIcon_.LoadIcon();
            layout_.SetMode(CIconAndTextLayoutManager::kTextOnly);
            break;
        case kModeWheelFunction:
            items = {&timecode_, &wheelFunction_};
            break;
        default:
            break;
    }
    if (mode != kModeShowFunction) {
        items.push_back(&lockIcon_);
        lockIcon_.SetVisible(true);
    } else {
        lockIcon_.SetVisible(false);
    }
    ReplaceItems(std::move(items));
    if (mode == kModeKnob)
        ShowKnobValue();
}

void CTransportUnitOLedView::SetUpValueBar(int32_t item)
{
    valueName_.SetText("");
    uint32_t low = 0;
    uint32_t high = 0;
    node_.GetItemRange(item, low, high);
    valueBar_.value = node_.GetItemValue(0, item, 0, kValueFlags, 0);
    if (item == kKnobItem)
        // From 0 to the knob's value-table size, a 16-bit number.
        SetBarRange(0, int32_t(uint16_t(std::min<uint32_t>(high, 0xFFFF))));
    else
        SetBarRange(int32_t(low), int32_t(high));
}

void CTransportUnitOLedView::UpdateCounters(bool timecode, bool barsBeats)
{
    std::string timecodeText;
    std::string barsBeatsText;
    tString text;
    if (timecode) {
        node_.GetItemText(text, 0, kTimecodeItem, 0, kCounterFlags, 0);
        timecodeText = CleanCounterText(Narrow(text));
    }
    if (barsBeats) {
        node_.GetItemText(text, 0, kBarsBeatsItem, 0, kCounterFlags, 0);
        barsBeatsText = CleanCounterText(Narrow(text));
    }
    const bool counters = GetDisplayMode() == kModeCounters;
    KyScopedLock held(PageLock());
    if (timecode) {
        Refit(timecode_, timecodeText, 126, 30);
        Touch(timecode_);
    }
    if (barsBeats) {
        Refit(barsBeats_, barsBeatsText, 100, 30);
        // Shown only among the counters: elsewhere nothing is sent for it.
        if (counters)
            Touch(barsBeats_);
    }
}

void CTransportUnitOLedView::ShowKnobValue()
{
    ShowValue(kKnobItem, NodeOnSurface(kTransportSurface));
}

void CTransportUnitOLedView::ShowMonitorValue()
{
    ShowValue(kMonitorItem, true);
}

void CTransportUnitOLedView::ShowValue(int32_t item, bool hasNode)
{
    tString name;
    node_.GetItemText(name, 0, item, 0, kValueFlags, 0);
    valueName_.SetText(Narrow(name));
    valueBar_.value = hasNode ? node_.GetItemValue(0, item, 0, kValueFlags, 0) : 0;
    KyScopedLock held(PageLock());
    Touch(valueName_);
    Touch(valueBar_);
}

void CTransportUnitOLedView::ShowWheelFunction()
{
    ClearAtNextDraw();
    ResetChannelItems();
    const std::string name = Narrow(GetJogFunctionName());
    KyScopedLock held(PageLock());
    Refit(wheelFunction_, name, 128, 32);
    Touch(wheelFunction_);
}

void CTransportUnitOLedView::ShowKeyFunction()
{
    // A copy: the label itself goes when a set is applied again.
    ShowKeyFunction(personality_ ? personality_->CopyShownLabel() : std::nullopt);
}

void CTransportUnitOLedView::ShowKeyFunction(const std::optional<CTransportUnitDisplaySource::tShownLabel>& label)
{
    if (!label)
        return;
    uint32_t arrangement = CIconAndTextLayoutManager::kIconAndText;
    if (label->type == 0)
        arrangement = CIconAndTextLayoutManager::kTextOnly;
    else if (label->type == 3)
        arrangement = CIconAndTextLayoutManager::kIconOnly;
    const bool icon = arrangement != CIconAndTextLayoutManager::kTextOnly;
    const bool text = arrangement != CIconAndTextLayoutManager::kIconOnly;
    std::vector<CQDViewless*> items;
    functionIcon_.SetVisible(icon);
    functionIcon_.shown = icon;
    functionText_.SetVisible(text);
    if (icon) {
        items.push_back(&functionIcon_);
        // Sets come from the applications too: an icon is read from the icon
        // folder only.
        functionIcon_.iconPath = SetIconPath(label->icon);
        PlaceIcon(functionIcon_, 19, 6);
    }
    if (text) {
        items.push_back(&functionText_);
        functionText_.SetText(label->name.c_str());
        const auto size = uint16_t(std::clamp(std::trunc(label->fontSize * 1.2f), 1.0f, 200.0f));
        functionText_.SetFont(label->font.empty() ? kFace : Narrow(label->font), size);
    }
    items.push_back(&showIcon_);
    layout_.SetMode(arrangement);
    ReplaceItems(std::move(items));
    KyScopedLock held(PageLock());
    if (icon)
        Touch(functionIcon_);
    if (text)
        Touch(functionText_);
    Touch(showIcon_);
}

void CTransportUnitOLedView::UpdateLockIcon()
{
    ClearAtNextDraw();
    ResetChannelItems();
    const bool locked = TransportLocked();
    lockIcon_.shown = locked;
    KyScopedLock held(PageLock());
    Touch(lockIcon_);
}

void CTransportUnitOLedView::OnApplicationChanged()
{
    timecode_.SetTextUtf8("");
    barsBeats_.SetTextUtf8("");
    valueName_.SetText("");
    ClearAtNextDraw();
    ResetChannelItems();
    UpdateLockIcon();
    OnNodeChanged();
}

void CTransportUnitOLedView::OnNodeChanged()
{
    UpdateCounters(true, true);
    if (HasJogFunction())
        ShowWheelFunction();
    if (TransportLocked())
        return;
    tString name;
    node_.GetNodeName(name, kCounterFlags);
    {
        KyScopedLock held(PageLock());
        timecode_.SetText(name.c_str());
        timecode_.targetWidth = 126;
        timecode_.targetHeight = 30;
        timecode_.needsResize = true;
        Touch(timecode_);
    }
    if (NodeOnSurface(kTransportSurface))
        RestartNameTimer();
}

void CTransportUnitOLedView::RestartNameTimer()
{
    if (!KyThread::IsMainThread()) {
        if (CQDWindow* window = GetQDWindow())
            window->PostToMainThread([this] { RestartNameTimer(); });
        return;
    }
    nameTimer_.reset();
    CQDWindow* window = GetQDWindow();
    QDWnd* host = window != nullptr ? window->GetHostWnd() : nullptr;
    if (host != nullptr)
        nameTimer_ = CQDTimer::CreateForView(*this, *host, kNameSeconds);
}

bool CTransportUnitOLedView::IsLockShown()
{
    return lockIcon_.IsVisible() && lockIcon_.shown;
}

bool CTransportUnitOLedView::IsNameTimerRunning()
{
    return nameTimer_ != nullptr;
}

void CTransportUnitOLedView::StopTimers()
{
    nameTimer_.reset();
}

bool CTransportUnitOLedView::ShouldRestoreCounters()
{
    if (node_.IsTimeDisplayAssigned())
        return true;
    tString name;
    node_.GetNodeName(name, kCounterFlags);
    return !(name.find(u"Framewright Pro") != tString::npos && name.find(u"Sonmere Pro") != tString::npos);
}

void CTransportUnitOLedView::OnTimer(CQDTimer& timer)
{
    if (&timer != nameTimer_.get())
        return;
    if (ShouldRestoreCounters())
        UpdateCounters(true, true);
    nameTimer_.reset();
}
