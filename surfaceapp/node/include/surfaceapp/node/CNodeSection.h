// CNodeSection: what a protocol node asks of each of its section surfaces,
// and the table of section makers by processor kind through which a node
// makes them. A node makes no section of a kind that has no maker, and its
// processor walk skips the processors of such a kind.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "client/KyText.h"
#include "protocol/api/public/Razev2Types.h"

class KySurface;
class KyProcessorBrowser;
class CKyNodeQV2;
class CKySurfaceQV2ChanStrip;
class CKySurfaceQV2System;
class CKySurfaceQV2EditControl;
class CKySurfaceQV2Transport;
class CKySurfaceQV2Marker;
class CKySurfaceQV2ColorGrader;
class CColorGraderInput;
class CKySurfaceQV2Monitor;
class CKySurfaceQV2AssignableKnob;
class CSectionPersonality;
namespace NKnobSetWorld {
struct CKnobAccelerationContext;
}

// Processor kinds (the processor's attribute 17) and the sections bound to them.
enum class CSectionKind : int32_t {
    ChannelStrip = 0,
    EditControl = 1,
    Monitor = 2,
    AssignableKnob = 4,
    Transport = 5,
    Marker = 6,
    System = 7,
    ColorGrader = 10,
};

// The names under which a node keeps its fixed sections
// (CKyNodeQV2::FindSection).
namespace CSectionKeys {
inline constexpr const char* kTransport = "Transport";
inline constexpr const char* kMonitor = "Monitor";
inline constexpr const char* kSystem = "System";
inline constexpr const char* kAssignableKnob = "AssignableKnob";
inline constexpr const char* kColorGrader = "ColorGrader";
}  // namespace CSectionKeys

class CNodeSection {
public:
    virtual ~CNodeSection() = default;
    // The library surface that the node registers with its library node.
    virtual KySurface& Surface() = 0;
    // Binds the section to the application's processor, which a section may
    // keep; 0 on success.
    virtual tERR AttachProcessor(const std::shared_ptr<KyProcessorBrowser>& processor) = 0;
    // Makes the section live on the units (true) or takes it off them.
    virtual void SetEnabled(bool enabled) = 0;
    // Reads the section's state again from the application.
    virtual void Refresh() = 0;
    // A channel strip's position among the visible strips (-1: none).
    virtual void SetStripPosition(int32_t /*position*/) {}
    // A channel strip selects itself in the application.
    virtual void Select() {}
    // Whether the application's selection control of a channel strip says
    // the strip is selected; false for another section.
    virtual bool ReportsSelected() { return false; }
    // A channel strip's select LED on the channel (-1: on every channel
    // that shows it) shows whether the strip is selected.
    virtual void RefreshSelectLed(int32_t /*channel*/) {}
    // The transport section handles a unit's transport key (switch 4 to 13)
    // pressed or released.
    virtual void OnTransportKey(int32_t /*key*/, bool /*pressed*/) {}
    // A channel strip lights its focus indicator or puts it out.
    virtual void SetFocusIndicator(bool /*on*/) {}
    // The node goes away from the units: a control held on them (a touched
    // fader) is let go in the application.
    virtual void ReleaseControls() {}
    // A channel strip gives each of its multi-meters the number `next` and
    // counts it on.
    virtual void NumberMeters(int32_t& /*next*/) {}
    // The colour grader delivers the notices it held while the clutch was
    // disengaged.
    virtual void FlushHeldUpdates() {}
    // The channel strip the units drive; null for another section.
    virtual CKySurfaceQV2ChanStrip* ChannelStrip() { return nullptr; }
    // The system section; null for another section.
    virtual CKySurfaceQV2System* SystemSection() { return nullptr; }
    // An edit-controller section; null for another section.
    virtual CKySurfaceQV2EditControl* EditSection() { return nullptr; }
    // The transport and marker sections; null for another section.
    virtual CKySurfaceQV2Transport* TransportSection() { return nullptr; }
    virtual CKySurfaceQV2Marker* MarkerSection() { return nullptr; }
    // The colour grader; null for another section.
    virtual CKySurfaceQV2ColorGrader* ColorGraderSection() { return nullptr; }
    // The colour grader as the colour unit drives it; null for another section.
    virtual CColorGraderInput* ColorGraderInput() { return nullptr; }
    // The monitor and assignable-knob sections; null for another section.
    virtual CKySurfaceQV2Monitor* MonitorSection() { return nullptr; }
    virtual CKySurfaceQV2AssignableKnob* AssignableKnobSection() { return nullptr; }
    // Sends the section's key LEDs to the units again (node activation).
    virtual void RefreshKeyLeds() {}
    // The monitor section's knob `id` turned by a unit's knob or wheel,
    // `ticksPerRevolution` ticks making one turn, accelerated when a context
    // is given; or its main level turned by a wheel without acceleration,
    // `divisor` ticks sweeping the level's range.
    virtual void TurnMonitorKnob(int32_t /*id*/, int32_t /*delta*/, int32_t /*ticksPerRevolution*/,
                                 NKnobSetWorld::CKnobAccelerationContext* /*acceleration*/)
    {}
    virtual void TurnMonitorMainLevel(int32_t /*delta*/, int32_t /*divisor*/) {}
    // The assignable knob turned by `ticks`, `divisor` ticks sweeping its
    // range, or its push switch pressed or released.
    virtual void TurnAssignableKnob(int32_t /*ticks*/, int32_t /*divisor*/) {}
    virtual void PushAssignableKnob(bool /*pressed*/) {}
    // An edit controller's wheel turned by `delta`; the wheel details its
    // start/stop key hands over; the name of its function `code` (empty when
    // it has none); its function `code` selected, as a key press would.
    virtual void TurnEditWheel(int32_t /*delta*/) {}
    virtual void SetEditWheelDetails(uint16_t /*ticksPerRevolution*/, uint16_t /*ticksPerCoarseTick*/) {}
    virtual tString GetEditFunctionName(int32_t /*code*/) { return {}; }
    virtual void SelectEditFunction(int32_t /*code*/) {}

