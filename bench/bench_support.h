// Shared pieces of the comparison benchmarks: loopback sockets with whole
// reads and writes, medians and spreads of rounds, and the one-line figures.
#pragma once

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace Bench {

using Clock = std::chrono::steady_clock;

inline double Microseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

// Nanoseconds per call of call() over calls calls; false in ok when a call
// answered anything but expected.
template <typename Call, typename T>
double NanosecondsPerCall(Call call, const T& expected, int calls, bool& ok)
{
    int32_t mismatches = 0;
    const auto start = Clock::now();
    for (int i = 0; i < calls; ++i)
        mismatches += call() != expected ? 1 : 0;
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / calls;
    ok = ok && mismatches == 0;
    return ns;
}

// The value at fraction p (0 to 1) of the samples in ascending order; 0
// for no samples.
inline double Percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())))];
}

inline bool ReadFull(int fd, uint8_t* bytes, size_t n)
{
    while (n > 0) {
        const ssize_t got = ::recv(fd, bytes, n, 0);
        if (got <= 0)
            return false;
        bytes += got;
        n -= static_cast<size_t>(got);
    }
    return true;
}

inline bool WriteFull(int fd, const uint8_t* bytes, size_t n)
{
    while (n > 0) {
        const ssize_t sent = ::send(fd, bytes, n, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        bytes += sent;
        n -= static_cast<size_t>(sent);
    }
    return true;
}

inline void NoDelay(int fd)
{
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

inline sockaddr_in LoopbackAddress(uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A listening TCP socket on 127.0.0.1 with a system-chosen port.
struct LoopbackListener {
    int fd = -1;
    uint16_t port = 0;
    LoopbackListener()
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = LoopbackAddress(0);
        socklen_t length = sizeof address;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(fd, 4) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port = ntohs(address.sin_port);
    }
    ~LoopbackListener() { ::close(fd); }
    int Accept() const
    {
        const int c = ::accept(fd, nullptr, nullptr);
        if (c >= 0)
            NoDelay(c);
        return c;
    }
};

// The socket buffer sizes of a transport connection, for raw contenders that
// should stream under the same conditions.
inline constexpr int kConnectionSendBufferBytes = 16384;
inline constexpr int kConnectionReceiveBufferBytes = 65536;
inline void SetBufferSizes(int fd, int receiveBytes, int sendBytes)
{
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBytes, sizeof receiveBytes);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendBytes, sizeof sendBytes);
}

// A connected TCP socket to 127.0.0.1:port; with connectionBuffers, sized
// like a transport connection's before it connects.
inline int ConnectLoopback(uint16_t port, bool connectionBuffers = false)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (connectionBuffers)
        SetBufferSizes(fd, kConnectionReceiveBufferBytes, kConnectionSendBufferBytes);
    const sockaddr_in address = LoopbackAddress(port);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    NoDelay(fd);
    return fd;
}

// The runs of decimal digits in a text (the numbers of a JSON array of a
// peer's line), in order.
inline std::vector<std::string> NumbersIn(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

inline double Median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples.empty() ? 0.0 : samples[samples.size() / 2];
}

// Median of the rounds, then their smallest and largest value.
struct Spread {
    double median;
    double low;
    double high;
};
inline Spread SpreadOf(const std::vector<double>& rounds)
{
    if (rounds.empty())
        return {0, 0, 0};
    const auto [low, high] = std::minmax_element(rounds.begin(), rounds.end());
    return {Median(rounds), *low, *high};
}

// "label: R  (rounds: low .. high, n rounds) note"
inline void PrintRatio(const char* label, const std::vector<double>& rounds, const char* note)
{
    const Spread s = SpreadOf(rounds);
    std::printf("%s: %.3f  (rounds %.3f .. %.3f, %zu rounds) %s\n", label, s.median, s.low, s.high, rounds.size(),
                note);
    std::fflush(stdout);
}

// rounds times: perRound timed calls of a, then perRound of b (each true when
// it went right); the medians of each round and their ratio a / b.
struct Rounds {
    std::vector<double> ratios, aMedians, bMedians;
};
template <typename A, typename B>
bool AlternateRounds(int rounds, int perRound, A a, B b, Rounds& out)
{
    for (int round = 0; round < rounds; ++round) {
        std::vector<double> aSamples, bSamples;
        for (int i = 0; i < perRound; ++i) {
            const auto start = Clock::now();
            if (!a(i))
                return false;
            aSamples.push_back(Microseconds(Clock::now() - start));
        }
        for (int i = 0; i < perRound; ++i) {
            const auto start = Clock::now();
            if (!b(i))
                return false;
            bSamples.push_back(Microseconds(Clock::now() - start));
        }
        out.aMedians.push_back(Median(aSamples));
        out.bMedians.push_back(Median(bSamples));
        out.ratios.push_back(out.aMedians.back() / out.bMedians.back());
    }
    return true;
}

}  // namespace Bench
