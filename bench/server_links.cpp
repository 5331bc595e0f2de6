// The server module's receive path against a minimal single-thread epoll
// server of the same framing (length-prefixed blocks, each answered with its
// own bytes), driven by the same load generator, alternated in one run:
//  - throughput with 1000 connections, each with one request outstanding;
//  - the 99th percentile of the round trip with 8 concurrent clients;
//  - wake-ups per second of an idle server module with idle links.
// Each figure is the median of several rounds, with the spread of the rounds.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <dirent.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "dof_comm/probe/ProbeLink.h"
#include "framework/ServerModule.h"
#include "framework/TransportTimeouts.h"
#include "framework/tests/EchoStub.h"

using Clock = std::chrono::steady_clock;

namespace {

constexpr size_t kPayload = 8;
constexpr size_t kBlockBytes = 4 + KyDOF::RPCPacket::kHeaderSize + kPayload;  // 28

std::vector<uint8_t> RequestBlock()
{
    std::vector<uint8_t> block(4);
    const std::vector<uint8_t> body = EchoRequestBytes(EchoStub::kEcho, kPayload);
    KyDOF::StoreBigEndian<uint32_t>(block.data(), static_cast<uint32_t>(body.size()));
    block.insert(block.end(), body.begin(), body.end());
    return block;
}

// 127.0.0.1:port in the system's form.
sockaddr_storage LoopbackAddress(uint16_t port, socklen_t& length)
{
    sockaddr_storage address{};
    length = KySocketAddress(KyDOF::Probe::kLoopback, port).ToSystemAddress(address);
    return address;
}

int Connect(uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    socklen_t length = 0;
    const sockaddr_storage address = LoopbackAddress(port, length);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        ::close(fd);
        return -1;
    }
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

// The reference: one thread, one epoll set, level-triggered, every block
// answered with its own bytes as soon as it is whole.
class BareEpollServer {
public:
    BareEpollServer()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const int on = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        socklen_t length = 0;
        sockaddr_storage address = LoopbackAddress(0, length);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length);
        ::listen(listener_, 4096);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
        epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
        stop_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        Watch(listener_);
        Watch(stop_);
        thread_ = std::thread([this] { Run(); });
    }
    ~BareEpollServer()
    {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(stop_, &one, sizeof one);
        thread_.join();
        for (auto& [fd, link] : links_)
            ::close(fd);
        ::close(listener_);
        ::close(stop_);
        ::close(epoll_);
    }
    uint16_t Port() const { return port_; }
    pid_t Tid() const { return tid_.load(); }

private:
    struct Link {
        std::vector<uint8_t> bytes = std::vector<uint8_t>(65536);
        size_t have = 0;
    };
    void Watch(int fd)
    {
        epoll_event entry{};
        entry.events = EPOLLIN;
        entry.data.fd = fd;
        ::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &entry);
    }
    void Run()
    {
        tid_ = ::gettid();
        epoll_event events[64];
        for (;;) {
            const int n = ::epoll_wait(epoll_, events, 64, -1);
            for (int i = 0; i < n; ++i) {
                const int fd = events[i].data.fd;
                if (fd == stop_)
                    return;
                if (fd == listener_) {
                    for (int c; (c = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0;) {
                        const int on = 1;
                        ::setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                        links_[c];
                        Watch(c);
                    }
                    continue;
                }
                Serve(fd);
            }
        }
    }
    void Serve(int fd)
    {
        Link& link = links_[fd];
        const ssize_t got = ::recv(fd, link.bytes.data() + link.have, link.bytes.size() - link.have, 0);
        if (got <= 0) {
            ::close(fd);
            links_.erase(fd);
            return;
        }
        link.have += static_cast<size_t>(got);
        size_t at = 0;
        while (link.have - at >= 4) {
            const size_t size = 4 + KyDOF::LoadBigEndian<uint32_t>(link.bytes.data() + at);
            if (link.have - at < size)
                break;
            ::send(fd, link.bytes.data() + at, size, MSG_NOSIGNAL);
            at += size;
        }
        std::memmove(link.bytes.data(), link.bytes.data() + at, link.have - at);
        link.have -= at;
    }

    int listener_ = -1;
    int epoll_ = -1;
    int stop_ = -1;
    uint16_t port_ = 0;
    std::map<int, Link> links_;
    std::atomic<pid_t> tid_{0};
    std::thread thread_;
};

// The server module with the echo stub on a loopback port.
struct ModuleServer {
    EchoStub stub;
    KyDOF::ServerModule module{"RAZEV_Bench", "links", 1005};
    uint16_t port = 0;
    ModuleServer()
    {
        module.RegisterStub(&stub);
        port = KyDOF::Probe::ServeOnLoopback(module, 0);
    }
    ~ModuleServer() { module.StopReceiving(); }
};

