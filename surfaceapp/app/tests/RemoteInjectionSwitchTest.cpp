// The manager's switch of remote injection, as the settings window's
// redirect box uses it, on the running input filter it finds published:
// forbidden, a remote workstation's injector lent to the filter leaves the
// input here; allowed again, the next one takes it across. Without a
// running filter the switch answers false.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "surfaceapp/app/CAppManagerHeadless.h"
#include "surfaceapp/app/src/InputRouting.h"
#include "surfaceapp/inputfilter/CInputFilter.h"
#include "surfaceapp/inputfilter/tests/InputFilterTestKit.h"
#include "surfaceapp/runtime/CMainLoop.h"

namespace {

class StillLoop : public CMainLoop {
public:
    int Run(const std::function<void()>&) override { return 0; }
    void Wake() override {}
    void Quit(int) override {}
};

TEST(RemoteInjectionSwitchTest, TheSwitchReachesThePublishedFilterAndDecidesWhetherARemoteInjectorTakesTheInput)
{
    StillLoop loop;
    CAppManagerHeadless manager(loop, CAppComponents{});
    EXPECT_FALSE(manager.EnableRemoteInjection(false)) << "no filter runs";

    InputFilterTestKit::RecordingDesktop desktop;
    InputFilter::CInputFilter filter(desktop, InputFilter::tFilterSettings{});
    filter.SetLocalInjector(std::make_shared<InputFilterTestKit::RecordingInjector>());
    filter.SetRunning(true);
    PublishInputFilter(&filter);
    const auto remote = std::make_shared<InputFilterTestKit::RecordingInjector>();

    EXPECT_TRUE(manager.EnableRemoteInjection(false));
    filter.BorrowInjector(remote, 2);
    EXPECT_FALSE(filter.IsRemoteMode()) << "forbidden: the input stays here";
    filter.BorrowInjector(nullptr, 0);

    EXPECT_TRUE(manager.EnableRemoteInjection(true));
    filter.BorrowInjector(remote, 3);
    EXPECT_TRUE(filter.IsRemoteMode());
    EXPECT_FALSE(manager.EnableRemoteInjection(true)) << "the filter refuses an allow while a remote one is lent";

    PublishInputFilter(nullptr);
    filter.SetRunning(false);
}

}  // namespace
