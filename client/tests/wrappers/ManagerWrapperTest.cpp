// The deleter callback by kind, and the protocol object's lists and node
// browsers with the library running.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "client/KyBrowser.h"
#include "client/KyKnobMap.h"
#include "client/KyKnobMapEntry.h"
#include "client/KyKnobMapSet.h"
#include "client/KyNode.h"
#include "client/KyNodeBrowser.h"
#include "client/KyProcessorBrowser.h"
#include "client/KyRelationshipManager.h"
#include "client/KyWrapperRegistry.h"
#include "client/RazevManager.h"

namespace {

// A library object the tests stand for by address alone: the wrappers adopt
// it and never hand it to the library.
struct StandInObject {
    std::array<char, 64> bytes{};
};

void NotRegistered(void*, void*) {}

struct DeleterCase {
    int32_t kind;
    std::function<void*(void*)> adopt;  // a new adopting wrapper, as its family base's address
};

// Each known kind frees its wrapper: the wrapper leaves the registry, which
// only its destructor does (and a leak or a wrong delete shows under the
// sanitizers).
TEST(ManagerDeleter, FreesTheWrapperOfEachKnownKind)
{
    const std::vector<DeleterCase> cases{
        {0, [](void* o) -> void* { return new KyKnobMapSet(o); }},
        {1, [](void* o) -> void* { return static_cast<KyKnobMap*>(new KyKnobMap(o)); }},
        {2, [](void* o) -> void* { return new KyKnobMapEntry(o); }},
        {3, [](void* o) -> void* { return new KyRelationshipManager(o); }},
    };
    for (const DeleterCase& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        StandInObject object;
        void* const wrapper = KyWrapperRegistry::FindOrMake(
            &object, [&] { return c.adopt(&object); }, &NotRegistered);
        ASSERT_NE(wrapper, nullptr);
        ASSERT_EQ(KyWrapperRegistry::Find(&object), wrapper);

        OnLibraryObjectDeleted(wrapper, c.kind);

        EXPECT_EQ(KyWrapperRegistry::Find(&object), nullptr);
    }
}

TEST(ManagerDeleter, IgnoresOtherKindsAndANullWrapper)
{
    StandInObject object;
    auto* const set = static_cast<KyKnobMapSet*>(KyWrapperRegistry::FindOrMake(
        &object, [&]() -> void* { return new KyKnobMapSet(&object); }, &NotRegistered));
    ASSERT_NE(set, nullptr);

    for (int32_t kind : {4, 7, -1})
        OnLibraryObjectDeleted(set, kind);
    EXPECT_EQ(KyWrapperRegistry::Find(&object), set);
    EXPECT_EQ(set->Handle(), &object);
    for (int32_t kind : {0, 1, 2, 3, 7})
        OnLibraryObjectDeleted(nullptr, kind);

    delete set;
    EXPECT_EQ(KyWrapperRegistry::Find(&object), nullptr);
}

class RazevProtocol : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The library runs already; the protocol object may not be installed.
        Razev::SetInstance(std::make_unique<Razev>());
        protocol_ = Razev::GetInstance();
        ASSERT_NE(protocol_, nullptr);
        ASSERT_NE(Razev::LegacyInstance(), nullptr);
    }

    Razev* protocol_ = nullptr;
};

TEST_F(RazevProtocol, ListsOfProcessorsAndSurfacesAreReplacedByTheLibrarysEmptyOnes)
{
    std::vector<KyProcessorBrowser*> processors(2, nullptr);
    EXPECT_EQ(protocol_->GetRegisteredProcessors(0, processors), 0);
    EXPECT_TRUE(processors.empty());
    std::vector<KySurfaceBrowser*> surfaces(3, nullptr);
    EXPECT_EQ(protocol_->GetRegisteredSurfaces(7, surfaces), 0);
    EXPECT_TRUE(surfaces.empty());
}

// The library makes a new browser object on each call (whose proxy waits
// for the named node up to its time-out); the protocol object wraps it as a
// node browser and registers that wrapper.
TEST_F(RazevProtocol, ANewNodeBrowserIsWrappedAsANodeBrowser)
{
    const std::string key = "RAZEV_Node_Browser-manager-test";
    KyNodeBrowser* browser = nullptr;
    ASSERT_EQ(protocol_->MakeNodeBrowser(&key, browser), 0);
    ASSERT_NE(browser, nullptr);
    ASSERT_NE(browser->Handle(), nullptr);
    EXPECT_EQ(KyWrapperRegistry::Find(browser->Handle()), static_cast<void*>(static_cast<KyBrowser*>(browser)));

    void* const object = browser->Handle();
    KyBrowser::Destroy(browser);
    EXPECT_EQ(KyWrapperRegistry::Find(object), nullptr);
}

// A registered node is found through DNS-SD (about a second): every node the
// library lists comes back as a node-browser wrapper of its own object.
TEST_F(RazevProtocol, ARegisteredNodeIsListedAsNodeBrowsers)
{
    KyNode node;
    ASSERT_NE(node.Handle(), nullptr);
    ASSERT_EQ(protocol_->RegisterNode(&node, u"ManagerListTest"), 0);

    std::vector<KyNodeBrowser*> nodes;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (nodes.empty() && std::chrono::steady_clock::now() < deadline) {
        ASSERT_EQ(protocol_->GetRegisteredNodes(nodes), 0);
        if (nodes.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_FALSE(nodes.empty()) << "the registered node was not found in time";
    for (KyNodeBrowser* browser : nodes) {
        ASSERT_NE(browser, nullptr);
        ASSERT_NE(browser->Handle(), nullptr);
        EXPECT_EQ(KyWrapperRegistry::Find(browser->Handle()), static_cast<void*>(static_cast<KyBrowser*>(browser)));
    }
    for (KyNodeBrowser* browser : nodes)
        KyBrowser::Destroy(browser);
    EXPECT_EQ(protocol_->UnregisterNode(&node), 0);
}

}  // namespace
