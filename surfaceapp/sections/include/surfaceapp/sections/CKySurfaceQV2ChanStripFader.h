// CKySurfaceQV2ChanStripFader: the channel strip as the mix unit shows it:
// the application channel's fader, joystick, multi-meter, LEDs and strip
// switches on top of the common strip. The application's changes arrive in
// OnPrimitiveCallback and leave as strip events through the node; the
// unit's input arrives through the strip operations and leaves as requests
// to the application's primitives.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "client/KyControlKinds.h"
#include "surfaceapp/sections/CKySurfaceQV2ChanStrip.h"

class CSectionPersonality;

// The remainder of unaccelerated fader-encoder turns, in 48ths of a step.
class CFaderTickAccumulator {
public:
    static constexpr int32_t kTicksPerStep = 48;
    // Steps for `ticks` on a table of `size` entries; keeps the remainder.
    int32_t Steps(uint32_t size, int32_t ticks);
    int32_t Remainder() const { return remainder_.load(); }
    // The one every fader strip of the process shares.
    static CFaderTickAccumulator& Shared();

private:
    std::atomic<int32_t> remainder_{0};
};

class CKySurfaceQV2ChanStripFader : public CKySurfaceQV2ChanStrip {
public:
    static constexpr uint32_t kFaderId = 6;
    static constexpr uint32_t kMultiMeterId = 10034;
    static constexpr uint32_t kJoystickId = 10035;
    // The first knob-cell control id.
    static constexpr uint32_t kFirstKnobCellId = 11039;
    // The unit's fader positions run 0 .. kFaderFullScale.
    static constexpr int32_t kFaderFullScale = 1023;
    // Switch slots: 0 the fader's own switch, 1 to 5 switches 1 to 5, 6 the
    // automation switch (id 23).
    static constexpr int kSwitchSlots = 7;
    static constexpr int kAutomationSwitchId = 23;
    static constexpr int kSelectSwitchId = 4;
    static constexpr int kFocusSwitchId = 5;
    // Strip items.
    static constexpr int32_t kItemFaderSwitch = 0;
    static constexpr int32_t kItemName = 4;
    static constexpr int32_t kItemLowerText = 5;
    static constexpr int32_t kItemFaderValue = 6;
    static constexpr int32_t kItemMeterAttribute = 12;
    static constexpr int32_t kItemJoystick = 13;
    static constexpr int32_t kItemFaderTouch = 18;
    static constexpr int32_t kItemSelect = 3;
    static constexpr int32_t kItemMeterLevel = 7;
    static constexpr int32_t kItemMeterIndex = 8;
    static constexpr int32_t kItemSecondMeterLevel = 9;
    static constexpr int32_t kItemMeterScale = 10;
    static constexpr int32_t kItemMeterPeak = 11;
    static constexpr int32_t kItemJoystickTouch = 14;
    static constexpr int32_t kItemAttention = 15;
    static constexpr int32_t kItemAutomation = 17;
    static constexpr int32_t kItemMeterUserData = 19;
    static constexpr int32_t kFirstKnobItem = 20;
    static constexpr int32_t kLastKnobItem = 28;
    // DoItemAction's flag that turns items 0 to 3 into a key press.
    static constexpr uint32_t kItemKeyPress = 16;
    static constexpr int32_t kAttrMeterReady = 54;
    // The multi-meter's level primitives (0 .. 15) and how their levels are
    // bounded (attribute 55: 1 as sent, 2 as sent with 0 as the floor).
    static constexpr uint32_t kMeterLevelPrimitives = 16;
    static constexpr int32_t kAttrMeterScale = 55;

    CKySurfaceQV2ChanStripFader(std::shared_ptr<KyProcessorBrowser> processor, tString processorId, CSectionNode* node,
                                tString channelType);
    ~CKySurfaceQV2ChanStripFader() override;

