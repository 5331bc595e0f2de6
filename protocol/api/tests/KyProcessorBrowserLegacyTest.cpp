// The processor browser against a node of this process served on 127.0.0.1
// that answers for a real processor with a fader and a switch: counts, one
// control, the lookups by type and layout name, the whole list as seven
// arrays (each browser of its control's kind), a list cut short by a control
// no browser can be made for, sync, a browser handle that names nothing, an
// unreachable node, and browsers that outlive the browser that made them.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "KyControlBrowserEntries.h"
#include "protocol/api/KyApiHandle.h"
#include "protocol/api/KyControlBrowserLegacy.h"
#include "protocol/api/KyControlLegacy.h"
#include "protocol/api/KyNodeBrowserLegacy.h"
#include "protocol/api/KyProcessorBrowserCalls.h"
#include "protocol/api/KyProcessorBrowserLegacy.h"
#include "protocol/api/KyProcessorLegacy.h"
#include "protocol/api/tests/CallerRecord.h"
#include "protocol/model/ImplKyControl.h"
#include "protocol/model/ImplKyProcessor.h"
#include "protocol/nodes/tests/NodeBrowserLink.h"

namespace {

constexpr int32_t kFaderLayout = 7;
constexpr int32_t kOtherNodeId = 0x7777;

// The 32-bit entries of an array record the exports filled.
std::vector<int32_t> Int32sOf(CallerArray& array)
{
    const KyStringBufferHeader& header = array.get()->header;
    std::vector<int32_t> values(header.size / sizeof(int32_t));
    if (!values.empty())
        std::memcpy(values.data(), header.data, values.size() * sizeof(int32_t));
    return values;
}

// The seven arrays of the whole list, each holding one marker entry first.
struct SevenArrays {
    CallerArray wrappers{{&marker}}, ids{{&marker}}, members{{&marker}}, types{{&marker}}, arrays{{&marker}},
        browsers{{&marker}}, kinds{{&marker}};
    int marker = 0;

    int32_t Fill(KyProcessorBrowserLegacy& browser)
    {
        return KyProcessorBrowserGetAllContainedControlsInto(browser, wrappers.get(), ids.get(), members.get(),
                                                             types.get(), arrays.get(), browsers.get(), kinds.get());
    }
    std::array<CallerArray*, 7> All()
    {
        return {std::addressof(wrappers), std::addressof(ids),      std::addressof(members), std::addressof(types),
                std::addressof(arrays),   std::addressof(browsers), std::addressof(kinds)};
    }
    bool AllUntouched()
    {
        for (CallerArray* array : All())
            if (array->Entries() != std::vector<void*>{&marker})
                return false;
        return true;
    }
};

class ProcessorBrowserTest : public NodeBrowserLink {
protected:
    ProcessorBrowserTest()
    {
        node.Redirector().SetNodeID(kNodeId);
        fader.Implementation().Attributes().SetAttribute(KyControlContainer::kLayoutNameKey, kFaderLayout, 0u);
        fader.Implementation().Attributes().SetAttribute2(30, tString(u"fader thirty"), false);
        processor.AddClientControl(fader);
        processor.AddClientControl(button);
        processor.Implementation().SetNode(nullptr, kNodeId);
        processor.Implementation().GetRemoteHandleSpec(handle);
    }
    void SetUp() override
    {
        NodeBrowserLink::SetUp();
        ASSERT_TRUE(handle.IsSet());
    }
    ~ProcessorBrowserTest() override { processor.Implementation().SetNode(nullptr, 0); }

    // The fixture's proxy, shared; freed is set when the last holder lets go.
    std::shared_ptr<KyDOF::Node::IDOF_KyNode> Shared()
    {
        return std::shared_ptr<KyDOF::Node::IDOF_KyNode>(&proxy, [this](KyDOF::Node::IDOF_KyNode*) { freed = true; });
    }
    static std::unique_ptr<KyControlBrowserLegacy> Own(void* handle)
    {
        return std::unique_ptr<KyControlBrowserLegacy>(KyApiObject<KyControlBrowserLegacy>(handle));
    }

