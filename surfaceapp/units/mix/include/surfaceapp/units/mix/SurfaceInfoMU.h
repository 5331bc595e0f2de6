// SurfaceInfoMU: the mix unit: eight channel strips (a motorised fader,
// four lit keys and a knob cell each) and seventeen keys for navigation,
// banking, shift, application, power and a footswitch. It builds them into
// the one control model, routes the unit's events to them, and keeps the
// unit's display manager while the unit has screen resources.
#pragma once

#include "platform/KyLock.h"
#include "platform/KyThreadSafety.h"
#include "surfaceapp/hardware/SurfaceInfo.h"
#include "surfaceapp/units/base/UnitModelParts.h"

#include <array>
#include <memory>

class CFaderUnitOLedMgr;
class CQV2SurfaceSection;
class CQV2SurfaceSectionFader;
class CQV2SurfaceSectionOfKnobCells;
class CQVSurfaceControlFader;
class CQVSurfaceControlFaderStrip;
class CQVSurfaceControlKnob;
class CQVSurfaceControlKnobCell;
class CQVSurfaceControlLed;
class CQVSurfaceControlSwitch;

class SurfaceInfoMU : public SurfaceInfo {
public:
    static constexpr uint32_t kType = 2;
    static constexpr int32_t kStripCount = 8;
    // The unit's keys by hardware section: navigation, bank, misc.
    static constexpr uint32_t kNavSection = 8;
    static constexpr uint32_t kBankSection = 9;
    static constexpr uint32_t kMiscSection = 10;
    static constexpr int kNavSwitchCount = 8;
    static constexpr int kBankSwitchCount = 4;
    static constexpr int kMiscSwitchCount = 5;
    // GetKnobCellSwitch: the knob cell's children in order.
    static constexpr int kCellTopSwitch = 0;
    static constexpr int kCellBottomSwitch = 1;
    static constexpr int kCellText = 2;
    static constexpr int kCellSmartSwitch = 3;

    SurfaceInfoMU(const std::string& name, const std::string& id, const KySocketAddress& address);
    ~SurfaceInfoMU() override;

    std::string GetModelName() const override;
    bool IsWheelIndex(int index) const override;

    // Builds the keys into the unit's own section "Mix Unit Switches", the
    // strips into the root's fader section and the knob cells into the
    // mix units' section "Mix Knob Cells", which unit 0 makes; gives the
    // lit controls their addresses on the unit's link. Nothing without a
    // model root.
    void BuildControls(int32_t unitIndex) override;
    // Takes the unit's key section out of the root (unit 0 the knob-cell
    // section too, with the cells of every mix unit); the strips stay in
    // the fader section. Events are dropped until the next build.
    void RemoveControls() override;
    // Routes a control event of the unit to its control; events before the
    // build and for controls the unit does not have are dropped.
    void OnControl(uint32_t section, uint32_t control, uint32_t primitive, int32_t value, uint32_t timeStamp) override;
    // Numbers the display manager's pages from number.
    void SetFirstStripNumber(int16_t number) override;

    // The unit's display manager; empty while it has no screen resources.
    std::shared_ptr<CFaderUnitOLedMgr> GetDisplayManager() const;
    std::shared_ptr<CFaderUnitOLedMgr> GetScreenWindow() const { return GetDisplayManager(); }
    // On the display manager's first view; false while there is none.
    bool ShowUnitInfo(bool show) override;
    // The unit's number among the mix units in use; -1 before its first build.
    int32_t GetUnitIndex() const { return unitIndex_; }
    std::shared_ptr<CQV2SurfaceSection> GetSwitchSection() const { return switchSection_; }
    // The mix units' knob-cell section; empty while unit 0 has none built.
    static std::shared_ptr<CQV2SurfaceSectionOfKnobCells> GetKnobCellSection();

    // The unit's controls while they are built; null for an index outside
    // the unit's, before the build, after RemoveControls, and for cells or
    // strips that their section no longer holds.
    virtual CQVSurfaceControlSwitch* GetNavSwitch(int i) const;
    virtual CQVSurfaceControlSwitch* GetBankSwitch(int i) const;
    virtual CQVSurfaceControlSwitch* GetMiscSwitch(int i) const;
    virtual CQVSurfaceControlKnob* GetKnobCellKnob(int strip) const;
    // k: kCellTopSwitch to kCellSmartSwitch.
    virtual CQVSurfaceControl* GetKnobCellSwitch(int strip, int k) const;
    virtual CQVSurfaceControlFader* GetStripFader(int strip) const;
    // k: "On" 0, "Solo" 1, "Record" 2, "FaderSelect" 3, "ChanSelect" 4, "Wave" 5.
    virtual CQVSurfaceControlSwitch* GetStripSwitch(int strip, int k) const;
    // The strip's LED `number` (9 to 22).
    virtual CQVSurfaceControlLed* GetStripLed(int strip, int number) const;

protected:
    // Stores the reply's mix-unit values, gives the adapter the fader
    // resolution and sets the display manager's display type.
    bool OnInfoReply(const UnitInfoRecord& record) override;
    bool HasScreenWindow() const override;
    tSurfaceStatus allocGUIResources(const std::shared_ptr<SurfaceInfo>& self, int stripOffset) override;
    int disconnectCallbacks() override;
    void freeGUIResources(const std::shared_ptr<SurfaceInfo>& self) override;

private:
    CQVSurfaceControlKnobCell* Cell(int strip) const;
    void OnStripControl(int strip, uint32_t control, uint32_t primitive, int32_t value, uint32_t timeStamp);
    void ForgetControls();

    int32_t unitIndex_ = -1;
    mutable KyLock displayLock_{"SurfaceInfoMU display"};  // a leaf: the pointer is copied under it
    std::shared_ptr<CFaderUnitOLedMgr> displayManager_ KY_GUARDED_BY(displayLock_);
    std::shared_ptr<CQV2SurfaceSection> switchSection_;
    std::shared_ptr<CQV2SurfaceSectionFader> faderSection_;
    // The knob-cell section the cells were built into: they live as long
    // as it does.
    std::weak_ptr<CQV2SurfaceSectionOfKnobCells> cellSection_;
    std::array<CQVSurfaceControlSwitch*, kBankSwitchCount> bankSwitches_{};
    std::array<CQVSurfaceControlSwitch*, kNavSwitchCount> navSwitches_{};
    std::array<CQVSurfaceControlSwitch*, kMiscSwitchCount> miscSwitches_{};
    // Children of the shared sections, with their places there: a control
    // is used only while its section still holds it at that place.
    std::array<CQVSurfaceControlKnobCell*, kStripCount> knobCells_{};
    std::array<int, kStripCount> cellPlaces_{};
    UnitModelParts::Strips<kStripCount> strips_;
};
