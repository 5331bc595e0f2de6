// The soft-key bank model's release list against the simulated application
// P (razev_mixer_app, fixture "softkeys.json"), whose node this process
// attaches: a protocol command on P's momentary switch "Hold" (switch mode
// 3) is mirrored first in the key's release list and leaves it with the
// command; one on the latching "Play" adds nothing. Needs the test
// namespace's DNS-SD daemon.
#include <gtest/gtest.h>

#include "surfaceapp/commandsets/CCompoundCommand.h"
#include "surfaceapp/commandsets/CRazevCommand.h"
#include "surfaceapp/model/CQVAppSetBank.h"
#include "surfaceapp/model/CQVAppSetControlEntry.h"
#include "surfaceapp/node/tests/peers/PeerLibraryEnvironment.h"
#include "surfaceapp/node/tests/peers/SectionPeerFixture.h"
#include "surfaceapp/sections/CHierarchyNode.h"
#include "surfaceapp/units/base/CSoftKeyOneAppSetBankMgr.h"
#include "surfaceapp/units/base/tests/SoftKeyBankTestSupport.h"

namespace {

using namespace SoftKeyBankTest;

constexpr const char16_t* kHoldPath = u"*/softkeys/Hold";
constexpr const char16_t* kPlayPath = u"*/softkeys/Play";

// Each test starts with P's node attached and key 0 selected with an empty press list. Tests then
// edit the press list through the bank and compare the release list the bank derives from it.
class SoftKeyReleaseListPeerTest : public NodeTest::SectionPeerFixture {
protected:
    void SetUp() override
    {
        units_->AddUnit(1, 8, 8);
        // A fatal failure inside a helper only returns from that helper; the wrapper makes it end
        // SetUp as well.
        ASSERT_NO_FATAL_FAILURE(Start("softkeys.json", "SoftKeys", "ReleaseList"));
        ASSERT_NE(AttachAs(u"Soft Keys"), nullptr) << "P's node was not attached";
        // The set must be in the store before LoadSection, which asks for the section 1 and page 0
        // written here.
        store_->set = ReadSet(home_.Path() + "/TestApp.xml",
                              Section(1, Page(0, Key(1, "<Label NAME=\"One\"/>") + Key(2, "<Label NAME=\"Two\"/>"))));
        ASSERT_NE(store_->set, nullptr);
        ASSERT_TRUE(bank_.LoadSection(1, 0));
        ASSERT_TRUE(bank_.SelectKey(0));
    }
    // The commands of the selected key's release list as (kind, id) pairs.
    std::vector<std::pair<uint32_t, std::u16string>> ReleaseList()
    {
        // The result is empty when the key has no command set, no release command or one that is
        // not compound, so comparing with an empty list accepts all of these.
        std::vector<std::pair<uint32_t, std::u16string>> found;
        std::shared_ptr<CCommand> release;
        const auto set = bank_.GetKeyEntry(0)->GetCommandSet(0);
        if (set == nullptr || set->GetCommand(0, release) != 0 || release == nullptr ||
            release->GetType() != CCommand::kCompound)
            return found;
        // The cast relies on the type check above, which has already returned for any other kind
        // of command.
        const auto& list = static_cast<const CCompoundCommand&>(*release);
        for (uint32_t i = 0; i < list.GetCount(); ++i) {
            const auto command = list.GetAt(i);
            // A command of another kind is listed with an empty text rather than skipped, so an
            // unexpected one still makes a comparison fail.
            found.emplace_back(command->GetType(), command->GetType() == CCommand::kProtocol
                                                       ? static_cast<const CRazevCommand&>(*command).GetCommandText()
                                                       : u"");
        }
        return found;
    }
    // Adds a protocol command on path at the end of the press list.
    void AddProtocolCommand(const std::u16string& path)
    {
        // The command is added first and named second. Since it was appended, its index is the new
        // count less one: the first command added is named at index 0.
        ASSERT_TRUE(bank_.AddCommand(CCommand::kProtocol, 1, CCompoundCommand::kAppend));
        ASSERT_TRUE(bank_.SetProtocolCommandId(0, bank_.GetCommandCount() - 1, path));
    }

