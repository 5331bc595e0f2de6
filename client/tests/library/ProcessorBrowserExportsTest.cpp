// The processor browser's exports as a client calls them, in one process:
// the client registers a node holding a processor with a fader and a
// switch, finds its own node on the network as a node browser, and browses
// that processor through the exports (needs the test namespace's DNS-SD
// daemon). Each control browser reports its own kind; a type the processor
// lacks and an index past the end leave what they should untouched.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "client/tests/library/LibraryFixture.h"

namespace {

using LibraryTest::Control;
using LibraryTest::Exported;

constexpr int32_t kFader = 2;
constexpr int32_t kSwitch = 13;
constexpr int32_t kWheel = 17;
constexpr int32_t kControlKind = 0x100;
constexpr int32_t kSwitchKind = 0x140;

int32_t ControlCount(void* processorBrowser)
{
    int32_t count = -1;
    if (RazevExports::KyProcessorBrowserGetContainedControlCountV21(processorBrowser, &count) != 0)
        return -1;
    return count;
}

class ProcessorBrowserExportsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(LibraryTest::InitializationStatus(), 0);
        ASSERT_NE(node_, nullptr);
        // Test programs run side by side, each with a node like this one: the
        // node is found again by a persistence ID of this process's own.
        const std::string id = "ProcessorBrowsing-" + std::to_string(getpid());
        persistenceId_.assign(id.begin(), id.end());
        KyTextArgument persistence(persistenceId_);
        ASSERT_EQ(RazevExports::KyNodeSetPersistenceID(node_, persistence.record()), 0);
        KyTextArgument application(u"ProcessorBrowsing");
        ASSERT_EQ(RazevExports::RazevRegisterNode(manager_, node_, application.record()), 0);
        registered_ = true;
        ASSERT_EQ(RazevExports::KyProcessorAddControl(processor_.get(), fader_.get()), 0);
        ASSERT_EQ(RazevExports::KyProcessorAddControl(processor_.get(), switch_.get()), 0);
        ASSERT_EQ(RazevExports::KyNodeRegisterProcessor(node_, processor_.get()), 0);
        browser_ = FindOwnProcessor();
        ASSERT_NE(browser_, nullptr) << "the node was not found on the network";
    }
    void TearDown() override
    {
        RazevExports::KyBrowserDestroy(browser_);
        if (registered_) {
            RazevExports::KyNodeUnregisterProcessor(node_, processor_.get());
            RazevExports::RazevUnregisterNode(manager_, node_);
        }
    }
    ~ProcessorBrowserExportsTest() override
    {
        processor_.Destroy();
        RazevExports::KyNodeDestructor(node_);
    }

    // The processor browser of this test's processor: the node listed with
    // this process's persistence ID, once it shows its processor of two
    // controls. Every other browser is destroyed. The registry tells no one
    // when it finds a node, so it is looked at again until the deadline.
    void* FindOwnProcessor()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            KyListResult wrappers, nodes;
            RazevExports::RazevGetRegisteredNodes(manager_, wrappers.record(), nodes.record());
            void* found = nullptr;
            for (void* nodeBrowser : nodes.Values()) {
                void* wrapper = nullptr;
                void* processor = nullptr;
                int32_t kind = 0;
                if (found == nullptr && IsOwnNode(nodeBrowser) &&
                    RazevExports::KyNodeBrowserGetOneContainedProcessor(nodeBrowser, 0, &wrapper, &processor, &kind) ==
                        0 &&
                    ControlCount(processor) == 2)
                    found = processor;
                else
                    RazevExports::KyBrowserDestroy(processor);
                // The processor browser outlives its node browser.
                RazevExports::KyBrowserDestroy(nodeBrowser);
            }
            if (found != nullptr)
                return found;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return nullptr;
    }

    bool IsOwnNode(void* nodeBrowser) const
    {
        constexpr uint32_t kPersistenceIdAttribute = 3;
        KyTextResult persistence;
        std::u16string id;
        return persistence.Deliver(RazevExports::KyBrowserGetAttributeUint32String(nodeBrowser, kPersistenceIdAttribute,
                                                                                   persistence.record(), false, false),
                                   id) == 0 &&
               id == persistenceId_;
    }

    std::u16string persistenceId_;
    void* manager_ = RazevExports::RazevRetrieveLegacyInstance();
    int nodeWrapper_ = 0;
    void* node_ = RazevExports::KyNodeConstructor(&nodeWrapper_);
    bool registered_ = false;
    Exported processor_{RazevExports::KyProcessorConstructor, RazevExports::KyProcessorDestructor};
    Control fader_{RazevExports::KyControlFaderConstructor};
    Control switch_{RazevExports::KyControlSwitchConstructor};
    void* browser_ = nullptr;
};

