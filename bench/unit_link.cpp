// The unit link in one process over 127.0.0.1: simulated units, and links
// whose connection handler echoes every delivered CONTROL with SendControl.
//  - Echo: the time from a simulator's write of a CONTROL to the
//    simulator's receipt of its echo (the moment its JSON line of the echo
//    is made), p50 and p99, for the first unit with one fader moved at a
//    time (the other links idle) and for 8 units whose 8 faders each move
//    at 200 Hz. Reference, in alternate rounds: the same bytes over bare
//    TCP pairs, an echo thread per pair sending back what each blocking
//    read brings and a blocking thread per pair receiving the echoes. The
//    figures are the medians of the rounds' ratios, then the microseconds
//    of each side.
//  - Idle: with the 8 links connected and the simulators' heartbeats off,
//    the context switches of the links' threads ("read N", "write N",
//    "callback N") per second per link, against bare epoll loop threads
//    that idle with the write thread's 10 ms period, counted in alternate
//    windows.
#include <pthread.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/ThreadStats.h"
#include "bench/bench_support.h"
#include "surfaceapp/hardware/QV2HardwareConnection.h"
#include "surfaceapp/unitsim/SimUnit.h"
#include "surfaceapp/unitwire/UnitMessages.h"

namespace {

constexpr int kUnits = 8;
constexpr int kFaders = 8;
constexpr int kSection = 1;
constexpr auto kFaderPeriod = std::chrono::microseconds(5000);  // 200 Hz
constexpr int kSingleRounds = 7;
constexpr int kSingleEchoes = 1000;
constexpr int kLoadRounds = 5;
constexpr int kLoadTicks = 40;
constexpr auto kEchoWait = std::chrono::seconds(3);
constexpr int kIdleRounds = 3;
constexpr auto kIdleWindow = std::chrono::milliseconds(1000);
constexpr auto kReferenceWindow = std::chrono::milliseconds(500);
// The period of the link's write thread, the shortest of its waits.
constexpr int kLinkPeriodMs = 10;

void Require(bool condition, const std::string& what)
{
    if (!condition) {
        std::fprintf(stderr, "unit link benchmark: %s\n", what.c_str());
        std::exit(1);
    }
}

void NameThisThread(const std::string& name)
{
    ::pthread_setname_np(::pthread_self(), name.substr(0, 15).c_str());
}

// The write and receipt times of one pair's CONTROLs, by their value (a
// sequence number that starts again with each Reset).
class Timings {
public:
    void Reset(int count)
    {
        std::lock_guard<std::mutex> held(mutex_);
        sent_.assign(size_t(count), {});
        received_.assign(size_t(count), {});
        receipts_ = 0;
    }
    // Before the write; on the driving thread only.
    void Sent(int32_t sequence) { sent_[size_t(sequence)] = Bench::Clock::now(); }
    void Received(int64_t sequence)
    {
        const auto now = Bench::Clock::now();
        {
            std::lock_guard<std::mutex> held(mutex_);
            if (sequence < 0 || size_t(sequence) >= received_.size() ||
                received_[size_t(sequence)] != Bench::Clock::time_point())
                return;
            received_[size_t(sequence)] = now;
            ++receipts_;
        }
        arrived_.notify_all();
    }
    // Whether count echoes arrived before the wait ran out.
    bool WaitFor(int count)
    {
        std::unique_lock<std::mutex> held(mutex_);
        return arrived_.wait_for(held, kEchoWait, [&] { return receipts_ >= count; });
    }
    // Microseconds of each echo, after WaitFor for all of them.
    void AppendLatencies(std::vector<double>& into)
    {
        std::lock_guard<std::mutex> held(mutex_);
        for (size_t i = 0; i < sent_.size(); ++i)
            into.push_back(Bench::Microseconds(received_[i] - sent_[i]));
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<Bench::Clock::time_point> sent_;
    std::vector<Bench::Clock::time_point> received_;
    int receipts_ = 0;
};

// One unit end and the application end that echoes its CONTROLs.
class EchoPath {
public:
    virtual ~EchoPath() = default;
    // Records the time, then writes fader's CONTROL with the sequence number
    // as its value.
    virtual bool Send(int fader, int32_t sequence) = 0;
    Timings timings;
};

// The link's connection handler: every delivered CONTROL goes back.
class EchoLink : public QV2HardwareConnection {
public:
    EchoLink() : QV2HardwareConnection(2) {}
    ~EchoLink() override { End(); }
    // Closes the link; the error its own close reports is not a fault.
    void End()
    {
        ending_.store(true);
        Close();
    }

