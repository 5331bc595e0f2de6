#include "CFaderUnitOLedMgr.h"

#include <algorithm>
#include <utility>

#include "surfaceapp/draw/CQDPixelIterator.h"
#include "surfaceapp/hardware/DeravuHWConnection.h"
#include "surfaceapp/node/CBatchMeterLevels.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/units/base/SurfacePersonality.h"

namespace {

constexpr const char* kWindowName = "FaderOLEDWnd";
constexpr tDrawRect kDefaultFrame{100, 200, 1920, 340};
// The knob value's range on these displays.
constexpr int32_t kKnobTop = 255;

// Node events by what they ask of the views.
enum class Reaction { kNone, kReconnectAll, kStateOnly, kReconnectOnly };

Reaction ReactionTo(int32_t code)
{
    switch (code) {
        case 45:
        case 47:
        case 48:
        case 49:
        case 50:
        case 65:
        case 66:
        case 68:
        case 89:
            return Reaction::kReconnectAll;
        case 46:
        case 74:
        case 75:
            return Reaction::kStateOnly;
        case 67:
            return Reaction::kReconnectOnly;
        default:
            return Reaction::kNone;
    }
}

// The strip item that holds the number of the strip's meter.
constexpr CQV2NodeInfo::tItemID kMeterNumberItem = 19;

bool IsView(int32_t index)
{
    return index >= 0 && index < CFaderUnitStripPage::kCount;
}

}  // namespace

CFaderUnitOLedMgr::CFaderUnitOLedMgr(const std::shared_ptr<DeravuHWConnection>& connection,
                                     std::shared_ptr<SurfacePersonality> personality)
    : connection_(connection),
      lock_(kWindowName),
      personality_(personality),
      nodeInfo_(std::make_shared<CQV2NodeInfo>(std::move(personality)))
{}

CFaderUnitOLedMgr::~CFaderUnitOLedMgr()
{
    DisconnectAll();
}

std::shared_ptr<CQV2NodeInfo> CFaderUnitOLedMgr::Info()
{
    KyScopedLock held(lock_);
    return nodeInfo_;
}

void CFaderUnitOLedMgr::CreateViews()
{
    if (views_[0])
        return;
    std::shared_ptr<SurfacePersonality> personality = GetPersonality();
    const uint16_t first = GetFirstChannelNumber();
    for (int i = 0; i < CFaderUnitStripPage::kCount; ++i) {
        auto view = std::make_unique<CChannelInfoView>(CChannelInfoView::kOled, uint16_t(i), personality);
        const tDrawRect place = CFaderUnitStripPage(i).GetFrame();
        view->Create({place.x, place.y}, root_, 1, CChannelInfoView::kOledMode);
        view->SetConfigText("CFG");
        view->SetKnobRange(0, kKnobTop, kKnobTop);
        view->SetChannel(static_cast<int16_t>(first + i));
        views_[size_t(i)] = std::move(view);
    }
}

CChannelInfoView* CFaderUnitOLedMgr::GetView(int index)
{
    return IsView(index) ? views_[size_t(index)].get() : nullptr;
}

void CFaderUnitOLedMgr::DisconnectAll()
{
    CQV2NodeInfo::SigConnection released;  // ended outside the lock
    {
        KyScopedLock held(lock_);
        released = std::move(nodeEvents_);
    }
    for (const auto& view : views_)
        if (view)
            view->Disconnect();
}

void CFaderUnitOLedMgr::ReconnectAll()
{
    for (const auto& view : views_)
        if (view)
            view->Disconnect();
    for (const auto& view : views_)
        if (view)
            view->Connect();
}

void CFaderUnitOLedMgr::RefreshAll()
{
    for (const auto& view : views_)
        if (view)
            view->RefreshFromNode();
    TakeMeterNumbers();
}

