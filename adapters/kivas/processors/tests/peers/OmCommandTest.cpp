// The key commands on real controls with the library running: each Editor
// command a soft key of its group, in the host's order, sending the
// command's value type.
#include "adapters/kivas/processors/OmCommand.h"

#include <gtest/gtest.h>

#include "adapters/kivas/controls/tests/HostLink.h"
#include "adapters/kivas/processors/tests/EditorParameter.h"
#include "client/KyClientText.h"
#include "client/RazevManager.h"

namespace {

using Sent = std::vector<std::string>;

// The fixture hands parameter descriptors to commands_, which answers with a switch or null and
// files the switch under a soft key group. OnParametersComplete then settles the member order,
// after which a press can be replayed by group and member number. What goes to the host is
// collected by link_ as text lines, and Take returns those gathered since the last call.
class OmCommandTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(RazevManager::Initialize(2, kRazevInterfaceRevision), 0); }
    static void TearDownTestSuite() { RazevManager::Destroy(); }
    // TearDown runs before the fixture's members are destroyed, so link_ is still a live object
    // when its address is handed over.
    void TearDown() override { OmKyProcessor::ForgetAdapter(&link_); }

    OmKyControlSwitch* Declare(int32_t id, const std::u16string& path, const std::u16string& detail, uint16_t type)
    {
        OmParameterDescriptor d;
        OmKyControl* control = commands_.BindParameter(Declared(d, id, path, detail, type));
        auto* key = dynamic_cast<OmKyControlSwitch*>(control);
        // A refused command gives null on both sides and passes. A control that exists but is no
        // switch makes the two sides differ.
        EXPECT_EQ(key == nullptr, control == nullptr) << "not a switch";
        return key;
    }
    // Must follow OnParametersComplete, because memberIndex is part of the event's address and is
    // settled there.
    void Press(const std::u16string& group, const OmKyControlSwitch& key, uint16_t value)
    {
        const OmSoftKeyGroup* found = commands_.FindGroup(group);
        ASSERT_NE(found, nullptr);
        commands_.OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, static_cast<uint32_t>(found->groupId), key.memberIndex,
                                      0, nullptr, value, nullptr);
    }

    HostLink link_;
    // Declared after link_ because it keeps to that adapter; members are destroyed in reverse, so
    // commands_ ends first.
    OmCommand commands_{&link_};
};

TEST_F(OmCommandTest, UndoIsKey12OfTheEditMenuAndSendsATriggerOfItsType)
{
    // In "Editor|3|12" the 3 becomes the group's order and the 12 the key's, while the detail
    // supplies the group name and the label.
    OmKyControlSwitch* undo = Declare(7100, u"Editor|3|12", u"Editor|Edit Menu|Undo", 0);
    OmKyControlSwitch* redo = Declare(7101, u"Editor|3|4", u"Editor|Edit Menu|Redo", 0);
    ASSERT_NE(undo, nullptr);
    ASSERT_NE(redo, nullptr);
    const OmSoftKeyGroup* menu = commands_.FindGroup(u"Edit Menu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->orderValue, 3);
    EXPECT_EQ(undo->orderValue, 12);
    tString name;
    EXPECT_EQ(undo->Switch().GetAttributeUint32String(5, name), 0);
    EXPECT_EQ(Utf8FromWide(name), "Undo");

    commands_.OnParametersComplete();
    // Sorted by key order: "Redo" (4) before "Undo" (12).
    EXPECT_EQ(redo->memberIndex, 0u);
    // Compared as text, "12" would come before "4", so these indices also show that the order is
    // numeric.
    EXPECT_EQ(undo->memberIndex, 1u);
    Press(u"Edit Menu", *undo, 1);
    EXPECT_EQ(link_.Take(), Sent{"1 7100 0 -"});
}

TEST_F(OmCommandTest, AByteCommandIsATwoStateKey)
{
    OmKyControlSwitch* loop = Declare(7102, u"Editor|1|1", u"Editor|Transport Menu|Loop Playback", 8);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->SwitchMode(), OmKyControlSwitch::kTwoState);
    commands_.OnParametersComplete();
    Press(u"Transport Menu", *loop, 1);
    EXPECT_EQ(link_.Take(), (Sent{"5 7102 1 1", "1 7102 1 1", "5 7102 1 0"}));
}

TEST_F(OmCommandTest, OnlyEditorPageCommandsAreTakenAndOrdersThatAreNoNumbersCountAs0)
{
    // The details name a valid Editor command, so it is the first field of the path that gets
    // these two refused.
    EXPECT_EQ(Declare(1, u"Mixer|1|x", u"Editor|Edit Menu|Undo", 0), nullptr);
    EXPECT_EQ(Declare(2, u"Machines|1|x", u"Editor|Edit Menu|Undo", 0), nullptr);
    // The group order "menu" has no digits and gives 0; " -7x" gives -7, with the leading blank
    // skipped and the trailing letter ignored.
    OmKyControlSwitch* key = Declare(3, u"Editor|menu| -7x", u"Editor|View|Zoom", 0);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->orderValue, -7);
    EXPECT_EQ(commands_.FindGroup(u"View")->orderValue, 0);
}

TEST_F(OmCommandTest, TheProcessorIsKeyCommandsWithSoftKeys)
{
    tString name;
    EXPECT_EQ(commands_.GetAttributeUint32String(5, name), 0);
    EXPECT_EQ(Utf8FromWide(name), "Key Commands");
    for (const auto& [attribute, value] : {std::pair{17u, 3}, {48u, 1}, {56u, 1}}) {
        // Starts at a value none of the rows expects, so a call that leaves it untouched fails the
        // comparison.
        int32_t read = -1;
        EXPECT_EQ(commands_.GetAttributeUint32Int32(attribute, read), 0) << attribute;
        EXPECT_EQ(read, value) << attribute;
    }
}

}  // namespace
