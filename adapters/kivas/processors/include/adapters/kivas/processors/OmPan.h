// OmPan: a strip's panners: one knob-set page per panner under a parent
// page, and the current panner shown on a graph (one or two points) and a
// joystick control (one or two sticks), kept in step with the pan knobs.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "adapters/kivas/controls/OmKnobSet.h"
#include "adapters/kivas/controls/OmKyControlKnobCell.h"
#include "adapters/kivas/inserts/OmKnobRows.h"
#include "adapters/kivas/inserts/OmStripBuilder.h"
#include "client/KyControlKinds.h"

// What a panner's parameters mean: its kind on the strip's channel format.
enum PannerSubkind : int32_t {
    kPanMono = 0,  // a mono panner, or any panner on a strip of another format
    kPanStereoOnMono = 1,
    kPanStereoOnStereo = 2,
    kPanStereoOnMs = 3,
    kPanSurroundOnMono = 4,
    kPanSurroundOnStereo = 5,
    kPanSurroundOnMs = 6,
};

class OmPan;
class OmKyControlKnobCellPan;

// One panner of the strip: its cells, its page and its last positions.
struct PannerEntry {
    static constexpr int32_t kMono = 0;
    static constexpr int32_t kStereo = 1;
    static constexpr int32_t kSurround = 2;

    OmKyControlKnobCellPan* mainCell = nullptr;  // owned by `ownedMainCell` until published
    OmKnobSet* knobSet = nullptr;                // owned by `ownedKnobSet` until published
    std::unique_ptr<OmKyControlKnobCellPan> ownedMainCell;
    std::unique_ptr<OmKnobSet> ownedKnobSet;
    int32_t subkind = kPanMono;
    std::u16string key;
    std::u16string shortName;
    int32_t kind = kMono;
    int32_t index = -1;
    std::array<OmKyControlKnobCellPan*, 2> xCells{};  // not owned
    std::array<OmKyControlKnobCellPan*, 2> yCells{};  // not owned
    std::array<std::array<float, 2>, 2> positions{};  // (x, y) of pair 0 and pair 1
    OmPan* pan = nullptr;                             // not owned

    // Store a coordinate and draw the pair on graph member `pair`.
    void SetX(float x, int32_t pair);
    void SetY(float y, int32_t pair);
    // Store a coordinate and move joystick member `pair` to the pair.
    void SetXJoystick(float x, int32_t pair);
    void SetYJoystick(float y, int32_t pair);
    void DrawPair(int32_t pair);
    void MoveJoystick(int32_t pair);
};

// A pan knob: a knob cell that moves its panner's position.
class OmKyControlKnobCellPan final : public OmKyControlKnobCell {
public:
    void SetPanner(PannerEntry* panner) { panner_ = panner; }
    PannerEntry* Panner() const { return panner_; }
    // The cell moves X (at `scale`) or Y of `pair`.
    void DriveX(int32_t pair, float scale);
    void DriveY(int32_t pair);
    void SetSecondSelector(int32_t parameter) { secondSelector_ = parameter; }
    bool DrivesX() const { return drivesX_; }
    bool DrivesY() const { return drivesY_; }
    int32_t Pair() const { return pair_; }
    float XScale() const { return xScale_; }
    int32_t SecondSelector() const { return secondSelector_; }

    // The knob moved to `index`: the value there goes to the host and moves
    // the panner, on the joystick too with `echo`. False when the table
    // holds no value there.
    bool MovePan(KyPrimitiveControl* knob, uint16_t index, bool echo, float& value);

    void OnKnobIndex(KyPrimitiveControl* primitive, uint16_t index) override;
    void OnTouchSwitch(KyPrimitiveControl* primitive, uint16_t value) override;
    void OnTextSwitch(KyPrimitiveControl* primitive, uint16_t value) override;
    void OnSwitch(KyPrimitiveControl* primitive, uint16_t value) override;
    void SetKnobValue(float value) override;

    // The knob primitive, or null.
    KyPrimitiveControl* Knob() { return Primitive(kKnob); }

private:
    void SelectOwnPanner();

    PannerEntry* panner_ = nullptr;  // not owned
    bool drivesX_ = false;
    bool drivesY_ = false;
    int32_t pair_ = 0;
    float xScale_ = 1.0F;
    int32_t secondSelector_ = -1;
};

