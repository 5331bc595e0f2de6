// Test helper: a kit window of one display's size whose root view draws
// the sub-views handed to it, the way a channel view draws its items, so
// that a test reads back the pixels an item drew.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/KyThread.h"
#include "surfaceapp/draw/CQDGraphicsContext.h"
#include "surfaceapp/draw/CQDView.h"
#include "surfaceapp/draw/CQDViewless.h"
#include "surfaceapp/draw/CQDWindow.h"
#include "surfaceapp/draw/tests/GoldenPicture.h"
#include "surfaceapp/draw/tests/GuiTestApp.h"

class ItemCanvas : public CQDView {
public:
    ItemCanvas(float width, float height)
    {
        EnsureGuiApplication();
        SetMainThreadId();
        window_.Create(0, "items", {0, 0, width, height}, 0);
        AttachToWindow(window_, {0, 0, width, height});
        window_.SetRootView(this);
    }
    ~ItemCanvas() override { window_.Close(); }
    ItemCanvas(const ItemCanvas&) = delete;
    ItemCanvas& operator=(const ItemCanvas&) = delete;

    // Black, then each item drawn as its owner draws it; or, with
    // clearOnly, the black alone over the area.
    void Paint(const std::vector<CQDViewless*>& items, const tDrawRect& area)
    {
        items_ = items;
        InvalidateRect(area, 0, 1);
        window_.Draw(CQDWindow::kDrawRequested);
    }
    void PaintAll(const std::vector<CQDViewless*>& items) { Paint(items, GetBounds()); }
    // Extra drawing after the items (to compare against).
    std::function<void(CQDGraphicsContext&)> extra;

    bool Lit(int x, int y) { return (window_.PixelAt(x, y) & 0x00FFFFFFu) != 0; }
    uint32_t Pixel(int x, int y) { return window_.PixelAt(x, y); }
    QImage Picture() { return window_.GetPicture(); }
    // The columns with a lit pixel in row y, from x0 to x1 (inclusive).
    std::vector<int> LitColumns(int y, int x0, int x1)
    {
        std::vector<int> lit;
        for (int x = x0; x <= x1; ++x)
            if (Lit(x, y))
                lit.push_back(x);
        return lit;
    }
    std::string Save(const std::string& name) { return WrittenPicture(Picture(), name); }
    CQDWindow& Window() { return window_; }

protected:
    void OnDraw(CQDGraphicsContext& gc, const tDrawRect& clip) override
    {
        gc.SaveState();
        gc.SetFillColor(0xFF000000u);
        gc.FillRect(clip);
        for (CQDViewless* item : items_)
            item->Draw(gc, clip);
        if (extra)
            extra(gc);
        gc.RestoreState();
    }

private:
    CQDWindow window_;
    std::vector<CQDViewless*> items_;
};
