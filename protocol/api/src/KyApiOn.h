// KyApiOn: the frame of a call that acts on an object only when there is one
// to act on (a control of the kind the call is for, or a live
// implementation) and answers a fixed status otherwise.
#pragma once

#include <cstdint>
#include <utility>

// What call answers for *target; missing, without calling it, when target is
// null.
template <typename Target, typename Call>
int32_t KyApiOn(Target* target, int32_t missing, Call&& call)
{
    return target != nullptr ? std::forward<Call>(call)(*target) : missing;
}
