// CalderProcessorMonitor: the monitor section published to the surfaces:
// its knobs, switches and switch arrays, what a surface's change sends to
// the driver, and the mirrors through which the controller shows the
// driver's state on them.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "client/KyControlArrays.h"
#include "client/KyControlKinds.h"
#include "client/KyProcessor.h"

struct CKWVSetupBlock;
class CVspAPI;

class CalderProcessorMonitor final : public KyProcessor {
public:
    // The ids of the controls.
    enum ControlId : uint32_t {
        kMain = 0,
        kCrSource = 1,
        kCut = 2,
        kDim = 3,
        kSpeakerSet0 = 4,
        kSpeakerSet1 = 5,
        kSpeakerSet2 = 6,
        kDimKnob = 7,
        kMon1 = 8,
        kMon1Source = 9,
        kMon2 = 10,
        kMon2Source = 11,
        kTalkback = 12,
        kTalk = 13,
        kFolddown = 14,
        kSpeakers = 15,
    };
    // A knob's primitives.
    static constexpr uint32_t kLevelPrimitive = 0;
    static constexpr uint32_t kLabelPrimitive = 1;
    static constexpr uint32_t kPushPrimitive = 3;
    static constexpr uint16_t kKnobEntries = 437;

    CalderProcessorMonitor();
    ~CalderProcessorMonitor() override;

    // The set-up block through whose first member the driver's functions
    // are reached; before it is set no change reaches the driver.
    void SetSetup(const CKWVSetupBlock* setup) { setup_.store(setup, std::memory_order_release); }

    void OnPrimitiveCallback(tEVT event, uint32_t a, uint32_t controlId, uint32_t member, uint32_t primitiveId,
                             KyPrimitiveControl* primitive, uint16_t index, void* value) override;

    // The mirrors, run on the controller's own thread.
    void SetMainLevel(float decibels) { SetKnobLevel(main_, decibels); }
    void SetMon1Level(float decibels) { SetKnobLevel(mon1_, decibels); }
    void SetMon2Level(float decibels) { SetKnobLevel(mon2_, decibels); }
    void SetDimLevel(float decibels) { SetKnobLevel(dimKnob_, decibels); }
    void SetTalkLevel(float decibels) { SetKnobLevel(talk_, decibels); }
    void SetCutSwitch(bool on) { SetSwitch(cut_, on); }
    void SetDimSwitch(bool on) { SetSwitch(dim_, on); }
    void SetTalkbackSwitch(bool on) { SetSwitch(talkback_, on); }
    // Set 0 to 2; when on, "Speakers" is rebuilt for it.
    void SetSpeakerSetSwitch(int32_t set, bool on);
    // Format index 0 "Mono", 1 "Stereo", 2 "5.1"; -1 turns all off.
    void SelectFormat(int32_t formatIndex);
    // identifier -1 turns every source of the destination off.
    void SelectSource(int32_t destination, int32_t identifier);
    void ClearSources(int32_t destination);
    void AddSource(int32_t destination, const std::string& name, int32_t identifier);
    void FinishSources(int32_t destination);
    void RebuildSpeakers(int32_t set);

    // The controls, for the controller's own use and its tests.
    KyControl* Control(uint32_t id);
    // The member switches of a switch array (id 1, 9, 11, 14 or 15), in order;
    // empty for another id.
    std::vector<KyControlSwitch*> Members(uint32_t arrayId);
    // Their member indexes, in the same order.
    std::vector<uint32_t> MemberIndexes(uint32_t arrayId);

private:
    // One member switch of an array: what it stands for and its index there.
    struct Member {
        std::unique_ptr<KyControlSwitch> control;
        int32_t value = 0;
        uint32_t index = 0;
    };
    struct SwitchArray {
        KyControlSwitchArray control;
        std::vector<Member> members;
    };

    // A control's primitive by its id, or null.
    static KyPrimitiveControl* PrimitiveOf(KyControl& control, uint32_t id);
    const CVspAPI* Api() const;
    void SetUpKnob(KyControlKnob& knob, uint32_t id, int32_t layout, const char16_t* label);
    void SetUpSwitch(KyControlSwitch& control, uint32_t id, int32_t layout);
    void SetUpArray(SwitchArray& array, uint32_t id, int32_t layout, const char16_t* label);
    static void SetKnobLevel(KyControlKnob& knob, float decibels);
    static void SetSwitch(KyControlSwitch& control, bool on);
    SwitchArray* Array(uint32_t id);
    SwitchArray* SourceArray(int32_t destination);
    // Empties an array's member list and removes its members (the array
    // frozen first).
    void EmptyArray(SwitchArray& array);
    // Appends a member switch named name with its value and current value.
    void AddMember(SwitchArray& array, const std::u16string& name, int32_t value, int32_t current);
    std::vector<KyControlSwitch*> Switches(SwitchArray& array);

    void OnKnob(uint32_t id, KyPrimitiveControl* primitive, uint16_t index);
    void OnSwitch(uint32_t id, KyPrimitiveControl* primitive, uint16_t index);
    void OnSources(int32_t destination);
    void OnFolddown(uint32_t member, uint16_t index);
    void OnSpeaker(uint32_t member, uint16_t index);

    std::atomic<const CKWVSetupBlock*> setup_{nullptr};
    KyControlKnob main_;
    KyControlSwitch cut_;
    KyControlSwitch dim_;
    KyControlSwitch speakerSet0_;
    KyControlSwitch speakerSet1_;
    KyControlSwitch speakerSet2_;
    KyControlSwitch talkback_;
    KyControlKnob dimKnob_;
    KyControlKnob talk_;
    KyControlKnob mon1_;
    SwitchArray mon1Source_;
    KyControlKnob mon2_;
    SwitchArray mon2Source_;
    SwitchArray crSource_;
    SwitchArray folddown_;
    SwitchArray speakers_;
    // The member lists: the callback threads read them under it; the
    // controller's thread takes it only to change or copy a list, never
    // while it calls the library, so a handler waiting for it cannot hold
    // up the library's own work.
    std::mutex members_;
};
