// The node's switch hierarchy from the soft-key processors of the simulated
// application P (razev_mixer_app, fixture "softkeys.json"), with the node of
// this process attached: the switches and nested switch arrays become the
// tree below "Switches", system switches 16 and 17 follow P's switches of
// the system layout, and a rebuild follows P's changes. Needs the test
// namespace's DNS-SD daemon.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "surfaceapp/node/tests/NodeTestFakes.h"
#include "surfaceapp/node/tests/UnitChannelsFake.h"
#include "surfaceapp/node/tests/peers/MixerPeer.h"
#include "surfaceapp/node/tests/peers/SectionPeerFixture.h"
#include "surfaceapp/sections/CHierarchyNode.h"
#include "surfaceapp/sections/CKySurfaceQV2System.h"

namespace {

using namespace NodeTest;

std::string Narrow(const tString& text)
{
    return std::string(text.begin(), text.end());
}

// Every node below root as "depth:name|path", parents before children.
void Dump(const CHierarchyNode& node, std::vector<std::string>& out)
{
    for (size_t i = 0; i < node.GetChildCount(); ++i) {
        const CHierarchyNode* child = node.GetChild(i);
        out.push_back(std::to_string(child->GetDepth()) + ":" + Narrow(child->GetName()) + "|" +
                      Narrow(child->GetPath()));
        Dump(*child, out);
    }
}

class SoftKeyHierarchyPeerTest : public SectionPeerFixture {
protected:
    void Start(const std::string& prefix)
    {
        units_->AddUnit(2, 8, 8);
        SectionPeerFixture::Start("softkeys.json", "SoftKeys", prefix);
    }
    // Runs `rebuild` on the worker until `done` holds there; false at the
    // deadline (P's change reaches the browsers a little later).
    bool RebuildUntil(const std::function<void()>& rebuild, const std::function<bool()>& done)
    {
        return WaitUntil(
            [&] {
                bool finished = false;
                rebuild();
                manager_.OnWorker([&] { finished = done(); });
                return finished;
            },
            std::chrono::milliseconds(kLineMs));
    }
    std::vector<std::string> Tree(CKyNodeQV2& node)
    {
        std::vector<std::string> tree;
        manager_.OnWorker([&] { Dump(node.SwitchHierarchy(), tree); });
        return tree;
    }
};

// P's control addresses in processor "softkeys".
constexpr const char* kLayoutTwenty = "5";
constexpr const char* kLayoutTwentyOne = "6";
constexpr const char* kPidKC735 = "7/0";
constexpr const char* kPidKC529 = "7/1";

// Sets P's switch at `address` of "softkeys" to `value` and waits for P's answer.
bool SetSwitch(Application& p, const std::string& address, int value)
{
    return p.Command("setindex softkeys " + address + " 0 " + std::to_string(value)).find("\"status\":0") !=
           std::string::npos;
}

TEST_F(SoftKeyHierarchyPeerTest, SwitchesAndNestedArraysBecomeTheTree)
{
    Start("SoftKeys");
    CKyNodeQV2* node = AttachAs(u"Soft Keys");
    ASSERT_NE(node, nullptr) << "P's node was not attached";
    EXPECT_GE(log_.Count(CKyNodeManager::kSoftKeysChanged), 1u);

    const std::vector<std::string> tree = Tree(*node);
    // The soft-key processor as P nests it; the unnamed switch at position 0
    // is "1"; processor and array nodes are found by their names.
    const std::vector<std::string> softKeys = {
        "1:Soft Keys|/Soft Keys",
        "2:1|*/softkeys/Untitled",
        "2:Play|*/softkeys/Play",
        "2:Scrub Mode|*/softkeys/Scrub Mode",
        "2:Shuttle Scrub|*/softkeys/Shuttle Scrub",
        "2:Layout Twenty|*/softkeys/Layout Twenty",
        "2:Layout TwentyOne|*/softkeys/Layout TwentyOne",
        "2:pidKC16384|/Soft Keys/pidKC16384",
        "3:pidKC735|*/softkeys/pidKC16384/pidKC735",
        "3:pidKC529|*/softkeys/pidKC16384/pidKC529",
        "2:Banks|/Soft Keys/Banks",
        "3:Bank A|*/softkeys/Banks/Bank A",
        "3:Inner|/Soft Keys/Banks/Inner",
        "4:Deep|*/softkeys/Banks/Inner/Deep",
        "2:Hold|*/softkeys/Hold",
    };
    ASSERT_GE(tree.size(), softKeys.size());
    EXPECT_EQ(std::vector<std::string>(tree.begin(), tree.begin() + ptrdiff_t(softKeys.size())), softKeys);
    // The chain of twenty arrays is followed as deep as the tree holds, and
    // the processor without soft keys is not in it.
    std::vector<std::string> deep = {"1:Deep Keys|/Deep Keys"};
    std::string path = "/Deep Keys";
    for (uint32_t level = 1; level < CHierarchyNode::kMaxDepth; ++level) {
        path += "/Level " + std::to_string(level);
        deep.push_back(std::to_string(level + 1) + ":Level " + std::to_string(level) + "|" + path);
    }
    EXPECT_EQ(std::vector<std::string>(tree.begin() + ptrdiff_t(softKeys.size()), tree.end()), deep);

    manager_.OnWorker([&] {
        CHierarchyNode& root = node->SwitchHierarchy();
        EXPECT_EQ(node->SwitchProcessors().size(), 2u);
        const CHierarchyNode* processor = root.FindChildByName(u"Soft Keys");
        ASSERT_NE(processor, nullptr);
        EXPECT_EQ(processor->GetGrouping(), 1u) << "its attribute 56 is 0";
        const CHierarchyNode* grouped = processor->FindChildByName(u"pidKC16384");
        ASSERT_NE(grouped, nullptr);
        EXPECT_EQ(grouped->GetGrouping(), 0u) << "its attribute 56 is 1";
        // A switch of the processor carries the processor's kind, an array
        // member kind 0; none is known to P's node, so bit 1 reaches the root.
        const CHierarchyNode* play = root.FindByPath(u"*/softkeys/Play");
        ASSERT_NE(play, nullptr);
        EXPECT_EQ(play->GetKind(), 3u);
        EXPECT_EQ(play->GetFlags() & 3u, CHierarchyNode::kUnknownSwitch);
        ASSERT_NE(play->GetSwitchBrowser(), nullptr);
        const CHierarchyNode* member = root.FindByPath(u"*/softkeys/Banks/Inner/Deep");
        ASSERT_NE(member, nullptr);
        EXPECT_EQ(member->GetKind(), 0u);
        EXPECT_TRUE(root.HasFlag(CHierarchyNode::kUnknownSwitch));
        EXPECT_FALSE(root.HasFlag(CHierarchyNode::kKnownSwitch));
        EXPECT_EQ(root.FindByPath(u"*/softkeys/play"), nullptr);
        EXPECT_EQ(root.FindByPath(u"*/plainkeys/Hidden"), nullptr);
    });
}

TEST_F(SoftKeyHierarchyPeerTest, FramewrightWheelModeSwitchesTakeTheCommonIds)
{
    Start("SoftKeys");
    CKyNodeQV2* node = AttachAs(u"Framewright Soft Keys");
    ASSERT_NE(node, nullptr) << "P's node was not attached";
    manager_.OnWorker([&] {
        ASSERT_EQ(node->AppKind().family, CAppKind::Family::Framewright);
        CHierarchyNode& root = node->SwitchHierarchy();
        // "Shuttle" wins over "Scrub"; the common IDs are wheel-mode IDs.
        for (const auto& [path, name] :
             {std::pair{u"*/129/Scrub", u"Scrub Mode"}, std::pair{u"*/129/Shuttle", u"Shuttle Scrub"}}) {
            const CHierarchyNode* leaf = root.FindByPath(path);
            ASSERT_NE(leaf, nullptr) << Narrow(path);
            EXPECT_EQ(leaf->GetName(), name);
            EXPECT_TRUE(leaf->HasFlag(CHierarchyNode::kKnownSwitch));
        }
        EXPECT_EQ(root.FindByPath(u"*/softkeys/Scrub Mode"), nullptr);
        EXPECT_NE(root.FindByPath(u"*/softkeys/Play"), nullptr);
        EXPECT_TRUE(root.HasFlag(CHierarchyNode::kKnownSwitch));
        EXPECT_TRUE(root.HasFlag(CHierarchyNode::kUnknownSwitch));
    });
}

// System switch `index` follows P's switch at `address` (the section's event
// 63 for the switch shows the state P set), and the one at `unbound` does not.
void ExpectBound(Application& p, NodeEventLog& log, int32_t index, const std::string& address,
                 const std::string& unbound)
{
    ASSERT_TRUE(SetSwitch(p, unbound, 1));
    ASSERT_TRUE(SetSwitch(p, address, 1));
    EXPECT_TRUE(log.Has({index, CKySurfaceQV2System::kEventSwitchChanged, 0, 1})) << index;
    ASSERT_TRUE(SetSwitch(p, address, 0));
    EXPECT_TRUE(log.Has({index, CKySurfaceQV2System::kEventSwitchChanged, 0, 0})) << index;
    const CNodeEvent on{index, CKySurfaceQV2System::kEventSwitchChanged, 0, 1};
    EXPECT_EQ(log.Count([&](const CNodeEvent& event) { return event == on; }), 1u)
        << "system switch " << index << " also followed P's switch " << unbound;
}

// Which of P's switches system switches 16 and 17 follow, by application
// family: layout rule 7 with names 20 and 21, but for Lumenar only the two
// IDs.
struct BindingCase {
    const char* persistenceId;
    std::u16string application;
    CAppKind::Family family;
    const char* boundA;
    const char* unboundA;
    const char* boundB;
    const char* unboundB;
};

void PrintTo(const BindingCase& c, std::ostream* out)
{
    *out << c.persistenceId;
}

class SoftKeyBindingPeerTest : public SoftKeyHierarchyPeerTest, public ::testing::WithParamInterface<BindingCase> {};

TEST_P(SoftKeyBindingPeerTest, SystemSwitchesFollowTheirApplicationSwitches)
{
    const BindingCase& c = GetParam();
    Start(c.persistenceId);
    CKyNodeQV2* node = AttachAs(c.application);
    ASSERT_NE(node, nullptr) << "P's node was not attached";
    manager_.OnWorker([&] {
        ASSERT_EQ(node->AppKind().family, c.family);
        node->Activate();
    });
    ExpectBound(*p_, log_, CKySurfaceQV2System::kSoftKeySwitchA, c.boundA, c.unboundA);
    ExpectBound(*p_, log_, CKySurfaceQV2System::kSoftKeySwitchB, c.boundB, c.unboundB);
}

INSTANTIATE_TEST_SUITE_P(Families, SoftKeyBindingPeerTest,
                         ::testing::Values(BindingCase{"SoftKeys", u"Soft Keys", CAppKind::Family::Other, kLayoutTwenty,
                                                       kPidKC735, kLayoutTwentyOne, kPidKC529},
                                           BindingCase{"Lumenar", u"Lumenar Soft Keys", CAppKind::Family::Lumenar,
                                                       kPidKC735, kLayoutTwenty, kPidKC529, kLayoutTwentyOne}),
                         [](const ::testing::TestParamInfo<BindingCase>& info) {
                             return info.param.family == CAppKind::Family::Lumenar ? "Lumenar" : "Other";
                         });

TEST_F(SoftKeyHierarchyPeerTest, ProcessorWithoutSoftKeysIsKeptWithoutSwitchesOrEvent)
{
    Start("SoftKeys");
    CKyNodeQV2* node = AttachAs(u"Soft Keys");
    ASSERT_NE(node, nullptr) << "P's node was not attached";
    KyNodeBrowser* application = FindApplication(persistenceId_);
    ASSERT_NE(application, nullptr);
    const std::unique_ptr<CAppNodeLink> link = MakeBrowserLink(application);
    CProcessorPtr softKeys;
    CProcessorPtr plain;
    ASSERT_EQ(link->GetProcessor(0, softKeys), 0);
    ASSERT_EQ(link->GetProcessor(1, plain), 0);

    const size_t treeSize = Tree(*node).size();
    const size_t events = log_.Count(CKyNodeManager::kSoftKeysChanged);
    manager_.OnWorker([&] {
        const size_t kept = node->SwitchProcessors().size();
        EXPECT_EQ(node->AddSoftKeyProcessor(plain, 3), 0);
        EXPECT_EQ(node->SwitchProcessors().size(), kept + 1);
        EXPECT_EQ(node->SwitchProcessors().back(), plain);
        EXPECT_EQ(node->SwitchHierarchy().FindChildByName(u"Plain Keys"), nullptr);
        // The next processor with soft keys raises the event: exactly one more.
        EXPECT_EQ(node->AddSoftKeyProcessor(softKeys, 3), 0);
    });
    EXPECT_TRUE(WaitUntil([&] { return log_.Count(CKyNodeManager::kSoftKeysChanged) >= events + 1; },
                          std::chrono::milliseconds(kLineMs)));
    EXPECT_EQ(log_.Count(CKyNodeManager::kSoftKeysChanged), events + 1);
    EXPECT_GT(Tree(*node).size(), treeSize);
}

TEST_F(SoftKeyHierarchyPeerTest, RebuildFollowsTheControlsAndRemovesAnEmptiedProcessor)
{
    Start("SoftKeys");
    CKyNodeQV2* node = AttachAs(u"Soft Keys");
    ASSERT_NE(node, nullptr) << "P's node was not attached";
    ASSERT_NE(p_->Command("removecontrol softkeys 2").find("\"status\":0"), std::string::npos);
    ASSERT_NE(p_->Command("removecontrol deepkeys 1").find("\"status\":0"), std::string::npos);

    // The application's notice that its soft-key processor changed, as the
    // library hands it to the node on its own thread.
    const size_t events = log_.Count(CKyNodeManager::kSoftKeysChanged);
    EXPECT_TRUE(RebuildUntil(
        [&] {
            const tString changed = u"softkeys";
            int32_t result = 0;
            node->OnCallback(tEVT(51), const_cast<tString*>(&changed), nullptr, nullptr, result);
        },
        [&] { return node->SwitchHierarchy().FindByPath(u"*/softkeys/Play") == nullptr; }))
        << "P's removed switch stayed";
    EXPECT_GT(log_.Count(CKyNodeManager::kSoftKeysChanged), events);
    // Another type, or an ID of another processor, rebuilds nothing: the
    // emptied processor stays until its own type is rebuilt.
    manager_.OnWorker([&] {
        node->RefreshSoftKeyProcessor(3, tString(u"deepkeys"));
        node->RefreshSoftKeyProcessor(5);
        CHierarchyNode& root = node->SwitchHierarchy();
        EXPECT_NE(root.FindByPath(u"*/softkeys/Banks/Inner/Deep"), nullptr);
        EXPECT_NE(root.FindChildByName(u"Deep Keys"), nullptr);
    });

    // The processor whose only control went leaves the tree.
    EXPECT_TRUE(RebuildUntil([&] { manager_.OnWorker([&] { node->RefreshSoftKeyProcessor(8); }); },
                             [&] { return node->SwitchHierarchy().FindChildByName(u"Deep Keys") == nullptr; }))
        << "the emptied processor stayed";
    manager_.OnWorker([&] {
        EXPECT_EQ(node->SwitchHierarchy().GetChildCount(), 1u);
        EXPECT_NE(node->SwitchHierarchy().FindChildByName(u"Soft Keys"), nullptr);
    });
}

}  // namespace
