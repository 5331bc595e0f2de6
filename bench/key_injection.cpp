// Keys injected on the X display through the workstation's key injector: a
// batch of presses and releases sent as one-way calls to the published
// service over the fake DNS-SD layer and 127.0.0.1, down to XTest, until a
// window of the test display has received every one of them; against the
// same batch made as XTest calls directly in this process. The two
// alternate in rounds in one process; R = injected time / direct time,
// median over the rounds with their spread. Needs RAZEV_TEST_DISPLAY.
#include <cstdio>
#include <memory>
#include <string>

#include "bench/WorkstationRig.h"
#include "bench/bench_support.h"
#include "dof_comm/WSKeyEventInjectorInterface.h"
#include "workstation/injectx11/X11InputDevices.h"
#include "workstation/tests/RecordingHost.h"

// Xlib's macros after every header that could use the names.
#include <X11/extensions/XTest.h>

#include "workstation/injectx11/tests/display/X11TestWindow.h"

namespace {

constexpr int kRounds = 7;
constexpr int kBatchesPerRound = 10;
constexpr int kKeysPerBatch = 50;  // each a press and a release
constexpr const char* kHostId = "06-42-00-00-00-02";
constexpr unsigned kKeycodeA = 38;

bool Run(const std::string& display)
{
    Display* x = X11TestWindowKit::OpenDisplay(display);
    if (x == nullptr)
        return false;
    X11TestWindowKit::TestWindow window(x, 0, true);
    window.Focus();

    RecordingHost host(u"Bench");
    Bench::WorkstationRig rig(kHostId, host, OpenInputDevices(display));
    IDOF_WSKeyEventInjector keys;
    uint32_t keyIndex = 0;
    if (!rig.Start())
        return false;
    rig.proxy.GetKeyInjectorIndex(keyIndex);
    if (!rig.Bind(keys, keyIndex))
        return false;

    Display* direct = X11TestWindowKit::OpenDisplay(display);
    if (direct == nullptr)
        return false;
    const auto received = [&] {
        return window.WaitFor(2 * kKeysPerBatch).size() == static_cast<size_t>(2 * kKeysPerBatch);
    };
    Bench::Rounds rounds;
    const bool ran = Bench::AlternateRounds(
        kRounds, kBatchesPerRound,
        [&](int) {
            window.Clear();
            for (int i = 0; i < kKeysPerBatch; ++i) {
                keys.InjectKeyDown({0x41, 0, 0});
                keys.InjectKeyUp({0x41, 0, 0});
            }
            return received();
        },
        [&](int) {
            window.Clear();
            for (int i = 0; i < kKeysPerBatch; ++i) {
                XTestFakeKeyEvent(direct, kKeycodeA, True, CurrentTime);
                XTestFakeKeyEvent(direct, kKeycodeA, False, CurrentTime);
            }
            XFlush(direct);
            return received();
        },
        rounds);
    XCloseDisplay(direct);
    keys.Unbind();
    if (!ran)
        return false;
    Bench::PrintRatio("keys injected through the remote call / XTest calls made directly", rounds.ratios,
                      "(batches of 50 presses and releases, to a window's arrival)");
    return true;
}

}  // namespace

int main()
{
    const std::string display = X11TestWindowKit::TestDisplay();
    if (display.empty()) {
        std::fprintf(stderr, "RAZEV_TEST_DISPLAY is not set\n");
        return 1;
    }
    if (!Run(display)) {
        std::fprintf(stderr, "the key injection benchmark could not run\n");
        return 1;
    }
    return 0;
}
