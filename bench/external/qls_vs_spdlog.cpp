// Cost of one log call with three arguments on the calling thread: QLS
// against an asynchronous spdlog logger, alternating in rounds of batches
// that fit in both queues; each consumer formats every record into its own
// buffer (nothing is written) and is waited for, untimed, between batches.
// Times are the calling thread's CPU time, so that a batch the machine
// interrupts counts only what the calls cost. R = QLS time per call / spdlog
// time per call, per round.
#include <spdlog/async.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

#include <time.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "bench/bench_support.h"
#include "platform/QLSLog.h"

namespace {

constexpr int kBatch = 2000;  // about 90 KiB of QLS records; spdlog's queue holds 8192
constexpr int kRounds = 21;

std::atomic<long> g_qlsLines{0};
void CountQlsLine(const char*)
{
    g_qlsLines.fetch_add(1, std::memory_order_relaxed);
}

class CountingSink : public spdlog::sinks::base_sink<std::mutex> {
public:
    std::atomic<long> lines{0};

protected:
    void sink_it_(const spdlog::details::log_msg& message) override
    {
        spdlog::memory_buf_t text;
        formatter_->format(message, text);
        lines.fetch_add(1, std::memory_order_relaxed);
    }
    void flush_() override {}
};

double ThreadNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e9 + double(now.tv_nsec);
}

void WaitFor(const std::atomic<long>& counter, long target)
{
    while (counter.load(std::memory_order_relaxed) < target)
        std::this_thread::yield();
}

}  // namespace

int main()
{
    QLS::Start();
    QLS::CLogManager::SetOutputCallback(&CountQlsLine);
    QLS::CLogManager::SetTagEnabled(QLS::kInfo, true);
    QLS::SetEnabled(true);

    spdlog::init_thread_pool(8192, 1);
    auto sink = std::make_shared<CountingSink>();
    auto logger = std::make_shared<spdlog::async_logger>("bench", sink, spdlog::thread_pool(),
                                                         spdlog::async_overflow_policy::block);

    long qlsTotal = 0;
    long spdTotal = 0;
    auto qlsBatch = [&](unsigned base) {
        const double start = ThreadNanoseconds();
        for (int i = 0; i < kBatch; ++i)
            QLS::Log(QLS::kTags<QLS::kInfo, 20>, "node %s index %u gain %f", "Mixer", base + unsigned(i), 0.5);
        const double ns = (ThreadNanoseconds() - start) / kBatch;
        qlsTotal += kBatch;
        WaitFor(g_qlsLines, qlsTotal);
        return ns;
    };
    auto spdBatch = [&](unsigned base) {
        const double start = ThreadNanoseconds();
        for (int i = 0; i < kBatch; ++i)
            logger->info("node {} index {} gain {}", "Mixer", base + unsigned(i), 0.5);
        const double ns = (ThreadNanoseconds() - start) / kBatch;
        spdTotal += kBatch;
        WaitFor(sink->lines, spdTotal);
        return ns;
    };
    for (unsigned w = 0; w < 5; ++w) {  // warm up both
        qlsBatch(w);
        spdBatch(w);
    }
    std::vector<double> ratios, qls, spd;
    for (int round = 0; round < kRounds; ++round) {
        double q = 0, s = 0;
        if (round % 2 == 0) {
            q = qlsBatch(unsigned(round));
            s = spdBatch(unsigned(round));
        } else {
            s = spdBatch(unsigned(round));
            q = qlsBatch(unsigned(round));
        }
        qls.push_back(q);
        spd.push_back(s);
        ratios.push_back(q / s);
    }
    char note[128];
    std::snprintf(note, sizeof note, "[QLS %.0f ns, spdlog async %.0f ns of CPU per call, medians]", Bench::Median(qls),
                  Bench::Median(spd));
    Bench::PrintRatio("QLS call vs spdlog async", ratios, note);
    spdlog::shutdown();
    QLS::Stop();
    return 0;
}
