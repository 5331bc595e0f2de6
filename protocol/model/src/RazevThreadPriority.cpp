#include "protocol/model/RazevThreadPriority.h"

int32_t RazevMapThreadPriority(int32_t argument)
{
    static constexpr int32_t kPriorities[] = {1000, 1002, 1005, 1010, 1008, 1015};
    if (argument < 0)
        return kPriorities[0];
    if (argument > 5)
        return kPriorities[5];
    return kPriorities[argument];
}
