#include "surfaceapp/sections/CHierarchyNode.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/KyControlBrowser.h"

namespace {

// A switch browser of no library browser whose attribute 71 answers as set.
class KnownAttributeControl : public KyControlSwitchBrowser {
public:
    // A read answering status, with value when status is 0.
    KnownAttributeControl(tERR status, int32_t value) : status_(status), value_(value) {}
    tERR GetAttributeUint32Int32(uint32_t id, int32_t& value, bool, bool) override
    {
        if (id != CHierarchyNode::kKnownSwitchAttribute)
            return 5;
        if (status_ == 0)
            value = value_;
        return status_;
    }

private:
    tERR status_;
    int32_t value_;
};

std::shared_ptr<KyControlBrowser> Control(tERR status, int32_t value)
{
    return std::make_shared<KnownAttributeControl>(status, value);
}

std::shared_ptr<KyControlBrowser> Known()
{
    return Control(0, 1);
}

std::shared_ptr<KyControlBrowser> Unknown()
{
    return Control(0, 0);
}

std::string Narrow(const tString& text)
{
    return std::string(text.begin(), text.end());
}

TEST(CHierarchyNodeTest, PathDropsTheFirstComponentOfThePersistenceId)
{
    struct Case {
        tString id;
        tString path;
    };
    const Case cases[] = {
        {u"A/B/C", u"*/B/C"}, {u"W", u"*/W"}, {u"App/", u"*/"}, {u"*/Left Edit/Jog", u"*/Left Edit/Jog"}, {u"", u""},
    };
    CHierarchyNode root(u"Switches");
    for (const Case& c : cases) {
        const CHierarchyNode made(u"N", c.id, Unknown(), 3);
        EXPECT_EQ(Narrow(made.GetPath()), Narrow(c.path)) << Narrow(c.id);
        EXPECT_EQ(made.GetKind(), 3u);
        // Copying into the tree keeps a path that is already "*/...".
        if (!c.id.empty()) {
            CHierarchyNode* added = root.AddChild(made);
            ASSERT_NE(added, nullptr);
            EXPECT_EQ(Narrow(added->GetPath()), Narrow(c.path)) << Narrow(c.id);
        }
    }
}

TEST(CHierarchyNodeTest, NodeWithoutIdIsFoundBelowItsParentsPath)
{
    CHierarchyNode root(u"Switches");
    CHierarchyNode* proc = root.AddChild(CHierarchyNode(u"Proc", u"App/P", nullptr, 0));
    ASSERT_NE(proc, nullptr);
    ASSERT_EQ(Narrow(proc->GetPath()), "*/P");
    CHierarchyNode* leaf = proc->AddChild(CHierarchyNode(u"N", u"", Unknown(), 0));
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(Narrow(leaf->GetPath()), "*/P/N");
    // A processor node made from a name alone, below the root of no path.
    CHierarchyNode* named = root.AddChild(CHierarchyNode(u"Keys"));
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(Narrow(named->GetPath()), "/Keys");
    EXPECT_EQ(root.FindByPath(u"*/P/N"), leaf);
    EXPECT_EQ(root.FindByPath(u"/Keys"), named);
}

TEST(CHierarchyNodeTest, AddChildCopiesAndNumbersTheChildren)
{
    CHierarchyNode root(u"Switches");
    CHierarchyNode source(u"Proc");
    source.SetGrouping(0);
    CHierarchyNode* first = root.AddChild(source);
    CHierarchyNode* second = root.AddChild(CHierarchyNode(u"Other"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, &source);
    EXPECT_EQ(first->GetIndex(), 0u);
    EXPECT_EQ(second->GetIndex(), 1u);
    EXPECT_EQ(first->GetGrouping(), 0u);
    EXPECT_EQ(second->GetGrouping(), 1u);
    EXPECT_EQ(first->GetParent(), &root);
    // Nodes without a control set no flag.
    EXPECT_EQ(root.GetFlags(), 0u);
    EXPECT_EQ(root.GetChildCount(), 2u);
}

TEST(CHierarchyNodeTest, RejectedAndKnownSwitchesFlagTheirChainToTheRoot)
{
    CHierarchyNode root(u"Switches");
    CHierarchyNode* proc = root.AddChild(CHierarchyNode(u"Proc"));
    CHierarchyNode* other = root.AddChild(CHierarchyNode(u"Other"));
    ASSERT_NE(proc, nullptr);
    ASSERT_NE(other, nullptr);
    CHierarchyNode* unknown = proc->AddChild(CHierarchyNode(u"u", u"App/u", Unknown(), 2));
    ASSERT_NE(unknown, nullptr);
    for (const CHierarchyNode* node : {unknown, proc, &root}) {
        EXPECT_TRUE(node->HasFlag(CHierarchyNode::kUnknownSwitch)) << Narrow(node->GetName());
        EXPECT_FALSE(node->HasFlag(CHierarchyNode::kKnownSwitch)) << Narrow(node->GetName());
    }
    EXPECT_EQ(unknown->GetFlags(), CHierarchyNode::kUnknownSwitch | (2u << CHierarchyNode::kKindShift));
    EXPECT_EQ(other->GetFlags(), 0u);

    CHierarchyNode* known = proc->AddChild(CHierarchyNode(u"k", u"App/k", Known(), 0));
    ASSERT_NE(known, nullptr);
    EXPECT_EQ(known->GetFlags(), CHierarchyNode::kKnownSwitch);
    EXPECT_EQ(proc->GetFlags(), CHierarchyNode::kKnownSwitch | CHierarchyNode::kUnknownSwitch);
    EXPECT_EQ(root.GetFlags(), CHierarchyNode::kKnownSwitch | CHierarchyNode::kUnknownSwitch);
    EXPECT_EQ(other->GetFlags(), 0u);
    EXPECT_EQ(unknown->GetFlags() & CHierarchyNode::kKnownSwitch, 0u);
}

TEST(CHierarchyNodeTest, KnownSwitchByAttributeOrWheelModePath)
{
    struct Case {
        const char* what;
        tString id;
        tERR status;
        int32_t value;
        bool known;
    };
    const Case cases[] = {
        {"attribute set", u"App/plain", 0, 7, true},
        {"attribute zero", u"App/plain", 0, 0, false},
        {"attribute unreadable", u"App/plain", 5, 1, false},
        {"wheel-mode path, attribute zero", u"Mixer/Left Edit/Jog", 0, 0, true},
        {"wheel-mode path, attribute unreadable", u"Mixer/pidWheel/205", 5, 0, true},
        {"wheel-mode path with one blank", u"Mixer/Left Edit/Trim Selctn Tail", 0, 0, false},
        {"wheel-mode path with two blanks", u"Mixer/Left Edit/Trim  Selctn Tail", 0, 0, true},
        {"select-only path", u"Mixer/LeftEditControl/Jog", 0, 0, false},
    };
    for (const Case& c : cases) {
        const CHierarchyNode node(u"n", c.id, Control(c.status, c.value), 0);
        EXPECT_EQ(node.IsKnownSwitch(), c.known) << c.what;
    }
    EXPECT_FALSE(CHierarchyNode(u"n").IsKnownSwitch());
}

TEST(CHierarchyNodeTest, NthChildWithFlagCountsOnlyMatchingChildren)
{
    CHierarchyNode proc(u"Proc");
    CHierarchyNode* known = proc.AddChild(CHierarchyNode(u"k", u"App/k", Known(), 0));
    CHierarchyNode* unknown = proc.AddChild(CHierarchyNode(u"u", u"App/u", Unknown(), 0));
    ASSERT_NE(known, nullptr);
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(proc.GetNthChildWithFlag(CHierarchyNode::kUnknownSwitch, 0), unknown);
    EXPECT_EQ(proc.GetNthChildWithFlag(CHierarchyNode::kKnownSwitch, 0), known);
    EXPECT_EQ(proc.GetNthChildWithFlag(CHierarchyNode::kKnownSwitch | CHierarchyNode::kUnknownSwitch, 1), unknown);
    EXPECT_EQ(proc.GetNthChildWithFlag(CHierarchyNode::kUnknownSwitch, 1), nullptr);
    EXPECT_EQ(proc.GetNthChildWithFlag(CHierarchyNode::kKnownSwitch | CHierarchyNode::kUnknownSwitch, 2), nullptr);
}

TEST(CHierarchyNodeTest, FindByPathSearchesDeepAndMatchesCase)
{
    CHierarchyNode root(u"Switches");
    CHierarchyNode* proc = root.AddChild(CHierarchyNode(u"Proc"));
    ASSERT_NE(proc, nullptr);
    CHierarchyNode* array = proc->AddChild(CHierarchyNode(u"Array"));
    ASSERT_NE(array, nullptr);
    CHierarchyNode* leaf = array->AddChild(CHierarchyNode(u"Play", u"App/Transport/Play", Unknown(), 0));
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(root.FindByPath(u"*/Transport/Play"), leaf);
    EXPECT_EQ(root.FindByPath(u"/Proc/Array"), array);
    for (const tString path : {u"*/transport/play", u"*/Transport/Play ", u"*/Transport", u"App/Transport/Play"})
        EXPECT_EQ(root.FindByPath(path), nullptr) << Narrow(path);
    EXPECT_EQ(leaf->GetDepth(), 3u);
    EXPECT_EQ(array->GetDepth(), 2u);
    EXPECT_EQ(root.GetDepth(), 0u);
    // The first hit in pre-order wins.
    CHierarchyNode* twin = proc->AddChild(CHierarchyNode(u"Play2", u"Other/Transport/Play", Unknown(), 0));
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(root.FindByPath(u"*/Transport/Play"), leaf);
    leaf->SetName(u"Renamed");
    EXPECT_EQ(Narrow(leaf->GetName()), "Renamed");
    EXPECT_EQ(root.FindByPath(u"*/Transport/Play"), leaf);
}

TEST(CHierarchyNodeTest, SwitchBrowserOnlyForSwitchControls)
{
    const CHierarchyNode withSwitch(u"s", u"App/s", Known(), 0);
    EXPECT_EQ(withSwitch.GetSwitchBrowser(), withSwitch.GetControl().get());
    const CHierarchyNode withControl(u"c", u"App/c", std::make_shared<KyControlBrowser>(), 0);
    EXPECT_EQ(withControl.GetSwitchBrowser(), nullptr);
    EXPECT_EQ(CHierarchyNode(u"p").GetSwitchBrowser(), nullptr);
}

TEST(CHierarchyNodeTest, ClearAndRemoveReleaseSubtreesAndControls)
{
    auto control = Unknown();
    CHierarchyNode root(u"Switches");
    CHierarchyNode* proc = root.AddChild(CHierarchyNode(u"Proc"));
    ASSERT_NE(proc, nullptr);
    CHierarchyNode* array = proc->AddChild(CHierarchyNode(u"Array"));
    ASSERT_NE(array, nullptr);
    ASSERT_NE(array->AddChild(CHierarchyNode(u"s", u"App/s", control, 0)), nullptr);
    EXPECT_EQ(control.use_count(), 2);
    CHierarchyNode* kept = root.AddChild(CHierarchyNode(u"Kept"));

    EXPECT_FALSE(proc->RemoveChild(kept));
    EXPECT_TRUE(root.RemoveChild(proc));
    EXPECT_EQ(control.use_count(), 1);
    EXPECT_EQ(root.GetChildCount(), 1u);
    EXPECT_EQ(root.GetChild(0), kept);
    EXPECT_EQ(root.FindByPath(u"*/s"), nullptr);

    ASSERT_NE(kept->AddChild(CHierarchyNode(u"s", u"App/s", control, 0)), nullptr);
    EXPECT_EQ(control.use_count(), 2);
    root.Clear();
    EXPECT_EQ(root.GetChildCount(), 0u);
    EXPECT_EQ(control.use_count(), 1);
}

TEST(CHierarchyNodeTest, RefusesNodesBeyondTheDepthLimit)
{
    CHierarchyNode root(u"Switches");
    CHierarchyNode* node = &root;
    for (uint32_t depth = 1; depth <= CHierarchyNode::kMaxDepth; ++depth) {
        node = node->AddChild(CHierarchyNode(u"a"));
        ASSERT_NE(node, nullptr) << depth;
        EXPECT_EQ(node->GetDepth(), depth);
    }
    EXPECT_EQ(node->AddChild(CHierarchyNode(u"a")), nullptr);
    EXPECT_EQ(node->GetChildCount(), 0u);
}

}  // namespace
