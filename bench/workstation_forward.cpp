// The workstation client's forwarding of a node's arrival: a node notice
// (NodeCreated) sent to the workstation's service until the bound surface
// application receives AssignToRazevNode, against a bare one-way call over
// the same transport to the same surface application; the two alternate in
// rounds in one process, over the fake DNS-SD layer and 127.0.0.1. Each
// sample is the time from the send to the arrival; the figures are the
// ratios of the medians (p50) and of the 99th percentiles (p99), median over
// the rounds with their spread. One figure a line.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/WorkstationRig.h"
#include "bench/bench_support.h"

namespace {

using Bench::Clock;

constexpr int kRounds = 7;
constexpr int kCallsPerTurn = 400;
constexpr const char* kHostId = "06-42-00-00-00-01";
constexpr const char* kHostInstance = Bench::WorkstationRig::kHostInstance;

// The surface application: notes when each call of either kind arrived.
class TimingHost : public QVNetOperations {
public:
    void GetServiceInfo(tString&, tString&, tString&) override {}
    void GetServiceName(tString&) override {}
    void GetSurfaceName(tString& name) override { name = u"Bench"; }
    void Ping(bool& alive) override { alive = true; }
    void AppFocusChange(const tString&, const tString&, uint64_t, const std::string&, int32_t, const tString&) override
    {}
    void AssignToRazevNode(const std::string&, const tString&, const tString&, int64_t, const tString&) override
    {
        Arrived();
    }
    void ReleaseRazevNode(const std::string&, const tString&, const tString&, int64_t) override {}
    void NodeValue7(const std::string&, const tString&, uint64_t, uint32_t) override { Arrived(); }
    void NodeValue8(const std::string&, const tString&, uint64_t, uint32_t) override {}
    void NodeRecord9(const std::string&, const tString&, uint64_t, int32_t, const QVTypes::tQVNodeRecord&,
                     int32_t) override
    {}
    void NodeFlag10(const std::string&, const tString&, uint64_t, int32_t, uint32_t, bool) override {}
    void NodeFlag11(const std::string&, const tString&, uint64_t, int32_t, int32_t, bool) override {}
    void TextValue12(const tString&, uint32_t, int32_t, bool) override {}

    // Waits (5 s at most) for the arrival after count; its time.
    bool WaitBeyond(uint64_t count, Clock::time_point& at)
    {
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        while (arrivals_.load() <= count) {
            if (Clock::now() > deadline)
                return false;
            std::this_thread::yield();
        }
        at = last_.load();
        return true;
    }
    uint64_t Arrivals() const { return arrivals_.load(); }

private:
    void Arrived()
    {
        last_.store(Clock::now());
        arrivals_.fetch_add(1);
    }
    std::atomic<uint64_t> arrivals_{0};
    std::atomic<Clock::time_point> last_{};
};

double Percentile99(const std::vector<double>& samples)
{
    return Bench::Percentile(samples, 0.99);
}

bool Run()
{
    TimingHost host;
    Bench::WorkstationRig rig(kHostId, host);
    if (!rig.Start())
        return false;
    FakeBroker& broker = rig.broker;
    IDOF_WSWorkstation& workstationProxy = rig.proxy;
    KyDOF::ClientModule toHost(kHostServiceType, kHostInstance);
    IDOF_QV_Net hostProxy;
    if (!broker.broker->AddClientModule(toHost) || !toHost.WaitForState(KyDOF::ClientModule::kOnline, 5000) ||
        !toHost.BindInterface(hostProxy, 0))
        return false;

    uint64_t node = 0;
    const auto forwarded = [&](std::vector<double>& samples) {
        const uint64_t before = host.Arrivals();
        const auto start = Clock::now();
        ++node;
        workstationProxy.NodeCreated("RAZEV_Node_Browser " + std::to_string(node), u"bench", u"BenchApp", u"1.0.0.0",
                                     100000 + node);
        Clock::time_point at;
        if (!host.WaitBeyond(before, at))
            return false;
        samples.push_back(Bench::Microseconds(at - start));
        return true;
    };
    const auto bare = [&](std::vector<double>& samples) {
        const uint64_t before = host.Arrivals();
        const auto start = Clock::now();
        hostProxy.NodeValue7("RAZEV_Node_Browser bare", u"bench", 1, 2);
        Clock::time_point at;
        if (!host.WaitBeyond(before, at))
            return false;
        samples.push_back(Bench::Microseconds(at - start));
        return true;
    };

    std::vector<double> p50, p99;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<double> a, b;
        for (int i = 0; i < kCallsPerTurn; ++i) {
            if (!forwarded(a))
                return false;
        }
        for (int i = 0; i < kCallsPerTurn; ++i) {
            if (!bare(b))
                return false;
        }
        p50.push_back(Bench::Median(a) / Bench::Median(b));
        p99.push_back(Percentile99(a) / Percentile99(b));
    }
    Bench::PrintRatio("node notice forwarded p50 / bare one-way p50", p50, "");
    Bench::PrintRatio("node notice forwarded p99 / bare one-way p99", p99, "");

    broker.broker->RemoveClientModule(toHost);
    hostProxy.Unbind();
    return true;
}

}  // namespace

int main()
{
    if (!Run()) {
        std::fprintf(stderr, "the workstation benchmark could not run\n");
        return 1;
    }
    return 0;
}
