// CKySurfaceQV2System: the section surface "System" of a protocol node, the
// surface side of the application's global switches: eighteen switches, a
// knob and a text display paired with the system processor's controls by
// layout name. Through it the application and the surface share a few
// preferences of the settings file, the application may take over the bank
// keys, and the views hear of every change of a system switch as a node
// event.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "client/KyControlKinds.h"
#include "client/KyProcessorBrowser.h"
#include "surfaceapp/sections/CKySurfaceBase.h"

class CKyKnobSetManagerGlobQV2;
class CSectionPersonality;

class CKySurfaceQV2System : public CKySurfaceBase {
public:
    static constexpr int kSwitchCount = 18;
    // Control ids.
    static constexpr uint32_t kTextDisplayId = 18;
    static constexpr uint32_t kKnobId = 19;
    // Ids from here on are the knob-set manager's controls.
    static constexpr uint32_t kFirstKnobCellId = 11039;
    // The switches the application's bank keys are: 11 page down, 12 page
    // up, 13 step down, 14 step up, 15 home and end.
    static constexpr int kPageDownSwitch = 11;
    static constexpr int kPageUpSwitch = 12;
    static constexpr int kStepDownSwitch = 13;
    static constexpr int kStepUpSwitch = 14;
    static constexpr int kHomeSwitch = 15;
    // The pair the node toggles together.
    static constexpr int kPairFirstSwitch = 7;
    static constexpr int kPairSecondSwitch = 8;
    // Attributes.
    static constexpr uint32_t kAttrLayoutRule = 27;
    static constexpr uint32_t kAttrLayoutName = 35;
    static constexpr int32_t kLayoutRuleSystem = 7;
    static constexpr uint32_t kAttrControlVisible = 12;
    static constexpr uint32_t kAttrSwitchPressed = 61;
    static constexpr uint32_t kAttrKnobTouchNotice = 93;
    // Node events.
    static constexpr int32_t kEventSwitchChanged = 63;
    static constexpr int32_t kEventDisplayChanged = 64;
    static constexpr int32_t kEventRedrawSystem = 18;
    static constexpr int32_t kEventBankKey = -1;

    // Creates the controls and adds them to the library surface.
    explicit CKySurfaceQV2System(CSectionNode* node);
    ~CKySurfaceQV2System() override;

    void OnPrimitiveCallback(tEVT event, uint32_t flags, uint32_t controlId, uint32_t controlIndex,
                             uint32_t primitiveIndex, KyPrimitiveControl* primitive, uint16_t state,
                             void* converted) override;
    // Takes the section lock and lets it go: the section hears of no control.
    void OnControlCallback(tEVT event, uint32_t kind, uint32_t controlId, uint32_t memberId, KyControl* control,
                           void* converted) override;
    void OnSurfaceCallback(tEVT event, uint32_t value, void* converted) override;
    // Node event (id, 63, 0, 0) for each switch, then (0, 18, 0, 0).
    void Refresh() override;

    // Hands the application's system processor to the knob-set manager and
    // assigns it to the section: 0 when the assignment answered 0, else 1.
    // Worker thread.
    tERR AttachToProcessor(const std::shared_ptr<KyProcessorBrowser>& processor);
    // Makes the surface visible, pushes the settings' preferences to the
    // system switches and learns whether the application models the bank
    // keys. Worker thread.
    void Activate();
    // A press or release of switch `index` (0 to 17) cycled onto its state
    // primitive; the state sent (0 for an index out of range). Worker thread.
    uint16_t PressSwitch(int index, bool pressed);
    // Asks for state `value` of primitive 0 of switch `index`.
    tERR RequestSwitchState(int index, uint16_t value);
    // True when the application initialised the state of every bank-key
    // switch (11 to 15) at the last activation.
    bool BankingKeysModelled();
    // Primitive 0 and 1 of a switch, null for an index out of range.
    KyPrimitiveControl* SwitchState(int index) const;
    KyPrimitiveControl* SwitchLed(int index) const;
    // Switch `index` itself, null for an index out of range. Switches 16 and
    // 17 (layout rule 7, layout names 20 and 21) are bound by the node to the
    // application's equivalents found in its soft-key processors.
    KyControlSwitch* Switch(int index) const;
    static constexpr int kSoftKeySwitchA = 16;
    static constexpr int kSoftKeySwitchB = 17;
    KyPrimitiveControl* TextDisplayPrimitive() const { return textPrimitive_; }
    // The section's global knob-set manager.
    std::shared_ptr<CKyKnobSetManagerGlobQV2> KnobSetManager();

    // What the views ask in system context; 0 and empty for what the
    // section does not answer.
    int32_t GetItemValue(int32_t item, int32_t argument, CSectionPersonality* personality, int32_t mode);
    tString GetItemText(int32_t item, int32_t argument, CSectionPersonality* personality, int32_t mode);

private:
    // The node event a state change of a control below the knob-set
    // manager's ids announces.
    struct SwitchEvent {
        int32_t group;
        int32_t code;
    };
    static SwitchEvent EventOfControl(uint32_t controlId);
    void ReportKnobCell(tEVT event, uint32_t flags, uint32_t controlId, uint32_t controlIndex, uint32_t primitiveIndex,
                        uint16_t state, void* converted) KY_REQUIRES(lock_);
    // On the worker: the node event, and the write of a switch's setting.
    void NotifySwitch(int32_t group, int32_t code, int32_t state);
    static void SaveSwitchSetting(uint32_t switchId, int32_t value);
    void AddSystemControl(KyControl& control, uint32_t id, int32_t layoutName, bool visible);

    std::array<std::unique_ptr<KyControlSwitch>, kSwitchCount> switches_;
    std::array<KyPrimitiveControl*, kSwitchCount> switchStates_{};
    std::array<KyPrimitiveControl*, kSwitchCount> switchLeds_{};
    KyControlTextDisplay textDisplay_;
    KyPrimitiveControl* textPrimitive_ = nullptr;
    bool bankingKeysModelled_ KY_GUARDED_BY(lock_) = false;
    // Made by the constructor, released by the destructor (with the section
    // lock let go: its destructor calls the library).
    std::shared_ptr<CKyKnobSetManagerGlobQV2> knobSets_ KY_GUARDED_BY(lock_);
    std::shared_ptr<KyControlKnob> knob_;
};