    void OnControl(uint32_t section, uint32_t control, uint32_t primitive, int32_t value) override
    {
        SendControl(section, control, primitive, value);
    }
    void OnWheel(uint32_t, uint32_t, uint32_t, int32_t, int32_t) override {}
    void OnTrackball(uint32_t, uint32_t, uint32_t, int32_t, int32_t, int32_t, int32_t) override {}
    void OnTimedControl(uint32_t, uint32_t, uint32_t, int32_t, uint32_t) override {}
    void OnScreenTouch(uint32_t, uint32_t, uint32_t, uint32_t) override {}
    void OnOtherMessage(uint32_t) override {}
    void OnInfoReply(const UnitInfoRecord&) override {}
    void OnStatusInfo(uint32_t, uint32_t) override {}
    void OnPersStoreReply(const uint8_t*, int32_t) override {}
    void OnLinkError(uint32_t code) override
    {
        if (!ending_.load())
            std::fprintf(stderr, "unit link benchmark: link error %u\n", code);
    }

private:
    std::atomic<bool> ending_{false};
};

// The value of a CONTROL the simulator reports receiving, or -1.
int64_t ControlValue(const std::string& line)
{
    static const std::string label = "\"label\":\"CONTROL\"";
    static const std::string key = "\"value\":";
    const size_t at = line.find(key);
    if (line.find(label) == std::string::npos || at == std::string::npos)
        return -1;
    return std::strtoll(line.c_str() + at + key.size(), nullptr, 10);
}

class LinkPath : public EchoPath {
public:
    LinkPath() : unit_(2, [this](const std::string& line) { OnLine(line); })
    {
        unit_.SetHeartbeat(false);
        Require(unit_.Start(0), "the simulator cannot listen");
        Require(link_.Connect(KySocketAddress(0x7F000001u, unit_.Port())) == 0, "the link cannot connect");
        const auto deadline = Bench::Clock::now() + kEchoWait;
        while (!unit_.Linked() && Bench::Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Require(unit_.Linked(), "the simulator did not accept the link");
    }
    ~LinkPath() override
    {
        link_.End();
        unit_.Stop();
    }
    bool Send(int fader, int32_t sequence) override
    {
        timings.Sent(sequence);
        return unit_.SendMessage(0, {kSection, fader, 0, sequence});
    }

private:
    void OnLine(const std::string& line)
    {
        const int64_t value = ControlValue(line);
        if (value >= 0)
            timings.Received(value);
    }

    UnitSim::SimUnit unit_;
    EchoLink link_;
};

// A bare TCP pair: the echo thread sends back what each read of the
// application end brings; the receiving thread cuts the echoes at the unit
// end into 8-byte CONTROLs.
class BarePath : public EchoPath {
public:
    BarePath()
    {
        const Bench::LoopbackListener listener;
        unit_ = Bench::ConnectLoopback(listener.port);
        application_ = listener.Accept();
        Require(unit_ >= 0 && application_ >= 0, "the bare pair cannot connect");
        echo_ = std::thread([this] {
            NameThisThread("bare echo");
            uint8_t bytes[4096];
            for (;;) {
                const ssize_t got = ::recv(application_, bytes, sizeof bytes, 0);
                if (got <= 0 || !Bench::WriteFull(application_, bytes, size_t(got)))
                    return;
            }
        });
        receiver_ = std::thread([this] {
            NameThisThread("bare receiver");
            constexpr size_t kControl = 8;
            uint8_t bytes[4096];
            size_t held = 0;
            for (;;) {
                const ssize_t got = ::recv(unit_, bytes + held, sizeof bytes - held, 0);
                if (got <= 0)
                    return;
                held += size_t(got);
                size_t at = 0;
                for (; held - at >= kControl; at += kControl) {
                    const uint8_t* value = bytes + at + 4;
                    timings.Received(int32_t(uint32_t(value[0]) << 24 | uint32_t(value[1]) << 16 |
                                             uint32_t(value[2]) << 8 | value[3]));
                }
                std::copy(bytes + at, bytes + held, bytes);
                held -= at;
            }
        });
    }
    ~BarePath() override
    {
        ::shutdown(unit_, SHUT_RDWR);
        ::shutdown(application_, SHUT_RDWR);
        echo_.join();
        receiver_.join();
        ::close(unit_);
        ::close(application_);
    }
    bool Send(int fader, int32_t sequence) override
    {
        timings.Sent(sequence);
        const UnitWire::Frame frame = UnitWire::Build(0, {kSection, fader, 0, sequence});
        return Bench::WriteFull(unit_, frame.data(), frame.size());
    }

private:
    int unit_ = -1;
    int application_ = -1;
    std::thread echo_;
    std::thread receiver_;
};

double Percentile(std::vector<double> samples, int percent)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, samples.size() * size_t(percent) / 100)];
}