void CFaderUnitOLedMgr::TakeMeterNumbers()
{
    const std::shared_ptr<CQV2NodeInfo> info = Info();
    for (size_t i = 0; i < views_.size(); ++i) {
        if (const CChannelInfoView* view = views_[i].get()) {
            // The application names a strip's batched meter by the number
            // the strip's meter carries; a channel without a strip has none.
            const int32_t channel = view->GetChannel();
            meterNumbers_[i].store(info->GetStripNumber(channel, false, 0, 0) < 0
                                       ? -1
                                       : info->GetItemValue(channel, kMeterNumberItem, 0, 0, 0));
        }
    }
}

void CFaderUnitOLedMgr::UpdateState()
{
    const std::shared_ptr<CQV2NodeInfo> info = Info();
    const bool configuration = info->IsConfigMode();
    const bool active = info->IsNodeActive();
    const int32_t selected = info->GetSelectedStripNumber();
    const uint16_t first = GetFirstChannelNumber();
    for (int i = 0; i < CFaderUnitStripPage::kCount; ++i) {
        CChannelInfoView* view = views_[size_t(i)].get();
        if (view == nullptr)
            continue;
        const int32_t strip = info->GetStripNumber(static_cast<int16_t>(first + i), false, 0, 0);
        view->SetHighlight(active && selected != -1 && selected == strip);
        view->SetNodeActiveMode(active);
        view->SetConfigMode(configuration);
    }
}

void CFaderUnitOLedMgr::OnNodeChange(int32_t code)
{
    switch (ReactionTo(code)) {
        case Reaction::kReconnectAll:
            ReconnectAll();
            UpdateState();
            RefreshAll();
            break;
        case Reaction::kStateOnly:
            UpdateState();
            RefreshAll();
            break;
        case Reaction::kReconnectOnly:
            ReconnectAll();
            RefreshAll();
            break;
        case Reaction::kNone:
            break;
    }
}

void CFaderUnitOLedMgr::SetMeterLevel(int32_t view, int32_t meter, int32_t value)
{
    if (IsView(view) && views_[size_t(view)] && !IsShowingUnitInfo())
        views_[size_t(view)]->SetMeterLevel(meter, value);
}

void CFaderUnitOLedMgr::SetMeterPeak(int32_t view, int32_t meter, int32_t value)
{
    if (IsView(view) && views_[size_t(view)] && !IsShowingUnitInfo())
        views_[size_t(view)]->SetMeterPeak(meter, value);
}

void CFaderUnitOLedMgr::SetMeterClip(int32_t view, int32_t meter, bool clip)
{
    if (IsView(view) && views_[size_t(view)] && !IsShowingUnitInfo())
        views_[size_t(view)]->SetMeterClip(meter, clip);
}

bool CFaderUnitOLedMgr::IsShowingUnitInfo()
{
    KyScopedLock held(lock_);
    return unitInfoShown_;
}

void CFaderUnitOLedMgr::ShowUnitInfo(bool show, const SurfaceInfo* unit)
{
    {
        KyScopedLock held(lock_);
        unitInfoShown_ = show;
    }
    CChannelInfoView* first = views_[0].get();
    if (first == nullptr)
        return;
    if (show) {
        first->Show(true);
        first->ShowUnitInfo(true, unit);
        return;
    }
    first->HideUnitInfo();
    for (const auto& view : views_)
        view->Show(true);
}

void CFaderUnitOLedMgr::SetDisplayType(int32_t type)
{
    KyScopedLock held(lock_);
    displayType_ = std::clamp(type, 0, 1);
}

int32_t CFaderUnitOLedMgr::GetDisplayType()
{
    KyScopedLock held(lock_);
    return displayType_;
}

