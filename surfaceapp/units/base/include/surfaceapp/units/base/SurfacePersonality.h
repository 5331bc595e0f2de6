// SurfacePersonality: the behaviour of one unit type; one instance serves
// every unit of that type. It binds its handlers to the controls of the
// type's units (BuildHandlerTable), turns their events into actions of the
// application's node and hears the node's notices on the way back. The
// node reaches it as a CUnitPersonality through the one list of
// personalities, which SurfacePersonalityRegistry fills.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "client/KyText.h"
#include "surfaceapp/hardware/KySignal.h"
#include "surfaceapp/hardware/SurfaceInfo.h"
#include "surfaceapp/knobsets/CKnobAccelerationContext.h"
#include "surfaceapp/knobsets/CStripContext.h"
#include "surfaceapp/node/CKyNodeQV2.h"
#include "surfaceapp/node/CUnitPersonalities.h"

class AppPersonality;
class CQV2SurfaceSectionFader;

class SurfacePersonality : public CUnitPersonality {
public:
    using ChangeSignal = KySignal<>;

    // 1 control unit, 2 mix unit, 3 colour-grading unit, 4 transport unit
    // (0 none); stripsPerUnit channel strips on each unit of the type.
    SurfacePersonality(int32_t unitType, int32_t stripsPerUnit);
    SurfacePersonality(const SurfacePersonality&) = delete;
    SurfacePersonality& operator=(const SurfacePersonality&) = delete;

    // The operations below keep this order; a unit type overrides those it
    // answers differently. Strip numbers are global strip numbers.
    ~SurfacePersonality() override;
    virtual bool HasChannelStrips() const;
    virtual bool IsFlipped() const;
    virtual bool IsChannelMode() const;
    virtual int32_t GetAlternateLayer() const;
    // The application moved a strip's fader.
    virtual void UpdateStripFader(CKyNodeQV2* node, int32_t section, int32_t strip, int32_t value);
    virtual void OnStripValueChanged(CKyNodeQV2* node, const CStripUpdate& values);
    virtual void OnStripControlChanged(CKyNodeQV2* node, const CStripUpdate& values);
    virtual void RequestModeA();
    virtual void RequestModeB();
    void OnNodeDeactivated() override;
    virtual void RefreshPageLeds();
    // The shift layer changed (after ApplyShiftLayer set the modifier layer).
    virtual void OnShiftChanged();
    virtual int32_t GetItemValue(int32_t strip, int32_t what, int32_t cell);
    virtual tString GetItemText(int32_t strip, int32_t what, int32_t cell);
    // The top (what 4) or bottom (what 5) switch of a knob cell of the strip.
    virtual void OnKnobCellSwitch(int32_t strip, int32_t what, int32_t cell, bool pressed);
    virtual int32_t ScaleValue(int32_t raw, int32_t low, int32_t high);
    virtual bool AcceptsAppMode(int32_t mode) const;
    virtual bool AcceptsSecondaryMode(int32_t mode) const;
    bool PrefersSelectedStrip() const override;
    int32_t GetKnobCount() const override;
    // The node banked its strips with these flags.
    virtual void OnBankChanged(uint32_t flags);
    // The node's selected strip moved from oldStrip to newStrip (either may
    // be null).
    void OnSelectedStripChanged(CNodeSection* oldStrip, CNodeSection* newStrip, uint32_t flags) override;
    virtual void RefreshStrip(int32_t strip);
    virtual std::shared_ptr<CStripContext> GetStripContext(int32_t strip);
    // The application's own page switch of the selected strip chose a knob
    // mode (0 to 7).
    void OnAppKnobModeSelected(int32_t mode) override;
    // A wheel of the type got a new mode: 0 edit, 1 custom keys, 2 assignable
    // knob, 3 monitor level, -1 none.
    virtual void SetWheelFunction(int32_t wheel, int32_t function);
    virtual bool IsNullPersonality() const;
    // An empty slot gives an empty connection.
    virtual ChangeSignal::Connection Connect(ChangeSignal::Slot slot);
    // Binds the type's handlers to the controls of every unit of the type in
    // "My Surfaces" and sets unitCount.
    virtual void BuildHandlerTable() = 0;
    // The node attached to surface 0; null when none.
    virtual CKyNodeQV2* GetNode() const;

    // What the node asks of every unit personality.
    uint32_t UnitType() const final { return uint32_t(unitType_); }
    int32_t BankSize() const override { return stripsPerUnit_; }
    void OnStripUpdate(const CStripUpdate& update) final;
    void OnBankMoved(uint32_t kind) final { OnBankChanged(kind); }
    void RefreshChannel(int32_t channel) final { RefreshStrip(channel); }
    bool FollowsSelectedStrip(int32_t /*channel*/) final { return IsChannelMode(); }
    // The key at that position of the surface model's section at
    // sectionIndex shows the colour word (unless it is plain) and its LED
    // goes off; nothing for a key the model does not hold.
    void SetTransportKeyColor(int32_t sectionIndex, int32_t position, uint32_t colour) override;
    // The context the node's knob-set managers walk: this personality's own.
    CStripContext* GetStripContext() final { return stripContext_.get(); }