TEST_F(ProcessorBrowserExportsTest, ListsTheControlsWithTheirOwnKinds)
{
    KyListResult wrappers, ids, members, types, arrays, browsers, kinds;
    ASSERT_EQ(RazevExports::KyProcessorBrowserGetAllContainedControlsV21(
                  browser_, wrappers.record(), ids.record(), members.record(), types.record(), arrays.record(),
                  browsers.record(), kinds.record()),
              0);
    EXPECT_EQ(types.Ints(), (std::vector<uint32_t>{kFader, kSwitch}));
    EXPECT_EQ(kinds.Ints(), (std::vector<uint32_t>{kControlKind, kSwitchKind}));
    EXPECT_EQ(arrays.Ints(), (std::vector<uint32_t>{0, 0}));
    EXPECT_EQ(wrappers.Values(), (std::vector<void*>{nullptr, nullptr}));
    const std::vector<void*> listed = browsers.Values();
    ASSERT_EQ(listed.size(), 2u);
    for (void* control : listed) {
        EXPECT_NE(control, nullptr);
        RazevExports::KyBrowserDestroy(control);
    }

    int marker = 0;
    void* wrapper = &marker;
    void* control = nullptr;
    int32_t kind = 0;
    ASSERT_EQ(RazevExports::KyProcessorBrowserGetOneContainedControl(browser_, 1, &wrapper, &control, &kind), 0);
    EXPECT_NE(control, nullptr);
    EXPECT_EQ(kind, kSwitchKind);
    EXPECT_EQ(wrapper, nullptr);
    RazevExports::KyBrowserDestroy(control);

    int32_t id = -1, member = -1, type = -1;
    bool isArray = true;
    control = nullptr;
    ASSERT_EQ(RazevExports::KyProcessorBrowserGetContainedControlByControlTypeV21(
                  browser_, kSwitch, &wrapper, &id, &member, &type, &isArray, &control, &kind),
              0);
    EXPECT_EQ(type, kSwitch);
    EXPECT_EQ(kind, kSwitchKind);
    EXPECT_FALSE(isArray);
    RazevExports::KyBrowserDestroy(control);

    RazevExports::KyProcessorBrowserSyncProcessor(browser_);
    EXPECT_EQ(ControlCount(browser_), 2) << "the browser still answers after a sync";
}

TEST_F(ProcessorBrowserExportsTest, WhatIsNotThereLeavesTheOutputsAsTheyShould)
{
    // A type the processor lacks: the node's 20, every output untouched.
    int marker = 0;
    void* wrapper = &marker;
    void* control = &marker;
    int32_t id = -1, member = -1, type = -1, kind = -1;
    bool isArray = true;
    EXPECT_EQ(RazevExports::KyProcessorBrowserGetContainedControlByControlTypeV21(
                  browser_, kWheel, &wrapper, &id, &member, &type, &isArray, &control, &kind),
              LibraryTest::kNotFound);
    EXPECT_EQ(wrapper, &marker);
    EXPECT_EQ(control, &marker);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(member, -1);
    EXPECT_EQ(type, -1);
    EXPECT_EQ(kind, -1);
    EXPECT_TRUE(isArray);

    // Past the end: the node's status, a null browser, the plain kind.
    EXPECT_NE(RazevExports::KyProcessorBrowserGetOneContainedControl(browser_, 2, &wrapper, &control, &kind), 0);
    EXPECT_EQ(control, nullptr);
    EXPECT_EQ(kind, kControlKind);
    EXPECT_EQ(wrapper, nullptr);

    // No surface to assign to.
    EXPECT_EQ(RazevExports::KyProcessorBrowserAssignToSurface(browser_, nullptr, 0), 6);
}

}  // namespace
