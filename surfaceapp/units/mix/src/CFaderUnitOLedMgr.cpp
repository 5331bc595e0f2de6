#include "CFaderUnitOLedMgr.h"

#include <algorithm>
#include <utility>

namespace {

constexpr const char* kWindowName = "FaderOLEDWnd";
constexpr tDrawRect kDefaultFrame{100, 200, 1920, 340};

}  // namespace

CFaderUnitOLedMgr::CFaderUnitOLedMgr(const std::shared_ptr<DeravuHWConnection>& connection,
                                     std::shared_ptr<SurfacePersonality> personality)
    : connection_(connection), lock_(kWindowName), personality_(std::move(personality))
{}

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
    KyScopedLock held(lock_);
    if (host_)
        return false;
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
    KyScopedLock held(lock_);
    updating_ = host_.has_value();
}

void CFaderUnitOLedMgr::StopUpdateProcessing()
{
    KyScopedLock held(lock_);
    updating_ = false;
}

bool CFaderUnitOLedMgr::IsUpdating()
{
    KyScopedLock held(lock_);
    return updating_;
}

void CFaderUnitOLedMgr::Close()
{
    KyScopedLock held(lock_);
    updating_ = false;
    host_.reset();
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
