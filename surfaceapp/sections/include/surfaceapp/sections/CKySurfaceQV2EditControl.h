// CKySurfaceQV2EditControl: an edit-controller section of a protocol node
// ("Edit Controller" on the left, "Right Edit Controller" on the right): the
// control unit's jog wheel and edit keys paired with the application's
// edit-controller controls by layout code and named after them. It forwards
// key presses and wheel turns to the application and lights the keys that
// select the jog wheel's modes from the wheel's current mode.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "client/KyControl.h"
#include "client/KyProcessorBrowser.h"
#include "surfaceapp/sections/CEditControlUnits.h"
#include "surfaceapp/sections/CKySurfaceBase.h"

class CKySurfaceQV2EditControl : public CKySurfaceBase {
public:
    static constexpr const char* kLeftName = "Edit Controller";
    static constexpr const char* kRightName = "Right Edit Controller";
    // Control ids (tEditControlID): keys 0 to 8, the wheel 9.
    static constexpr int32_t kLastKeyId = 8;
    static constexpr int32_t kWheelId = 9;
    // Layer flag of a key function of the second key layer.
    static constexpr uint32_t kSecondLayer = 2;
    // Control attributes.
    static constexpr uint32_t kAttrFullPersistenceId = 4;
    static constexpr uint32_t kAttrControlVisible = 12;
    static constexpr uint32_t kAttrLayoutRule = 27;
    static constexpr uint32_t kAttrLayoutName = 35;
    static constexpr int32_t kLayoutRuleEdit = 5;
    // The key LEDs of the control unit's edit keys: section 4, primitive 1.
    static constexpr int32_t kNoLed = -1;

    // One control of the section.
    struct Record {
        int32_t id;
        int32_t layoutCode;
        int32_t kind;
        int32_t led;
        uint32_t layers;
    };
    static constexpr size_t kRecordCount = 8;
    // The records in the order they are made.
    static const std::array<Record, kRecordCount> kRecords;

    // Makes the controls and adds them to the library surface, follows the
    // units' list and applies the control unit's wheel details once. The
    // units published now (CEditControlUnits) serve the section for its life.
    CKySurfaceQV2EditControl(const std::string& name, CSectionNode* node, bool leftSide);
    ~CKySurfaceQV2EditControl() override;

    // Assigns the application's edit-controller processor to the section,
    // names the controls after the processor's and follows the wheel mode;
    // refreshes the key LEDs in every case. True when the assignment failed.
    // Worker thread.
    bool AttachToProcessor(const std::shared_ptr<KyProcessorBrowser>& processor);
    // A press of key `id` cycled onto its state primitive; ids above 8 and
    // keys without a control do nothing.
    void PressKey(int32_t id);
    void OnWheel(int32_t delta);
    void SetWheelDetails(uint16_t ticksPerRevolution, uint16_t ticksPerCoarseTick);
    // The name of the control with that layout code; empty when none.
    tString GetControlName(int32_t layoutCode);
    // On the worker thread (posted from elsewhere): the first control unit's
    // wheel details, when its wheel is configured, under the global
    // application lock.
    void ApplyWheelDetails();
    // On the worker thread: tells the wheel modes that key `id` is lit or
    // not (nothing for a key without an LED or for a Lumenar application).
    void SetKeyLed(int32_t id, uint16_t state);
    // Lights or puts out key `id`'s LED on the control units for the
    // current key layer from the wheel's mode; ids outside 0 to 8 do nothing.
    void RefreshKeyLeds(int32_t id);
    void RefreshAllKeyLeds();

    bool IsLeftSide() const { return left_; }
    KyControl* Control(int32_t id) const;

    void OnPrimitiveCallback(tEVT event, uint32_t flags, uint32_t controlId, uint32_t controlIndex,
                             uint32_t primitiveIndex, KyPrimitiveControl* primitive, uint16_t state,
                             void* converted) override;
    // Takes the section lock and lets it go: the section hears of no control.
    void OnControlCallback(tEVT event, uint32_t kind, uint32_t controlId, uint32_t memberId, KyControl* control,
                           void* converted) override;
    // An unassignment clears the assigned flags and takes the key names off
    // the wheel mode.
    void OnSurfaceCallback(tEVT event, uint32_t value, void* converted) override;
    // Follows the wheel mode, then refreshes the key LEDs.
    void Refresh() override;

private:
    // Posts the calls that disabling the section must not cancel (the wheel
    // details after a list change, the release of the mode key names).
    // Shared weakly with the list's listener; once closed it refuses posts
    // and none it took runs.
    class WorkerPoster;

    // Index into controls_ of a record by id or by layout code; -1 for none.
    static int32_t IndexOfId(int32_t id);
    static int32_t IndexOfLayoutCode(int32_t layoutCode);
    // Worker thread; they call the wheel mode without the section lock.
    void ConnectWheelMode();
    void ReleaseWheelModeNames();
    // The wheel-mode names of the keys of modes 6, 7, 10 and 11.
    std::array<tString, 4> WheelModeKeyNames() const KY_REQUIRES(lock_);

    const bool left_;
    const std::shared_ptr<CEditControlUnits> units_;
    // By record, fixed after construction; null for a kind without a control.
    std::array<std::shared_ptr<KyControl>, kRecordCount> controls_;
    std::shared_ptr<KyControl> wheel_;
    std::array<tString, kRecordCount> names_ KY_GUARDED_BY(lock_);
    std::shared_ptr<KyProcessorBrowser> processor_ KY_GUARDED_BY(lock_);
    std::shared_ptr<CEditControlUnits::WheelMode> wheelMode_ KY_GUARDED_BY(lock_);
    CEditControlUnits::Connection wheelModeChanged_ KY_GUARDED_BY(lock_);
    std::shared_ptr<WorkerPoster> workerPoster_;
    // Dropped first by the destructor, so that no later change of the list
    // reaches the section.
    CEditControlUnits::Connection listChanged_;
};