    int32_t GetUnitType() const { return unitType_; }
    int32_t GetStripsPerUnit() const { return stripsPerUnit_; }
    int32_t GetUnitCount() const { return unitCount_; }
    bool IsInitialised() const { return initialised_; }
    // Takes the model root's fader section, then builds the handler table.
    void Initialise();
    // Appends zeroed contexts until there are n; never shrinks.
    void EnsureAccelerationContexts(size_t n);
    const std::vector<std::shared_ptr<NKnobSetWorld::CKnobAccelerationContext>>& AccelerationContexts() const
    {
        return accelerationContexts_;
    }
    const std::shared_ptr<CQV2SurfaceSectionFader>& GetFaderSection() const { return faderSection_; }
    // The selected strip of the node attached to surface 0 (null without);
    // and whether that strip publishes its own page controls.
    std::shared_ptr<CKyNodeQV2::CChanStripInfo> GetSelectedStrip() const;
    bool GetSelectedStripState() const;
    // True while the node is in the manager's list and not closing.
    static bool IsNodeLive(const CKyNodeQV2* node);
    // The application mode when this personality accepts it, else 0.
    int32_t CallDelegateIfAccepted(int32_t a, int32_t b, int32_t c);
    // Tab (direction > 0) or Shift+Tab to the current workstation.
    static void StepApplicationSwitcher(int32_t direction);
    // The application key pressed or released. With the shift layer set a
    // press moves to the next workstation and raises node event 50, and
    // false is answered (the key stays dark); otherwise Alt and Tab go down
    // and Tab up on a press, Alt up on the release, and true is answered.
    static bool SetApplicationSwitcher(bool pressed);
    // The shift-layer flag became the current modifier layer: raises node
    // event 82, refreshes the node's strips and tells every personality.
    void ApplyShiftLayer();
    // The strip personalities' ScaleValue: low + (high - low) * raw / R for
    // the hardware adapter's fader resolution R, truncated toward zero and
    // worked out in 64 bits (the product of a wide value range and a raw
    // fader position passes 32 bits); 0 when R is below 1. A raw value
    // outside 0 to R may give a result beyond 32 bits: it is held at the
    // nearest 32-bit value.
    static int32_t ScaleFaderValue(int32_t raw, int32_t low, int32_t high);
    // The knob-set page's key (3 to 6) and suffix; -1 and empty for an id
    // the table does not hold.
    static int32_t GetKnobSetPageKey(int32_t id);
    static std::string GetKnobSetPageSuffix(int32_t id);

protected:
    template <typename Member>
    struct MemberClass;
    template <typename R, typename C, typename... A>
    struct MemberClass<R (C::*)(A...)> {
        using Type = C;
    };
    template <typename Member>
    using ClassOf = typename MemberClass<Member>::Type;

    using Hook = CQVSurfaceControl::Hook;
    using UnitPtr = std::shared_ptr<SurfaceInfo>;

    // The handler table's helpers. The units in use of this personality's
    // type, in the order of "My Surfaces" at the registry's last update
    // (a unit's place among them is its unit number); units gone since are
    // left out.
    std::vector<UnitPtr> UnitsOfMyType() const;
    // A hook that calls handler on this personality with the fixed numbers
    // first and then the hook's (value, hook context).
    template <typename Handler, typename... Fixed>
    Hook MakeHandler(Handler handler, Fixed... fixed)
    {
        using Self = ClassOf<Handler>;
        Self* self = static_cast<Self*>(this);
        return [self, handler, fixed...](int32_t value, int32_t context) -> bool {
            return (self->*handler)(fixed..., value, context);
        };
    }
    // Stores hook into input hook 0 (switches, faders, knobs), or hook0 and
    // hook1 (touch); a null control, a control without such a hook or an
    // empty hook stores nothing, and a rebuild overwrites.
    static void BindHook(CQVSurfaceControl* control, Hook hook)
    {
        SurfaceInfo::SetInputHandler(control, std::move(hook));
    }
    static void BindHooks(CQVSurfaceControl* control, Hook hook0, Hook hook1)
    {
        SurfaceInfo::SetInputHandlers(control, std::move(hook0), std::move(hook1));
    }

    void SetUnitCount(int32_t count) { unitCount_ = count; }
    void SetStripContext(std::shared_ptr<CStripContext> context) { stripContext_ = std::move(context); }
    AppPersonality* GetAppPersonality() const { return appPersonality_; }
    void RaiseChanged() { changeSignal_(); }

private:
    const int32_t unitType_;
    std::shared_ptr<CQV2SurfaceSectionFader> faderSection_;
    std::vector<std::shared_ptr<NKnobSetWorld::CKnobAccelerationContext>> accelerationContexts_;
    int32_t unitCount_ = 0;
    const int32_t stripsPerUnit_;
    bool initialised_ = false;
    std::shared_ptr<CStripContext> stripContext_;
    ChangeSignal changeSignal_;
    AppPersonality* const appPersonality_;
};