struct EchoFigures {
    double p50;
    double p99;
};

EchoFigures FiguresOf(const std::vector<std::unique_ptr<EchoPath>>& paths, size_t used)
{
    std::vector<double> latencies;
    for (size_t i = 0; i < used; ++i)
        paths[i]->timings.AppendLatencies(latencies);
    return {Percentile(latencies, 50), Percentile(latencies, 99)};
}

// One fader of the first unit at a time: each write waits for its echo.
EchoFigures SingleRound(const std::vector<std::unique_ptr<EchoPath>>& paths)
{
    EchoPath& path = *paths[0];
    path.timings.Reset(kSingleEchoes);
    for (int i = 0; i < kSingleEchoes; ++i)
        Require(path.Send(i % kFaders, i) && path.timings.WaitFor(i + 1), "an echo of one fader did not come");
    return FiguresOf(paths, 1);
}

// Every 5 ms each unit writes one CONTROL per fader; then all echoes are
// awaited.
EchoFigures LoadRound(const std::vector<std::unique_ptr<EchoPath>>& paths)
{
    constexpr int kPerUnit = kLoadTicks * kFaders;
    for (const auto& path : paths)
        path->timings.Reset(kPerUnit);
    auto next = Bench::Clock::now();
    for (int tick = 0; tick < kLoadTicks; ++tick) {
        for (const auto& path : paths)
            for (int fader = 0; fader < kFaders; ++fader)
                Require(path->Send(fader, tick * kFaders + fader), "a unit cannot write");
        next += kFaderPeriod;
        std::this_thread::sleep_until(next);
    }
    for (const auto& path : paths)
        Require(path->timings.WaitFor(kPerUnit), "an echo under load did not come");
    return FiguresOf(paths, paths.size());
}

struct Series {
    std::vector<double> p50Ratios, p99Ratios, linkP50, linkP99, bareP50, bareP99;
};

template <typename Round>
Series Alternate(int rounds, const std::vector<std::unique_ptr<EchoPath>>& links,
                 const std::vector<std::unique_ptr<EchoPath>>& bare, Round round)
{
    Series series;
    for (int i = 0; i < rounds; ++i) {
        const EchoFigures link = round(links);
        const EchoFigures reference = round(bare);
        series.linkP50.push_back(link.p50);
        series.linkP99.push_back(link.p99);
        series.bareP50.push_back(reference.p50);
        series.bareP99.push_back(reference.p99);
        series.p50Ratios.push_back(link.p50 / reference.p50);
        series.p99Ratios.push_back(link.p99 / reference.p99);
    }
    return series;
}

void PrintFigure(const std::string& label, const std::vector<double>& rounds)
{
    const Bench::Spread s = Bench::SpreadOf(rounds);
    std::printf("%s: %.1f  (rounds %.1f .. %.1f, %zu rounds)\n", label.c_str(), s.median, s.low, s.high, rounds.size());
}

void PrintSeries(const char* what, const Series& series)
{
    const std::string tail = std::string(", ") + what;
    Bench::PrintRatio(("unit link echo p50 vs bare TCP echo" + tail).c_str(), series.p50Ratios, "");
    Bench::PrintRatio(("unit link echo p99 vs bare TCP echo" + tail).c_str(), series.p99Ratios, "");
    PrintFigure("unit link echo p50 us" + tail, series.linkP50);
    PrintFigure("unit link echo p99 us" + tail, series.linkP99);
    PrintFigure("bare TCP echo p50 us" + tail, series.bareP50);
    PrintFigure("bare TCP echo p99 us" + tail, series.bareP99);
}

