/*
 * Collects switch commands into named sections, then publishes each section as a switch array
 * whose elements are also entered in the base class's callback table. AddCommand only files
 * commands; nothing reaches the library's arrays until PublishSections. The Razev processor runs
 * both steps in its constructor, with the fixed command table as input.
 */
#include "HuiKyProcessorSoftKey.h"

#include <algorithm>

#include "HuiAttributeKeys.h"
#include "HuiSoftKeyCommands.h"

namespace {

constexpr uint32_t kAttribute56 = 56;
constexpr int32_t kSoftKeyProcessorType = 3;

}  // namespace

HuiKyProcessorSoftKey::HuiKyProcessorSoftKey()
{
    SetAttributeInt32Int32(kAttribute56, 1, 0);
}

HuiKyProcessorSoftKey::~HuiKyProcessorSoftKey()
{
    for (auto& [name, section] : m_sections) {
        for (std::unique_ptr<HuiKyControlSwitch>& command : section->commands) {
            section->array.Remove(command->m_elementIndex);
            UnregisterControl(command.get());
            command.reset();
        }
        RemoveControl(&section->array);
        section.reset();
    }
    // No handler may run while the controls go.
    DestroyLibraryObject();
}

void HuiKyProcessorSoftKey::AddCommand(const std::u16string& sectionName, int32_t sectionOrder,
                                       std::unique_ptr<HuiKyControlSwitch> command, int32_t order)
{
    // Tested before the section lookup, so a null command doesn't leave an empty section behind.
    if (!command)
        return;
    // operator[] makes an empty slot for a new name, so a null pointer here means first use.
    std::unique_ptr<HuiSoftKeySection>& section = m_sections[sectionName];
    if (!section) {
        section = std::make_unique<HuiSoftKeySection>();
        // Ids count up from 0 in order of creation, not by the display order: in the Razev table
        // "Zoom Presets" is the seventh section made, so its id is 6 while its order is 9.
        section->id = uint32_t(m_sectionCounter++);
        section->order = sectionOrder;
        section->array.SetId(section->id);
        section->array.SetAttributeInt32String(kHuiUserVisibleName, sectionName, 0);
        section->array.SetAttributeInt32Int32(kAttribute56, 1, 0);
        section->array.SetPersistenceID(sectionName);
    }
    command->m_order = order;
    section->commands.push_back(std::move(command));
}

void HuiKyProcessorSoftKey::PublishSections()
{
    m_published.clear();
    // The map runs by name and the sort below is stable, which is what settles equal orders:
    // "Banking" comes before "Channel Strip", both 10.
    for (auto& [name, section] : m_sections)
        m_published.push_back(section.get());
    std::stable_sort(m_published.begin(), m_published.end(),
                     [](const HuiSoftKeySection* a, const HuiSoftKeySection* b) { return a->order < b->order; });
    for (HuiSoftKeySection* section : m_published) {
        std::stable_sort(section->commands.begin(), section->commands.end(),
                         [](const auto& a, const auto& b) { return a->m_order < b->m_order; });
        for (const std::unique_ptr<HuiKyControlSwitch>& command : section->commands) {
            // PushBack is handed the address of m_elementIndex, and the registration uses that
            // index as its member index, so these two lines can't be swapped.
            section->array.PushBack(command->Control(), &command->m_elementIndex);
            RegisterControl(section->id, command->m_elementIndex, command.get());
        }
        AddControl(&section->array);
    }
}

HuiSoftKeySection* HuiKyProcessorSoftKey::Section(const std::u16string& name)
{
    // find, unlike operator[], adds no empty slot for an unknown name.
    const auto it = m_sections.find(name);
    return it != m_sections.end() ? it->second.get() : nullptr;
}

HuiKyProcessorSoftKeyRazev::HuiKyProcessorSoftKeyRazev(CalderHuiTop& top) : m_top(top)
{
    SetAttributeInt32Int32(kHuiProcessorType, kSoftKeyProcessorType, 0);
    SetAttributeInt32String(kHuiUserVisibleName, u"Razev Commands", 0);
    SetAttributeInt32Int32(kHuiContainsSoftKeys, 1, 0);
    SetPersistenceID(u"Razev Commands");
    for (const HuiSoftKeyCommand& row : HuiSoftKeyCommandTable())
        AddTableCommand(row.section, row.sectionOrder, row.name, row.order, row.steps);
    PublishSections();
}

HuiKyControlSwitch* HuiKyProcessorSoftKeyRazev::AddTableCommand(const std::u16string& sectionName, int32_t sectionOrder,
                                                                const std::u16string& name, int32_t order,
                                                                const HuiSwitchSteps& steps)
{
    auto command = std::make_unique<HuiKyControlSwitch>(m_top);
    command->Setup(name, steps);
    // Taken before the move, which leaves command null.
    HuiKyControlSwitch* added = command.get();
    AddCommand(sectionName, sectionOrder, std::move(command), order);
    return added;
}
