// CDeravuSplashView: the splash window's root view: the background picture
// under its texts and bar, which it owns; in about mode a click hides the
// window.
#pragma once

#include <memory>

#include "surfaceapp/draw/CQDView.h"
#include "surfaceapp/draw/CQDViewless.h"

class CDeravuSplashView : public CQDView {
public:
    static constexpr uint16_t kBackgroundImage = 154;

    explicit CDeravuSplashView(bool aboutMode) : aboutMode_(aboutMode) {}

    bool IsAboutMode() const { return aboutMode_; }
    // Owns the sub-view and draws it over the picture, in order of adding.
    template <typename T>
    T* Own(std::unique_ptr<T> item)
    {
        T* kept = item.get();
        AddChild(std::move(item));
        return kept;
    }

protected:
    void OnDraw(CQDGraphicsContext& gc, const tDrawRect& clip) override;
    void OnMouseDown(tDrawPoint point, uint32_t keys) override;
    // Picture 154 of the image cache over the whole window.
    virtual void DrawBackground(CQDGraphicsContext& gc, const tDrawRect& clip);

private:
    bool aboutMode_;
};