// An epoll loop on an idle socket that wakes every kLinkPeriodMs, as a
// single-threaded link with the write thread's period would.
class IdleEpollLoop {
public:
    explicit IdleEpollLoop(int index)
    {
        epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
        const Bench::LoopbackListener listener;
        socket_ = Bench::ConnectLoopback(listener.port);
        peer_ = listener.Accept();
        epoll_event event{};
        event.events = EPOLLIN;
        Require(epoll_ >= 0 && socket_ >= 0 && peer_ >= 0 && ::epoll_ctl(epoll_, EPOLL_CTL_ADD, socket_, &event) == 0,
                "the idle epoll loop cannot start");
        thread_ = std::thread([this, index] {
            NameThisThread("idle epoll " + std::to_string(index));
            epoll_event ready{};
            while (!stop_.load())
                ::epoll_wait(epoll_, &ready, 1, kLinkPeriodMs);
        });
    }
    ~IdleEpollLoop()
    {
        stop_.store(true);
        thread_.join();
        ::close(socket_);
        ::close(peer_);
        ::close(epoll_);
    }

private:
    int epoll_ = -1;
    int socket_ = -1;
    int peer_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Context switches per second over one window, per thread name prefix.
std::map<std::string, double> WakeupsByPrefix(const std::vector<std::string>& prefixes,
                                              std::chrono::milliseconds window)
{
    const auto before = Bench::ReadThreads(::getpid());
    const auto start = Bench::Clock::now();
    std::this_thread::sleep_for(window);
    const auto after = Bench::ReadThreads(::getpid());
    const double seconds = std::chrono::duration<double>(Bench::Clock::now() - start).count();
    std::map<std::string, double> rates;
    for (const auto& [tid, thread] : after) {
        const auto was = before.find(tid);
        if (was == before.end())
            continue;
        for (const std::string& prefix : prefixes)
            if (thread.name.rfind(prefix, 0) == 0)
                rates[prefix] += double(thread.switches - was->second.switches) / seconds;
    }
    return rates;
}

void IdleWakeups()
{
    const std::vector<std::string> linkThreads = {"read ", "write ", "callback "};
    std::vector<std::unique_ptr<IdleEpollLoop>> loops;
    for (int i = 0; i < kUnits; ++i)
        loops.push_back(std::make_unique<IdleEpollLoop>(i + 1));
    std::map<std::string, std::vector<double>> perThread;
    std::vector<double> perLink, perLoop, ratios, simulator;
    for (int round = 0; round < kIdleRounds; ++round) {
        std::map<std::string, double> link = WakeupsByPrefix({"read ", "write ", "callback ", "unit sim"}, kIdleWindow);
        const std::map<std::string, double> reference = WakeupsByPrefix({"idle epoll "}, kReferenceWindow);
        double linkTotal = 0;
        for (const std::string& name : linkThreads) {
            perThread[name].push_back(link[name] / kUnits);
            linkTotal += link[name];
        }
        perLink.push_back(linkTotal / kUnits);
        simulator.push_back(link["unit sim"] / kUnits);
        const auto loop = reference.find("idle epoll ");
        perLoop.push_back(loop != reference.end() ? loop->second / kUnits : 0);
        ratios.push_back(perLink.back() / perLoop.back());
    }
    const std::string window = std::to_string(kIdleWindow.count()) + " ms windows, the loops' " +
                               std::to_string(kReferenceWindow.count()) + " ms";
    const std::string note = "(" + std::to_string(kUnits) + " idle links, heartbeats off, " + window + ")";
    Bench::PrintRatio("unit link idle wake-ups per link vs epoll loop with 10 ms timeout", ratios, note.c_str());
    PrintFigure("unit link idle wake-ups per second per link", perLink);
    for (const std::string& name : linkThreads)
        PrintFigure("unit link idle wake-ups per second per link, thread \"" + name + "N\"", perThread[name]);
    PrintFigure("idle epoll loop (10 ms timeout) wake-ups per second", perLoop);
    PrintFigure("simulator thread wake-ups per second per unit (not counted above)", simulator);
}

}  // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::string only = argc > 1 ? argv[1] : "";
    std::vector<std::unique_ptr<EchoPath>> links;
    std::vector<std::unique_ptr<EchoPath>> bare;
    for (int i = 0; i < kUnits; ++i) {
        links.push_back(std::make_unique<LinkPath>());
        bare.push_back(std::make_unique<BarePath>());
    }
    if (only.empty() || only == "echo") {
        PrintSeries("1 unit, one fader at a time", Alternate(kSingleRounds, links, bare, SingleRound));
        PrintSeries("8 units x 8 faders at 200 Hz", Alternate(kLoadRounds, links, bare, LoadRound));
    }
    bare.clear();
    if (only.empty() || only == "idle")
        IdleWakeups();
    return 0;
}
