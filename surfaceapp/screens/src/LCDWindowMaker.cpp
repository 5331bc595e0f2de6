/*
 * Registers the maker that builds the control unit's screen as a shared CLCDWindow, and clears it
 * with an empty one.
 */
#include "surfaceapp/screens/LCDWindowMaker.h"

#include <memory>
#include <utility>

#include "CLCDWindow.h"

void InstallLCDWindowMaker()
{
    SetControlUnitScreenMaker([](std::shared_ptr<CUnitPersonality> personality, std::shared_ptr<CLCDSoftKeyHost> host) {
        return std::make_shared<CLCDWindow>(std::move(host), std::move(personality));
    });
}

void RemoveLCDWindowMaker()
{
    SetControlUnitScreenMaker({});
}