    KyControlLegacy fader{kCTL_Fader, u"Fader"};
    KyControlLegacy button{kCTL_Switch, u"Switch"};
    KyProcessorLegacy processor;
    tRemoteHandleSpec handle;
    bool freed = false;
};

TEST_F(ProcessorBrowserTest, CountsAndHandsOutEachControlWithItsOwnKind)
{
    KyProcessorBrowserLegacy browser(Shared(), handle);
    int32_t count = -5;
    EXPECT_EQ(browser.GetContainedControlCount(count), 0);
    EXPECT_EQ(count, 2);

    const struct {
        int32_t index;
        int32_t kind;
        tRemoteHandleSpec control;
    } cases[] = {{0, 0x100,
                  tRemoteHandleSpec::Make(kNodeId, fader.Implementation().GetRemoteHandle().index,
                                          fader.Implementation().GetRemoteHandle().serial)},
                 {1, 0x140,
                  tRemoteHandleSpec::Make(kNodeId, button.Implementation().GetRemoteHandle().index,
                                          button.Implementation().GetRemoteHandle().serial)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        int marker = 0;
        void* wrapper = &marker;
        void* made = nullptr;
        int32_t kind = 0;
        ASSERT_EQ(KyProcessorBrowserGetOneContainedControlOut(browser, c.index, wrapper, made, kind), 0);
        ASSERT_NE(made, nullptr);
        auto control = Own(made);
        EXPECT_EQ(kind, c.kind) << "the browser's own kind, not a fixed control kind";
        EXPECT_EQ(control->GetBrowserKind(), c.kind);
        EXPECT_EQ(control->GetHandle(), c.control);
        EXPECT_EQ(wrapper, nullptr);
    }

    // Past the end: the node's status, no browser, the plain control kind.
    void* wrapper = &freed;
    void* made = &freed;
    int32_t kind = 0;
    EXPECT_EQ(KyProcessorBrowserGetOneContainedControlOut(browser, 2, wrapper, made, kind), 9);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(kind, 0x100);
    EXPECT_EQ(wrapper, nullptr);
}

TEST_F(ProcessorBrowserTest, FindsAControlByTypeOrLayoutNameAndWritesNothingWhenThereIsNone)
{
    KyProcessorBrowserLegacy browser(Shared(), handle);
    struct Case {
        const char* name;
        bool byType;
        int32_t number;
        int32_t status;
        int32_t type;
        int32_t kind;
    };
    const Case cases[] = {
        {"switch by type", true, kCTL_Switch, 0, kCTL_Switch, 0x140},
        {"fader by type", true, kCTL_Fader, 0, kCTL_Fader, 0x100},
        {"fader by layout", false, kFaderLayout, 0, kCTL_Fader, 0x100},
        {"no such type: the node's 20", true, kCTL_Wheel, 20, 0, 0},
        {"no such layout: 26", false, kFaderLayout + 1, 26, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int marker = 0;
        void* wrapper = &marker;
        void* made = &marker;
        int32_t id = -1, member = -1, type = -1, kind = -1;
        bool isArray = true;
        const int32_t status = c.byType ? KyProcessorBrowserGetByControlTypeOut(browser, c.number, wrapper, id, member,
                                                                                type, isArray, made, kind)
                                        : KyProcessorBrowserGetByLayoutNameOut(browser, c.number, wrapper, id, member,
                                                                               type, isArray, made, kind);
        ASSERT_EQ(status, c.status);
        if (status != 0) {
            EXPECT_EQ(wrapper, &marker);
            EXPECT_EQ(made, &marker);
            EXPECT_EQ(id, -1);
            EXPECT_EQ(member, -1);
            EXPECT_EQ(type, -1);
            EXPECT_EQ(kind, -1);
            EXPECT_TRUE(isArray);
            continue;
        }
        auto control = Own(made);
        EXPECT_EQ(wrapper, nullptr);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(control->GetBrowserKind(), c.kind);
        EXPECT_FALSE(isArray);
        KyControlLegacy& expected = c.type == kCTL_Switch ? button : fader;
        EXPECT_EQ(control->GetHandle().objectKeyA, expected.Implementation().GetRemoteHandle().index);
    }
}

TEST_F(ProcessorBrowserTest, ListsEveryControlAsSevenArrays)
{
    KyProcessorBrowserLegacy browser(Shared(), handle);
    SevenArrays out;
    ASSERT_EQ(out.Fill(browser), 0);
    EXPECT_EQ(out.wrappers.Entries(), (std::vector<void*>{nullptr, nullptr}));
    EXPECT_EQ(Int32sOf(out.types), (std::vector<int32_t>{kCTL_Fader, kCTL_Switch}));
    EXPECT_EQ(Int32sOf(out.kinds), (std::vector<int32_t>{0x100, 0x140}));
    EXPECT_EQ(Int32sOf(out.arrays), (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(Int32sOf(out.ids).size(), 2u);
    EXPECT_EQ(Int32sOf(out.members).size(), 2u);
    const std::vector<void*> handed = out.browsers.Entries();
    ASSERT_EQ(handed.size(), 2u);
    auto first = Own(handed[0]);
    auto second = Own(handed[1]);
    EXPECT_EQ(first->GetHandle().objectKeyA, fader.Implementation().GetRemoteHandle().index);
    EXPECT_EQ(second->GetBrowserKind(), 0x140);

    // A processor without controls: 0 and seven empty arrays.
    KyProcessorLegacy empty;
    empty.Implementation().SetNode(nullptr, kNodeId);
    tRemoteHandleSpec emptyHandle;
    ASSERT_EQ(empty.Implementation().GetRemoteHandleSpec(emptyHandle), 0);
    KyProcessorBrowserLegacy emptyBrowser(Shared(), emptyHandle);
    SevenArrays none;
    ASSERT_EQ(none.Fill(emptyBrowser), 0);
    for (CallerArray* array : none.All())
        EXPECT_EQ(array->Bytes(), 0u);
}

// The fader is listed first and its browser made; the switch then names a
// node this node does not know, so no browser can be made for it. The list
// answers that status (not 0 with an empty list) and the fader's browser is
// destroyed with it (the sanitizer's leak check sees one that is kept).
TEST_F(ProcessorBrowserTest, AListCutShortAnswersTheFactorysStatusAndKeepsNoBrowser)
{
    button.Implementation().SetNode(nullptr, kOtherNodeId);
    KyProcessorBrowserLegacy browser(Shared(), handle);
    std::vector<OneKyControlBrowserEntryWLegacy> entries(1);
    const int32_t status = browser.GetAllContainedControls(entries);
    EXPECT_NE(status, 0);
    EXPECT_TRUE(entries.empty());

    SevenArrays out;
    EXPECT_EQ(out.Fill(browser), status);
    EXPECT_TRUE(out.AllUntouched());

    OneKyControlBrowserEntryWLegacy found;
    EXPECT_EQ(browser.GetContainedControlByControlType(kCTL_Switch, found), status) << "the same factory status";
    EXPECT_EQ(found.browser, nullptr);
}

TEST_F(ProcessorBrowserTest, ANullArrayOrSurfaceIsRefusedBeforeAnythingIsAsked)
{
    KyProcessorBrowserLegacy browser(Shared(), handle);
    SevenArrays out;
    EXPECT_EQ(KyProcessorBrowserGetAllContainedControlsInto(browser, out.wrappers.get(), out.ids.get(), nullptr,
                                                            out.types.get(), out.arrays.get(), out.browsers.get(),
                                                            out.kinds.get()),
              6);
    EXPECT_TRUE(out.AllUntouched());
    EXPECT_EQ(KyProcessorBrowserAssignToSurfaceOf(browser, nullptr, 0), 6);
}

TEST_F(ProcessorBrowserTest, ABrowserHandleThatNamesNothingGets26WithoutAsking)
{
    KyProcessorBrowserLegacy browser(Shared(), tRemoteHandleSpec::Make(kNodeId, 0, 1));
    std::unique_ptr<KyControlBrowserLegacy> one;
    OneKyControlBrowserEntryWLegacy found;
    EXPECT_EQ(browser.GetOneContainedControl(0, one), 26);
    EXPECT_EQ(browser.GetContainedControlByControlType(kCTL_Fader, found), 26);
    EXPECT_EQ(browser.GetContainedControlByLayoutName(kFaderLayout, found), 26);
    EXPECT_EQ(one, nullptr);
    EXPECT_EQ(found.browser, nullptr);
}

TEST_F(ProcessorBrowserTest, SyncAsksTheProcessorToSendItsStateAgain)
{
    bool synced = false;
    KyProcessorBrowserLegacy browser(Shared(), handle);
    // The processor answers by syncing each of its controls.
    class SyncWatch : public KyControlLegacy {
    public:
        explicit SyncWatch(bool& seen) : KyControlLegacy(kCTL_Fader, u"Watch"), seen_(seen) {}
        void SyncControl() override { seen_ = true; }

    private:
        bool& seen_;
    } watch(synced);
    processor.AddClientControl(watch);
    processor.Implementation().SetNode(nullptr, kNodeId);
    browser.SyncProcessor();
    ServedSoFar();
    EXPECT_TRUE(synced);
    processor.RemoveClientControl(watch);
}

TEST(ProcessorBrowserUnreachable, EveryCallAnswersWhatTheProxyCouldNotDo)
{
    KyDOF::Node::IDOF_KyNode unbound;
    auto proxy = std::shared_ptr<KyDOF::Node::IDOF_KyNode>(std::shared_ptr<void>(), &unbound);
    KyProcessorBrowserLegacy browser(proxy, tRemoteHandleSpec::Make(3, 4, 5));
    int32_t count = 9;
    std::unique_ptr<KyControlBrowserLegacy> one;
    OneKyControlBrowserEntryWLegacy found;
    std::vector<OneKyControlBrowserEntryWLegacy> all;
    EXPECT_EQ(browser.GetContainedControlCount(count), -1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(browser.GetOneContainedControl(0, one), -1);
    EXPECT_EQ(browser.GetContainedControlByControlType(kCTL_Fader, found), -1);
    EXPECT_EQ(browser.GetContainedControlByLayoutName(1, found), 26);
    EXPECT_EQ(browser.GetAllContainedControls(all), 26);
    browser.SyncProcessor();  // sends nothing, answers nothing

    // A browser without any connection answers the same.
    KyProcessorBrowserLegacy bare(tRemoteHandleSpec::Make(3, 4, 5));
    EXPECT_EQ(bare.GetContainedControlCount(count), -1);
    EXPECT_EQ(bare.GetOneContainedControl(0, one), -1);
    EXPECT_EQ(bare.GetAllContainedControls(all), 26);
}

// A node browser hands out a processor browser that keeps the shared proxy;
// the control browsers that one hands out keep it in turn, each outliving
// the browser that made it.
TEST_F(ProcessorBrowserTest, BrowsersOutliveTheBrowserThatMadeThem)
{
    const KyObjectHandle own = processor.Implementation().GetRemoteHandle();
    node.AddProcessor(KyRegisteredObject{nullptr, &processor.Implementation(), static_cast<uint32_t>(own.index),
                                         static_cast<uint32_t>(own.serial)});
    auto nodeBrowser = std::make_unique<KyNodeBrowserLegacy>(Shared());
    std::unique_ptr<KyProcessorBrowserLegacy> processorBrowser;
    ASSERT_EQ(nodeBrowser->GetOneContainedProcessor(0, processorBrowser), 0);
    ASSERT_NE(processorBrowser, nullptr);
    EXPECT_EQ(processorBrowser->GetHandle(), handle);
    nodeBrowser.reset();

    int32_t count = 0;
    EXPECT_EQ(processorBrowser->GetContainedControlCount(count), 0);
    EXPECT_EQ(count, 2);
    std::unique_ptr<KyControlBrowserLegacy> control;
    ASSERT_EQ(processorBrowser->GetOneContainedControl(0, control), 0);
    processorBrowser.reset();
    EXPECT_FALSE(freed) << "the control browser keeps the proxy";
    tString text;
    EXPECT_EQ(control->GetAttribute(30u, text, false, false), 0);
    EXPECT_EQ(text, u"fader thirty");
    control.reset();
    EXPECT_TRUE(freed) << "the last browser frees it";
}

}  // namespace