    PublishedStore store_;
    CSoftKeyOneAppSetBankMgr bank_{1, 12};
};

using ReleaseListed = std::vector<std::pair<uint32_t, std::u16string>>;

TEST_F(SoftKeyReleaseListPeerTest, AMomentarySwitchIsReleasedByTheKeysReleaseList)
{
    // Play goes in first, so Hold is at index 1 of the press list and yet is the only entry of the
    // release list.
    ASSERT_NO_FATAL_FAILURE(AddProtocolCommand(kPlayPath));
    EXPECT_EQ(ReleaseList(), ReleaseListed{}) << "P's Play latches";
    ASSERT_NO_FATAL_FAILURE(AddProtocolCommand(kHoldPath));
    ASSERT_EQ(bank_.GetCommandCount(), 2u);
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(ReleaseList(), (ReleaseListed{{CCommand::kProtocol, kHoldPath}}));
    EXPECT_TRUE(store_->set->IsModified());

    // A second momentary command: the first one stays the one released.
    ASSERT_NO_FATAL_FAILURE(AddProtocolCommand(kHoldPath));
    // Two momentary commands still give a single entry, so the release list does not grow with the
    // press list.
    EXPECT_EQ(ReleaseList(), (ReleaseListed{{CCommand::kProtocol, kHoldPath}}));

    // Removing from the end keeps the remaining indexes valid: 2 and then 1 are the two Holds, and
    // Play stays at 0.
    ASSERT_FALSE(bank_.RemoveCommand(2)) << "the removal answers false";
    ASSERT_FALSE(bank_.RemoveCommand(1));
    EXPECT_EQ(bank_.GetCommandCount(), 1u);
    EXPECT_EQ(ReleaseList(), ReleaseListed{}) << "no momentary switch is left to release";
    tString id;
    ASSERT_TRUE(bank_.GetProtocolCommandId(0, id));
    EXPECT_EQ(id, kPlayPath);
}

TEST_F(SoftKeyReleaseListPeerTest, AProtocolCommandFindsItsSwitchInTheFocusedNodesTree)
{
    ASSERT_NO_FATAL_FAILURE(AddProtocolCommand(kHoldPath));
    ASSERT_TRUE(bank_.AddCommand(CCommand::kProtocol, 1, CCompoundCommand::kAppend));
    // Naming a switch that P lacks succeeds; the path is stored and only the lookup of its node
    // fails.
    ASSERT_TRUE(bank_.SetProtocolCommandId(0, 1, u"*/softkeys/Gone"));
    EXPECT_EQ(CSoftKeyOneAppSetBankMgr::GetCommandTreeRootName(), u"Switches");
    const CHierarchyNode* hold = bank_.FindProtocolCommandNode(0);
    ASSERT_NE(hold, nullptr);
    EXPECT_EQ(hold->GetName(), u"Hold");
    EXPECT_EQ(bank_.FindProtocolCommandNode(1), nullptr) << "P has no such switch";
    tString text;
    tString name;
    ASSERT_TRUE(bank_.GetProtocolCommandText(0, text, name));
    EXPECT_EQ(name, u"Hold");
    EXPECT_EQ(text, kHoldPath);
    // The answer is true whenever a command exists at the index, even if its switch is not found.
    // With two commands, index 2 is the first to answer false.
    ASSERT_TRUE(bank_.GetProtocolCommandText(1, text, name));
    EXPECT_EQ(name, u"Switches") << "the root stands for a switch P lacks";
    EXPECT_FALSE(bank_.GetProtocolCommandText(2, text, name)) << "no command at 2";
}

TEST_F(SoftKeyReleaseListPeerTest, RenamingThePressCommandRenamesTheReleasedOne)
{
    ASSERT_NO_FATAL_FAILURE(AddProtocolCommand(kHoldPath));
    ASSERT_EQ(ReleaseList(), (ReleaseListed{{CCommand::kProtocol, kHoldPath}}));
    // The arguments are key, command index and path. Each renaming works out the release list
    // anew: Play empties it, and going back to Hold fills it again without the command being added
    // a second time.
    ASSERT_TRUE(bank_.SetProtocolCommandId(0, 0, kPlayPath));
    EXPECT_EQ(ReleaseList(), ReleaseListed{}) << "the command now names a latching switch";
    ASSERT_TRUE(bank_.SetProtocolCommandId(0, 0, kHoldPath));
    EXPECT_EQ(ReleaseList(), (ReleaseListed{{CCommand::kProtocol, kHoldPath}}));
    EXPECT_FALSE(bank_.SetProtocolCommandId(1, 0, kPlayPath)) << "key 1 is not the selected key";
}

}  // namespace
