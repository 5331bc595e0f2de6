/*
 * Keeps one process-wide function that builds the control unit's screen. SetControlUnitScreenMaker
 * swaps it and hands back the former one; MakeControlUnitScreen calls a copy of it, and gives null
 * while the maker is empty.
 */
#include "surfaceapp/units/control/ControlUnitScreen.h"

#include <utility>

#include "platform/KyLock.h"
#include "platform/KyThreadSafety.h"

namespace {

struct ScreenMaker {
    KyLock lock{"ControlUnitScreen maker"};  // a leaf: the maker is copied under it
    ControlUnitScreenMaker maker KY_GUARDED_BY(lock);
};

ScreenMaker& TheScreenMaker()
{
    static ScreenMaker installed;
    return installed;
}

}  // namespace

ControlUnitScreenMaker SetControlUnitScreenMaker(ControlUnitScreenMaker maker)
{
    ScreenMaker& installed = TheScreenMaker();
    KyScopedLock held(installed.lock);
    return std::exchange(installed.maker, std::move(maker));
}

std::shared_ptr<ControlUnitScreen> MakeControlUnitScreen(std::shared_ptr<CUnitPersonality> personality,
                                                         std::shared_ptr<CLCDSoftKeyHost> host)
{
    ControlUnitScreenMaker maker;
    {
        ScreenMaker& installed = TheScreenMaker();
        KyScopedLock held(installed.lock);
        maker = installed.maker;
    }
    // Called after the lock is released, so a maker that itself installs another maker cannot
    // deadlock here.
    return maker ? maker(std::move(personality), std::move(host)) : nullptr;
}
