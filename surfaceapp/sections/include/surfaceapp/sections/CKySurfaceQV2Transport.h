// CKySurfaceQV2Transport: the section surface "Transport" of a protocol node,
// through which the application's transport reaches the units: ten switches
// and four text displays of fixed identity, bound to the application's
// controls of the same function code. It turns the units' transport keys
// into switch presses, mirrors five switch LEDs onto the transport keys of
// every connected control unit and tells the views when the first two
// displays change.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "client/KyProcessorBrowser.h"
#include "surfaceapp/sections/CArrayChangeCount.h"
#include "surfaceapp/sections/CKySurfaceBase.h"

class KyControlBrowser;

class CKySurfaceQV2Transport : public CKySurfaceBase {
public:
    using tTransportID = uint32_t;
    static constexpr tTransportID kControlCount = 14;
    static constexpr tTransportID kFirstSwitchId = 4;
    static constexpr tTransportID kLastSwitchId = 13;
    static constexpr tTransportID kTimeDisplayId = 0;
    static constexpr int32_t kDisplayCount = 4;
    // Control types.
    static constexpr int32_t kSwitchType = 13;
    static constexpr int32_t kTextDisplayType = 15;
    // Attributes.
    static constexpr uint32_t kAttrControlVisible = 12;
    static constexpr uint32_t kAttrLayoutRule = 27;
    static constexpr uint32_t kAttrLayoutName = 35;
    static constexpr uint32_t kAttrContainsSoftKeys = 48;
    static constexpr int32_t kLayoutRuleTransport = 3;
    // The control unit, and its section of transport keys.
    static constexpr uint32_t kControlUnitType = 1;
    static constexpr uint32_t kKeySection = 6;
    static constexpr uint32_t kKeyLedPrimitive = 1;
    // View items of the transport displays 0 and 1; the processor kind whose
    // switches the section rebuilds.
    static constexpr int32_t kItemTimeDisplay = 31;
    static constexpr int32_t kItemDisplayOne = 32;
    static constexpr int32_t kTransportProcessorKind = 5;

    // One control of the section; a changed copy replaces a record.
    struct TransportControl {
        tTransportID id = 0;
        int32_t functionCode = 0;
        int32_t controlType = kSwitchType;
        std::shared_ptr<KyControl> control;
        std::shared_ptr<KyControlBrowser> peer;
        int32_t ledIndex = -1;
        bool assigned = false;
        bool matched = false;
    };

    // Builds the fourteen controls and adds them to the library surface.
    explicit CKySurfaceQV2Transport(CSectionNode* node);
    ~CKySurfaceQV2Transport() override;

    // Binds the section to the application's transport processor: its
    // switches inside switch arrays one by one by function code, the rest by
    // assigning the processor to the section. True when that assignment
    // failed. Worker thread, app lock.
    bool AttachToProcessor(const std::shared_ptr<KyProcessorBrowser>& processor);
    // Sends every LED of a transport key to every connected control unit.
    void RefreshKeyLeds();
    // A unit's transport key: switch `id` (4 to 13) pressed or released;
    // the state sent, 0 for an id that is no switch.
    uint16_t OnTransportSwitch(tTransportID id, bool pressed);
    // The text of display `index` (0 to 3); another index leaves it alone.
    void GetDisplayText(int32_t index, tString& text);
    // True when the application feeds the time display.
    bool IsTimeDisplayAssigned();

    void OnPrimitiveCallback(tEVT event, uint32_t flags, uint32_t controlId, uint32_t controlIndex,
                             uint32_t primitiveIndex, KyPrimitiveControl* primitive, uint16_t state,
                             void* converted) override;
    void OnControlCallback(tEVT event, uint32_t flags, uint32_t controlId, uint32_t memberId, KyControl* control,
                           void* converted) override;
    void OnSurfaceCallback(tEVT event, uint32_t value, void* converted) override;

    // The section's own assigned flag (the records have one each).
    using CKySurfaceBase::SetAssigned;

    // A copy of the record of that id (id 0 for an id without one).
    TransportControl Record(tTransportID id);
    // Array-member events counted since the last rebuild.
    uint32_t PendingArrayChanges();

private:
    // Posted by the callbacks; worker thread, app lock.
    void NotifyDisplayChanged(int32_t item);
    void SetKeyLed(tTransportID id, uint16_t state);
    void Reattach();

    void MatchSwitchArrays(KyProcessorBrowser& processor);
    void MatchSwitchArray(KyControlBrowser& array);
    void MarkUnmatchedAssigned();
    void AssignMatchedControls();
    void ReassignControls(KyProcessorBrowser& processor);
    void SetAssigned(tTransportID id, bool assigned);
    void SendKeyLeds(const std::function<void(CSectionUnitOutput&)>& send);
    std::shared_ptr<KyProcessorBrowser> AttachedProcessor();

    // Indexed by id; the function codes are unique too.
    std::array<TransportControl, kControlCount> table_ KY_GUARDED_BY(lock_);
    std::shared_ptr<KyProcessorBrowser> attached_ KY_GUARDED_BY(lock_);
    CArrayChangeCount arrayChanges_ KY_GUARDED_BY(lock_);
};
