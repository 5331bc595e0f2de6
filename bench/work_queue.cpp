// The worker queue's post-to-run time for a call posted through
// KyAutoWorkerCommand::Post under RunUnderAppLock, while another thread takes
// the global application lock at 60 Hz (1 ms each time, as a user-interface
// frame would), against a bare queue of a mutex, a condition and a deque
// served by its own thread. Rounds alternate in one process; the figure is
// the median of the rounds' p99 ratios.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "bench/bench_support.h"
#include "platform/KyEvent.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/runtime/KyWorkerThread.h"

namespace {

constexpr int kRounds = 7;
constexpr int kPerRound = 500;
constexpr auto kGap = std::chrono::microseconds(700);
constexpr auto kFrame = std::chrono::microseconds(16667);
constexpr auto kHold = std::chrono::microseconds(1000);

class BareQueue {
public:
    BareQueue()
        : thread_([this] {
              std::unique_lock<std::mutex> held(mutex_);
              for (;;) {
                  ready_.wait(held, [this] { return stop_ || !calls_.empty(); });
                  if (calls_.empty())
                      return;
                  std::function<void()> call = std::move(calls_.front());
                  calls_.pop_front();
                  held.unlock();
                  call();
                  held.lock();
              }
          })
    {}
    ~BareQueue()
    {
        {
            std::lock_guard<std::mutex> held(mutex_);
            stop_ = true;
        }
        ready_.notify_one();
        thread_.join();
    }
    void Post(std::function<void()> call)
    {
        {
            std::lock_guard<std::mutex> held(mutex_);
            calls_.push_back(std::move(call));
        }
        ready_.notify_one();
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> calls_;
    bool stop_ = false;
    std::thread thread_;
};

double P99(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() * 99 / 100];
}

// kPerRound posts kGap apart through post; the microseconds from each post
// to the start of its run.
std::vector<double> Round(const std::function<void(std::function<void()>)>& post)
{
    std::vector<double> samples;
    KyEvent ran(1, 0);
    for (int i = 0; i < kPerRound; ++i) {
        const auto posted = Bench::Clock::now();
        double latency = 0;
        post([&] {
            latency = Bench::Microseconds(Bench::Clock::now() - posted);
            ran.Set();
        });
        ran.Wait(-1);
        samples.push_back(latency);
        std::this_thread::sleep_for(kGap);
    }
    return samples;
}

}  // namespace

int main()
{
    KyWorkerThread worker("QV Worker Thread");
    worker.Start();
    KyWorkQueue::SetQueue(0, &worker);
    KyPublishGlobalAppLock(true);
    BareQueue bare;

    std::atomic<bool> running{true};
    std::thread frames([&running] {
        auto next = Bench::Clock::now();
        while (running.load()) {
            {
                KyScopedLock held(KyGlobalAppLock());
                std::this_thread::sleep_for(kHold);
            }
            next += kFrame;
            std::this_thread::sleep_until(next);
        }
    });

    std::vector<double> ratios;
    std::vector<double> queueP99;
    std::vector<double> bareP99;
    for (int round = 0; round < kRounds; ++round) {
        queueP99.push_back(P99(
            Round([](std::function<void()> call) { KyAutoWorkerCommand::Post(RunUnderAppLock, std::move(call)); })));
        bareP99.push_back(P99(Round([&bare](std::function<void()> call) { bare.Post(std::move(call)); })));
        ratios.push_back(queueP99.back() / bareP99.back());
    }
    running.store(false);
    frames.join();
    KyPublishGlobalAppLock(false);
    worker.Stop(false, true);
    KyWorkQueue::SetQueue(0, nullptr);

    Bench::PrintRatio("queue post to run vs bare queue p99", ratios, "(app lock held 1 ms at 60 Hz)");
    const Bench::Spread queue = Bench::SpreadOf(queueP99);
    const Bench::Spread reference = Bench::SpreadOf(bareP99);
    std::printf("queue post to run p99 us: %.1f  (rounds %.1f .. %.1f)\n", queue.median, queue.low, queue.high);
    std::printf("bare queue post to run p99 us: %.1f  (rounds %.1f .. %.1f)\n", reference.median, reference.low,
                reference.high);
    return 0;
}
