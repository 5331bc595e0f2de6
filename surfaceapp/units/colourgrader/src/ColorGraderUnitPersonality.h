// ColorGraderUnitPersonality: the behaviour of the colour-grading unit. Its
// handlers hand the unit's keys, rings, trackballs, motion switches and
// knobs to the colour grader of the node attached to surface 0; its nine
// soft keys repeat while held and, in the soft-key edit mode ("Bank3"),
// open their assignment instead of running; the shift keys work the shared
// shift latch and the application key the application switcher. The node's
// colour grader lights the unit's keys, pages its soft keys and sets its
// tick counts through it (CColorGraderPersonality). Only the first
// colour-grading unit has controls. Worker thread, under the global
// application lock.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "surfaceapp/hardware/QV2SurfaceList.h"
#include "surfaceapp/sections/CColorGraderHost.h"
#include "surfaceapp/units/base/SurfacePersonality.h"

class CColorGraderInput;
class SurfaceInfoCGU;

class ColorGraderUnitPersonality : public SurfacePersonality,
                                   public CColorGraderPersonality,
                                   public std::enable_shared_from_this<ColorGraderUnitPersonality> {
public:
    static constexpr int32_t kUnitType = 3;
    // The soft-key kind of the colour grader's keys in the assignment page.
    static constexpr int32_t kSoftKeyKind = 14;
    // Node event of the edit-mode key.
    static constexpr int32_t kEventEditKey = 88;
    // Colour-grader control indices of the unit's controls (-1: none), and
    // back.
    static constexpr int kSectionIndexCount = 45;
    static int32_t SectionIndexOfControl(int32_t control);
    static int32_t ControlOfSectionIndex(int32_t sectionIndex);

    // Where the personality finds what it drives; the application's by
    // default, a test's own otherwise.
    struct Environment {
        // "My Surfaces"; no units without it.
        std::function<const QV2SurfaceList*()> units;
        // The settings window shows the key (kind, index, layer) on its
        // soft-key page.
        std::function<void(int32_t kind, int32_t index, int32_t layer)> showKeyAssignment;
        // The foreground window is remembered, and given back.
        std::function<void()> saveForegroundWindow;
        std::function<void()> restoreForegroundWindow;
    };
    static Environment DefaultEnvironment();

    explicit ColorGraderUnitPersonality(Environment environment = DefaultEnvironment());
    ~ColorGraderUnitPersonality() override;

    void OnShiftChanged() override;
    void BuildHandlerTable() override;

    // Whether the colour-grading section of the node that serves the
    // entire surface has the application's processor attached; false
    // without such a node (global application lock).
    static bool IsColorGraderAttached();

    // What the colour grader asks (CColorGraderPersonality).
    void SetKeyLed(int32_t key, int32_t value) override { SetSectionKeyLed(key, value != 0); }
    // The tick counts again.
    void RefreshUnit() override { ApplyTicksPerRevolution(); }
    void ApplyModeKey(int32_t value) override { modeKey_ = value; }
    void SetGradeMode(int32_t mode) override { gradeMode_ = mode; }
    void ChangeLayer(bool grading) override;

    // The key of the colour-grader control index lights (or goes dark) on
    // every colour-grading unit that has controls; nothing for an index no
    // key has.
    void SetSectionKeyLed(int32_t sectionIndex, bool on);
    // The first unit's soft keys show that bank; in edit mode the
    // assignment page follows.
    void ShowSoftKeyBank(int32_t bank);
    // The mode key's value as the colour grader of the node attached to
    // surface 0 last handed it; 0 without that node.
    int32_t GetSectionMode() const;
    int32_t GetGradeMode() const { return gradeMode_; }
    // Each colour-grading unit's tick counts (rings: unit information word
    // 7, trackballs: word 1) reach the colour grader of every node.
    void ApplyTicksPerRevolution();

    bool IsEditMode() const { return editMode_ != 0; }
    int32_t GetLastSoftKey() const { return lastSoftKey_; }

    // Input handlers, bound with the unit number u; each answers whether it
    // consumed the event.
    bool OnMappedKey(int32_t u, int32_t k, int32_t id, int32_t value);
    bool OnSoftKey(int32_t u, int32_t n, int32_t id, int32_t value);
    bool OnBankKey(int32_t u, int32_t n, int32_t id, int32_t value);
    bool OnSectionKey(int32_t u, int32_t n, int32_t id, int32_t value);
    bool OnNavModeKey(int32_t u, int32_t value);
    bool OnShiftKey(int32_t u, int32_t dir, int32_t value);
    bool OnApplicationKey(int32_t u, int32_t value);
    bool OnTrackballMotion(int32_t u, int32_t i, int32_t value);
    bool OnWheelMotion(int32_t u, int32_t i, int32_t value);
    bool OnRingTurn(int32_t u, int32_t i, int32_t value);
    bool OnTrackballMove(int32_t u, int32_t i, int32_t value);
    bool OnKnobTurn(int32_t u, int32_t i, int32_t value, int32_t timeStamp);
    bool OnKnobTouch(int32_t u, int32_t i, int32_t value, int32_t timeStamp);
    bool OnKnobPress(int32_t u, int32_t i, int32_t value);

private:
    std::vector<std::shared_ptr<SurfaceInfoCGU>> ColorUnits() const;
    // The colour grader of the node attached to surface 0; null without.
    CColorGraderInput* Section() const;
    // The control's colour-grader index as a key, when there is one.
    bool SendSectionControl(int32_t id, int32_t value);
    void ToggleEditMode(bool pressed);
    // Sets the LED of unit control k on every colour unit with controls.
    void SetUnitLeds(int32_t k, bool on);
    CKnobAccelerationContext* AccelerationContext(int32_t i) const;

    Environment environment_;
    int32_t editMode_ = 0;
    int32_t lastSoftKey_ = -1;
    uint32_t lastLayer_ = 0;
    int32_t modeKey_ = 0;
    int32_t gradeMode_ = 0;
};