    void OnPrimitiveCallback(tEVT event, uint32_t flags, uint32_t controlId, uint32_t controlIndex,
                             uint32_t primitiveIndex, KyPrimitiveControl* primitive, uint16_t state,
                             void* converted) override;
    bool OnOtherControl(tEVT event, uint32_t kind, uint32_t controlId, uint32_t memberId, KyControl* control,
                        void* converted) override;

    // A unit position 0 .. kFaderFullScale to the application's fader.
    void SetFaderPosition(int channel, int position) override;
    void SetFaderTouch(int channel, bool touched) override;
    void OnStripSwitch(int channel, int switchId, bool pressed) override;
    // Moves the fader by encoder ticks, accelerated when a record is given.
    void AdjustFader(int ticks, CKnobAccelerationContext* record) override;
    uint16_t GetAutomationMode() override;
    void SetAutomationMode(int mode) override;
    // The application's fader value as a unit position.
    uint16_t GetFaderPosition() override;
    void ReleaseFaderTouch() override;
    void SetFocusIndicator(uint16_t on) override;
    tERR GetSwitchMode(int which, int32_t& mode) override;
    // The select switch's LED on the channel (-1: on every channel that
    // shows the strip) shows IsSelected(); the selection stays as it is.
    // Worker thread, global application lock.
    void RefreshSelectLed(int channel);
    // The select LED's state when the application models it; otherwise
    // whether the strip is the node's attention strip.
    bool IsSelected();
    // Whether the application's own select LED says the strip is selected
    // (modelled by the application and lit).
    bool ReportsSelected();
    // A strip not selected yet becomes the surface's selected strip and has
    // its select switch pressed and released. Worker thread, global
    // application lock.
    void Select();

    // The strip's display items as the views and the personalities read
    // them (0 and an empty text while no processor is attached); the
    // personality passed in changes the knob items and, while it shows knob
    // sets, the name and fader texts. Global application lock.
    int32_t GetItemValue(int32_t item, int32_t index, uint32_t flags, CSectionPersonality* personality, int32_t mode);
    tString GetItemText(int32_t item, int32_t index, uint32_t flags, CSectionPersonality* personality, int32_t mode);
    // Acts on an item on the worker thread (posted there). Global
    // application lock.
    void DoItemAction(int32_t item, int32_t index, uint32_t flags, CSectionPersonality* personality, int32_t value);
    // Item 4: the application's name display shows the text; other items
    // nothing.
    void SetItemText(int32_t item, const tString& text);
    // The multi-meter's number (item 19) becomes `next`, which counts on.
    void NumberMeters(int32_t& next);

    // SetSwitchLed's flags: bit 0 an exclusive selection (a Lumenar node's
    // other selected strip goes dark), bit 1 keeps the selection, the
    // attention and the bank, bit 2 marks a call for one channel of the -1
    // loop.
    static constexpr uint32_t kLedExclusive = 1;
    static constexpr uint32_t kLedKeepSelection = 2;
    static constexpr uint32_t kLedInnerCall = 4;
    // The LED of switch `switchId` (0 to 5) on the channel, or on every
    // channel of the strip for -1. A select LED that comes on makes the
    // strip the surface's selected strip, and then gives it the attention
    // (preference "AttenWhenSelect") and banks the units onto it, unless
    // the flags keep them; a Lumenar node's select LED shows the surface's
    // own selection. Worker thread, global application lock.
    void SetSwitchLed(int channel, int switchId, bool on, uint32_t flags);
    // Shows the strip's displays (RefreshDisplays), its switch modes
    // (RefreshSwitchLeds) and sends its switch LEDs and lone LEDs to the
    // channel (-1: every channel that shows the strip) as the application's
    // LED primitives hold them; the select LED of a strip whose select
    // switch the application does not model shows the attention. Nothing while the strip is disabled or no channel
    // shows it. Worker thread, global application lock.
    void RefreshStrip(int channel);
    // The application's switch modes of the strip's switches 1 to 5 and of
    // the fader's own switch (hardware switch 0) shown on those switches'
    // LEDs on the channel (-1: on every channel that shows the strip).
    // Worker thread, global application lock.
    void RefreshSwitchLeds(int channel);
    // Lights or puts out strip LED `ledId` (15, 16, 20 to 22) on the channel
    // (-1: on every channel that shows the strip). Worker thread, global
    // application lock.
    void SetLedOutput(int channel, int32_t ledId, bool on);
    // The strip's channels again: RefreshStrip(-1).
    void Refresh() override;
    // Every unit personality shows the strip anew on the channel (-1: on
    // every channel that shows it), its motor fader at the application's
    // value. Worker thread, global application lock.
    void RefreshDisplays(int channel);

private:
    struct SwitchSlot {
        KyPrimitiveControl* state = nullptr;
        KyPrimitiveControl* led = nullptr;
    };