bool CFaderUnitOLedMgr::CreateDefault(uint32_t connectionNumber)
{
    {
        KyScopedLock held(lock_);
        if (host_)
            return false;
    }
    if (!Create(connectionNumber, kWindowName, kDefaultFrame, kDefaultFlags))
        return false;
    root_.AttachToWindow(*this, {0, 0, kDefaultFrame.width, kDefaultFrame.height});
    CreateViews();
    {
        KyScopedLock held(lock_);
        host_ = tHostWindow{kWindowName, kDefaultFrame, connectionNumber};
        if (!pages_)
            pages_.emplace(std::array<CFaderUnitStripPage, CFaderUnitStripPage::kCount>{
                CFaderUnitStripPage(0), CFaderUnitStripPage(1), CFaderUnitStripPage(2), CFaderUnitStripPage(3),
                CFaderUnitStripPage(4), CFaderUnitStripPage(5), CFaderUnitStripPage(6), CFaderUnitStripPage(7)});
        ApplyStripOffset();
    }
    ReconnectAll();
    UpdateState();
    RefreshAll();
    CQV2NodeInfo::SigConnection events =
        Info()->ConnectNodeEvents([this](int32_t, int32_t code, int32_t, int32_t) { OnNodeChange(code); });
    KyScopedLock held(lock_);
    nodeEvents_ = std::move(events);
    return true;
}

std::optional<CFaderUnitOLedMgr::tHostWindow> CFaderUnitOLedMgr::GetHostWindow()
{
    KyScopedLock held(lock_);
    return host_;
}

void CFaderUnitOLedMgr::StartUpdateProcessing()
{
    {
        KyScopedLock held(lock_);
        if (!host_)
            return;
        updating_ = true;
    }
    startUpdateProcessing();
}

void CFaderUnitOLedMgr::StopUpdateProcessing()
{
    {
        KyScopedLock held(lock_);
        updating_ = false;
    }
    stopUpdateProcessing();
}

bool CFaderUnitOLedMgr::IsUpdating()
{
    KyScopedLock held(lock_);
    return updating_;
}

void CFaderUnitOLedMgr::Close()
{
    StopUpdateProcessing();
    CQDWindow::Close();
    KyScopedLock held(lock_);
    host_.reset();
}

bool CFaderUnitOLedMgr::QueryClose()
{
    SetVisible(false);
    return false;
}

tDrawPoint CFaderUnitOLedMgr::DisplayOrigin(int32_t display)
{
    const int32_t d = display - 1;
    const bool odd = (d % 2) != 0;
    return {float(210 * (d / 2) + (odd ? 62 : 0)), odd ? 3.0F : 70.0F};
}

void CFaderUnitOLedMgr::TakeBatchedLevels()
{
    // The numbers again when the application lock is free: the main thread
    // never waits for it here.
    KyLock& application = KyGlobalAppLock();
    if (application.TryLock()) {
        TakeMeterNumbers();
        application.Unlock();
    }
    for (int32_t i = 0; i < CFaderUnitStripPage::kCount; ++i) {
        if (!views_[size_t(i)])
            continue;
        const int32_t meter = meterNumbers_[size_t(i)].load();
        uint64_t serial = 0;
        const CBatchMeterLegs legs = CBatchMeterLevels::Get().Read(meter, serial);
        TakenLevels& taken = takenLevels_[size_t(i)];
        if (taken.meter == meter && taken.serial == serial)
            continue;
        taken = {meter, serial};
        for (int32_t leg = 0; leg < int32_t(legs.count); ++leg) {
            SetMeterLevel(i, leg, legs.level[size_t(leg)]);
            SetMeterPeak(i, leg, legs.peak[size_t(leg)]);
            SetMeterClip(i, leg, legs.clip[size_t(leg)]);
        }
    }
}

