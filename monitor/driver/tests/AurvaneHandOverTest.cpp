#include <time.h>

#include <atomic>
#include <cmath>
#include <cstring>

#include "AurvaneFixture.h"
#include "VAIExports.h"

namespace {

// Periods of 16 ms: a host thread woken late misses no switch.
constexpr int32_t kSize = 128;
constexpr double kRate = 8000.0;
constexpr int32_t kClickSample = 5;
constexpr float kClick = 0.5F;

// The host of these tests: plays a click once the switches have settled
// and watches its input for it, by the hardware's sample position.
struct ClickHost {
    ASIOBufferInfo buffers[2] = {{0, 0, {}}, {1, 0, {}}};
    std::atomic<int64_t> clickAt{-1};
    std::atomic<int64_t> heardAt{-1};
    std::atomic<float> heard{0.0F};
    std::atomic<int32_t> calls{0};
};
ClickHost* g_host = nullptr;

uint64_t PositionOf(ASIOTime* time)
{
    auto* words = reinterpret_cast<uint32_t*>(&time->timeInfo.samplePosition);
    const uint64_t high = std::atomic_ref<uint32_t>(words[0]).load(std::memory_order_relaxed);
    const uint64_t low = std::atomic_ref<uint32_t>(words[1]).load(std::memory_order_relaxed);
    return high << 32 | low;
}

ASIOTime* HostSwitch(ASIOTime* time, int32_t index, ASIOBool)
{
    ClickHost& host = *g_host;
    const int64_t position = static_cast<int64_t>(PositionOf(time));
    auto* out = static_cast<float*>(host.buffers[0].buffers[index]);
    const auto* in = static_cast<const float*>(host.buffers[1].buffers[index]);
    // A click whose return fell on a switch the host missed is played again.
    if (host.clickAt.load() >= 0 && host.heardAt.load() < 0 && position > host.clickAt.load() + 6 * kSize) {
        host.clickAt.store(-1);
        host.calls.store(0);
    }
    if (host.clickAt.load() < 0 && host.calls.fetch_add(1) == 4) {
        out[kClickSample] = kClick;
        host.clickAt.store(position + kClickSample);
        return nullptr;
    }
    std::fill_n(out, kSize, 0.0F);
    if (host.clickAt.load() >= 0 && host.heardAt.load() < 0)
        for (int32_t k = 0; k < kSize; ++k)
            if (std::fabs(in[k]) > kClick / 2) {
                host.heard.store(in[k]);
                host.heardAt.store(position + k);
                break;
            }
    return nullptr;
}

int32_t HostMessage(int32_t selector, int32_t, void*, double*)
{
    return selector == kAsioSupportsTimeInfo ? 1 : 0;
}

bool WaitFor(const std::atomic<int64_t>& value, int milliseconds)
{
    for (int waited = 0; waited < milliseconds && value.load() < 0; ++waited) {
        const timespec pause{0, 1000000};
        nanosleep(&pause, nullptr);
    }
    return value.load() >= 0;
}

using AurvaneHandOver = AurvaneFixture;

// The click leaves the host, waits two switches for the master, is on the
// hardware's output, loops to its input in one more and reaches the host at
// the next: four buffers to the sample, whatever the hardware's type.
TEST_F(AurvaneHandOver, AClickComesBackFourBuffersLaterForEveryHardwareType)
{
    for (const int32_t type : {16, 17, 18, 24, 25, 26, 27, 19}) {
        SCOPED_TRACE(type);
        SimulatedSettings hardware;
        hardware.inputs = 2;
        hardware.outputs = 2;
        hardware.sampleType = type;
        hardware.bufferSize = kSize;
        hardware.sampleRate = kRate;
        AurvanePtr master = Master(hardware);
        ASSERT_TRUE(master->IsMaster());
        ASSERT_EQ(VAIRouteKyOut(0, -1, 0), kVAIOk);
        ASSERT_EQ(VAIRouteKyIn(0, -1, 0), kVAIOk);
        ASIOBufferInfo hardwareList[2] = {{1, 0, {}}, {0, 0, {}}};
        ASIOCallbacks unused{};
        ASSERT_EQ(master->createBuffers(hardwareList, 2, kSize, &unused), ASE_OK);

        ClickHost host;
        g_host = &host;
        AurvanePtr client = Make("razev_asio_host_sim");
        ASSERT_EQ(client->init(nullptr), 1) << ErrorOf(*client);
        ASIOCallbacks callbacks{nullptr, nullptr, HostMessage, HostSwitch};
        ASSERT_EQ(client->createBuffers(host.buffers, 2, kSize, &callbacks), ASE_OK);
        ASSERT_EQ(client->start(), ASE_OK);
        ASSERT_EQ(master->start(), ASE_OK);
        const bool heard = WaitFor(host.heardAt, 10000);
        EXPECT_EQ(master->stop(), ASE_OK);
        EXPECT_EQ(client->stop(), ASE_OK);
        ASSERT_TRUE(heard);
        EXPECT_EQ(host.heardAt.load() - host.clickAt.load(), 4 * kSize);
        EXPECT_NEAR(host.heard.load(), kClick, 1e-4);
        client.reset();
        master.reset();
        g_host = nullptr;
    }
}

// A host whose callback does not return: stop still returns, and the
// thread ends once the callback does.
std::atomic<bool> g_entered{false};
std::atomic<bool> g_release{false};

void StuckSwitch(int32_t, ASIOBool)
{
    g_entered.store(true);
    while (!g_release.load()) {
        const timespec pause{0, 1000000};
        nanosleep(&pause, nullptr);
    }
}

TEST_F(AurvaneHandOver, StopReturnsWhileTheHostsCallbackIsStuckAndTheThreadEndsAfterIt)
{
    SimulatedSettings hardware;
    hardware.bufferSize = kSize;
    hardware.sampleRate = kRate;
    AurvanePtr master = Master(hardware);
    ASIOBufferInfo hardwareList[1] = {{0, 0, {}}};
    ASIOCallbacks unused{};
    ASSERT_EQ(master->createBuffers(hardwareList, 1, kSize, &unused), ASE_OK);
    AurvanePtr client = Make("host");
    ASSERT_EQ(client->init(nullptr), 1) << ErrorOf(*client);
    ASIOBufferInfo list[1] = {{0, 0, {}}};
    ASIOCallbacks callbacks{StuckSwitch, nullptr, nullptr, nullptr};
    ASSERT_EQ(client->createBuffers(list, 1, kSize, &callbacks), ASE_OK);
    g_entered.store(false);
    g_release.store(false);
    ASSERT_EQ(client->start(), ASE_OK);
    ASSERT_EQ(master->start(), ASE_OK);
    for (int waited = 0; waited < 10000 && !g_entered.load(); ++waited) {
        const timespec pause{0, 1000000};
        nanosleep(&pause, nullptr);
    }
    ASSERT_TRUE(g_entered.load());
    EXPECT_EQ(client->stop(), ASE_OK);
    g_release.store(true);
    EXPECT_EQ(master->stop(), ASE_OK);
    client.reset();  // joins the thread once it has left the callback
}

}  // namespace
