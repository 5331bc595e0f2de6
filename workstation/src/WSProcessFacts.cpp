#include "WSProcessFacts.h"

#include <limits>

#include "platform/KyProcess.h"
#include "platform/KyText.h"

namespace {

// Process ids of this system fit 32 bits; a larger one names no process.
bool FitsProcessId(uint64_t processId)
{
    return processId != 0 && processId <= std::numeric_limits<uint32_t>::max();
}

}  // namespace

std::u16string WSSystemProcessFacts::ImageName(uint64_t processId)
{
    if (!FitsProcessId(processId))
        return {};
    std::string name;
    KyGetProcessNameById(name, static_cast<uint32_t>(processId));
    return KyWideString(name);
}

bool WSSystemProcessFacts::FileVersion(uint64_t processId, uint32_t& major, uint32_t& minor)
{
    if (!FitsProcessId(processId))
        return false;
    uint32_t build = 0, revision = 0;
    return KyGetProcessFileVersionById(major, minor, build, revision, static_cast<uint32_t>(processId));
}
