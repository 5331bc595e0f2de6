// OmAux: a strip's aux-send page: one knob cell per send (level knob,
// on/off switch, pre/post second switch), ordered by send number and named
// after the aux buses.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "adapters/kivas/controls/OmKnobSet.h"
#include "adapters/kivas/inserts/OmStripBuilder.h"

// One send: its number (0-based) and its cell, owned until published.
struct AuxSend {
    int32_t number = 0;
    OmKyControlKnobCell* cell = nullptr;
    std::unique_ptr<OmKyControlKnobCell> owned;
};

// True when the first send's number is greater.
bool CompareSendNumbers(const std::unique_ptr<AuxSend>& first, const std::unique_ptr<AuxSend>& second);

class OmAux final : public OmStripBuilder {
public:
    static constexpr int32_t kLayout = 26;
    // What a send parameter binds on its cell.
    static constexpr int32_t kLevel = 0;
    static constexpr int32_t kPre = 6;
    static constexpr int32_t kOn = 8;

    OmAux(OmKyProcessor* owner, int32_t knobSetId);
    ~OmAux() override;

    OmKyControl* AddParameter(OmParameterDescriptor& descriptor) override;
    // The sends with a cell, highest number first.
    void Publish() override;
    void Refresh() override;

    // Names the send at `position` of the list after a bus; a position
    // outside the list names nothing.
    void SetSendName(int32_t position, const std::u16string& name);

    AuxSend* FindSend(int32_t number);
    const std::vector<std::unique_ptr<AuxSend>>& Sends() const { return sends_; }
    OmKnobSet* KnobSet() { return knobSet_.get(); }

    // The send number of path field 2 ("a3aux" is send 2).
    static int32_t SendNumber(const std::u16string& field);

private:
    void EnsureKnobSet();
    AuxSend& AddSend(int32_t number);
    OmKyControlKnobCell* BindSend(AuxSend& send, int32_t scale, OmParameterDescriptor& descriptor, int32_t kind);

    OmKyProcessor* owner_;  // not owned
    std::unique_ptr<OmKnobSet> knobSet_;
    int32_t knobSetId_;
    std::vector<std::unique_ptr<AuxSend>> sends_;
};