void CFaderUnitOLedMgr::Flush(const std::vector<CQDDirtyRect>& list)
{
    TakeBatchedLevels();
    const std::shared_ptr<DeravuHWConnection> link = GetConnection();
    if (!link)
        return;
    const int32_t type = GetDisplayType();
    for (const CQDDirtyRect& entry : list) {
        if (entry.display < 1 || entry.display > CFaderUnitStripPage::kCount)
            continue;
        const tDrawPoint origin = DisplayOrigin(entry.display);
        const std::unique_ptr<CQDPixelIterator> reader = MakePixelReader(type == 1 ? kDisplayMonoHW1 : kDisplayMono);
        if (!reader)
            return;
        // Only the display's own part of the picture: its coordinates on
        // the display start at 0 and stay inside its 128 x 64 pixels.
        const tDrawRect rect = IntersectRects(
            entry.Rect(), {origin.x, origin.y, CFaderUnitStripPage::kWidth, CFaderUnitStripPage::kHeight});
        if (rect.IsEmpty())
            continue;
        reader->Begin(uint32_t(rect.x), uint32_t(rect.y), uint32_t(rect.width), uint32_t(rect.height),
                      uint32_t(rect.x - origin.x), uint32_t(rect.y - origin.y));
        while (reader->NextChunk())
            link->SendUpdateChannelDisplay(uint32_t(entry.display - 1), kDisplayControl, uint16_t(reader->GetX()),
                                           uint16_t(reader->GetY()), uint16_t(reader->GetWidth()),
                                           uint16_t(reader->GetRows()), uint16_t(reader->GetByteCount()),
                                           reader->GetBuffer());
        reader->End();
    }
}

void CFaderUnitOLedMgr::LetGoOfUnit()
{
    DisconnectAll();
    for (const auto& view : views_)
        if (view)
            view->SetPersonality(nullptr);
    std::shared_ptr<SurfacePersonality> released;  // let go after the lock
    std::shared_ptr<CQV2NodeInfo> info;
    KyScopedLock held(lock_);
    released = std::move(personality_);
    info = std::exchange(nodeInfo_, std::make_shared<CQV2NodeInfo>());
    if (pages_)
        for (CFaderUnitStripPage& page : *pages_)
            page.Detach();
}

void CFaderUnitOLedMgr::SetFirstChannelNumber(uint16_t first)
{
    {
        KyScopedLock held(lock_);
        firstChannel_ = first;
        ApplyStripOffset();
    }
    for (int i = 0; i < CFaderUnitStripPage::kCount; ++i)
        if (CChannelInfoView* view = views_[size_t(i)].get())
            view->SetChannel(static_cast<int16_t>(first + i));
    if (!views_[0] || !GetHostWindow())
        return;
    ReconnectAll();
    RefreshAll();
}

uint16_t CFaderUnitOLedMgr::GetFirstChannelNumber()
{
    KyScopedLock held(lock_);
    return firstChannel_;
}

void CFaderUnitOLedMgr::ApplyStripOffset()
{
    if (!pages_)
        return;
    for (CFaderUnitStripPage& page : *pages_)
        page.SetChannel(static_cast<int16_t>(firstChannel_ + page.GetIndex()));
}

void CFaderUnitOLedMgr::RefreshStripPage(int index)
{
    KyScopedLock held(lock_);
    if (pages_ && index >= 0 && index < CFaderUnitStripPage::kCount)
        (*pages_)[static_cast<size_t>(index)].Refresh();
}

std::vector<int> CFaderUnitOLedMgr::TakePagesToRedraw()
{
    std::vector<int> marked;
    KyScopedLock held(lock_);
    if (pages_)
        for (CFaderUnitStripPage& page : *pages_)
            if (page.TakeRedraw())
                marked.push_back(page.GetDisplayIndex());
    return marked;
}

std::optional<CFaderUnitStripPage> CFaderUnitOLedMgr::GetPage(int index)
{
    KyScopedLock held(lock_);
    if (!pages_ || index < 0 || index >= CFaderUnitStripPage::kCount)
        return std::nullopt;
    return (*pages_)[static_cast<size_t>(index)];
}

std::shared_ptr<SurfacePersonality> CFaderUnitOLedMgr::GetPersonality()
{
    KyScopedLock held(lock_);
    return personality_;
}