    void AddOwned(std::unique_ptr<KyControl> control, uint32_t id, int32_t layoutCode);
    // The channel, or for -1 the channels that show the strip.
    std::vector<int32_t> ChannelsOf(CSectionNode& node, int channel);
    void MakeSwitch(uint32_t id, int32_t layoutCode, SwitchSlot& slot);
    // The primitive when the section may send now (not frozen), else null.
    KyPrimitiveControl* Sendable(KyPrimitiveControl* primitive);
    // The strip item a state change announces; -1 for none.
    int32_t ItemOfStateChange(uint32_t controlId, uint32_t primitiveIndex, int32_t& a);
    // A knob-page switch or its second switch (10001 to 10032) changed: the
    // personalities redraw its cell, and a press of a page switch the
    // application models chooses the knob page (SelectKnobPage).
    void ReportPageSwitch(uint32_t controlId, uint32_t controlIndex, uint32_t primitiveIndex, uint16_t state)
        KY_REQUIRES(lock_);
    // Reports the level of a meter primitive to the node; section lock.
    void PostMeterLevel(uint32_t primitiveIndex) KY_REQUIRES(lock_);
    // The call a state change defers to the worker thread (a switch LED, or
    // the displays for the fader's value); empty for none.
    std::function<void()> DeferredCall(uint32_t controlId, uint32_t primitiveIndex, uint16_t state);
    // Posts the call, which runs on the worker only while the strip is
    // enabled and the node not frozen.
    void PostIfEnabled(std::function<void()> call) KY_REQUIRES(lock_);
    float BoundMeterLevel(float level);
    // The bounded level of multi-meter primitive p; -120 when it cannot be
    // read.
    int32_t MeterLevel(int32_t p);
    // The current index of the primitive; 0 when it cannot be read.
    static int32_t IndexOf(KyPrimitiveControl* primitive);
    // The fader value's text, in the length the strip displays show.
    tString FaderText();
    int32_t KnobItemValue(int32_t item, int32_t index, CSectionPersonality* personality, int32_t mode);
    tString KnobItemText(int32_t item, int32_t index, uint32_t flags, CSectionPersonality* personality, int32_t mode);
    // The item's action on the worker thread.
    void RunItemAction(int32_t item, int32_t index, uint32_t flags, int32_t value);
    void RunSwitchItem(int32_t item, int32_t value);

    KyControlFader fader_;
    KyControlDualJoystick joystick_;
    KyControlMultiMeter multiMeter_;
    std::vector<std::unique_ptr<KyControl>> owned_;
    KyPrimitiveControl* faderValue_ = nullptr;
    KyPrimitiveControl* faderTouch_ = nullptr;
    std::array<KyPrimitiveControl*, 2> joystickTouches_{};
    std::array<SwitchSlot, kSwitchSlots> slots_{};
    // Primitive 0 of each of the strip's lone LEDs, in the LED table's order.
    static constexpr size_t kLedCount = 5;
    std::array<KyPrimitiveControl*, kLedCount> ledPrimitives_{};
};
