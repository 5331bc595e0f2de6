// The manager, the protocol object and the allocator in a fresh process:
// starting and stopping the library, its version, the deleter registration,
// and what each answers while the library or one export is missing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/KyControlKinds.h"
#include "client/KyNode.h"
#include "client/KyRelationshipManager.h"
#include "client/KyWrapperFactories.h"
#include "client/KyWrapperRegistry.h"
#include "client/RazevExports.h"
#include "client/RazevManager.h"
#include "client/tests/binding/BindingLibrary.h"

namespace {

using BindingTest::Library;

constexpr int32_t kPriority = 2;
constexpr uint32_t kRevision = 26;

// Outputs of GetVersionInfo preset to values the library never writes.
struct VersionOutputs {
    tString text = u"untouched";
    int32_t build = -7;
    uint32_t major = 77, minor = 78, sub = 79;

    tERR Read() { return RazevManager::GetVersionInfo(text, build, major, minor, sub); }
    bool Untouched() const { return text == u"untouched" && build == -7 && major == 77 && minor == 78 && sub == 79; }
};

// The registry's list methods and the node browser maker answer `status`
// and leave the caller's lists and browser as they were.
void ExpectListsAndBrowserKept(Razev& protocol, int32_t status, const std::string& key)
{
    auto* const marker = reinterpret_cast<KyNodeBrowser*>(&protocol);
    std::vector<KyNodeBrowser*> nodes{marker};
    EXPECT_EQ(protocol.GetRegisteredNodes(nodes), status);
    EXPECT_EQ(nodes, std::vector<KyNodeBrowser*>{marker});
    std::vector<KyProcessorBrowser*> processors(2, nullptr);
    EXPECT_EQ(protocol.GetRegisteredProcessors(0, processors), status);
    EXPECT_EQ(processors.size(), 2u);
    std::vector<KySurfaceBrowser*> surfaces(3, nullptr);
    EXPECT_EQ(protocol.GetRegisteredSurfaces(0, surfaces), status);
    EXPECT_EQ(surfaces.size(), 3u);
    KyNodeBrowser* browser = marker;
    EXPECT_EQ(protocol.MakeNodeBrowser(&key, browser), status);
    EXPECT_EQ(browser, marker);
}

TEST(ManagerBinding, InitializeInstallsTheProtocolObjectUntilDestroy)
{
    BindingTest::UseLibrary(Library::Real);
    ASSERT_EQ(Razev::GetInstance(), nullptr);

    ASSERT_EQ(RazevManager::Initialize(kPriority, kRevision), 0);
    Razev* const first = Razev::GetInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(Razev::LegacyInstance(), nullptr);
    EXPECT_EQ(Razev::LegacyInstance(), Razev::RetrieveLegacyInstance());
    EXPECT_EQ(RazevManager::GetInitializationStatus(), 0);

    // A second start is refused by the library and changes nothing here.
    EXPECT_EQ(RazevManager::Initialize(kPriority, kRevision), 3);
    EXPECT_EQ(Razev::GetInstance(), first);

    EXPECT_EQ(RazevManager::Destroy(), 0);
    EXPECT_EQ(Razev::GetInstance(), nullptr);
    EXPECT_EQ(Razev::LegacyInstance(), nullptr);
    EXPECT_EQ(RazevManager::GetInitializationStatus(), 1);

    // The library stays loaded and bound: a new start installs a new object.
    ASSERT_EQ(RazevManager::Initialize(kPriority, kRevision), 0);
    EXPECT_NE(Razev::GetInstance(), nullptr);
    EXPECT_EQ(Razev::LegacyInstance(), Razev::RetrieveLegacyInstance());
    EXPECT_EQ(RazevManager::Destroy(), 0);
    EXPECT_EQ(Razev::GetInstance(), nullptr);
}

TEST(ManagerBinding, ARefusedStartInstallsNothing)
{
    BindingTest::UseLibrary(Library::Real);
    struct Case {
        int32_t priority;
        uint32_t revision;
        tERR expected;
    };
    for (const Case& c : {Case{2, 27, 2}, Case{6, 26, 1}, Case{-1, 26, 1}}) {
        SCOPED_TRACE(std::to_string(c.priority) + ", " + std::to_string(c.revision));
        EXPECT_EQ(RazevManager::Initialize(c.priority, c.revision), c.expected);
        EXPECT_EQ(Razev::GetInstance(), nullptr);
        EXPECT_EQ(Razev::LegacyInstance(), nullptr);
    }
}

TEST(ManagerBinding, DestroyWithoutAStartAnswers4)
{
    BindingTest::UseLibrary(Library::Real);
    EXPECT_EQ(RazevManager::Destroy(), 4);
    EXPECT_EQ(Razev::GetInstance(), nullptr);
    EXPECT_EQ(Razev::LegacyInstance(), nullptr);
}

TEST(ManagerBinding, VersionInfoNeedsNoStart)
{
    BindingTest::UseLibrary(Library::Real);
    VersionOutputs version;
    ASSERT_EQ(version.Read(), 0);
    EXPECT_EQ(version.text, u"Razev 3.0.0");
    EXPECT_EQ(version.build, 6865161);
    EXPECT_EQ(version.major, 3u);
    EXPECT_EQ(version.minor, 0u);
    EXPECT_EQ(version.sub, 0u);
}

// Before a start the library's stand-by manager, and after a destroy no
// manager at all, answer 1: the lists and the browser stay as they were.
TEST(ManagerBinding, ARefusingRegistryLeavesListsAndBrowserAlone)
{
    BindingTest::UseLibrary(Library::Real);
    void* const standBy = Razev::RetrieveLegacyInstance();
    ASSERT_NE(standBy, nullptr);
    Razev protocol;
    for (void* legacy : {standBy, static_cast<void*>(nullptr)}) {
        SCOPED_TRACE(legacy == nullptr ? "no manager" : "stand-by manager");
        Razev::SetLegacyInstance(legacy);
        ExpectListsAndBrowserKept(protocol, 1, "RAZEV_Node_Browser-nowhere");
    }
    Razev::ClearLegacyInstance();
}

// The start registers the deleter: when the library deletes a node's
// relationship manager with the node, the manager's wrapper goes with it.
TEST(ManagerBinding, TheStartRegistersTheDeleter)
{
    BindingTest::UseLibrary(Library::Real);
    ASSERT_EQ(RazevManager::Initialize(kPriority, kRevision), 0);
    void* const node = RazevExports::KyNodeConstructor(nullptr);
    ASSERT_NE(node, nullptr);
    void* heldWrapper = nullptr;
    void* manager = nullptr;
    ASSERT_EQ(RazevExports::KyNodeGetRelationshipManager(node, &heldWrapper, &manager), 0);
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(heldWrapper, nullptr);
    KyRelationshipManager* wrapper = nullptr;
    WrapRelationshipManagerHandle(manager, wrapper);
    ASSERT_NE(wrapper, nullptr);
    ASSERT_EQ(KyWrapperRegistry::Find(manager), wrapper);

    RazevExports::KyNodeDestructor(node);

    EXPECT_EQ(KyWrapperRegistry::Find(manager), nullptr);
    EXPECT_EQ(RazevManager::Destroy(), 0);
}

TEST(ManagerBinding, LibraryAbsentThenCopiedIntoPlace)
{
    BindingTest::UseLibrary(Library::Absent);
    constexpr int32_t kAbsent = 46;

    EXPECT_EQ(RazevManager::Initialize(kPriority, kRevision), kAbsent);
    EXPECT_EQ(Razev::GetInstance(), nullptr);
    EXPECT_EQ(RazevManager::Destroy(), kAbsent);
    EXPECT_EQ(RazevManager::GetInitializationStatus(), kAbsent);
    EXPECT_EQ(RazevManager::registerDeleterCallback(&OnLibraryObjectDeleted), kAbsent);
    VersionOutputs version;
    EXPECT_EQ(version.Read(), kAbsent);
    EXPECT_TRUE(version.Untouched());

    // Flag, pointer and allocator methods answer 0, null or nothing.
    EXPECT_EQ(RazevManager::SetKyQLSOutputCallback([](const char*) {}), nullptr);
    EXPECT_EQ(Razev::RetrieveLegacyInstance(), nullptr);
    EXPECT_EQ(RazevMemoryAllocator::RazevNew(16), nullptr);
    EXPECT_EQ(RazevMemoryAllocator::RazevDebugNewArray(16, __FILE__, __LINE__), nullptr);
    RazevMemoryAllocator::RazevDeleteArray(nullptr);
    EXPECT_EQ(RazevMemoryAllocator::RazevMallocInfo().inUseBytes, 0u);
    EXPECT_EQ(RazevMemoryAllocator::RazevMallocStats(), 0);

    // The list and browser methods answer 45 and leave their outputs alone.
    Razev protocol;
    ExpectListsAndBrowserKept(protocol, 45, "anything");

    // A node made while the library was absent holds no library object;
    // its methods answer by their binding rule.
    KyNode orphan;
    EXPECT_EQ(orphan.Handle(), nullptr);
    EXPECT_EQ(protocol.RegisterNode(&orphan, u"Orphan"), kAbsent);
    EXPECT_EQ(orphan.Freeze(), kAbsent);
    EXPECT_FALSE(orphan.NodeIsFrozen());
    const std::vector<KyAttributePair> preset{{u"key", u"value"}};
    std::vector<KyAttributePair> attributes = preset;
    EXPECT_EQ(orphan.GetAllAttributes(attributes), 45);
    EXPECT_EQ(attributes, preset);
    KyControlFader fader;
    EXPECT_EQ(fader.GetPrimitiveCount(), 15);

    BindingTest::CopyRealLibraryTo(BindingTest::AbsentLibraryPath());

    ASSERT_EQ(RazevManager::Initialize(kPriority, kRevision), 0);
    ASSERT_NE(Razev::GetInstance(), nullptr);
    EXPECT_EQ(version.Read(), 0);
    EXPECT_EQ(version.text, u"Razev 3.0.0");
    // Now bound, the orphan node is refused without reaching the library,
    // and a node made now works.
    EXPECT_EQ(Razev::GetInstance()->RegisterNode(&orphan, u"Orphan"), 41);
    EXPECT_EQ(Razev::GetInstance()->UnregisterNode(nullptr), 41);
    EXPECT_EQ(orphan.Freeze(), 41);
    {
        KyNode node;
        ASSERT_NE(node.Handle(), nullptr);
        EXPECT_EQ(node.Freeze(), 0);
        EXPECT_TRUE(node.NodeIsFrozen());
        EXPECT_EQ(node.Thaw(), 0);
    }
    void* const block = RazevMemoryAllocator::RazevNew(16);
    EXPECT_NE(block, nullptr);
    RazevMemoryAllocator::RazevDebugDeleteArray(block, __FILE__, __LINE__);
    EXPECT_EQ(RazevManager::Destroy(), 0);
}

// The stub lacks the version export and the start: those two fail with 47,
// the status export it has keeps working.
TEST(ManagerBinding, AMissingExportFailsItsMethodsAlone)
{
    BindingTest::UseLibrary(Library::Stub);
    VersionOutputs version;
    EXPECT_EQ(version.Read(), 47);
    EXPECT_TRUE(version.Untouched());
    EXPECT_EQ(RazevManager::Initialize(kPriority, kRevision), 47);
    EXPECT_EQ(Razev::GetInstance(), nullptr);
    EXPECT_EQ(RazevManager::GetInitializationStatus(), 1);
    EXPECT_EQ(version.Read(), 47);
}

}  // namespace
