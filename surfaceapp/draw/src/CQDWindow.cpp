#include "surfaceapp/draw/CQDWindow.h"

#include <QImage>
#include <QString>

#include <utility>

#include "CQDDrawRequests.h"
#include "CQDGraphicsContextQt.h"
#include "CQDPaintMarking.h"
#include "platform/KyThread.h"
#include "platform/QLSLog.h"
#include "surfaceapp/draw/CQDPixelIterator.h"
#include "surfaceapp/draw/CQDTimer.h"
#include "surfaceapp/draw/CQDView.h"
#include "surfaceapp/draw/QDWnd.h"

namespace {

const uint8_t* const kInfoTags = QLS::kTags<QLS::kInfo>;

}  // namespace

struct CQDWindow::Picture {
    QImage image;
};

CQDWindow::CQDWindow() : context_(std::make_unique<CQDGraphicsContextQt>()) {}

CQDWindow::~CQDWindow()
{
    if (requests_)
        requests_->CancelAll(true);
    timer_.reset();
    if (root_ != nullptr)
        root_->DetachFromWindow();
}

bool CQDWindow::Create(uint32_t connectionId, const std::string& name, const tDrawRect& frame, uint64_t style)
{
    const int width = int(frame.width);
    const int height = int(frame.height);
    if (width <= 0 || height <= 0)
        return false;
    uint32_t background = 0;
    {
        KyScopedLock held(lock_);
        if (created_)
            return false;
        created_ = true;
        connectionId_ = connectionId;
        name_ = name;
        frame_ = frame;
        style_ = style;
        background = background_;
    }
    {
        KyScopedLock held(renderLock_);
        renderList_.clear();
    }
    {
        KyScopedLock held(flushLock_);
        flushList_.clear();
        closed_ = false;
    }
    host_ = std::make_unique<CBackgroundWnd>();
    host_->CreateHost(this, nullptr, name, nullptr, frame);
    requests_ = std::make_unique<CQDDrawRequests>();
    auto picture = std::make_unique<Picture>();
    picture->image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    picture->image.fill(QColor::fromRgba(background));
    picture_ = std::move(picture);
    return true;
}

void CQDWindow::MakeProxy(CQDView& root)
{
    {
        KyScopedLock held(lock_);
        connectionId_ = 0;
        name_ = "proxy";
        style_ = 0;
        frame_ = root.GetFrame();
        proxy_ = true;
    }
    root_ = &root;
}

bool CQDWindow::IsProxy()
{
    KyScopedLock held(lock_);
    return proxy_;
}

bool CQDWindow::IsCreated()
{
    KyScopedLock held(lock_);
    return created_;
}

uint32_t CQDWindow::GetConnectionID()
{
    KyScopedLock held(lock_);
    return connectionId_;
}

std::string CQDWindow::GetName()
{
    KyScopedLock held(lock_);
    return name_;
}

tDrawRect CQDWindow::GetFrame()
{
    KyScopedLock held(lock_);
    return frame_;
}

uint64_t CQDWindow::GetStyle()
{
    KyScopedLock held(lock_);
    return style_;
}

void CQDWindow::SetBackground(uint32_t argb)
{
    tDrawRect whole;
    {
        KyScopedLock held(lock_);
        background_ = argb;
        whole = {0, 0, frame_.width, frame_.height};
    }
    if (picture_)
        picture_->image.fill(QColor::fromRgba(argb));
    AddDirtyRect(whole);
}

void CQDWindow::startUpdateProcessing()
{
    if (!KyThread::IsMainThread() && PostToMainThread([this] { startUpdateProcessing(); }))
        return;
    if (timer_ || !host_)
        return;
    QLS::Log(kInfoTags, "(con: %d) QDWindow startUpdateProcessing", int(GetConnectionID()));
    timer_ = CQDTimer::CreateForWindow(*this, *host_, kUpdatePeriodSeconds);
    updating_ = true;
}