// The load generator: connections spread over a few threads, each link with
// one request outstanding; a reply is answered with the next request.
class LinkLoad {
public:
    LinkLoad(uint16_t port, int connections, int threads)
    {
        for (int t = 0; t < threads; ++t) {
            Worker worker;
            worker.epoll = ::epoll_create1(EPOLL_CLOEXEC);
            for (int i = t; i < connections; i += threads) {
                const int fd = Connect(port);
                if (fd < 0)
                    continue;
                epoll_event entry{};
                entry.events = EPOLLIN;
                entry.data.fd = fd;
                ::epoll_ctl(worker.epoll, EPOLL_CTL_ADD, fd, &entry);
                worker.links.push_back(fd);
            }
            workers_.push_back(std::move(worker));
        }
    }
    ~LinkLoad()
    {
        for (Worker& worker : workers_) {
            for (int fd : worker.links)
                ::close(fd);
            ::close(worker.epoll);
        }
    }
    // Round trips per second over the span.
    double Run(std::chrono::milliseconds span)
    {
        std::atomic<uint64_t> done{0};
        std::vector<std::thread> threads;
        const auto end = Clock::now() + span;
        for (Worker& worker : workers_)
            threads.emplace_back([&worker, &done, end] { done += worker.Drive(end); });
        for (std::thread& thread : threads)
            thread.join();
        return static_cast<double>(done.load()) / std::chrono::duration<double>(span).count();
    }

private:
    struct Worker {
        int epoll = -1;
        std::vector<int> links;
        uint64_t Drive(Clock::time_point end)
        {
            static const std::vector<uint8_t> request = RequestBlock();
            std::map<int, size_t> got;
            for (int fd : links)
                ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
            size_t outstanding = links.size();
            uint64_t done = 0;
            bool sending = true;
            epoll_event events[256];
            uint8_t reply[4096];
            while (outstanding > 0) {
                if (sending && Clock::now() >= end)
                    sending = false;
                const int n = ::epoll_wait(epoll, events, 256, sending ? 10 : 2000);
                if (n == 0 && !sending)
                    break;  // a reply lost: give up on the rest of this round
                for (int i = 0; i < n; ++i) {
                    const int fd = events[i].data.fd;
                    const ssize_t r = ::recv(fd, reply, sizeof reply, MSG_DONTWAIT);
                    if (r <= 0)
                        continue;
                    size_t& have = got[fd];
                    have += static_cast<size_t>(r);
                    while (have >= kBlockBytes) {
                        have -= kBlockBytes;
                        ++done;
                        if (sending)
                            ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
                        else
                            --outstanding;
                    }
                }
            }
            return done;
        }
    };
    std::vector<Worker> workers_;
};

// Microseconds of each of rounds blocking round trips on one link per client.
std::vector<double> ConcurrentRoundTrips(uint16_t port, int clients, int rounds)
{
    std::vector<std::vector<double>> samples(clients);
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            const int fd = Connect(port);
            const std::vector<uint8_t> request = RequestBlock();
            uint8_t reply[kBlockBytes];
            samples[c].reserve(rounds);
            for (int i = 0; i < rounds && fd >= 0; ++i) {
                const auto start = Clock::now();
                ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
                size_t have = 0;
                while (have < kBlockBytes) {
                    const ssize_t r = ::recv(fd, reply + have, kBlockBytes - have, 0);
                    if (r <= 0)
                        break;
                    have += static_cast<size_t>(r);
                }
                samples[c].push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
            }
            if (fd >= 0)
                ::close(fd);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    std::vector<double> all;
    for (auto& s : samples)
        all.insert(all.end(), s.begin(), s.end());
    return all;
}

double Percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())))];
}

double Median(std::vector<double> values)
{
    return Percentile(std::move(values), 0.5);
}

double Spread(const std::vector<double>& values)
{
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    return values.empty() ? 0 : *hi - *lo;
}

// Nanoseconds the thread of this process has run (its schedstat).
uint64_t RunNanoseconds(pid_t tid)
{
    std::ifstream schedstat("/proc/self/task/" + std::to_string(tid) + "/schedstat");
    uint64_t ran = 0;
    schedstat >> ran;
    return ran;
}

