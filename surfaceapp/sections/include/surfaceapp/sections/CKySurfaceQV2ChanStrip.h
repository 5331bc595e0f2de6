// CKySurfaceQV2ChanStrip: the part of a channel-strip section common to every
// kind of strip: the surface "FaderChannelStrip" that stands for one
// channel-strip processor of the application, with its two text displays,
// automation status and two strip switches, its processor and its place
// among the node's visible strips; and the strip operations that the unit
// personalities and the views call, which a concrete strip implements.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "client/KyControlKinds.h"
#include "client/KyProcessorBrowser.h"
#include "surfaceapp/knobsets/KnobAcceleration.h"
#include "surfaceapp/sections/CKySurfaceBase.h"

class CKyKnobSetManagerQV2;

class CKySurfaceQV2ChanStrip : public CKySurfaceBase {
public:
    // Control ids (the ids the library reports in callbacks).
    static constexpr uint32_t kAutomationStatusId = 10000;
    static constexpr uint32_t kNameDisplayId = 10033;
    static constexpr uint32_t kLowerTextId = 10036;
    static constexpr uint32_t kFirstStripSwitchId = 10037;
    static constexpr uint32_t kSecondStripSwitchId = 10038;
    // Attributes of the strip's controls by which the library pairs them
    // with the processor's controls of the same layout code.
    static constexpr uint32_t kAttrLayoutRule = 27;
    static constexpr uint32_t kAttrLayoutName = 35;
    static constexpr int32_t kLayoutRuleByName = 2;
    // Attributes of the processor the strip hears of.
    static constexpr int32_t kAttrChannelColor = 45;
    static constexpr int32_t kAttrChannelOrder = 47;
    static constexpr int32_t kAttrStripHidden = 76;
    // The node's resync flag the hidden attribute sets.
    static constexpr uint32_t kResyncHiddenChanged = 8;
    // Strip items announced as strip events.
    static constexpr int32_t kItemChannelColor = 16;

    // Registers the strip with its node and creates its five controls.
    CKySurfaceQV2ChanStrip(std::shared_ptr<KyProcessorBrowser> processor, tString processorId, CSectionNode* node,
                           tString channelType);
    ~CKySurfaceQV2ChanStrip() override;

    void OnSurfaceCallback(tEVT event, uint32_t value, void* converted) override;
    // Knob-set controls (ids from the manager's first control id on, and
    // knob cells) go to the strip's knob-set manager; the others to
    // OnOtherControl.
    void OnControlCallback(tEVT event, uint32_t kind, uint32_t controlId, uint32_t memberId, KyControl* control,
                           void* converted) override;
    // The strip's knob-set manager (null once the strip's controls are removed).
    std::shared_ptr<CKyKnobSetManagerQV2> KnobSetManager();
    // Primitive 0 of the first (or second) strip switch.
    KyPrimitiveControl* StripSwitchPrimitive(bool first);

    // Strip operations (a channel of -1: every channel that shows the strip).
    virtual void SetFaderPosition(int channel, int position);
    virtual void SetFaderTouch(int channel, bool touched);
    virtual void OnStripSwitch(int channel, int switchId, bool pressed);
    virtual void AdjustFader(int ticks, CKnobAccelerationContext* record);
    virtual uint16_t GetAutomationMode() = 0;
    virtual void SetAutomationMode(int mode) = 0;
    virtual uint16_t GetFaderPosition();
    virtual void ReleaseFaderTouch();
    virtual void SetFocusIndicator(uint16_t on);
    // 0 with the mode of switch `which`, another status when it cannot be read.
    virtual tERR GetSwitchMode(int which, int32_t& mode) = 0;

    // Assigns the processor to this strip once; the assignment's status.
    tERR AttachToProcessor();
    bool IsAttached();
    bool IsFirstSwitchModelled();
    // The name display's text as the application shows it.
    tString GetNameText();

    int32_t GetStripIndex();
    void SetStripIndex(int32_t index);
    const tString& GetProcessorId() const { return processorId_; }
    const tString& GetChannelType() const { return channelType_; }

protected:
    // Sets the control's id and layout attributes, its parent surface when
    // asked, adds it to the surface and to the strip's list. The library is
    // called without the section lock (its callbacks come under its own
    // locks and then take the section lock).
    void AddStripControl(KyControl& control, uint32_t id, int32_t layoutCode, bool setParent);
    // A control callback that is not the knob sets'; false: not handled.
    virtual bool OnOtherControl(tEVT event, uint32_t kind, uint32_t controlId, uint32_t memberId, KyControl* control,
                                void* converted);
    // Hides the surface and removes every control from it (the library
    // called without the section lock); by the strips' destructors.
    void RemoveAllControls();
    // Posts NotifyItemChanged(strip index, item, a, b).
    void PostItemChanged(int32_t item, int32_t a, int32_t b) KY_REQUIRES(lock_);
    // On the worker: nothing while the node is frozen, else the signals of
    // the channels that show the strip, with (channel, item, a, b).
    void NotifyChannels(int32_t stripIndex, int32_t item, int32_t a, int32_t b);
    // On the worker: nothing while the node is frozen, else the channel
    // signals and then the strip event.
    void NotifyItemChanged(int32_t stripIndex, int32_t item, int32_t a, int32_t b);
    // On the worker: the strip event (strip index now, item, 0, 0).
    void NotifyStripItem(int32_t item);
    int32_t StripIndexLocked() const KY_REQUIRES(lock_) { return stripIndex_; }

    bool firstSwitchModelled_ KY_GUARDED_BY(lock_) = false;
    KyPrimitiveControl* automationPrimitive_ = nullptr;
    KyPrimitiveControl* namePrimitive_ = nullptr;
    KyPrimitiveControl* lowerTextPrimitive_ = nullptr;

private:
    KyControlTextDisplay lowerText_;
    KyControlTextDisplay nameDisplay_;
    KyControlAutomationStatus automationStatus_;
    KyControlSwitch firstStripSwitch_;
    KyControlSwitch secondStripSwitch_;
    // Every control on the library surface, in the order added.
    std::vector<KyControl*> controls_ KY_GUARDED_BY(lock_);
    const std::shared_ptr<KyProcessorBrowser> processor_;
    std::shared_ptr<CKyKnobSetManagerQV2> knobSets_ KY_GUARDED_BY(lock_);
    const tString processorId_;
    const tString channelType_;
    int32_t stripIndex_ KY_GUARDED_BY(lock_) = 0;
    bool attached_ KY_GUARDED_BY(lock_) = false;
};
