// "Razev Commands" with the protocol library running: the ten sections as
// switch arrays in their published order, the commands' element indices,
// and the HUI switch sequences a press and a release send on the first
// port (the 30 ms waits go by the stepping clock).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HuiKyProcessorSoftKey.h"
#include "HuiSoftKeyCommands.h"
#include "LibraryBridge.h"
#include "client/KyPrimitiveControl.h"

namespace {

class SoftKeys : public LibraryBridge {
protected:
    void SetUp() override
    {
        LibraryBridge::SetUp();
        if (HasFatalFailure())
            return;
        keys = top->GetSoftKeys();
        ASSERT_NE(keys, nullptr);
    }
    // The command of that section and name; null when there is none.
    HuiKyControlSwitch* Command(const std::u16string& section, const std::u16string& name)
    {
        HuiSoftKeySection* found = keys->Section(section);
        if (found == nullptr)
            return nullptr;
        for (const auto& command : found->commands)
            if (command->Name() == name)
                return command.get();
        return nullptr;
    }
    // A section's name, found through the table by one of its commands.
    static std::u16string NameOf(const HuiSoftKeySection& section)
    {
        for (const HuiSoftKeyCommand& row : HuiSoftKeyCommandTable())
            if (!section.commands.empty() && row.name == section.commands.front()->Name())
                return row.section;
        return {};
    }
    // A state change of the command's switch as the library reports it.
    void Change(const std::u16string& section, const std::u16string& name, uint16_t value)
    {
        HuiKyControlSwitch* command = Command(section, name);
        ASSERT_NE(command, nullptr);
        KyPrimitiveControl* state = nullptr;
        command->Control().GetPrimitive(0, state);
        keys->OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, keys->Section(section)->id, command->m_elementIndex, 0,
                                  state, value, nullptr);
    }
    // HUI's switch press or release of (zone, port) on the wire.
    static Bytes Switch(uint8_t zone, uint8_t port, bool down)
    {
        return {0xB0, 0x0F, zone, 0xB0, 0x2F, uint8_t((down ? 0x40 : 0x00) + port)};
    }
    static Bytes Join(const std::vector<Bytes>& parts)
    {
        Bytes all;
        for (const Bytes& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }

    HuiKyProcessorSoftKeyRazev* keys = nullptr;
};

TEST_F(SoftKeys, TheTenSectionsArePublishedByOrderWithTheirCommandsIndexedFromZero)
{
    EXPECT_EQ(HuiSoftKeyCommandTable().size(), 93u);
    std::vector<std::u16string> names;
    std::vector<uint32_t> ids;
    size_t commands = 0;
    for (const HuiSoftKeySection* section : keys->Published()) {
        const std::u16string name = NameOf(*section);
        names.push_back(name);
        ids.push_back(section->id);
        for (size_t i = 0; i < section->commands.size(); ++i)
            EXPECT_EQ(section->commands[i]->m_elementIndex, i) << KyNarrowString(name) << " " << i;
        commands += section->commands.size();
    }
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Plug-Ins", u"Window Scrolling", u"Transport", u"Locate",
                                                  u"Edit Modes", u"Tool Selection", u"Zoom Presets", u"Banking",
                                                  u"Channel Strip", u"Automation"}));
    // Ids follow the order of creation, which the table keeps.
    EXPECT_EQ(ids, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(commands, 93u);
    // Equal orders keep the order they were added in; orders may skip.
    const HuiSoftKeySection* locate = keys->Section(u"Locate");
    ASSERT_NE(locate, nullptr);
    EXPECT_EQ(Command(u"Locate", u"Play to Out")->m_elementIndex, 6u);
    EXPECT_EQ(Command(u"Locate", u"Play from Out")->m_elementIndex, 7u);
    EXPECT_EQ(Command(u"Locate", u"Goto Marker 1")->m_elementIndex, 11u);
    EXPECT_EQ(Command(u"Locate", u"Goto Marker 24")->m_elementIndex, 34u);
    EXPECT_EQ(Command(u"Locate", u"Goto Marker 17")->m_order, 37);
}

TEST_F(SoftKeys, APressPlaysTheStepsAndTheReleaseLetsTheHeldOnesGoLastFirst)
{
    struct Case {
        std::u16string section;
        std::u16string name;
        Bytes pressed;
        Bytes released;
        int64_t waitedMs;
    };
    const std::vector<Case> cases = {
        // Five steps: a tap, two held with a wait, the key, a tap.
        {u"Locate", u"Play thru In",
         Join({Switch(0x10, 0, true), Switch(0x10, 0, false), Switch(0x08, 4, true), Switch(0x08, 5, true),
               Switch(0x10, 1, true), Switch(0x10, 0, true), Switch(0x10, 0, false)}),
         Join({Switch(0x10, 1, false), Switch(0x08, 5, false), Switch(0x08, 4, false)}), 60},
        // Taps only: the release sends nothing.
        {u"Locate",
         u"Goto Marker 12",
         Join({Switch(0x13, 5, true), Switch(0x13, 5, false), Switch(0x13, 1, true), Switch(0x13, 1, false),
               Switch(0x13, 3, true), Switch(0x13, 3, false), Switch(0x13, 5, true), Switch(0x13, 5, false)}),
         {},
         0},
        {u"Channel Strip", u"Group Disengage", Switch(0x08, 0, true), Switch(0x08, 0, false), 30},
        {u"Plug-Ins", u"Open Plug-in Window", Switch(0x09, 5, true), Switch(0x09, 5, false), 0},
        // Digit 3 is the pad key at zone 0x13, port 6.
        {u"Zoom Presets", u"Store Zoom 3", Join({Switch(0x08, 1, true), Switch(0x13, 6, true), Switch(0x13, 6, false)}),
         Switch(0x08, 1, false), 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(KyNarrowString(c.name));
        const int64_t before = clock->NowMicroseconds();
        Change(c.section, c.name, 1);
        EXPECT_EQ(Output(0), c.pressed);
        EXPECT_EQ((clock->NowMicroseconds() - before) / 1000, c.waitedMs);
        // Any value but 1 releases, 2 included.
        Change(c.section, c.name, 2);
        EXPECT_EQ(Output(0), c.released);
        for (int32_t p = 1; p < 4; ++p)
            EXPECT_TRUE(Output(p).empty());
    }
}

}  // namespace
