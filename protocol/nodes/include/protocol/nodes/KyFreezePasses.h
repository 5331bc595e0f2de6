// KyFreezePasses: the passes of a processor node's freeze. Every attached
// node starts pending; each pass asks the pending ones again, every 500 ms,
// until none is pending. A node still pending after the give-up time (about
// 10 s) counts as failed, so an attached node that answers "not yet" for
// ever cannot hold the freeze (and everything waiting behind it) for ever.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

enum tKyFreezeStatus : int32_t {
    kFreeze_Pending = 0,
    kFreeze_Frozen = 1,
    kFreeze_Failed = 2,
};

struct KyFreezeTiming {
    int32_t passIntervalMicroseconds = 500000;
    int64_t giveUpMicroseconds = 10000000;

    // The timing of every node freeze of the process (tests shorten it).
    static KyFreezeTiming& Current();
};

struct KyFreezeOutcome {
    std::vector<int32_t> status;  // per node: frozen or failed
    std::vector<bool> gaveUp;     // per node: still pending when the time ran out
};

// Runs the passes over count nodes; ask(i) asks node i and answers its
// status (pending, frozen or failed; anything else counts as failed).
KyFreezeOutcome KyRunFreezePasses(size_t count, const std::function<int32_t(size_t)>& ask,
                                  const KyFreezeTiming& timing = KyFreezeTiming::Current());