void CQDWindow::stopUpdateProcessing()
{
    if (!KyThread::IsMainThread() && PostToMainThread([this] { stopUpdateProcessing(); }))
        return;
    StopTimer();
}

void CQDWindow::StopTimer()
{
    if (!timer_)
        return;
    QLS::Log(kInfoTags, "(con: %d) QDWindow stopUpdateProcessing (before set)", int(GetConnectionID()));
    timer_.reset();
    updating_ = false;
}

bool CQDWindow::IsUpdating()
{
    return updating_.load();
}

bool CQDWindow::PostToMainThread(std::function<void()> call)
{
    int32_t seq = -1;
    KyScopedLock held(flushLock_);
    return !closed_ && requests_ && requests_->PostDraw(std::move(call), &seq);
}

void CQDWindow::Draw(int32_t action)
{
    if (action == kDrawRequested)
        frameCounter_ = 0;
    else
        frameCounter_ = (frameCounter_ + 1) % kTicksPerFlush;
    std::vector<CQDDirtyRect> render;
    {
        KyScopedLock held(renderLock_);
        render.swap(renderList_);
    }
    const bool hardwareFlush = (GetStyle() & kStyleHardwareFlush) != 0;
    {
        // Areas painted here reach the flush list by their entries; the
        // switch is back on before the flush.
        const CQDPaintMarking::Suspended quiet;
        for (const CQDDirtyRect& entry : render) {
            if (entry.kind != CQDDirtyRect::kShowOnly)
                DrawArea(entry.Rect());
            if (entry.kind != CQDDirtyRect::kScreenOnly && hardwareFlush)
                AddFlushRect(entry.Rect(), entry.display, entry.kind);
        }
    }
    if (frameCounter_ != 0 || !hardwareFlush)
        return;
    std::vector<CQDDirtyRect> flush;
    {
        KyScopedLock held(flushLock_);
        if (holdCount_ > 0)
            return;
        flush.swap(flushList_);
    }
    Flush(flush);
}

void CQDWindow::DrawArea(const tDrawRect& rect)
{
    tDrawRect area;
    uint32_t background = 0;
    {
        KyScopedLock held(lock_);
        area = IntersectRects(rect, {0, 0, frame_.width, frame_.height});
        background = background_;
    }
    if (area.IsEmpty() || !picture_)
        return;
    CQDGraphicsContextQt gc(picture_->image);
    gc.SetClip(area);
    gc.SetFillColor(background);
    gc.FillRect(area);
    if (root_ == nullptr || !root_->IsShown())
        return;
    const tDrawRect frame = root_->GetFrame();
    const tDrawRect part = IntersectRects(frame, area);
    if (part.IsEmpty())
        return;
    gc.Translate(frame.x, frame.y);
    root_->Draw(gc, OffsetRect(part, -frame.x, -frame.y));
}

void CQDWindow::Update(bool wait)
{
    {
        KyScopedLock held(flushLock_);
        if (holdCount_ >= 1) {
            updatePending_ = true;
            return;
        }
        updatePending_ = false;
    }
    RequestDraw(wait);
}

void CQDWindow::BeginHold()
{
    KyScopedLock held(flushLock_);
    ++holdCount_;
}

void CQDWindow::EndHold()
{
    bool draw = false;
    {
        KyScopedLock held(flushLock_);
        if (holdCount_-- == 1 && updatePending_) {
            updatePending_ = false;
            draw = true;
        }
    }
    if (draw)
        RequestDraw(false);
}

void CQDWindow::RequestDraw(bool wait)
{
    if (KyThread::IsMainThread()) {
        if (IsCreated())
            Draw(kDrawRequested);
        return;
    }
    // Under the flush-list lock, so that Close either sees this post and
    // cancels it or refuses it here.
    int32_t seq = -1;
    KyWorkQueue* queue = nullptr;
    {
        KyScopedLock held(flushLock_);
        if (closed_ || !requests_ || !requests_->PostDraw([this] { Draw(kDrawRequested); }, &seq))
            return;
        queue = requests_->GetQueue();
    }
    // The queue outlives the window; a cancelled draw releases the wait.
    if (wait)
        queue->WaitForCommand(seq);
}

