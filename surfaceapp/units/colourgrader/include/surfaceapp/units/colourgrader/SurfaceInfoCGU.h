// SurfaceInfoCGU: the colour-grading unit: three trackballs, each with its
// ring (a wheel) and a motion switch for each, six knobs, the nine keys of
// the colour-grader soft-key section, six "R" keys, a navigation-mode key,
// page, bank, copy, paste and transport keys, application, power and two
// shift keys, and six OLED displays. Its 44 keys live in one control table
// (entry k below); the unit's events reach them through one routing table
// per hardware section. Only the first colour-grading unit (unit index 0)
// gets controls.
#pragma once

#include "surfaceapp/hardware/SurfaceInfo.h"
#include "surfaceapp/model/CKeySections.h"
#include "surfaceapp/model/SoftKeyTypes.h"
#include "surfaceapp/units/base/UnitScreenWindow.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CColorUnitOLedsWindow;
class CQV2SurfaceSection;
class CQV2SurfaceSectionColorGrader;
class CQVSurfaceControlKnob;
class CQVSurfaceControlSwitch;
class CQVSurfaceControlTrackBall;
class CQVSurfaceControlWheel;

class SurfaceInfoCGU : public SurfaceInfo {
public:
    static constexpr uint32_t kType = 3;
    static constexpr int32_t kStripCount = 0;
    static constexpr int kSetCount = 3;
    static constexpr int kKnobCount = 6;
    static constexpr int kSoftKeyCount = SoftKeyCountForType(CQV2SurfaceSectionColorGrader::kSectionType);
    // Entries of the control table.
    static constexpr int kControlCount = 44;
    static constexpr int kFirstRKey = 0;  // "R1" to "R6"
    static constexpr int kRKeyCount = 6;
    static constexpr int kFirstSoftKey = 6;  // the colour-grader section's keys 0 to 8
    static constexpr int kNavMode = 15;
    static constexpr int kShiftLeft = 16;
    static constexpr int kShiftRight = 17;
    static constexpr int kPageLeft = 18;
    static constexpr int kPageRight = 19;
    static constexpr int kFirstBank = 20;       // "Bank1" to "Bank3"
    static constexpr int kFirstCopy = 23;       // "Copy 0" to "Copy 3"
    static constexpr int kFirstPaste = 27;      // "Paste 0" to "Paste 3"
    static constexpr int kFirstTransport = 31;  // "Transport 0" to "Transport 4"
    static constexpr int kPower = 36;
    static constexpr int kApplication = 37;
    static constexpr int kFirstTrackballMotion = 38;
    static constexpr int kFirstWheelMotion = 41;
    // Entries 0 to 37 have a lit key; the motion switches have none.
    static constexpr int kLitCount = 38;

    // A hardware address: section, control and primitive.
    struct tAddress {
        int32_t section = 0;
        int32_t control = 0;
        int32_t primitive = 0;
        bool operator==(const tAddress&) const = default;
    };
    // Entry k of the process-wide address table, which the first unit
    // made fills; all zero before, for the motion switches and outside it.
    static tAddress AddressOf(int k);
    // The entry that control `control` of hardware section `section` with
    // that primitive presses; -1 for none.
    static int EntryOf(uint32_t section, uint32_t control, uint32_t primitive);

    SurfaceInfoCGU(const std::string& name, const std::string& id, const KySocketAddress& address);
    ~SurfaceInfoCGU() override;

    std::string GetModelName() const override;
    bool IsWheelIndex(int index) const override;

    // Unit 0 builds "Switches", "ColorGraderSoftKey" and "Misc Controls"
    // under the root, registers them and gives the lit keys their
    // addresses; a unit with a higher index builds nothing. Nothing without
    // a model root.
    void BuildControls(int32_t unitIndex) override;
    // Takes the three sections out of the root and forgets every control:
    // events are dropped until the next build.
    void RemoveControls() override;
    // Section 0 the knobs, 1 to 6 the keys and motion switches.
    void OnControl(uint32_t section, uint32_t control, uint32_t primitive, int32_t value, uint32_t timeStamp) override;
    // Control c turns ring c / 2.
    void OnWheel(uint32_t section, uint32_t control, uint32_t primitive, int32_t value, int32_t speed) override;
    // Control c (1 to 6) moves trackball (c - 1) / 2.
    void OnTrackball(uint32_t section, uint32_t control, uint32_t primitive, int32_t dx, int32_t dy, int32_t speedX,
                     int32_t speedY) override;

    int32_t GetUnitIndex() const { return unitIndex_; }
    // The unit's controls while they are built; null otherwise and for an
    // index outside the unit's.
    CQVSurfaceControlSwitch* GetControl(int k) const;
    CQVSurfaceControlWheel* GetWheel(int i) const;
    CQVSurfaceControlTrackBall* GetTrackball(int i) const;
    CQVSurfaceControlKnob* GetKnob(int i) const;
    std::shared_ptr<CQV2SurfaceSection> GetSwitchSection() const { return switchSection_; }
    std::shared_ptr<CQV2SurfaceSection> GetMiscSection() const { return miscSection_; }
    std::shared_ptr<CQV2SurfaceSectionColorGrader> GetColorGraderSection() const { return graderSection_; }

    // The unit's OLED window; empty while it has no screen resources.
    std::shared_ptr<CColorUnitOLedsWindow> GetScreenWindow() const;

protected:
    // Stores the reply's colour-unit values; the window takes the display
    // type, marks its pages for sending and starts updating.
    bool OnInfoReply(const UnitInfoRecord& record) override;
    bool HasScreenWindow() const override;
    tSurfaceStatus allocGUIResources(const std::shared_ptr<SurfaceInfo>& self, int stripOffset) override;
    int disconnectCallbacks() override;
    void freeGUIResources(const std::shared_ptr<SurfaceInfo>& self) override;

private:
    void ForgetControls();

    int32_t unitIndex_ = -1;
    std::vector<CQVSurfaceControlSwitch*> controls_;
    UnitScreenWindow<CColorUnitOLedsWindow> window_{"SurfaceInfoCGU window"};
    std::shared_ptr<CQV2SurfaceSection> miscSection_;
    std::shared_ptr<CQV2SurfaceSection> switchSection_;
    std::shared_ptr<CQV2SurfaceSectionColorGrader> graderSection_;
    std::array<CQVSurfaceControlWheel*, kSetCount> wheels_{};
    std::array<CQVSurfaceControlTrackBall*, kSetCount> trackballs_{};
    std::array<CQVSurfaceControlKnob*, kKnobCount> knobs_{};
};
