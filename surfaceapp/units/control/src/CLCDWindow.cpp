#include "CLCDWindow.h"

#include <utility>

namespace {

constexpr const char* kWindowName = "LCDWindow";
constexpr tDrawRect kDefaultFrame{100, 200, CLCDWindow::kWidth, CLCDWindow::kHeight};

}  // namespace

CLCDWindow::CLCDWindow(std::shared_ptr<CLCDSoftKeyHost> personality)
    : personality_(std::move(personality)), lock_(kWindowName)
{}

CLCDWindow::~CLCDWindow()
{
    // A window let go while updating leaves no interceptor behind: the one
    // it installed holds it weakly and would answer for a window that is gone.
    bool updating = false;
    {
        KyScopedLock held(lock_);
        updating = updating_;
    }
    if (updating && personality_)
        personality_->ResetSoftKeyInterceptor();
}

bool CLCDWindow::CreateDefault(uint32_t connectionNumber)
{
    {
        KyScopedLock held(lock_);
        if (host_)
            return false;
        host_ = tHostWindow{kWindowName, kDefaultFrame, kDefaultFlags, connectionNumber};
    }
    StartUpdateProcessing();
    return true;
}

std::optional<CLCDWindow::tHostWindow> CLCDWindow::GetHostWindow()
{
    KyScopedLock held(lock_);
    return host_;
}

int32_t CLCDWindow::GetClientWidth()
{
    KyScopedLock held(lock_);
    return host_ ? static_cast<int32_t>(host_->frame.width) : 0;
}

int32_t CLCDWindow::GetClientHeight()
{
    KyScopedLock held(lock_);
    return host_ ? static_cast<int32_t>(host_->frame.height) : 0;
}

void CLCDWindow::StartUpdateProcessing()
{
    {
        KyScopedLock held(lock_);
        if (!host_ || updating_)
            return;
        updating_ = true;
    }
    if (!personality_)
        return;
    std::weak_ptr<CLCDWindow> window = weak_from_this();
    personality_->SetSoftKeyInterceptor([window](int32_t key, int32_t value, bool shift) {
        const std::shared_ptr<CLCDWindow> held = window.lock();
        return held && held->OnSoftKey(key, value, shift);
    });
}

void CLCDWindow::StopUpdateProcessing()
{
    {
        KyScopedLock held(lock_);
        if (!std::exchange(updating_, false))
            return;
    }
    if (personality_)
        personality_->ResetSoftKeyInterceptor();
}

bool CLCDWindow::IsUpdating()
{
    KyScopedLock held(lock_);
    return updating_;
}

void CLCDWindow::Close()
{
    StopUpdateProcessing();
    KyScopedLock held(lock_);
    host_.reset();
    dirty_.clear();
}

void CLCDWindow::SetConnection(std::shared_ptr<DeravuHWConnection> connection)
{
    DeravuHWConnection::ScreenTouchConnection touch;
    if (connection) {
        std::weak_ptr<CLCDWindow> window = weak_from_this();
        touch = connection->ConnectScreenTouch([window](uint32_t message, uint32_t mask, uint32_t x, uint32_t y) {
            if (const std::shared_ptr<CLCDWindow> held = window.lock())
                held->OnScreenTouch(message, mask, x, y);
        });
    }
    // The earlier link and subscription are let go after the lock.
    std::shared_ptr<DeravuHWConnection> earlier;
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

void CLCDWindow::SetBitmapsInitialised(bool initialised)
{
    KyScopedLock held(lock_);
    bitmapsInitialised_ = initialised;
}

bool CLCDWindow::AreBitmapsInitialised()
{
    KyScopedLock held(lock_);
    return bitmapsInitialised_;
}

void CLCDWindow::LetGoOfUnit()
{
    Unsubscribe();
}

void CLCDWindow::Unsubscribe()
{
    DeravuHWConnection::ScreenTouchConnection released;
    KyScopedLock held(lock_);
    released = std::move(touch_);
}

void CLCDWindow::SetFirstChannelNumber(int16_t first)
{
    KyScopedLock held(lock_);
    firstChannel_ = first;
}

int16_t CLCDWindow::GetFirstChannelNumber()
{
    KyScopedLock held(lock_);
    return firstChannel_;
}

void CLCDWindow::AddDirtyRect(const tDrawRect& rect, int32_t displayIndex, int32_t kind)
{
    KyScopedLock held(lock_);
    if (!host_ || (host_->flags & kFlushToHardware) == 0 || rect.width == 0 || rect.height == 0)
        return;
    dirty_.push_back(tDirtyRect{rect, displayIndex, kind});
}

std::vector<CLCDWindow::tDirtyRect> CLCDWindow::TakeDirtyRects()
{
    KyScopedLock held(lock_);
    return std::exchange(dirty_, {});
}

void CLCDWindow::OnScreenTouch(uint32_t message, uint32_t modifierMask, uint32_t x, uint32_t y)
{
    (void)modifierMask;
    tPointerKind kind;
    switch (message) {
        case kTouchDown:
            kind = kPointerDown;
            break;
        case kTouchMove:
            kind = kPointerMove;
            break;
        case kTouchUp:
            kind = kPointerUp;
            break;
        default:
            return;
    }
    KyScopedLock held(lock_);
    if (pointer_.size() < kMaxPointerInputs)
        pointer_.push_back(tPointerInput{kind, x, y});
}

std::vector<CLCDWindow::tPointerInput> CLCDWindow::TakePointerInputs()
{
    KyScopedLock held(lock_);
    std::vector<tPointerInput> taken(pointer_.begin(), pointer_.end());
    pointer_.clear();
    return taken;
}

bool CLCDWindow::OnSoftKey(int32_t key, int32_t value, bool shift)
{
    (void)value;
    (void)shift;
    if (key >= 0 && key < kSoftKeyCount)
        return false;
    return key == kPageUpKey || key == kPageDownKey;
}
