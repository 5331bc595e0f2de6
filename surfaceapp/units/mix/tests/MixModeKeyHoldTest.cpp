// The mode-key hold on a driven clock: a held key blinks the other keys
// three times; a release or another key's event stops it before its next
// lit round; the timer's thread ends with the timer, even mid-hold.
#include <gtest/gtest.h>

#include <dirent.h>

#include <chrono>
#include <thread>

#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "surfaceapp/units/base/tests/SharedDrivenClock.h"
#include "surfaceapp/units/mix/src/MixModeKeyHold.h"

namespace {

bool ThreadRuns(const std::string& name)
{
    bool found = false;
    DIR* dir = opendir("/proc/self/task");
    while (dir != nullptr && !found) {
        const dirent* entry = readdir(dir);
        if (entry == nullptr)
            break;
        std::string comm;
        std::getline(std::ifstream(std::string("/proc/self/task/") + entry->d_name + "/comm"), comm);
        found = comm == name;
    }
    if (dir != nullptr)
        closedir(dir);
    return found;
}

// Whether the thread's presence becomes `runs` within five seconds (a new
// thread names itself once it runs).
bool AwaitThread(const std::string& name, bool runs)
{
    for (int look = 0; look < 500; ++look) {
        if (ThreadRuns(name) == runs)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class MixModeKeyHoldTest : public ::testing::Test {
protected:
    struct Round {
        int32_t unit;
        int32_t key;
        bool on;
        bool operator==(const Round&) const = default;
    };

    MixModeKeyHoldTest()
        : clock_(std::make_shared<DrivenTickClock>()),
          hold_(std::make_unique<MixModeKeyHold>(std::make_unique<SharedDrivenClock>(clock_),
                                                 [this](const MixModeKeyHold::Press& press, bool on) {
                                                     std::lock_guard<std::mutex> held(mutex_);
                                                     rounds_.push_back({press.unit, press.key, on});
                                                 }))
    {}

    // Presses key on unit now, as the personality does.
    void Press(int32_t unit, int32_t key)
    {
        const int32_t count = hold_->CountEvent(nullptr);
        hold_->Arm({unit, key, count, clock_->NowMicroseconds(), {}});
        ASSERT_TRUE(clock_->AwaitSleeper());
    }
    // Moves the clock on and waits until the timer sleeps again.
    void Advance(int64_t microseconds)
    {
        clock_->Advance(microseconds);
        ASSERT_TRUE(clock_->AwaitSleeper());
    }
    std::vector<Round> Rounds()
    {
        std::lock_guard<std::mutex> held(mutex_);
        return rounds_;
    }

    std::shared_ptr<DrivenTickClock> clock_;
    std::mutex mutex_;
    std::vector<Round> rounds_;
    std::unique_ptr<MixModeKeyHold> hold_;
};

TEST_F(MixModeKeyHoldTest, HeldKeyBlinksThreeTimesAfterTheLongPressTime)
{
    Press(1, 4);
    Advance(MixModeKeyHold::kLongPressMicroseconds - 1000);
    EXPECT_TRUE(Rounds().empty()) << "nothing before 1.1 s";
    Advance(1000);
    for (int round = 1; round < MixModeKeyHold::kBlinkRounds; ++round)
        Advance(MixModeKeyHold::kBlinkMicroseconds);
    // The sixth round's sleep: after it the timer waits for the next press.
    clock_->Advance(MixModeKeyHold::kBlinkMicroseconds);
    const std::vector<Round> expected = {{1, 4, true},  {1, 4, false}, {1, 4, true},
                                         {1, 4, false}, {1, 4, true},  {1, 4, false}};
    EXPECT_EQ(Rounds(), expected);
}

TEST_F(MixModeKeyHoldTest, AnotherEventStopsTheBlinkingBeforeItsNextLitRound)
{
    Press(0, 4);
    Advance(MixModeKeyHold::kLongPressMicroseconds);
    ASSERT_EQ(Rounds().size(), 1u);
    // "Aux" pressed meanwhile: the dark round still comes, the lit one not.
    hold_->CountEvent(nullptr);
    Advance(MixModeKeyHold::kBlinkMicroseconds);
    clock_->Advance(MixModeKeyHold::kBlinkMicroseconds);
    hold_.reset();
    const std::vector<Round> expected = {{0, 4, true}, {0, 4, false}};
    EXPECT_EQ(Rounds(), expected);
}

TEST_F(MixModeKeyHoldTest, ReleaseBeforeTheLongPressTimeBlinksNothing)
{
    Press(0, 3);
    Advance(500'000);
    hold_->CountEvent(nullptr);  // released
    clock_->Advance(MixModeKeyHold::kLongPressMicroseconds);
    // A second press is served by the same thread.
    Press(0, 6);
    Advance(MixModeKeyHold::kLongPressMicroseconds);
    const std::vector<Round> expected = {{0, 6, true}};
    EXPECT_EQ(Rounds(), expected);
}

TEST_F(MixModeKeyHoldTest, TimerGoneMidHoldLeavesNoThreadAndNoLaterRound)
{
    ASSERT_TRUE(AwaitThread("Mode Key Hold", true));
    Press(0, 5);
    hold_.reset();
    // Joined: gone the moment the timer is.
    EXPECT_FALSE(ThreadRuns("Mode Key Hold"));
    clock_->Advance(10 * MixModeKeyHold::kLongPressMicroseconds);
    EXPECT_TRUE(Rounds().empty());
}

}  // namespace
