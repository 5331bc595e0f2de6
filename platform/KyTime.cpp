#include "platform/KyTime.h"

#include <sched.h>
#include <time.h>
#include <cerrno>

int64_t KyTime::Now(KyTime& time)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    time.forever = false;
    time.microseconds = static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
    return time.microseconds;
}

void KyTime::Sleep(const KyTime& time)
{
    if (time.forever) {
        for (;;)
            KySleepMilliseconds(1000000000);
    }
    KyForEachSleepStep(time, [](int64_t ms) { KySleepMilliseconds(ms); });
}

void KySleepMilliseconds(int64_t milliseconds)
{
    if (milliseconds <= 0) {
        sched_yield();
        return;
    }
    struct timespec left;
    left.tv_sec = static_cast<time_t>(milliseconds / 1000);
    left.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

void KySleepMicroseconds(int32_t microseconds)
{
    KySleepMilliseconds(KySleepMicrosecondsToMilliseconds(microseconds));
}