// The strip's joystick control: one or two sticks with their push
// switches, moving the current panner's cells.
class OmKyControlJoystick final : public OmKyControl {
public:
    // A stick's grid is this many steps wide and high.
    static constexpr uint16_t kGridSteps = 64;
    static constexpr uint16_t kGridSide = kGridSteps + 1;
    // The table indexes a stick position reaches on the pan (0 to 200)
    // and linear (0 to 254) knob tables.
    static constexpr uint16_t kLastXIndex = 200;
    static constexpr uint16_t kLastYIndex = 254;

    struct KnobIndexes {
        uint16_t x = 0;
        uint16_t y = 0;
    };
    // The knob indexes of a stick position; a position off the grid is
    // held at its last step.
    static KnobIndexes IndexesOf(uint16_t position);
    // The stick position of (x, y), each held to 0 to 1.
    static uint16_t PositionOf(float x, float y);

    bool IsBound() const override { return count_ > 0; }
    void OnPrimitiveEvent(tEVT event, uint32_t source, uint32_t controlId, uint32_t member, uint32_t primitiveIndex,
                          KyPrimitiveControl* primitive, uint16_t value, void* request) override;

    void Publish(OmPan* pan, int32_t count) { pan_ = pan, count_ = count; }
    int32_t Count() const { return count_; }
    KyControlDualJoystick& Wrapper() { return joystick_; }

private:
    KyControlDualJoystick joystick_;
    OmPan* pan_ = nullptr;  // not owned
    int32_t count_ = 0;
};

class OmPan final : public OmStripBuilder {
public:
    static constexpr int32_t kLayout = 27;
    static constexpr int32_t kJoystickLayout = 56;
    static constexpr int32_t kGraphLayout = 59;
    static constexpr uint32_t kFirstPointColor = 0xFFFFFF;
    static constexpr uint32_t kSecondPointColor = 0x0000FF;

    OmPan(OmKyProcessor* owner, int32_t knobSetId, int32_t firstChildId, int32_t graphId, int32_t joystickId);
    ~OmPan() override;

    // The strip's channel format ("Mono", "Stereo", "MS"), which decides
    // what the panners take.
    void SetChannelFormat(const std::u16string& format) { format_ = format; }

    OmKyControl* AddParameter(OmParameterDescriptor& descriptor) override;
    void Publish() override;
    void Refresh() override;

    void SelectPanner(PannerEntry* panner);
    // The panner whose page has the control id, if any.
    void SelectPannerById(int32_t controlId);
    // Names the panner at `index` of the list after a mix bus.
    void SetBusName(int32_t index, const std::u16string& name);

    PannerEntry* CurrentPanner() const { return current_; }
    const std::vector<std::unique_ptr<PannerEntry>>& Panners() const { return panners_; }
    OmKnobSet* KnobSet() { return parent_.get(); }
    KyControlGraph& Graph() { return graph_; }
    OmKyControlJoystick& Joystick() { return joystick_; }
    // Graph and joystick members, or null.
    KyPrimitiveControl* GraphPoint(int32_t member);
    KyPrimitiveControl* JoystickMember(int32_t member);

private:
    PannerEntry* FindPanner(const std::u16string& key);
    PannerEntry* CreatePanner(const std::u16string& key);
    int32_t SubkindOf(int32_t kind) const;
    OmKyControl* AddKnobRow(PannerEntry& panner, const OmKnobRow& row, OmParameterDescriptor& descriptor);
    OmKyControl* AddSwitchRow(PannerEntry& panner, const OmKnobRow& row, OmParameterDescriptor& descriptor);
    void PublishJoystick(int32_t count);
    void ClearPoint(int32_t member);

    OmKyProcessor* owner_;  // not owned
    std::u16string format_;
    std::unique_ptr<OmKnobSet> parent_;
    int32_t knobSetId_;
    int32_t nextChildId_;
    int32_t graphId_;
    int32_t joystickId_;
    PannerEntry* current_ = nullptr;  // not owned
    KyControlGraph graph_;
    OmKyControlJoystick joystick_;
    std::vector<std::unique_ptr<PannerEntry>> panners_;
};
