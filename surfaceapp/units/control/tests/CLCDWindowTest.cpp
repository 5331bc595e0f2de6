// The control unit's touch-screen window: its host window, the soft-key
// interceptor it installs while it updates, the screen touches of its link
// turned into pointer input.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "surfaceapp/units/control/src/CLCDWindow.h"

namespace {

// The personality's side: the interceptor the window installed, or the
// default one (which takes no key) after a reset.
class RecordingHost final : public CLCDSoftKeyHost {
public:
    void SetSoftKeyInterceptor(Interceptor interceptor) override { interceptor_ = std::move(interceptor); }
    void ResetSoftKeyInterceptor() override { interceptor_ = {}; }
    bool Ask(int32_t key, int32_t value) const { return interceptor_ && interceptor_(key, value, false); }
    bool Installed() const { return static_cast<bool>(interceptor_); }
    Interceptor Current() const { return interceptor_; }

private:
    Interceptor interceptor_;
};

class LCDWindowTest : public ::testing::Test {
protected:
    std::shared_ptr<RecordingHost> host_ = std::make_shared<RecordingHost>();
    std::shared_ptr<CLCDWindow> window_ = std::make_shared<CLCDWindow>(host_);
};

TEST_F(LCDWindowTest, CreateMakesTheHostWindowAndInstallsTheInterceptorUntilStopped)
{
    EXPECT_EQ(window_->GetClientHeight(), 0);
    ASSERT_TRUE(window_->CreateDefault(5));
    const auto made = window_->GetHostWindow();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->name, "LCDWindow");
    EXPECT_EQ(made->frame, (tDrawRect{100, 200, 800, 480}));
    EXPECT_EQ(made->flags, 0xC0000002u);
    EXPECT_EQ(made->connectionNumber, 5u);
    EXPECT_EQ(window_->GetClientWidth(), 800);
    EXPECT_EQ(window_->GetClientHeight(), 480);
    EXPECT_FALSE(window_->CreateDefault(6)) << "one host window at a time";
    EXPECT_TRUE(window_->IsUpdating());
    EXPECT_TRUE(host_->Installed());

    window_->StopUpdateProcessing();
    EXPECT_FALSE(host_->Installed()) << "the default is back once the window stops";
    window_->StartUpdateProcessing();
    EXPECT_TRUE(host_->Installed());
    window_->Close();
    EXPECT_FALSE(host_->Installed());
    EXPECT_FALSE(window_->GetHostWindow());
}

TEST_F(LCDWindowTest, InterceptorTakesThePageKeysOnly)
{
    ASSERT_TRUE(window_->CreateDefault(1));
    struct Case {
        int32_t key;
        int32_t value;
        bool taken;
    };
    const Case cases[] = {
        {0, 1, false}, {11, 1, false}, {12, 1, true},  {12, 0, true},
        {13, 1, true}, {13, 2, true},  {14, 1, false}, {-1, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host_->Ask(c.key, c.value), c.taken) << "key " << c.key << " value " << c.value;
}

TEST_F(LCDWindowTest, WindowLetGoWhileUpdatingLeavesNoInterceptorThatAnswersForIt)
{
    ASSERT_TRUE(window_->CreateDefault(1));
    const CLCDSoftKeyHost::Interceptor copied = host_->Current();
    ASSERT_TRUE(copied && copied(12, 1, false));
    window_.reset();
    EXPECT_FALSE(host_->Installed()) << "the default is back";
    EXPECT_FALSE(copied(12, 1, false)) << "a copy kept elsewhere answers for no window";
}

TEST_F(LCDWindowTest, ScreenTouchesBecomeBoundedPointerInputAndTheLinkIsKept)
{
    window_->OnScreenTouch(15, 0, 10, 20);
    window_->OnScreenTouch(16, 3, 11, 21);
    window_->OnScreenTouch(18, 0, 1, 1);
    window_->OnScreenTouch(17, 0, 12, 22);
    const std::vector<CLCDWindow::tPointerInput> expected = {
        {CLCDWindow::kPointerDown, 10, 20}, {CLCDWindow::kPointerMove, 11, 21}, {CLCDWindow::kPointerUp, 12, 22}};
    EXPECT_EQ(window_->TakePointerInputs(), expected);
    EXPECT_TRUE(window_->TakePointerInputs().empty());

    for (size_t i = 0; i < CLCDWindow::kMaxPointerInputs + 5; ++i)
        window_->OnScreenTouch(16, 0, uint32_t(i), 0);
    const auto kept = window_->TakePointerInputs();
    ASSERT_EQ(kept.size(), CLCDWindow::kMaxPointerInputs) << "untaken input is bounded";
    EXPECT_EQ(kept.back().x, uint32_t(CLCDWindow::kMaxPointerInputs - 1));

    auto link = std::make_shared<DeravuHWConnection>(1, 0, std::weak_ptr<LinkedUnit>());
    window_->SetConnection(link);
    EXPECT_EQ(window_->GetConnection(), link);
    window_->SetConnection(nullptr);
    EXPECT_EQ(window_->GetConnection(), nullptr);
}

}  // namespace
