// The server module's receive path against a minimal single-thread epoll
// server of the same framing (length-prefixed blocks, each answered with its
// own bytes), driven by the same load generator, alternated in one run:
//  - throughput with 1000 connections, each with one request outstanding,
//    and the server thread's CPU time per call, from pairs of short turns of
//    the two servers (the load of a shared machine swamps long spans);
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
#include <barrier>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_support.h"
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
        while (tid_.load() == 0)
            std::this_thread::yield();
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

// The load generator: worker threads, each holding its share of the links of
// every contender. The contenders take turns: in a turn every link of one
// contender has one request outstanding and a reply is answered with the
// next request until the turn's time is up; the turn ends when the last
// reply is in, so ramp and drain weigh the same on both sides. The workers
// meet at a barrier between turns, where the turn's calls, wall time and the
// contender's server thread CPU time are recorded.
class TurnLoad {
public:
    struct Turn {
        int contender = 0;
        uint64_t calls = 0;
        double seconds = 0;
        double cpuSeconds = 0;  // the contender's server thread
    };

    // ports[c] and serverTids[c] for contender c.
    TurnLoad(const std::vector<uint16_t>& ports, std::vector<pid_t> serverTids, int connections, int threads)
        : serverTids_(std::move(serverTids)), workers_(static_cast<size_t>(threads))
    {
        for (size_t w = 0; w < workers_.size(); ++w) {
            Worker& worker = workers_[w];
            for (uint16_t port : ports) {
                Worker::Side side;
                side.epoll = ::epoll_create1(EPOLL_CLOEXEC);
                for (int i = static_cast<int>(w); i < connections; i += threads) {
                    const int fd = Connect(port);
                    if (fd < 0)
                        continue;
                    epoll_event entry{};
                    entry.events = EPOLLIN;
                    entry.data.fd = fd;
                    ::epoll_ctl(side.epoll, EPOLL_CTL_ADD, fd, &entry);
                    side.links.push_back(fd);
                    if (static_cast<size_t>(fd) >= worker.got.size())
                        worker.got.resize(static_cast<size_t>(fd) + 1);
                }
                worker.sides.push_back(std::move(side));
            }
        }
    }
    ~TurnLoad()
    {
        for (Worker& worker : workers_)
            for (Worker::Side& side : worker.sides) {
                for (int fd : side.links)
                    ::close(fd);
                ::close(side.epoll);
            }
    }
    size_t Links(int contender) const
    {
        size_t n = 0;
        for (const Worker& worker : workers_)
            n += worker.sides[static_cast<size_t>(contender)].links.size();
        return n;
    }

    // pairs times a turn of each contender (the order swapped every pair);
    // each turn sends for span, then drains. Every turn, in order.
    std::vector<Turn> Run(std::chrono::microseconds span, int pairs)
    {
        const int contenders = static_cast<int>(serverTids_.size());
        const int turns = pairs * contenders;
        std::vector<Turn> done;
        done.reserve(static_cast<size_t>(turns));
        std::atomic<uint64_t> calls{0};
        int next = 0;
        Turn current;
        Clock::time_point started;
        uint64_t cpuAtStart = 0;
        // Runs alone between turns: closes the turn that ended, opens the next.
        auto between = [&]() noexcept {
            const auto now = Clock::now();
            if (next > 0) {
                current.calls = calls.exchange(0);
                current.seconds = std::chrono::duration<double>(now - started).count();
                current.cpuSeconds = double(CpuNanoseconds(serverTids_[current.contender]) - cpuAtStart) * 1e-9;
                done.push_back(current);
            }
            if (next < turns) {
                const int pair = next / contenders;
                const int slot = next % contenders;
                current = Turn{};
                current.contender = pair % 2 == 0 ? slot : contenders - 1 - slot;
                turn_.store(current.contender);
                cpuAtStart = CpuNanoseconds(serverTids_[current.contender]);
                started = Clock::now();
                until_.store(started + span);
            }
            ++next;
        };
        std::barrier meet(static_cast<std::ptrdiff_t>(workers_.size()), between);
        std::vector<std::thread> threads;
        for (Worker& worker : workers_)
            threads.emplace_back([&, turns] {
                meet.arrive_and_wait();  // opens the first turn
                for (int t = 0; t < turns; ++t) {
                    calls += worker.Drive(worker.sides[static_cast<size_t>(turn_.load())], until_.load());
                    meet.arrive_and_wait();
                }
            });
        for (std::thread& thread : threads)
            thread.join();
        return done;
    }

private:
    // CPU time of a thread of this process, read through its thread CPU clock
    // (current to the moment, unlike schedstat while the thread runs).
    static uint64_t CpuNanoseconds(pid_t tid)
    {
        const clockid_t clock = static_cast<clockid_t>((~static_cast<unsigned>(tid) << 3) | 6u);
        timespec t{};
        ::clock_gettime(clock, &t);
        return uint64_t(t.tv_sec) * 1000000000u + uint64_t(t.tv_nsec);
    }

    struct Worker {
        struct Side {
            int epoll = -1;
            std::vector<int> links;
        };
        std::vector<Side> sides;
        std::vector<size_t> got;  // reply bytes of a link, by descriptor

