// ControlUnitScreen: the control unit's touch screen as its model sees it.
// The screen lies above the unit's folder, so the model makes it through
// the maker the application installs; without one the unit has no screen.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class CLCDSoftKeyHost;
class CUnitPersonality;
class DeravuHWConnection;

class ControlUnitScreen {
public:
    virtual ~ControlUnitScreen() = default;

    // Creates the host window for the link of that number and starts its
    // updates; false while one exists.
    virtual bool CreateDefault(uint32_t connectionNumber) = 0;
    // The unit's link; empty lets it go.
    virtual void SetConnection(std::shared_ptr<DeravuHWConnection> connection) = 0;
    virtual std::shared_ptr<DeravuHWConnection> GetConnection() = 0;
    // Set once the unit's bitmaps were reset and initialised: only then is
    // anything sent.
    virtual void SetSendingEnabled(bool enabled) = 0;
    // The global number of the first strip the screen shows.
    virtual void SetStripOffset(int16_t first) = 0;
    // Marks the whole screen for drawing in that many horizontal bands.
    virtual void MarkWholeScreen(int32_t bands) = 0;
    // Invalidates every page and the menu whole.
    virtual void RefreshPages() = 0;
    // Drops every subscription of the screen and its pages.
    virtual void DisconnectAll() = 0;
    // Stops updating, lets the link go and closes the window.
    virtual void Shut() = 0;
};

// (the unit's personality for the node accessor, the soft-key host the
// screen hooks into; either may be empty) -> the screen.
using ControlUnitScreenMaker = std::function<std::shared_ptr<ControlUnitScreen>(
    std::shared_ptr<CUnitPersonality> personality, std::shared_ptr<CLCDSoftKeyHost> host)>;

// Installs the process's maker (empty: none); the earlier one is handed back.
ControlUnitScreenMaker SetControlUnitScreenMaker(ControlUnitScreenMaker maker);
// A screen from the installed maker; null without one.
std::shared_ptr<ControlUnitScreen> MakeControlUnitScreen(std::shared_ptr<CUnitPersonality> personality,
                                                         std::shared_ptr<CLCDSoftKeyHost> host);
