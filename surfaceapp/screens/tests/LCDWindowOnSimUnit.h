// Test helper: a touch-screen window linked to a simulated control unit
// as the unit's model links it (the link given, the unit's bitmaps reset
// and initialised, then sending enabled), its first frame sent and the
// unit's lines of it forgotten.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/KyThread.h"
#include "surfaceapp/draw/tests/GuiTestApp.h"
#include "surfaceapp/hardware/tests/SimUnitLink.h"
#include "surfaceapp/screens/src/CLCDWindow.h"

class LCDWindowOnSimUnit : public testing::Test {
protected:
    // root, when given, is the window's root view in place of its own.
    void StartOnUnit(CQDView* root)
    {
        EnsureGuiApplication();
        SetMainThreadId();
        ASSERT_NO_FATAL_FAILURE(sim_.Start());
        ASSERT_TRUE(window_->CreateDefault(1));
        if (root != nullptr)
            root->AttachToWindow(*window_, {0, 0, CLCDWindow::kWidth, CLCDWindow::kHeight});
        window_->SetConnection(link_);
        link_->SendResetBitmaps();
        link_->SendInitBitmap();
        window_->SetSendingEnabled(true);
        window_->Draw(CQDWindow::kDrawRequested);
        sim_.Settle();
        sim_.Clear();
    }
    void TearDown() override
    {
        window_->Close();
        sim_.Stop();
    }

    SimUnitLink sim_{1};
    const std::shared_ptr<DeravuHWConnection> link_ = sim_.Link();
    std::shared_ptr<CLCDWindow> window_ = std::make_shared<CLCDWindow>(nullptr);
};
