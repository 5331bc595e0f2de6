#include "CFaderUnitOLedMgr.h"

#include <algorithm>
#include <utility>

#include "surfaceapp/draw/CQDPixelIterator.h"
#include "surfaceapp/hardware/DeravuHWConnection.h"

namespace {

constexpr const char* kWindowName = "FaderOLEDWnd";
constexpr tDrawRect kDefaultFrame{100, 200, 1920, 340};

}  // namespace

CFaderUnitOLedMgr::CFaderUnitOLedMgr(const std::shared_ptr<DeravuHWConnection>& connection,
                                     std::shared_ptr<SurfacePersonality> personality)
    : connection_(connection), lock_(kWindowName), personality_(std::move(personality))
{}

CFaderUnitOLedMgr::~CFaderUnitOLedMgr() = default;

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
    KyScopedLock held(lock_);
    host_ = tHostWindow{kWindowName, kDefaultFrame, connectionNumber};
    if (!pages_)
        pages_.emplace(std::array<CFaderUnitStripPage, CFaderUnitStripPage::kCount>{
            CFaderUnitStripPage(0), CFaderUnitStripPage(1), CFaderUnitStripPage(2), CFaderUnitStripPage(3),
            CFaderUnitStripPage(4), CFaderUnitStripPage(5), CFaderUnitStripPage(6), CFaderUnitStripPage(7)});
    ApplyStripOffset();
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

void CFaderUnitOLedMgr::Flush(const std::vector<CQDDirtyRect>& list)
{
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
        // Nothing above or left of the display's origin: its coordinates
        // on the display start at 0.
        const tDrawRect rect = IntersectRects(
            entry.Rect(), {origin.x, origin.y, kDefaultFrame.width - origin.x, kDefaultFrame.height - origin.y});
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
    std::shared_ptr<SurfacePersonality> released;  // let go after the lock
    KyScopedLock held(lock_);
    released = std::move(personality_);
    if (pages_)
        for (CFaderUnitStripPage& page : *pages_)
            page.Detach();
}

void CFaderUnitOLedMgr::SetFirstChannelNumber(uint16_t first)
{
    KyScopedLock held(lock_);
    firstChannel_ = first;
    ApplyStripOffset();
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
