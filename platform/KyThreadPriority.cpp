#include "platform/KyThreadPriority.h"

#include "platform/PlatformLog.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

void ReportRefusal(const char* what, int error)
{
    static std::atomic<bool> reported{false};
    if (!reported.exchange(true))
        KyPlatformLogError("KyThread: the system refused %s (%s); thread priorities stay best effort", what,
                           std::strerror(error));
}

// The level the idle level runs as: itself, unless the environment says
// otherwise (kKyIdleClassVariable).
int32_t IdleLevel(int32_t priority)
{
    const char* value = std::getenv(kKyIdleClassVariable);
    if (value != nullptr && std::strcmp(value, "off") == 0)
        return kKyThreadPriorityTable[1].first;
    if (value != nullptr && std::strcmp(value, "normal") == 0)
        return kKyThreadPriorityNormal;
    return priority;
}

}  // namespace

void KyApplyThreadPriority(int32_t priority)
{
    const KyThreadPriorityMapping& row =
        KyLookupThreadPriority(KyLookupThreadPriority(priority).idle ? IdleLevel(priority) : priority);
    int policy = 0;
    struct sched_param param {};
    pthread_getschedparam(pthread_self(), &policy, &param);

    if (row.idle) {
        if (policy != SCHED_IDLE) {
            param.sched_priority = 0;
            if (int rc = pthread_setschedparam(pthread_self(), SCHED_IDLE, &param))
                ReportRefusal("the idle scheduling class", rc);
        }
        return;
    }
    // A thread started by an idle thread inherits its class: leave it.
    if (policy != SCHED_OTHER) {
        param.sched_priority = 0;
        if (int rc = pthread_setschedparam(pthread_self(), SCHED_OTHER, &param))
            ReportRefusal("the normal scheduling class", rc);
    }
    errno = 0;
    const int base = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
    if (base == -1 && errno != 0)
        return;
    const int target = std::clamp(base + row.niceStep, -20, 19);
    const id_t self = static_cast<id_t>(gettid());
    errno = 0;
    const int now = getpriority(PRIO_PROCESS, self);
    if (now == target && errno == 0)
        return;
    if (setpriority(PRIO_PROCESS, self, target) != 0)
        ReportRefusal("a thread nice value", errno);
}
