// OmKyControlKnobCell: one cell of a knob page: a knob value, a switch, a
// second switch and a text switch bound to host parameters, with its
// labels, touch sense, partner cells and a text mode.
#pragma once

#include <cstdint>
#include <string>

#include "adapters/kivas/controls/OmKyControl.h"
#include "adapters/kivas/controls/OmStripLink.h"
#include "client/KyControlKinds.h"

class OmKyControlSwitch;

class OmKyControlKnobCell : public OmKyControl {
public:
    // The cell's primitives.
    static constexpr uint32_t kKnob = 0;
    static constexpr uint32_t kTouch = 1;
    static constexpr uint32_t kTextSwitch = 2;
    static constexpr uint32_t kLabels = 3;
    static constexpr uint32_t kSecondSwitch = 6;
    static constexpr uint32_t kSecondLed = 7;
    static constexpr uint32_t kSwitch = 8;
    static constexpr uint32_t kSwitchLed = 9;
    static constexpr uint32_t kIndicator = 11;
    // The text mode's table: indexes 0 to 1022.
    static constexpr uint16_t kTextEntries = 1023;
    // Switch kinds.
    static constexpr uint16_t kTwoState = 1;
    static constexpr uint16_t kStepped = 2;

    // Names the cell; with `withLabels` its labels are loaded too.
    void SetLabels(const std::u16string& persistenceId, bool withLabels, const std::u16string& shortLabel,
                   const std::u16string& mediumLabel, const std::u16string& longLabel, OmKyProcessor* owner);
    void LoadLabels(const std::u16string& shortLabel, const std::u16string& mediumLabel,
                    const std::u16string& longLabel);
    // Renames a published cell.
    void ChangeLabels(const std::u16string& shortLabel, const std::u16string& mediumLabel,
                      const std::u16string& longLabel);

    // Each binds once: a bound slot keeps its first parameter.
    void BindKnob(int32_t parameter, int32_t scale, float minimum, float maximum, int32_t ringMode, bool withSwitch,
                  bool hold);
    void BindSwitch(int32_t parameter, bool inverted, uint16_t kind, float minimum, float maximum);
    void BindSecondSwitch(int32_t parameter);
    void BindTextSwitch(int32_t parameter, const std::u16string& text, OmStripLink* strip);

    // Partners, not owned.
    void SetValuePartner(OmKyControlKnobCell* partner) { valuePartner_ = partner; }
    void SetDuplicateSwitch(OmKyControlSwitch* duplicate) { duplicateSwitch_ = duplicate; }
    void SetLinkedCell(OmKyControlKnobCell* cell) { linkedCell_ = cell; }

    void SetSwitchState(uint16_t index);
    void SetIndicatorIndex(uint16_t index);
    bool IsTouched();
    bool IsTouchHeld();

    void RequestValues() override;
    void OnHostBool(uint32_t parameter, uint8_t value) override;
    void OnHostFloat(uint32_t parameter, float value) override;
    void OnHostValueText(uint32_t parameter, const std::u16string& text) override;
    void OnHostPosition(uint32_t parameter, float position) override;
    void OnPrimitiveEvent(tEVT event, uint32_t source, uint32_t controlId, uint32_t member, uint32_t primitiveIndex,
                          KyPrimitiveControl* primitive, uint16_t value, void* request) override;

    virtual void OnKnobEvent(tEVT event, KyPrimitiveControl* primitive, uint16_t index, void* request);
    virtual void OnKnobIndex(KyPrimitiveControl* primitive, uint16_t index);
    virtual void OnTouchSwitch(KyPrimitiveControl* primitive, uint16_t value);
    virtual void OnTextSwitch(KyPrimitiveControl* primitive, uint16_t value);
    virtual void OnSwitch(KyPrimitiveControl* primitive, uint16_t value);
    virtual void OnSecondSwitch(KyPrimitiveControl* primitive, uint16_t value);
    virtual void SetKnobValue(float value);
    virtual void SetSwitchValue(float value);
    virtual void SetSwitchBool(uint8_t value);
    virtual void SetSecondSwitchBool(uint8_t value);

    KyControlKnobCell& Wrapper() { return cell_; }
    int32_t KnobParameter() const { return parameterId; }
    int32_t SwitchParameter() const { return switchParameterId_; }
    int32_t SecondSwitchParameter() const { return secondSwitchParameterId_; }
    int32_t TextSwitchParameter() const { return textSwitchParameterId_; }
    int32_t Scale() const { return scale_; }
    uint16_t TextIndex() const { return textIndex_; }
    uint16_t SwitchKind() const { return switchKind_; }

    int32_t memberIndex = -1;  // written by the array the cell is pushed into

protected:
    // The primitive at `index`, or null.
    KyPrimitiveControl* Primitive(uint32_t index);
    void SetIndex(uint32_t primitive, uint16_t index);

private:
    void ShowAlgorithmicTexts();

    int32_t secondSwitchParameterId_ = -1;
    int32_t switchParameterId_ = -1;
    int32_t textSwitchParameterId_ = -1;
    KyControlKnobCell cell_;
    std::u16string textSwitchText_;
    OmStripLink* strip_ = nullptr;  // not owned
    bool switchInverted_ = false;
    uint16_t switchKind_ = kTwoState;
    bool hold_ = false;
    OmKyControlKnobCell* valuePartner_ = nullptr;   // not owned
    OmKyControlSwitch* duplicateSwitch_ = nullptr;  // not owned
    OmKyControlKnobCell* linkedCell_ = nullptr;     // not owned
    int32_t scale_ = -1;
    std::u16string shortText_;
    std::u16string mediumText_;
    std::u16string longText_;
    uint16_t textIndex_ = 0;
};
