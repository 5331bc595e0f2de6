// KyKnobMapEntryLegacy: one entry of a knob map, at an integer position: a
// colour and the texts of the knob and of its three switches. Its map owns
// it; every operation holds the "KnobMap" lock, and a setter with the
// report flag tells the node that the entry changed.
#pragma once

#include <array>
#include <cstdint>

#include "dof_comm/KnobMapRecords.h"
#include "platform/TString.h"
#include "protocol/api/KyKnobMapRegistry.h"

class KyKnobMapLegacy;

class KyKnobMapEntryLegacy {
public:
    static constexpr uint32_t kDefaultColor = 0xFFFFFF;

    // The entry's texts.
    enum Text : int32_t { kKnob = 0, kKnobTopSwitch = 1, kUpperSwitch = 2, kLowerSwitch = 3 };

    // Registers the entry in the node's handle table (index 0: a free slot;
    // otherwise a mirror at (index, generation)). Valid() is false when the
    // table refused it.
    KyKnobMapEntryLegacy(KyKnobMapLegacy& map, int32_t position, int32_t index, int32_t generation);
    // Gives the handle back.
    ~KyKnobMapEntryLegacy();
    KyKnobMapEntryLegacy(const KyKnobMapEntryLegacy&) = delete;
    KyKnobMapEntryLegacy& operator=(const KyKnobMapEntryLegacy&) = delete;

    bool Valid() const { return handle_.first != 0; }
    const KyKnobMapHandle& GetHandle() const { return handle_; }
    bool IsMirror() const { return mirror_; }
    KyKnobMapLegacy& GetMap() const { return map_; }

    int32_t GetPosition(int32_t& position) const;
    int32_t GetColor(uint32_t& color) const;
    int32_t SetColor(uint32_t color, bool report);
    int32_t GetText(Text which, tString& text) const;
    int32_t SetText(Text which, const tString& text, bool report);
    int32_t GetKnob(tString& text) const { return GetText(kKnob, text); }
    int32_t SetKnob(const tString& text, bool report) { return SetText(kKnob, text, report); }
    int32_t GetKnobTopSwitch(tString& text) const { return GetText(kKnobTopSwitch, text); }
    int32_t SetKnobTopSwitch(const tString& text, bool report) { return SetText(kKnobTopSwitch, text, report); }
    int32_t GetUpperSwitch(tString& text) const { return GetText(kUpperSwitch, text); }
    int32_t SetUpperSwitch(const tString& text, bool report) { return SetText(kUpperSwitch, text, report); }
    int32_t GetLowerSwitch(tString& text) const { return GetText(kLowerSwitch, text); }
    int32_t SetLowerSwitch(const tString& text, bool report) { return SetText(kLowerSwitch, text, report); }

    // The entry's record of a knob-map transfer.
    void Describe(DOF_RAZEV_Types::KnobMapEntryRecordW& record) const;

    // The node's change list: whether the entry is on it.
    bool pending = false;

private:
    KyKnobMapLegacy& map_;
    KyKnobMapHandle handle_;
    bool mirror_;
    int32_t position_;
    uint32_t color_ = kDefaultColor;
    std::array<tString, 4> texts_{};
};
