/*
 * Runs the screen window between its host window record, the unit's link and the soft-key host.
 * CreateDefault records the host window and starts update processing, which installs the key
 * interceptor; Close takes both away again. Touches come in through the link's subscription and
 * wait in pointer_ until TakePointerInputs collects them, while drawing goes the other way,
 * through Flush to the link. The shared fields are used under lock_, which is let go before calls
 * to the base window, the host or the link.
 */
#include "CLCDWindow.h"

#include <memory>
#include <utility>

#include "surfaceapp/draw/CQDPixelIterator.h"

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
    }
    if (!Create(connectionNumber, kWindowName, kDefaultFrame, kDefaultFlags))
        return false;
    {
        // StartUpdateProcessing returns at once while host_ is empty, so the record is stored
        // before it is called.
        KyScopedLock held(lock_);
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
    startUpdateProcessing();
    if (!personality_)
        return;
    // A strong pointer here would keep the window alive for as long as the host keeps the
    // interceptor. Once the window is gone, or if no shared_ptr owned it to begin with, the lambda
    // answers false and the key stays with the personality.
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
        // The exchange lets one stop through for each start; a repeated one leaves the host's
        // interceptor alone.
        if (!std::exchange(updating_, false))
            return;
    }
    stopUpdateProcessing();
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
    // The interceptor goes before the window closes and the record goes last; with host_ empty,
    // StartUpdateProcessing does nothing and CreateDefault can run again.
    StopUpdateProcessing();
    CQDWindow::Close();
    KyScopedLock held(lock_);
    host_.reset();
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
    // Locals are destroyed in reverse order: held first, then earlierTouch, then earlier. So lock_
    // is free when the old subscription ends, and this hold on its link outlasts it.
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
    // Declared ahead of held for the same reason as in SetConnection. connection_ is kept, so
    // Flush can still send after LetGoOfUnit.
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

void CLCDWindow::Flush(const std::vector<CQDDirtyRect>& list)
{
    if (list.empty() || !AreBitmapsInitialised())
        return;
    UpdateNowAndWait();
    // The local copy keeps the link alive through the loop even if SetConnection swaps it
    // meanwhile.
    const std::shared_ptr<DeravuHWConnection> link = GetConnection();
    if (!link)
        return;
    const std::unique_ptr<CQDPixelIterator> reader = MakePixelReader(kDisplayRgb565);
    for (const CQDDirtyRect& entry : list) {
        if (entry.width <= 0 || entry.height <= 0)
            continue;
        const tDrawRect area = IntersectRects(entry.Rect(), {0, 0, kWidth, kHeight});
        const auto left = uint16_t(area.x);
        const auto top = uint16_t(area.y);
        // The size is the difference of the truncated edges, not a truncated size, so neighbouring
        // areas meet on whole pixels. With x 10.6 and width 5.6 the edges are 10 and 16 and the
        // width is 6.
        const auto width = uint16_t(uint16_t(area.x + area.width) - left);
        const auto height = uint16_t(uint16_t(area.y + area.height) - top);
        if (width == 0 || height == 0)
            continue;
        const bool send = entry.kind == CQDDirtyRect::kSendAndShow || entry.kind == CQDDirtyRect::kSendOnly;
        const bool show = entry.kind == CQDDirtyRect::kSendAndShow || entry.kind == CQDDirtyRect::kShowOnly;
        if (send && reader) {
            reader->Begin(left, top, width, height, CQDPixelIterator::kNoOrigin, CQDPixelIterator::kNoOrigin);
            while (reader->NextChunk())
                link->SendModBitmap(uint16_t(reader->GetX()), uint16_t(reader->GetY()), uint16_t(reader->GetWidth()),
                                    uint16_t(reader->GetRows()), uint16_t(reader->GetByteCount()), reader->GetBuffer());
            reader->End();
        }
        // The copy follows the chunks so that the screen gets the new pixels.
        if (show)
            link->SendBlitBitmap(left, top, width, height, left, top);
    }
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
    // Copying and clearing under one hold keeps a touch that arrives meanwhile from being lost.
    std::vector<tPointerInput> taken(pointer_.begin(), pointer_.end());
    pointer_.clear();
    return taken;
}

bool CLCDWindow::OnSoftKey(int32_t key, int32_t value, bool shift)
{
    (void)value;
    (void)shift;
    // Key 5 is left to the personality, 12 and 13 are taken, and 14 or -1 falls through to false.
    if (key >= 0 && key < kSoftKeyCount)
        return false;
    return key == kPageUpKey || key == kPageDownKey;
}
