// OmEq: a strip's equaliser page: the five bands' knob cells of the
// channel or bus tool set, the global switch, and the response curve drawn
// from a model of the bands.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "adapters/kivas/controls/OmKnobSet.h"
#include "adapters/kivas/controls/OmKyControlKnobCell.h"
#include "adapters/kivas/controls/OmKyControlSwitch.h"
#include "adapters/kivas/inserts/OmKnobRows.h"
#include "adapters/kivas/inserts/OmStripBuilder.h"
#include "client/KyControlKinds.h"

// SetBandValue takes its value as a float, so a filter type travels as its number here, 3.0 for a
// high shelf.
enum EqFilterType : int32_t {
    kEqLowCut = 0,
    kEqLowShelf = 1,
    kEqPeak = 2,
    kEqHighShelf = 3,
    kEqHighCut = 4,
};

// What an equaliser cell carries.
enum EqBandRole : int32_t {
    kEqRoleNone = 0,
    kEqRoleFrequency = 1,
    kEqRoleGain = 2,
    kEqRoleQ = 3,
    kEqRoleType = 4,
};

// A band that has had no value yet is a disabled peak at 0 dB, so the model is complete before the
// host has sent anything.
struct EqBand {
    float gain = 0.0F;  // dB
    float frequency = 100.0F;
    float q = 10.0F;
    int32_t type = kEqPeak;
    bool enabled = false;
};

class OmEq;

// A cell of the equaliser page that reports its band's values to the
// band model.
class OmKyControlKnobCellEq final : public OmKyControlKnobCell {
public:
    // Until this is called the cell has no equaliser and the role kEqRoleNone. The pointer is
    // borrowed, so the equaliser must outlive its use by the cell.
    void SetBand(OmEq* eq, int32_t band, int32_t role);
    int32_t Band() const { return band_; }
    int32_t Role() const { return role_; }

    void OnHostValueText(uint32_t parameter, const std::u16string& text) override;
    void OnHostPosition(uint32_t parameter, float position) override;
    void OnKnobIndex(KyPrimitiveControl* primitive, uint16_t index) override;
    void OnSwitch(KyPrimitiveControl* primitive, uint16_t value) override;
    void SetKnobValue(float value) override;
    void SetSwitchBool(uint8_t value) override;

private:
    OmEq* eq_ = nullptr;  // not owned
    int32_t band_ = 0;
    int32_t role_ = kEqRoleNone;
};

class OmEq final : public OmStripBuilder {
public:
    // Sizes bands_, so a band index runs from 0 to 4.
    static constexpr int32_t kBands = 5;
    // Sizes both filled_ and levels_, so a grid index runs from 0 to 90.
    static constexpr int32_t kGridPoints = 91;
    static constexpr int32_t kLayout = 24;
    static constexpr int32_t kGraphLayout = 57;
    static constexpr int32_t kSwitchLayout = 41;

    OmEq(OmKyProcessor* owner, int32_t knobSetId, int32_t switchId, int32_t graphId);
    ~OmEq() override;

    OmKyControl* AddParameter(OmParameterDescriptor& descriptor) override;
    void Publish() override;
    void Refresh() override;

    // The band model; each change redraws the curve.
    int32_t SetBandValue(int32_t band, int32_t role, float value);
    int32_t SetBandEnabled(int32_t band, bool enabled);
    int32_t DrawResponse();

    // Depends on k alone, so the grid is the same for every strip.
    static float GridFrequency(int32_t k);
    float SnapFrequency(float frequency);
    static float DbToGain(float decibels);

    // The index is not checked and must be 0 to 4; a negative one turns into a huge size_t.
    const EqBand& Band(int32_t index) const { return bands_[static_cast<size_t>(index)]; }
    OmKnobSet* KnobSet() { return knobSet_.get(); }
    KyControlGraph& Graph() { return graph_; }
    OmKyControlSwitch& GlobalSwitch() { return globalSwitch_; }

private:
    void EnsureKnobSet();
    OmKyControlKnobCell* AddEqCell(const OmKnobRow& row, OmParameterDescriptor& descriptor, int32_t control,
                                   int32_t scale, int32_t ring);
    OmKyControl* BindGlobalSwitch(int32_t parameter);

    OmKyProcessor* owner_;  // not owned
    // Stays null while no set has been made, so callers of KnobSet() must test the pointer, which
    // remains owned here.
    std::unique_ptr<OmKnobSet> knobSet_;
    int32_t knobSetId_;
    int32_t switchId_;
    OmKyControlSwitch globalSwitch_;
    int32_t graphId_;
    KyControlGraph graph_;
    bool graphAdded_ = false;
    std::array<EqBand, kBands> bands_{};
    // Parallel to levels_: slot k of both belongs to the same grid point, and they start as false
    // and 0.
    std::array<bool, kGridPoints> filled_{};
    std::array<float, kGridPoints> levels_{};
    // Starts equal to snapAnswer_ and to a new band's default frequency, 100; the two form a pair
    // and must change together.
    float snapAsked_ = 100.0F;
    float snapAnswer_ = 100.0F;
};
