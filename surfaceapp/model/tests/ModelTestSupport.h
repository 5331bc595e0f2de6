// What the control model tests share: an adapter that records what the
// model sends, installed for the length of a test, and AppSet entries bound
// through a counting command.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "surfaceapp/commandsets/CCompoundCommand.h"
#include "surfaceapp/commandsets/tests/CommandTestSupport.h"
#include "surfaceapp/controls/CQVSurfaceControl.h"
#include "surfaceapp/controls/CSurfaceHWAdapter.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/model/CQVAppSetSection.h"
#include "surfaceapp/model/SoftKeyTypes.h"

namespace ModelTest {

class RecordingAdapter : public CSurfaceHWAdapter {
public:
    struct Led {
        const CQVSurfaceControl* led;
        bool on;
        bool dim;
        int32_t blink;
    };
    RecordingAdapter() { Install(this); }
    ~RecordingAdapter() override { Install(nullptr); }

    int SetLed(CQVSurfaceControl* led, bool on, bool dim, int32_t blink) override
    {
        leds_.push_back({led, on, dim, blink});
        return 0;
    }
    int SetLedColour(CQVSurfaceControl* led, const tLedColour& colour) override
    {
        colours_.emplace_back(led, colour);
        return 0;
    }
    int SetFaderPosition(CQVSurfaceControl* fader, uint16_t position) override
    {
        faders_.emplace_back(fader, position);
        return 0;
    }
    int SetMeterLevel(CQVSurfaceControl* meter, float decibels) override
    {
        meters_.emplace_back(meter, decibels);
        return 0;
    }
    int SetMeterState(CQVSurfaceControl* meter, int32_t state) override
    {
        meterStates_.emplace_back(meter, state);
        return 0;
    }
    int AttachSurface(CQVSurfaceControl* root) override
    {
        roots_.push_back(root);
        return 0;
    }
    int DetachSurface(CQVSurfaceControl* root) override
    {
        std::erase(roots_, root);
        return 0;
    }
    int SetSwitchMode(CQVSurfaceControl* control, int32_t mode) override
    {
        switchModes_.emplace_back(control, mode);
        return 0;
    }
    // Reads the label, as the unit adapter does when it renders it.
    int ShowSmartSwitchLabel(CQVSurfaceControl*, const CQV_LCDLabel* label) override
    {
        labels_.push_back(label->GetText());
        return 0;
    }

    std::vector<Led> leds_;
    std::vector<std::pair<const CQVSurfaceControl*, tLedColour>> colours_;
    std::vector<std::pair<const CQVSurfaceControl*, uint16_t>> faders_;
    std::vector<std::pair<const CQVSurfaceControl*, float>> meters_;
    std::vector<std::pair<const CQVSurfaceControl*, int32_t>> meterStates_;
    std::vector<std::pair<const CQVSurfaceControl*, int32_t>> switchModes_;
    std::vector<const CQVSurfaceControl*> roots_;  // attached, not yet detached
    std::vector<std::u16string> labels_;
};

// An entry for the control named name whose switch set, bound to control,
// performs command on a press; with a label text when one is given.
inline std::shared_ptr<CQVAppSetControlEntry> MakeEntry(const std::u16string& name, CQVSurfaceControl* control,
                                                        const std::shared_ptr<CCommand>& command,
                                                        const std::u16string& label = u"")
{
    auto entry = std::make_shared<CQVAppSetControlEntry>(name, u"SmartSwitch");
    entry->AddCommandSet(std::make_shared<CQVSwitchCommandSet>(control));
    std::shared_ptr<CCommand> press;
    entry->GetCommandSet(0)->GetCommand(1, press);
    static_cast<CCompoundCommand&>(*press).Insert(command, CCompoundCommand::kAppend);
    if (!label.empty())
        entry->AddLabel(std::make_unique<CQV_LCDLabel>(label, 12));
    return entry;
}

// A section of type with banks of entries, each bank's layer 0 (and layer 1
// when given) in order.
inline std::shared_ptr<CQVAppSetSection> MakeAppSet(
    uint32_t type, const std::vector<std::vector<std::shared_ptr<CQVAppSetControlEntry>>>& banks,
    const std::vector<std::vector<std::shared_ptr<CQVAppSetControlEntry>>>& shiftLayers = {})
{
    auto section = std::make_shared<CQVAppSetSection>(type);
    for (size_t b = 0; b < banks.size(); ++b) {
        auto bank = std::make_shared<CQVAppSetBank>();
        for (const auto& entry : banks[b])
            bank->AddEntry(entry);
        if (b < shiftLayers.size()) {
            bank->SetCurrentLayer(1);
            for (const auto& entry : shiftLayers[b])
                bank->AddEntry(entry);
            bank->SetCurrentLayer(0);
        }
        section->AddBank(bank);
    }
    return section;
}

// The process's root for the length of a test, with a soft-key section of
// each listed type (besides its own transport wheel section, type 12) of
// the type's key count, or of the count given.
class CurrentSurface {
public:
    struct Section {
        int32_t type;
        int keys = -1;  // the type's count
    };
    explicit CurrentSurface(const std::vector<Section>& sections)
    {
        for (const Section& wanted : sections) {
            const int keys = wanted.keys >= 0 ? wanted.keys : SoftKeyCountForType(wanted.type);
            auto section = std::make_shared<CQV2SurfaceSectionSoftKey>("SoftKeys", &root_, wanted.type, keys);
            root_.AddSection(section, 0);
            sections_.push_back(std::move(section));
        }
        CQV2Surface::SetCurrent(&root_);
    }
    ~CurrentSurface() { CQV2Surface::SetCurrent(nullptr); }
    CurrentSurface(const CurrentSurface&) = delete;
    CurrentSurface& operator=(const CurrentSurface&) = delete;

    CQV2Surface& Root() { return root_; }
    // The unit section of the type, the transport wheel section for 12.
    CQV2SurfaceSection& Of(int32_t type) { return *root_.GetFirstSectionOfType(type); }

private:
    CQV2Surface root_;
    std::vector<std::shared_ptr<CQV2SurfaceSection>> sections_;
};

}  // namespace ModelTest
