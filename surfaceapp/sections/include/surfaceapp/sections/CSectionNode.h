// CSectionNode: what a section surface asks of the protocol node that made
// it and owns it. The node implements it and outlives its sections. Threads:
// "worker" is the thread of work queue 0 ("QV Worker Thread"); "app lock" the
// global application lock ("QV Remap Lock"). No section lock is held in any
// call but AddResyncFlags.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "client/KySurface.h"
#include "client/KyText.h"
#include "surfaceapp/knobsets/CKnobSetNode.h"
#include "surfaceapp/knobsets/CStripContext.h"

class CHierarchyNode;
class KyNodeBrowser;
class CSectionUnitOutput;
class CKySurfaceQV2ChanStrip;

class CSectionNode {
public:
    virtual ~CSectionNode() = default;

    // Registers a section with the node's library node (KyNode::RegisterSurface), its status; worker, app lock.
    virtual tERR RegisterSection(KySurface& section) = 0;
    // Raises strip event (strip index, item, a, b) on the node manager's strip-event signal; worker, app lock.
    virtual void NotifyStrip(int32_t stripIndex, int32_t item, int32_t a, int32_t b) = 0;
    // Fires the signal of the channel (a global number) with (channel, item,
    // a, b) while the surface clutch is engaged; worker, app lock.
    virtual void FireChannelSignal(int32_t channel, int32_t item, int32_t a, int32_t b) = 0;
    // Whether the application has frozen the node; worker, app lock.
    virtual bool IsNodeFrozen() const = 0;
    // Marks the strip of that processor ("Full Persistence ID") stale for the next processor walk; worker, app lock.
    virtual void MarkStripStale(const tString& processorId) = 0;
    // ORs bits into the node's resync-flags word (8: a strip's hidden flag); library thread, section lock: atomic.
    virtual void AddResyncFlags(uint32_t bits) = 0;
    // Raises node event (group or -1, code, a, b) on the node manager; worker, app lock.
    virtual void Notify(int32_t group, int32_t code, int32_t a, int32_t b) = 0;
    // Runs step with the surface clutch's count (0: engaged), holding the
    // clutch-count lock for the whole step, so that no engage comes
    // between; worker, app lock.
    virtual void WithClutchCount(const std::function<void(uint32_t)>& step) = 0;
    // Hands every unit personality a notice (eight values); any thread:
    // re-posted to the worker, where the node runs it while it is
    // registered and not frozen. Strip updates: PostKnobCellUpdate.
    virtual void PostPersonalityNotice(int32_t a, int32_t b, int32_t c, int32_t d, bool flag, int32_t e, uint32_t f,
                                       int32_t g) = 0;
    // The channel's number among the channels of the units of that type, -1
    // when it is on none of them; worker, app lock.
    virtual int32_t GlobalToLocalStrip(int32_t strip, uint32_t unitType) = 0;
    // Whether the node serves a Lumenar application (read when it attached),
    // whose select LEDs show the surface's own selection; worker.
    virtual bool IsLumenarApplication() const = 0;

    // What a strip's knob-set manager asks of the node.
    // Whether `strip` is the node's attention strip; worker, app lock.
    virtual bool IsAttentionStrip(const KySurface& strip) = 0;

