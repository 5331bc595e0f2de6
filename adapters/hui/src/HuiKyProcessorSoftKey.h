// HuiKyProcessorSoftKey: a processor of named commands in sections, each
// section published as a switch array; HuiKyProcessorSoftKeyRazev, the
// bridge's "Razev Commands" with the fixed table of workstation commands.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "HuiKyControlSwitch.h"
#include "HuiKyProcessor.h"
#include "client/KyControlArrays.h"

class CalderHuiTop;

struct HuiSoftKeySection {
    KyControlSwitchArray array;
    uint32_t id = 0;
    int32_t order = 0;
    std::vector<std::unique_ptr<HuiKyControlSwitch>> commands;
};

class HuiKyProcessorSoftKey : public HuiKyProcessor {
public:
    HuiKyProcessorSoftKey();
    ~HuiKyProcessorSoftKey() override;

    // Files the command under the section, made on first use with that
    // order (a later order of the same section is ignored).
    void AddCommand(const std::u16string& sectionName, int32_t sectionOrder,
                    std::unique_ptr<HuiKyControlSwitch> command, int32_t order);
    // The sections by order (ties by name), each with its commands by order
    // (ties as added), appended to their arrays and the arrays to the
    // processor. Once, after the last AddCommand.
    void PublishSections();

    // The sections in published order (empty before PublishSections).
    const std::vector<HuiSoftKeySection*>& Published() const { return m_published; }
    HuiSoftKeySection* Section(const std::u16string& name);

private:
    std::map<std::u16string, std::unique_ptr<HuiSoftKeySection>> m_sections;
    int32_t m_sectionCounter = 0;
    std::vector<HuiSoftKeySection*> m_published;
};

class HuiKyProcessorSoftKeyRazev : public HuiKyProcessorSoftKey {
public:
    explicit HuiKyProcessorSoftKeyRazev(CalderHuiTop& top);

private:
    HuiKyControlSwitch* AddTableCommand(const std::u16string& sectionName, int32_t sectionOrder,
                                        const std::u16string& name, int32_t order, const HuiSwitchSteps& steps);

    CalderHuiTop& m_top;
};