        // One turn on one side: every link one request outstanding, then a
        // reply answered with the next until end; returns once every reply
        // is in (or a reply is lost), with the count of round trips.
        uint64_t Drive(Side& side, Clock::time_point end)
        {
            static const std::vector<uint8_t> request = RequestBlock();
            for (int fd : side.links)
                ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
            size_t outstanding = side.links.size();
            uint64_t count = 0;
            bool sending = true;
            epoll_event events[256];
            uint8_t reply[4096];
            while (outstanding > 0) {
                if (sending && Clock::now() >= end)
                    sending = false;
                const int n = ::epoll_wait(side.epoll, events, 256, sending ? 1 : 2000);
                if (n == 0 && !sending)
                    break;  // a reply lost: give up on the rest of this turn
                for (int i = 0; i < n; ++i) {
                    const int fd = events[i].data.fd;
                    const ssize_t r = ::recv(fd, reply, sizeof reply, MSG_DONTWAIT);
                    if (r <= 0)
                        continue;
                    size_t& have = got[static_cast<size_t>(fd)];
                    have += static_cast<size_t>(r);
                    while (have >= kBlockBytes) {
                        have -= kBlockBytes;
                        ++count;
                        if (sending)
                            ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
                        else
                            --outstanding;
                    }
                }
            }
            return count;
        }
    };

    std::vector<pid_t> serverTids_;
    std::vector<Worker> workers_;
    std::atomic<int> turn_{0};
    std::atomic<Clock::time_point> until_{};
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
    constexpr int kRounds = 15;
    {
        ModuleServer module;
        BareEpollServer bare;
        enum { kModule = 0, kBare = 1 };
        TurnLoad load({module.port, bare.Port()}, {static_cast<pid_t>(module.module.GetThreadId()), bare.Tid()},
                      kConnections, 4);
        constexpr auto kSpan = std::chrono::milliseconds(10);
        constexpr int kPairsPerRound = 16;
        load.Run(kSpan, 20);  // warm up both
        const std::vector<TurnLoad::Turn> turns = load.Run(kSpan, kRounds * kPairsPerRound);
        // A pair is a turn of each contender, one after the other; each round
        // takes the median of the ratios of its pairs.
        std::vector<double> ratios, cpuRatios, moduleRates, bareRates, moduleBusy, bareBusy;
        for (int round = 0; round < kRounds; ++round) {
            std::vector<double> pairRatios, pairCpuRatios;
            double calls[2] = {0, 0}, seconds[2] = {0, 0}, cpu[2] = {0, 0};
            for (int pair = round * kPairsPerRound; pair < (round + 1) * kPairsPerRound; ++pair) {
                const TurnLoad::Turn* of[2] = {nullptr, nullptr};
                for (const TurnLoad::Turn& turn : {turns[size_t(pair) * 2], turns[size_t(pair) * 2 + 1]}) {
                    of[turn.contender] = &turn;
                    calls[turn.contender] += static_cast<double>(turn.calls);
                    seconds[turn.contender] += turn.seconds;
                    cpu[turn.contender] += turn.cpuSeconds;
                }
                const TurnLoad::Turn& m = *of[kModule];
                const TurnLoad::Turn& b = *of[kBare];
                pairRatios.push_back((double(m.calls) / m.seconds) / (double(b.calls) / b.seconds));
                pairCpuRatios.push_back((b.cpuSeconds / double(b.calls)) / (m.cpuSeconds / double(m.calls)));
            }
            ratios.push_back(Bench::Median(pairRatios));
            cpuRatios.push_back(Bench::Median(pairCpuRatios));
            moduleRates.push_back(calls[kModule] / seconds[kModule]);
            bareRates.push_back(calls[kBare] / seconds[kBare]);
            moduleBusy.push_back(cpu[kModule] / seconds[kModule]);
            bareBusy.push_back(cpu[kBare] / seconds[kBare]);
        }
        char note[240];
        std::snprintf(note, sizeof note,
                      "[throughput; a round is the median of %d pairs of alternated %lld ms turns; server module "
                      "%.0f calls/s, bare epoll %.0f calls/s; %zu links each]",
                      kPairsPerRound, static_cast<long long>(kSpan.count()), Bench::Median(moduleRates),
                      Bench::Median(bareRates), load.Links(kModule));
        Bench::PrintRatio("1000 connections vs bare epoll", ratios, note);
        std::snprintf(note, sizeof note,
                      "[server thread CPU time per call, bare epoll over server module, same pairs; the threads ran "
                      "%.2f and %.2f of the turns]",
                      Bench::Median(moduleBusy), Bench::Median(bareBusy));
        Bench::PrintRatio("1000 connections CPU per call vs bare epoll", cpuRatios, note);

        constexpr int kClients = 8;
        constexpr int kTrips = 4000;
        constexpr int kP99Rounds = 7;
        std::vector<double> moduleP99, bareP99, p99Ratios;
        for (int round = 0; round < kP99Rounds; ++round) {
            const auto p99 = [&](uint16_t port) {
                return Bench::Percentile(ConcurrentRoundTrips(port, kClients, kTrips), 0.99);
            };
            if (round % 2 == 0) {
                moduleP99.push_back(p99(module.port));
                bareP99.push_back(p99(bare.Port()));
            } else {
                bareP99.push_back(p99(bare.Port()));
                moduleP99.push_back(p99(module.port));
            }
            p99Ratios.push_back(moduleP99.back() / bareP99.back());
        }
        const Bench::Spread p99 = Bench::SpreadOf(moduleP99);
        std::printf(
            "p99 at 8 concurrent clients: %.1f us  (rounds %.1f .. %.1f, %d rounds) [%d round trips per "
            "client a round; bare epoll %.1f us]\n",
            p99.median, p99.low, p99.high, kP99Rounds, kTrips, Bench::Median(bareP99));
        Bench::PrintRatio("p99 at 8 concurrent clients vs bare epoll", p99Ratios,
                          "[server module p99 / bare epoll p99]");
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
