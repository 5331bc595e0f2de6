// Test helper: one QApplication for the test program, offscreen unless the
// environment names a platform, made before the first test and deleted
// after the last (registered by including this); and a wait for a
// condition while the events are run.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <cstdlib>
#include <functional>
#include <memory>

class QtTestApplication : public ::testing::Environment {
public:
    void SetUp() override
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        app_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char name_[16] = "windows_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

// One for the whole test program, whichever of its files include this.
inline ::testing::Environment* const g_qtTestApplication = ::testing::AddGlobalTestEnvironment(new QtTestApplication);

// Runs the events until done answers true or 10 s have passed.
inline bool ProcessEventsUntil(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(10000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}