    // The display items the views read and act on through the view-side
    // accessor, numbered as the section numbers them (the accessor has taken
    // off its range's first number). A section that shows no such item
    // answers 0 and an empty text, leaves the range alone and does nothing.
    // Called under the global application lock.
    virtual int32_t GetItemValue(int32_t /*item*/, int32_t /*argument*/, uint32_t /*flags*/,
                                 CSectionPersonality* /*personality*/, int32_t /*mode*/)
    {
        return 0;
    }
    virtual tString GetItemText(int32_t /*item*/, int32_t /*argument*/, uint32_t /*flags*/,
                                CSectionPersonality* /*personality*/, int32_t /*mode*/)
    {
        return {};
    }
    virtual void DoItemAction(int32_t /*item*/, int32_t /*argument*/, uint32_t /*flags*/,
                              CSectionPersonality* /*personality*/, int32_t /*value*/)
    {}
    virtual void GetItemRange(int32_t /*item*/, uint32_t& /*low*/, uint32_t& /*high*/) {}
    // A text item the application shows is given a new text.
    virtual void SetItemText(int32_t /*item*/, const tString& /*text*/) {}
};

// What a maker is asked for: the section's name, kind and surface group, and
// for a channel strip the processor it shows with its persistence ID and
// channel type (empty for the fixed sections). The node registers a fixed
// section with its library node; a channel strip's maker registers the strip
// through the node (CSectionNode::RegisterSection).
struct CSectionRequest {
    std::string name;
    CSectionKind kind = CSectionKind::ChannelStrip;
    int32_t group = 0;
    std::shared_ptr<KyProcessorBrowser> processor;
    tString processorId;
    tString channelType;
};

// A maker answers null when it cannot make the section.
using CSectionMaker = std::function<std::unique_ptr<CNodeSection>(CKyNodeQV2& node, const CSectionRequest& request)>;
using CSectionMakers = std::map<CSectionKind, CSectionMaker>;

// The makers of the sections that exist: the fader channel strip, the system,
// transport, marker, colour-grader, monitor and assignable-knob sections and
// the two edit-controller sections.
CSectionMakers StandardSectionMakers();
