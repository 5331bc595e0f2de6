#include "surfaceapp/sections/CEditControlUnits.h"

#include <mutex>
#include <utility>

namespace {

std::mutex& PublishedMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<CEditControlUnits>& PublishedUnits()
{
    static std::shared_ptr<CEditControlUnits> units;
    return units;
}

}  // namespace

std::shared_ptr<CEditControlUnits> CEditControlUnits::Published()
{
    std::lock_guard<std::mutex> held(PublishedMutex());
    return PublishedUnits();
}

void CEditControlUnits::Publish(std::shared_ptr<CEditControlUnits> units)
{
    std::shared_ptr<CEditControlUnits> previous;
    {
        std::lock_guard<std::mutex> held(PublishedMutex());
        previous = std::exchange(PublishedUnits(), std::move(units));
    }
}
