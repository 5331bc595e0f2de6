// Test support: one QApplication for the tray's tests, offscreen unless the
// environment names a platform (QT_QPA_PLATFORM=xcb with DISPLAY for a
// picture on the test display).
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <memory>

class TrayTestApplication : public ::testing::Environment {
public:
    void SetUp() override
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        app_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char name_[16] = "tray_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

inline ::testing::Environment* const g_trayTestApplication =
    ::testing::AddGlobalTestEnvironment(new TrayTestApplication);
