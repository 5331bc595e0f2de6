// CKySurfaceQV2AssignableKnob: the section surface "Assignable Knob" of a
// protocol node: one knob cell (control 4242) with a push switch, which the
// application points at whatever parameter the user assigns to it. The
// units turn and press it through the section and read its value and name;
// whenever the application changes what it controls, every unit
// personality is told so that it can redraw.
#pragma once

#include <cstdint>
#include <memory>

#include "client/KyControlKinds.h"
#include "client/KyProcessorBrowser.h"
#include "surfaceapp/sections/CKnobTickCarry.h"
#include "surfaceapp/sections/CKySurfaceBase.h"

class CKySurfaceQV2AssignableKnob : public CKySurfaceBase {
public:
    static constexpr uint32_t kKnobCellId = 4242;
    static constexpr uint32_t kAttrLayoutRule = 27;
    static constexpr int32_t kLayoutRuleKnob = 1;
    // Primitives of the knob cell.
    static constexpr uint32_t kValuePrimitive = 0;
    static constexpr uint32_t kSwitchPrimitive = 1;
    static constexpr uint32_t kTextPrimitive = 3;

    // Builds the knob cell and adds it to the library surface.
    explicit CKySurfaceQV2AssignableKnob(CSectionNode* node);
    ~CKySurfaceQV2AssignableKnob() override;

    // The application's assignable-knob processor, which a re-assignment
    // binds the knob cell to again.
    void SetProcessor(const std::shared_ptr<KyProcessorBrowser>& processor);
    // A turn of `ticks`, `divisor` ticks moving the knob over the whole
    // value table; the process-wide carry keeps what a turn leaves over.
    // Nothing while frozen or for a divisor below 1.
    void SetKnobValue(int32_t ticks, int32_t divisor);
    // The push switch pressed (1) or released (0); nothing while frozen.
    void SetSwitch(bool pressed);
    // The parameter's position: 0 for a table of fewer than 2 entries.
    int32_t GetValue();
    // The parameter's name (the long text, else the short one).
    tString GetText();
    // The number of values the parameter takes (the virtual table's for an
    // algorithmic one); 0 without a parameter or when it cannot be read.
    uint32_t GetValueCount();
    // Tells every unit personality that the knob changed; off the worker
    // thread it posts itself there first.
    void NotifyKnobChanged();
    void Refresh() override;

    void OnPrimitiveCallback(tEVT event, uint32_t flags, uint32_t controlId, uint32_t controlIndex,
                             uint32_t primitiveIndex, KyPrimitiveControl* primitive, uint16_t state,
                             void* converted) override;
    void OnControlCallback(tEVT event, uint32_t flags, uint32_t controlId, uint32_t memberId, KyControl* control,
                           void* converted) override;
    void OnSurfaceCallback(tEVT event, uint32_t value, void* converted) override;

    KyControlKnobCell& KnobCell() { return knobCell_; }
    bool IsReassignPending();
    // The carry every assignable knob's turns share.
    static CKnobTickCarry& KnobCarry();

private:
    // Binds the knob cell to the processor's first control again; worker.
    void Reassign();
    void NotifyKnobChangedOnWorker();
    // Applies a control event to the flags; whether the knob is to be read
    // again (done by the caller with the lock let go).
    bool ApplyControlEvent(tEVT event, uint32_t flags, uint32_t controlId) KY_REQUIRES(lock_);
    // The primitive when the application has taken it over; null otherwise.
    KyPrimitiveControl* Modelled(KyPrimitiveControl* primitive);

    KyControlKnobCell knobCell_;
    // Kept from the knob cell: they live as long as it does.
    KyPrimitiveControl* value_ = nullptr;
    KyPrimitiveControl* text_ = nullptr;
    std::shared_ptr<KyProcessorBrowser> processor_ KY_GUARDED_BY(lock_);
    bool reassignPending_ KY_GUARDED_BY(lock_) = false;
};
