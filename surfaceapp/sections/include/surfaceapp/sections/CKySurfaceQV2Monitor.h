// CKySurfaceQV2Monitor: the section surface "Monitor" of a protocol node,
// through which the application's monitor controller (control-room cut,
// dim, talkback, source selection, main and monitor level, its display)
// reaches the units and the monitor screens: nine controls of fixed
// identity bound to the application's controls of the same function code,
// the members of the application's two source arrays mirrored into the
// section's own arrays, knob turns with a process-wide carry, and the
// display items 35 to 43 of the views.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "client/KyControlArrays.h"
#include "client/KyControlKinds.h"
#include "client/KyProcessorBrowser.h"
#include "surfaceapp/knobsets/CKnobAccelerationContext.h"
#include "surfaceapp/sections/CArrayChangeCount.h"
#include "surfaceapp/sections/CKnobTickCarry.h"
#include "surfaceapp/sections/CKySurfaceBase.h"

class CKySurfaceQV2Monitor : public CKySurfaceBase {
public:
    static constexpr int32_t kControlCount = 9;
    // Control types.
    static constexpr int32_t kKnobType = 6;
    static constexpr int32_t kSwitchType = 13;
    static constexpr int32_t kSwitchArrayType = 14;
    static constexpr int32_t kTextDisplayType = 15;
    // Attributes.
    static constexpr uint32_t kAttrControlVisible = 12;
    static constexpr uint32_t kAttrLayoutRule = 27;
    static constexpr uint32_t kAttrLayoutName = 35;
    static constexpr int32_t kLayoutRuleMonitor = 6;
    // The highest function code the re-attachment binds.
    static constexpr int32_t kLastFunctionCode = 27;
    // Ids of the source arrays and the knobs.
    static constexpr int32_t kControlRoomSources = 4;
    static constexpr int32_t kMonitorSources = 5;
    static constexpr int32_t kMainLevel = 6;
    static constexpr int32_t kMonitorLevel = 7;
    // The display item of control 0; the processor kind whose switches the
    // node rebuilds after a re-attachment.
    static constexpr int32_t kFirstItem = 35;
    static constexpr int32_t kMonitorProcessorKind = 2;

    // One control of the section.
    struct MonitorControl {
        int32_t id = 0;
        int32_t functionCode = 0;
        int32_t controlType = kSwitchType;
        KyControl* control = nullptr;
        bool assigned = false;
    };

    // Builds the nine controls and adds them to the library surface.
    explicit CKySurfaceQV2Monitor(CSectionNode* node);
    ~CKySurfaceQV2Monitor() override;

    // Assigns the application's monitor processor to the section and
    // mirrors its source arrays; true when the assignment failed. Worker
    // thread, app lock.
    bool AttachToProcessor(const std::shared_ptr<KyProcessorBrowser>& processor);

    // A unit's knob turn: only the knobs 6 and 7 act; with an acceleration
    // record the steps are accelerated, else the process-wide carry keeps
    // what a turn leaves over. Worker thread, app lock.
    void OnControl(int32_t id, int32_t delta, int32_t ticksPerRevolution, CKnobAccelerationContext* acceleration);
    // The transport unit's turn of the main level (knob 6), without
    // acceleration.
    void AdjustMainLevel(int32_t delta, int32_t divisor);

    // Display items by index (item minus 35); views, app lock.
    void GetItemValue(int32_t item, uint32_t primitive, uint32_t& value);
    void GetItemText(int32_t item, tString& text);
    void GetItemRange(int32_t item, int32_t& minimum, int32_t& maximum);
    void DoItemAction(int32_t item, uint32_t primitive, uint16_t value);

    // The members of the source array of that function code, in order:
    // names, switch modes and states (empty, 0, 0 for a member the
    // application has not taken over).
    void GetArrayInfo(int32_t functionCode, std::vector<tString>& names, std::vector<int32_t>& modes,
                      std::vector<int32_t>& states);
    // Presses the member at that position of the source array of that
    // function code (a press, no release).
    void PressArrayMember(int32_t functionCode, uint32_t position);

    void OnPrimitiveCallback(tEVT event, uint32_t flags, uint32_t controlId, uint32_t controlIndex,
                             uint32_t primitiveIndex, KyPrimitiveControl* primitive, uint16_t state,
                             void* converted) override;
    void OnControlCallback(tEVT event, uint32_t flags, uint32_t controlId, uint32_t memberId, KyControl* control,
                           void* converted) override;
    void OnSurfaceCallback(tEVT event, uint32_t value, void* converted) override;

    // The section's own assigned flag (the records have one each).
    using CKySurfaceBase::SetAssigned;

    // A copy of the record of that id (an empty record for another id).
    MonitorControl Record(int32_t id);
    // The member ids the source array `id` (4 or 5) holds, in the order of
    // the application's members.
    std::vector<uint32_t> MemberIds(int32_t id);
    uint32_t PendingArrayChanges();
    // The carry every monitor section's knob turns share.
    static CKnobTickCarry& KnobCarry();

private:
    // A source array's mirrored members: the ids the array gave them and the
    // switches, which the section owns from their creation to their removal.
    struct MirroredArray {
        std::vector<uint32_t> memberIds;
        std::vector<std::unique_ptr<KyControlSwitch>> switches;
    };

    void Reattach();
    void NotifyItemChanged(int32_t item, int32_t member, int32_t state);
    void BuildArrayMembers(KyProcessorBrowser& processor);
    void ClearArrayMembers();
    void MirrorArray(int32_t id, KyControlBrowser& application);
    // Binds each record not yet bound to the processor's control of its
    // function code (1 to 27, no array); after an assignment of the whole
    // processor, which has bound them, only marks them bound, so that no
    // control is bound twice (and a knob then turned twice over).
    void BindByFunctionCode(KyProcessorBrowser& processor, bool assignedWhole);
    void PressItem(int32_t item);
    void AdjustKnob(int32_t id, int32_t delta, int32_t ticksPerRevolution, CKnobAccelerationContext* acceleration);
    void SetAssigned(int32_t id, bool assigned);
    bool IsNodeLive();
    MirroredArray& Mirrored(int32_t id) KY_REQUIRES(lock_);
    // The record whose function code is `code`, -1 when none.
    int32_t IdOfFunctionCode(int32_t code) const;
    KyControlSwitchArray* SourceArray(int32_t functionCode);
    std::shared_ptr<KyProcessorBrowser> AttachedProcessor();

    // The nine controls, indexed by id; made in the constructor and
    // destroyed in the destructor, so read without the lock.
    std::array<std::unique_ptr<KyControl>, kControlCount> controls_;
    std::array<MonitorControl, kControlCount> table_ KY_GUARDED_BY(lock_);
    MirroredArray controlRoomMembers_ KY_GUARDED_BY(lock_);
    MirroredArray monitorMembers_ KY_GUARDED_BY(lock_);
    std::shared_ptr<KyProcessorBrowser> attached_ KY_GUARDED_BY(lock_);
    CArrayChangeCount arrayChanges_ KY_GUARDED_BY(lock_);
};
