/*
 * Asks every pending item in turn, pass after pass, until each is frozen or failed or the time
 * allowed runs out.
 */
#include "protocol/nodes/KyFreezePasses.h"

#include <algorithm>

#include "platform/KyTime.h"

KyFreezeTiming& KyFreezeTiming::Current()
{
    static KyFreezeTiming timing;
    return timing;
}

KyFreezeOutcome KyRunFreezePasses(size_t count, const std::function<int32_t(size_t)>& ask, const KyFreezeTiming& timing)
{
    KyFreezeOutcome outcome;
    outcome.status.assign(count, kFreeze_Pending);
    outcome.gaveUp.assign(count, false);
    KyTime start;
    KyTime::Now(start);
    for (;;) {
        for (size_t i = 0; i < count; ++i) {
            if (outcome.status[i] != kFreeze_Pending)
                continue;
            const int32_t answer = ask(i);
            // Any answer other than pending or frozen counts as failed, and the item is not asked
            // again.
            outcome.status[i] = (answer == kFreeze_Pending || answer == kFreeze_Frozen) ? answer : kFreeze_Failed;
        }
        // With a count of 0 this holds at once, so the outcome returns empty without a sleep.
        if (std::none_of(outcome.status.begin(), outcome.status.end(), [](int32_t s) { return s == kFreeze_Pending; }))
            return outcome;
        KyTime now;
        KyTime::Now(now);
        // The clock is read only after a whole pass, so each item is asked at least once even with
        // a limit of 0, and slow answers can overrun the limit.
        if (now.microseconds - start.microseconds >= timing.giveUpMicroseconds) {
            for (size_t i = 0; i < count; ++i) {
                if (outcome.status[i] == kFreeze_Pending) {
                    outcome.status[i] = kFreeze_Failed;
                    outcome.gaveUp[i] = true;
                }
            }
            return outcome;
        }
        KySleepMicroseconds(timing.passIntervalMicroseconds);
    }
}