void CQDWindow::Close()
{
    {
        KyScopedLock held(flushLock_);
        closed_ = true;
    }
    // A draw running now on the main thread finishes first.
    if (requests_)
        requests_->CancelAll(true);
    StopTimer();
    {
        KyScopedLock held(lock_);
        created_ = false;
    }
    host_.reset();
    picture_.reset();
}

bool CQDWindow::IsShown()
{
    KyScopedLock held(lock_);
    if ((style_ & kStyleOwnVisibility) != 0)
        return !hiddenMark_;
    return visible_;
}

bool CQDWindow::IsVisible()
{
    KyScopedLock held(lock_);
    return visible_;
}

void CQDWindow::SetVisible(bool visible)
{
    KyScopedLock held(lock_);
    visible_ = visible;
}

void CQDWindow::AddDirtyRect(const tDrawRect& rect, int32_t display, int32_t kind)
{
    KyScopedLock held(renderLock_);
    ::AddDirtyRect(renderList_, rect, display, kind);
}

void CQDWindow::AddFlushRect(const tDrawRect& rect, int32_t display, int32_t kind)
{
    if (rect.IsEmpty())
        return;
    KyScopedLock held(flushLock_);
    ::AddDirtyRect(flushList_, rect, display, kind);
}

std::vector<CQDDirtyRect> CQDWindow::RenderList()
{
    KyScopedLock held(renderLock_);
    return renderList_;
}

std::vector<CQDDirtyRect> CQDWindow::FlushList()
{
    KyScopedLock held(flushLock_);
    return flushList_;
}

void CQDWindow::InjectMouse(int32_t kind, uint32_t keys, float x, float y)
{
    if (root_ == nullptr)
        return;
    const tDrawRect frame = root_->GetFrame();
    const tDrawPoint point{x - frame.x, y - frame.y};
    keys &= CQDView::kKeyShift | CQDView::kKeyControl;
    switch (kind) {
        case kMouseMove:
            root_->HandleMouseMove(point, keys);
            break;
        case kMouseLeftDown:
            root_->HandleMouseDown(point, keys);
            break;
        case kMouseLeftUp:
            root_->HandleMouseUp(point, keys);
            break;
        case kMouseLeftDouble:
            root_->HandleDoubleClick(point, keys);
            break;
        default:
            break;
    }
}

std::unique_ptr<CQDPixelIterator> CQDWindow::MakePixelReader(int32_t displayType)
{
    if (!picture_)
        return nullptr;
    const QImage& image = picture_->image;
    const uint8_t* bits = image.constBits();
    const auto width = uint32_t(image.width());
    const auto height = uint32_t(image.height());
    switch (displayType) {
        case kDisplayMono:
            return std::make_unique<CQDPixelIteratorMono>(bits, width, height);
        case kDisplayMonoHW1:
            return std::make_unique<CQDPixelIteratorMonoHW1>(bits, width, height);
        case kDisplayRgb565:
            return std::make_unique<CQDPixelIterator565>(bits, width, height);
        default:
            return nullptr;
    }
}

QImage CQDWindow::GetPicture()
{
    return picture_ ? picture_->image : QImage();
}

uint32_t CQDWindow::PixelAt(int x, int y)
{
    if (!picture_ || !picture_->image.valid(x, y))
        return 0;
    return qUnpremultiply(picture_->image.pixel(x, y));
}

bool CQDWindow::SavePng(const std::string& path)
{
    return picture_ && picture_->image.save(QString::fromStdString(path), "PNG");
}

QDWnd* CQDWindow::GetHostWnd()
{
    return host_.get();
}

CQDGraphicsContext& CQDWindow::GetGraphicsContext()
{
    return *context_;
}
