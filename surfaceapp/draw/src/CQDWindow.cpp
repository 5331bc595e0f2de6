#include "surfaceapp/draw/CQDWindow.h"

#include <QImage>
#include <QString>

#include <utility>

#include "CQDGraphicsContextQt.h"
#include "surfaceapp/draw/CQDView.h"

struct CQDWindow::Picture {
    QImage image;
};

CQDWindow::CQDWindow() : context_(std::make_unique<CQDGraphicsContextQt>()) {}

CQDWindow::~CQDWindow()
{
    if (root_ != nullptr)
        root_->DetachFromWindow();
}

bool CQDWindow::Create(const std::string& name, const tDrawRect& frame, uint32_t flags)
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
        name_ = name;
        frame_ = frame;
        flags_ = flags;
        background = background_;
        dirty_ = {};
    }
    auto picture = std::make_unique<Picture>();
    picture->image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    picture->image.fill(QColor::fromRgba(background));
    picture_ = std::move(picture);
    return true;
}

bool CQDWindow::IsCreated()
{
    KyScopedLock held(lock_);
    return created_;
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

uint32_t CQDWindow::GetFlags()
{
    KyScopedLock held(lock_);
    return flags_;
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

void CQDWindow::StartUpdateProcessing()
{
    KyScopedLock held(lock_);
    updating_ = true;
}

void CQDWindow::StopUpdateProcessing()
{
    KyScopedLock held(lock_);
    updating_ = false;
}

bool CQDWindow::IsUpdating()
{
    KyScopedLock held(lock_);
    return updating_;
}

void CQDWindow::Tick()
{
    if (!IsUpdating())
        return;
    if (++ticks_ % kTicksPerFlush == 0)
        Flush();
    DrawNow();
}

bool CQDWindow::DrawNow()
{
    tDrawRect area;
    uint32_t background = 0;
    {
        KyScopedLock held(lock_);
        area = IntersectRects(std::exchange(dirty_, tDrawRect{}), {0, 0, frame_.width, frame_.height});
        background = background_;
    }
    if (area.IsEmpty() || !picture_)
        return false;
    CQDGraphicsContextQt gc(picture_->image);
    gc.SetClip(area);
    gc.SetFillColor(background);
    gc.FillRect(area);
    if (root_ != nullptr && root_->IsShown()) {
        const tDrawRect frame = root_->GetFrame();
        const tDrawRect part = IntersectRects(frame, area);
        if (!part.IsEmpty()) {
            gc.Translate(frame.x, frame.y);
            root_->Draw(gc, OffsetRect(part, -frame.x, -frame.y));
        }
    }
    return true;
}

void CQDWindow::Close()
{
    {
        KyScopedLock held(lock_);
        updating_ = false;
        created_ = false;
    }
    picture_.reset();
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

void CQDWindow::AddDirtyRect(const tDrawRect& rect)
{
    KyScopedLock held(lock_);
    dirty_ = UnionRects(dirty_, rect);
}

tDrawRect CQDWindow::PendingRect()
{
    KyScopedLock held(lock_);
    return dirty_;
}

void CQDWindow::InjectMouseDown(tDrawPoint point)
{
    if (root_ == nullptr)
        return;
    const tDrawRect frame = root_->GetFrame();
    root_->HandleMouseDown({point.x - frame.x, point.y - frame.y});
}

void CQDWindow::InjectMouseUp(tDrawPoint point)
{
    if (root_ == nullptr)
        return;
    const tDrawRect frame = root_->GetFrame();
    root_->HandleMouseUp({point.x - frame.x, point.y - frame.y});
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

CQDGraphicsContext& CQDWindow::GetGraphicsContext()
{
    return *context_;
}