// Context switches (voluntary and not) of each thread of this process but
// the calling one, by thread name.
std::map<std::string, uint64_t> SwitchesOfOtherThreads()
{
    std::map<std::string, uint64_t> switches;
    const std::string self = std::to_string(::gettid());
    DIR* tasks = ::opendir("/proc/self/task");
    while (dirent* entry = tasks != nullptr ? ::readdir(tasks) : nullptr) {
        const std::string tid = entry->d_name;
        if (tid == "." || tid == ".." || tid == self)
            continue;
        std::ifstream comm("/proc/self/task/" + tid + "/comm");
        std::string name;
        std::getline(comm, name);
        std::ifstream status("/proc/self/task/" + tid + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.find("ctxt_switches:") != std::string::npos)
                switches[name + " (" + tid + ")"] += std::stoull(line.substr(line.find(':') + 1));
    }
    if (tasks != nullptr)
        ::closedir(tasks);
    return switches;
}

}  // namespace

int main()
{
    rlimit descriptors{};
    ::getrlimit(RLIMIT_NOFILE, &descriptors);
    descriptors.rlim_cur = descriptors.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &descriptors);
    KyDOF::SetConnectionLimit(4096);

    constexpr int kConnections = 1000;
    constexpr int kRounds = 11;
    {
        ModuleServer module;
        BareEpollServer bare;
        LinkLoad moduleLoad(module.port, kConnections, 4);
        LinkLoad bareLoad(bare.Port(), kConnections, 4);
        moduleLoad.Run(std::chrono::milliseconds(300));  // warm up both
        bareLoad.Run(std::chrono::milliseconds(300));
        std::vector<double> ratios;
        std::vector<double> moduleRates;
        std::vector<double> bareRates;
        std::vector<double> cpuRatios;  // server thread CPU per call, bare over module
        const auto moduleTid = static_cast<pid_t>(module.module.GetThreadId());
        constexpr auto kSpan = std::chrono::milliseconds(500);
        for (int round = 0; round < kRounds; ++round) {
            const uint64_t moduleRan = RunNanoseconds(moduleTid);
            const double m = moduleLoad.Run(kSpan);
            const double moduleCpu = double(RunNanoseconds(moduleTid) - moduleRan) / (m * 0.5);
            const uint64_t bareRan = RunNanoseconds(bare.Tid());
            const double b = bareLoad.Run(kSpan);
            const double bareCpu = double(RunNanoseconds(bare.Tid()) - bareRan) / (b * 0.5);
            moduleRates.push_back(m);
            bareRates.push_back(b);
            ratios.push_back(m / b);
            cpuRatios.push_back(bareCpu / moduleCpu);
        }
        std::printf("1000 connections vs bare epoll: %.3f\n", Median(ratios));
        std::printf("  (rounds %d: ratio spread %.3f; server module median %.0f calls/s, bare epoll %.0f calls/s)\n",
                    kRounds, Spread(ratios), Median(moduleRates), Median(bareRates));
        std::printf("  (server thread CPU time per call, bare epoll over server module: median %.3f, spread %.3f)\n",
                    Median(cpuRatios), Spread(cpuRatios));

        constexpr int kClients = 8;
        constexpr int kTrips = 4000;
        std::vector<double> moduleP99;
        std::vector<double> bareP99;
        for (int round = 0; round < 5; ++round) {
            moduleP99.push_back(Percentile(ConcurrentRoundTrips(module.port, kClients, kTrips), 0.99));
            bareP99.push_back(Percentile(ConcurrentRoundTrips(bare.Port(), kClients, kTrips), 0.99));
        }
        std::printf("p99 at 8 concurrent clients: %.1f us\n", Median(moduleP99));
        std::printf("  (5 rounds of %d round trips per client: spread %.1f us; bare epoll p99 %.1f us, ratio %.3f)\n",
                    kTrips, Spread(moduleP99), Median(bareP99), Median(moduleP99) / Median(bareP99));
    }

    // An idle server module holding ten idle links.
    {
        ModuleServer module;
        std::vector<int> links;
        for (int i = 0; i < 10; ++i)
            links.push_back(Connect(module.port));
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const auto before = SwitchesOfOtherThreads();
        constexpr int kSeconds = 10;
        std::this_thread::sleep_for(std::chrono::seconds(kSeconds));
        const auto after = SwitchesOfOtherThreads();
        uint64_t total = 0;
        std::string detail;
        for (const auto& [thread, count] : after) {
            const auto was = before.find(thread);
            const uint64_t woke = count - (was != before.end() ? was->second : 0);
            total += woke;
            detail += " " + thread + "=" + std::to_string(woke);
        }
        std::printf("idle server wake-ups per second: %.1f\n", static_cast<double>(total) / kSeconds);
        std::printf("  (all threads but the caller's over %d s:%s)\n", kSeconds, detail.c_str());
        for (int fd : links)
            ::close(fd);
    }
    return 0;
}