    // What a fader strip asks of the node for its switch LEDs.
    // The channels that show the visible strip at that index; out is left
    // alone for another index; worker, app lock.
    virtual void GetStripChannels(int32_t stripIndex, std::vector<int32_t>& out) = 0;
    // Lights or puts out the LED of strip switch `switchId` (0 to 5) on the
    // unit that holds the channel (a global number); worker, app lock.
    virtual void SetChannelSwitchLed(int32_t channel, int32_t switchId, bool on) = 0;
    // The LED of strip switch `switchId` (0 to 5) on the unit that holds the
    // channel shows the application's switch mode `mode` (KyPrimitiveSwitch's
    // mode); worker, app lock.
    virtual void SetChannelSwitchMode(int32_t channel, int32_t switchId, int32_t mode) = 0;
    // Lights or puts out strip LED `ledId` (9 to 22) on the unit that holds
    // the channel; worker, app lock.
    virtual void SetChannelLed(int32_t channel, int32_t ledId, bool on) = 0;
    // Every unit personality redraws what it shows of the visible strip at
    // that index on the channel (a global number; -1: on every channel that
    // shows the strip), the motor faders among it; worker, app lock.
    virtual void RefreshStripDisplays(int32_t stripIndex, int32_t channel) = 0;
    // Whether `strip` is the strip selected last on the units; worker, app lock.
    virtual bool IsSelectedStrip(const KySurface& strip) = 0;
    // The channel strip selected last on the units, null when none; worker, app lock.
    virtual CKySurfaceQV2ChanStrip* GetSurfaceSelectedStrip() = 0;
    // `strip` becomes the strip selected last on the units (a strip the
    // node does not show clears the selection); worker, app lock.
    virtual void SetSurfaceSelectedStrip(const KySurface& strip) = 0;
    // Moves the attention to the visible strip at that index from the
    // worker queue, when the node is still live; any thread, always posted.
    virtual void PostSetAttentionStrip(int32_t stripIndex) = 0;
    // Banks the units onto the visible strip at that index when the
    // preferences ask for it and no channel shows it; worker, app lock.
    virtual void BankToStrip(int32_t stripIndex) = 0;
    // The preference "AttenWhenSelect": a strip selected in the application
    // takes the attention; worker.
    virtual bool AttentionWhenSelect() = 0;
    // The preference "SelectViaTouch": touching a strip's fader selects the
    // strip; worker.
    virtual bool SelectViaTouch() = 0;
    // With apply, the visible strip at that index becomes the focus strip:
    // the focus indicator moves to it; worker, app lock.
    virtual void SetFocusStrip(int32_t stripIndex, bool apply) = 0;
    // Posts a knob cell's display update (strip index, index, array id, member id, item, 0, flags) to every unit
    // personality; any thread.
    virtual void PostKnobCellUpdate(const std::array<int32_t, 7>& update) = 0;
    // The application's own page switch of the strip chose a knob page:
    // while the strip has the attention, every unit personality hears of
    // it (OnAppKnobModeSelected); worker, app lock.
    virtual void SelectKnobPage(const KySurface& strip, int32_t page) = 0;
    // The strip contexts the unit personalities keep, in registry order (owned by them); worker, app lock.
    virtual void GetKnobSetContexts(std::vector<CStripContext*>& out) = 0;
    // The application's node browser, null when there is none; worker, app lock.
    virtual std::shared_ptr<KyNodeBrowser> GetApplicationNode() = 0;
    // The node as the knob sets see it; null once the node manager is gone; worker (takes the app lock).
    virtual CKnobSetNode* GetKnobSetNode() = 0;
    // A meter's new level; any thread, posted, one waiting report per meter (the last level).
    virtual void PostMeterLevel(int32_t strip, int32_t meter, int32_t level) = 0;
    // Hands `send` the output of every unit of that type in use that has a
    // hardware connection, in list order, holding the unit list's lock;
    // nothing when no unit of the type is present; worker, app lock.
    virtual void ForEachConnectedUnit(uint32_t unitType, const std::function<void(CSectionUnitOutput&)>& send) = 0;
    // Rebuilds the part of the node's switch hierarchy that belongs to its
    // processors of that kind; worker, app lock.
    virtual void RebuildSwitchesOfKind(int32_t processorKind) = 0;
    // Every unit personality hears that the assignable knob changed (what it
    // controls, its value or its text); worker, app lock.
    virtual void NotifyAssignableKnobChanged() = 0;
    // The application changed the state of one of the system section's
    // paired read-all and write-all switches; worker, app lock.
    virtual void NotifyReadWriteAllChanged() = 0;

    // What a smart-key area asks of the node.
    // The root of the node's switch hierarchy, null while it has none; worker or app lock.
    virtual CHierarchyNode* GetSwitchHierarchy() = 0;
    // Whether the node serves the surface group of the surface model's
    // section at that index (false when there is no such section); app lock.
    virtual bool ServesSurfaceSection(int32_t sectionIndex) = 0;
    // Shows the colour word on the transport unit's key (its position in the
    // section at sectionIndex) and switches its LED off; nothing without a
    // transport unit's personality; worker, app lock.
    virtual void SetTransportKeyColor(int32_t sectionIndex, int32_t position, uint32_t colour) = 0;
};
