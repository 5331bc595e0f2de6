// The manager calls: initialise and destroy with their codes, the settings
// the start reads, the stop, and the crash handlers the settings ask for.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/BonjORB.h"
#include "framework/TransportTimeouts.h"
#include "framework/tests/FakeDNSSD.h"
#include "platform/CKyRegistry.h"
#include "platform/CXCrashHandler.h"
#include "platform/KyPureCallHandler.h"
#include "platform/KyThread.h"
#include "platform/KyVectoredExceptionHandler.h"
#include "platform/QLSLogManager.h"
#include "platform/tests/KyTestSettingsHome.h"
#include "platform/tests/QLSTestCapture.h"
#include "protocol/api/KyNodeBrowserLegacy.h"
#include "protocol/api/KyNodeLegacy.h"
#include "protocol/api/RazevManagerLegacy.h"
#include "protocol/core/ImplKyObject.h"
#include "protocol/core/KyStatus.h"
#include "protocol/core/RazevHandleTable.h"
#include "protocol/model/KyPeriodicUpdateThread.h"
#include "protocol/model/RazevCrashHandlers.h"
#include "protocol/model/RazevThreadPriority.h"

namespace {

namespace fs = std::filesystem;
using KyDOF::BonjORB;

// In range for every start below: priority 2 maps to thread priority 1005, and revision 26 is
// accepted where 27 is refused with code 2.
constexpr int32_t kPriority = 2;
constexpr uint32_t kRevision = 26;
// A parent sees only the low eight bits of an exit status, so -1 arrives as 255.
constexpr int kCrashExitStatus = 255;  // exit code -1

// The broker over a DNS-SD library of the test's own.
void MakeFakeBroker()
{
    BonjORB::Create(std::make_unique<FakeDNSSD>());
}

// A broker whose DNS-SD confirms every registration at once, so that a
// node is published without a daemon.
void MakeConfirmingBroker()
{
    auto fake = std::make_unique<FakeDNSSD>();
    // Has to be set before the move: afterwards the broker owns the fake and this pointer is null.
    fake->SetConfirmRegistrations(true);
    BonjORB::Create(std::move(fake));
}

// A broker whose DNS-SD refuses every registration at once, so that a node's
// publication fails without waiting.
void MakeRefusingBroker()
{
    auto fake = std::make_unique<FakeDNSSD>();
    // Only Register answers with an error. All other calls still return 0, so the broker itself
    // starts and the failure appears first when a node is published.
    fake->SetCallResult([](FakeDNSSD::Kind kind, const std::string&) {
        return kind == FakeDNSSD::Kind::Register ? kKyDNSSDErrUnknown : 0;
    });
    BonjORB::Create(std::move(fake));
}

// Creates the broker before it throws, so that a failing start has a live broker to take down
// again. Throwing first would leave the check for a null BonjORB::Current() with nothing to prove.
void MakeBrokerThenFail()
{
    MakeFakeBroker();
    throw std::runtime_error("the broker could not start");
}

// Starts with valid arguments, so a result other than 0 comes from the maker or from a manager
// already running, not from the priority or the revision.
int32_t Initialize(RazevReal::BrokerMaker maker = &MakeFakeBroker)
{
    return RazevManagerLegacy::Initialize(kPriority, kRevision, maker);
}

// A failing ASSERT returns from this helper only. The test is marked as failed, but the caller
// carries on without the value stored.
void Store(const std::string& path, const std::string& value)
{
    ASSERT_EQ(CKyRegistry::SetString(path, value), 0u) << path;
}

// Gives each test its own settings home and takes down whatever manager the test left running,
// since the manager is process-wide and would make the next test's Initialize answer
// kAlreadyInitialized.
class RazevManagerTest : public QLSTest {
protected:
    void TearDown() override
    {
        // Several tests destroy the manager themselves or never get one, so the stop runs only
        // when there is one.
        if (RazevManagerLegacy::GetManager() != nullptr)
            RazevManagerLegacy::Destroy();
        CXCrashHandler::Uninstall();
        QLSTest::TearDown();
    }

    // As a member it is built before SetUp and destroyed after TearDown, so the Destroy in
    // TearDown still finds the test's settings.
    KyTestSettingsHome m_home;
};

TEST_F(RazevManagerTest, InitialiseAndDestroyCodes)
{
    ASSERT_EQ(Initialize(), 0);
    EXPECT_EQ(RazevManagerLegacy::GetInitializationStatus(), 0);
    RazevReal* manager = RazevManagerLegacy::GetManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(RazevManagerLegacy::RetrieveLegacyInstance(), manager);
    EXPECT_EQ(manager->GetNodeThreadPriority(), 1005);
    EXPECT_TRUE(CXCrashHandler::IsInstalled());
    EXPECT_TRUE(QLSCapture::Logged("Starting ***** RAZEV "));

    // While it runs, every other initialisation answers 3 and changes nothing.
    EXPECT_EQ(Initialize(), KyStatus::kAlreadyInitialized);
    // Priority 6 alone gets code 1 in a fresh process. Here the answer is still
    // kAlreadyInitialized, so the running manager is checked before the arguments.
    EXPECT_EQ(RazevManagerLegacy::Initialize(6, 30, &MakeFakeBroker), KyStatus::kAlreadyInitialized);
    // The status follows the latest call, not the running manager: it was 0 after the first start,
    // and the refused calls have replaced it.
    EXPECT_EQ(RazevManagerLegacy::GetInitializationStatus(), KyStatus::kAlreadyInitialized);
    EXPECT_EQ(RazevManagerLegacy::GetManager(), manager);

    EXPECT_EQ(RazevManagerLegacy::Destroy(), 0);
    EXPECT_EQ(RazevManagerLegacy::GetInitializationStatus(), KyStatus::kNotInitialized);
    EXPECT_EQ(RazevManagerLegacy::Destroy(), KyStatus::kNotRunning);
}

// The list holds plain node pointers while the test owns the nodes. A node's destructor therefore
// has to take its entry out, or the stop would reach a deleted node.
TEST_F(RazevManagerTest, ANodeDeletedWhileRegisteredLeavesTheManagersList)
{
    ASSERT_EQ(Initialize(&MakeConfirmingBroker), 0);
    RazevReal* manager = RazevManagerLegacy::GetManager();
    auto kept = std::make_unique<KyNodeLegacy>();
    auto deleted = std::make_unique<KyNodeLegacy>();
    ASSERT_EQ(manager->RegisterNode(kept.get(), u"Kept"), 0);
    ASSERT_EQ(manager->RegisterNode(deleted.get(), u"Deleted"), 0);
    // Deleted without UnregisterNode, so the destructor alone has to shorten the list from two
    // entries to one.
    deleted.reset();
    ASSERT_EQ(manager->GetNodeList().size(), 1u);
    EXPECT_EQ(manager->GetNodeList()[0].node, kept.get());
    // The stop unregisters only the node that still exists.
    EXPECT_EQ(RazevManagerLegacy::Destroy(), 0);
}

TEST_F(RazevManagerTest, ANodeThatCannotBePublishedIsRefusedAndNotListed)
{
    ASSERT_EQ(Initialize(&MakeRefusingBroker), 0);
    RazevReal* manager = RazevManagerLegacy::GetManager();
    auto node = std::make_unique<KyNodeLegacy>();
    // A second registration of a listed node also gets 41, so the log line is what tells the two
    // refusals apart.
    EXPECT_EQ(manager->RegisterNode(node.get(), u"Unpublished"), 41);
    EXPECT_TRUE(manager->GetNodeList().empty());
    EXPECT_TRUE(QLSCapture::Logged("RazevReal::RegisterNode: node not published: "));
    EXPECT_EQ(RazevManagerLegacy::Destroy(), 0);
}

// Follows one manager from start to stop with two registered nodes and an object that outlive it,
// then starts again in the same process to show that broker, handle table and node list do not
// carry over.
TEST_F(RazevManagerTest, StopLeavesNothingAndAStartBuildsAfresh)
{
    ASSERT_EQ(Initialize(&MakeConfirmingBroker), 0);
    RazevReal* manager = RazevManagerLegacy::GetManager();
    ASSERT_NE(BonjORB::Current(), nullptr);
    auto object =
        std::make_unique<ImplKyObject>(ImplKyObject::kObjectAttributeFlags);  // the first object makes the table
    EXPECT_TRUE(RazevHandleTable::Exists());
    // Nodes exist before they are registered.
    auto a = std::make_unique<KyNodeLegacy>();
    auto b = std::make_unique<KyNodeLegacy>();
    // Never registered, so that unregistering it can be tried against a list that holds other
    // nodes.
    KyNodeLegacy stranger;
    // Cleared first, so that finding the handler after RegisterNode proves the registration put it
    // there.
    KySetPureCallHandler(nullptr);
    EXPECT_EQ(manager->RegisterNode(a.get(), u"A"), 0);
    EXPECT_EQ(KyGetPureCallHandler(), &RazevPureCallHandler) << "every registration installs it";
    EXPECT_EQ(manager->RegisterNode(b.get(), u""), 0);
    // A second registration is refused before anything is published again.
    EXPECT_EQ(manager->RegisterNode(a.get(), u"Again"), 41);
    EXPECT_TRUE(QLSCapture::Logged("RazevReal::RegisterNode: node already registered"));
    ASSERT_EQ(manager->GetNodeList().size(), 2u);
    EXPECT_EQ(manager->GetNodeList()[0].node, a.get());
    EXPECT_EQ(manager->GetNodeList()[0].name, "A");
    EXPECT_EQ(manager->GetNodeList()[1].node, b.get());
    // Ties the test to the name of the test executable; renaming the build target breaks this
    // line.
    EXPECT_EQ(manager->GetNodeList()[1].name, "ky_protocol_tests") << "no name: the executable's";
    // Unregistering an unknown node still returns 0. Only the log line shows that nothing was
    // found, and the list keeps its two entries.
    EXPECT_EQ(manager->UnregisterNode(&stranger), 0);
    EXPECT_TRUE(QLSCapture::Logged("tried to unregister node we didn't register"));
    EXPECT_EQ(manager->GetNodeList().size(), 2u);
    // Starts with one null entry, so that an empty vector afterwards proves the call cleared it
    // rather than left it alone.
    std::vector<KyProcessorLegacy*> processors{nullptr};
    EXPECT_EQ(manager->GetRegisteredProcessors(a.get(), processors), 0);
    EXPECT_TRUE(processors.empty());
    std::vector<std::unique_ptr<KyNodeBrowserLegacy>> browsers;
    EXPECT_EQ(manager->GetRegisteredNodes(browsers), 0);
    EXPECT_TRUE(browsers.empty()) << "no node-browser service is discovered";
    std::unique_ptr<KyNodeBrowserLegacy> browser;
    // A null node gets code 20, and the output pointer stays null.
    EXPECT_EQ(manager->MakeNodeBrowser(nullptr, browser), 20);
    EXPECT_EQ(browser, nullptr);
    // Takes away the handler the registrations installed.
    KySetPureCallHandler(nullptr);

    // Nodes a and b are still registered here, so the stop has to unregister both itself.
    EXPECT_EQ(RazevManagerLegacy::Destroy(), 0);
    EXPECT_EQ(RazevManagerLegacy::RetrieveLegacyInstance(), nullptr);
    EXPECT_EQ(RazevManagerLegacy::GetManager(), nullptr);
    EXPECT_EQ(BonjORB::Current(), nullptr);
    EXPECT_FALSE(RazevHandleTable::Exists());
    // Nodes and object are deleted only now, after the table is gone. Their destructors have to
    // cope without it, and must not create it again by asking for it.
    a.reset();
    b.reset();
    object.reset();
    EXPECT_FALSE(RazevHandleTable::Exists()) << "an object outliving the stop makes no new table";

    QLS::Start();  // the stop ended logging; the next start sets it up again
    // The capture is attached again by hand, because the fixture did so only once, before the
    // stop.
    QLS::CLogManager::SetOutputCallback(&QLSCapture::Line);
    ASSERT_EQ(Initialize(), 0);
    ASSERT_NE(BonjORB::Current(), nullptr);
    EXPECT_EQ(BonjORB::Current()->GetMulticastAddresses().size(), 2u) << "groups are not added twice";
    EXPECT_TRUE(RazevManagerLegacy::GetManager()->GetNodeList().empty());
}

// Initialize catches the maker's exception and turns it into kNotInitialized. It also removes the
// broker the maker had already created, so a later start begins from nothing.
TEST_F(RazevManagerTest, AFailingStartLeavesNoManagerAndNoBroker)
{
    EXPECT_EQ(Initialize(&MakeBrokerThenFail), KyStatus::kNotInitialized);
    EXPECT_EQ(RazevManagerLegacy::GetInitializationStatus(), KyStatus::kNotInitialized);
    EXPECT_EQ(RazevManagerLegacy::GetManager(), nullptr);
    EXPECT_EQ(BonjORB::Current(), nullptr);
    EXPECT_EQ(RazevManagerLegacy::Destroy(), KyStatus::kNotRunning);
}

// Everything here needs a process that never initialised the library.
TEST(RazevManagerFreshProcess, RefusalsAndTheNullManager)
{
    // This style runs the test program again for the child and executes only this death test
    // there, so no earlier test can have initialised the library in it. A plain fork would inherit
    // the parent's state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const int failures = [] {
                // Lives inside the lambda so that its destructor runs before _Exit, which runs no
                // destructors.
                KyTestSettingsHome home;
                RazevLegacy* legacy = RazevManagerLegacy::RetrieveLegacyInstance();
                std::vector<KySurfaceLegacy*> surfaces;
                int count = 0;
                // Before any start, the instance is a usable object whose calls answer 1; only
                // after a Destroy is it null. The null test comes first in the chain, so a missing
                // instance counts as a failure and is not called. The whole chain adds at most 1.
                count += legacy == nullptr || legacy->UnregisterNode(nullptr) != 1 ||
                         legacy->GetRegisteredSurfaces(nullptr, surfaces) != 1;
                // With a valid priority the revision decides: 27 gives 2. The next two calls have
                // the right revision and a priority outside the range, which gives 1.
                count += RazevManagerLegacy::Initialize(2, 27, &MakeFakeBroker) != 2;
                count += RazevManagerLegacy::Initialize(6, 26, &MakeFakeBroker) != 1;
                count += RazevManagerLegacy::Initialize(-1, 26, &MakeFakeBroker) != 1;
                count += RazevManagerLegacy::GetManager() != nullptr;
                count += QLS::CLogManager::IsCreated();  // a refusal sets up nothing
                count += RazevManagerLegacy::Destroy() != 4;
                return count;
            }();
            std::_Exit(failures);
        },
        ::testing::ExitedWithCode(0), "");
}

// Each round starts and stops a manager, as the setting is read at the start. The value goes
// through the same table as the start's own priority: "3" gives 1010, and "9" ends at the top
// value 1015, which is also the result for an absent setting.
TEST_F(RazevManagerTest, PeriodicThreadPriorityFromTheSettings)
{
    struct Case {
        // The absent case has to stay first: the rounds share one settings home and nothing
        // removes a stored value.
        const char* value;  // null: absent
        int32_t priority;
    } const cases[] = {{nullptr, 1015}, {"3", 1010}, {"4", 1008}, {"0", 1000}, {"9", 1015}};
    for (const Case& c : cases) {
        if (c.value != nullptr)
            Store("Razev/QV/PeriodicThreadPrio", c.value);
        ASSERT_EQ(Initialize(), 0);
        EXPECT_EQ(RazevManagerLegacy::GetManager()->GetPeriodicThreadPriority(), c.priority)
            << (c.value ? c.value : "absent");
        // The start makes the thread with that priority and does not start it;
        // the stop joins and deletes it.
        KyPeriodicUpdateThread* thread = KyPeriodicUpdateThread::GetInstance();
        ASSERT_NE(thread, nullptr);
        EXPECT_EQ(thread->GetPriority(), c.priority);
        EXPECT_FALSE(thread->IsRunning());
        // Gives the stop a started thread to join. The thread pointer must not be used after the
        // Destroy that follows.
        thread->StartForSurface();
        RazevManagerLegacy::Destroy();
        EXPECT_FALSE(KyPeriodicUpdateThread::Exists());
    }
}

TEST(RazevThreadPriority, TheTable)
{
    // The values do not rise steadily: 3 gives 1010 but 4 gives 1008. Arguments below 1 give 1000
    // and those above 5 give 1015, so -5 acts like 0 and 6 like 5.
    const int32_t expected[][2] = {{-5, 1000}, {0, 1000}, {1, 1002}, {2, 1005},
                                   {3, 1010},  {4, 1008}, {5, 1015}, {6, 1015}};
    for (const auto& [argument, priority] : expected)
        EXPECT_EQ(RazevMapThreadPriority(argument), priority) << argument;
}

TEST_F(RazevManagerTest, AUnicastControlsAddressLeavesTheMetersGroupAlone)
{
    Store("Razev/Multicast/RazevControls", "192.168.1.20");
    Store("Razev/Multicast/RazevControlsPort", "5100");
    ASSERT_EQ(Initialize(), 0);
    BonjORB* broker = BonjORB::Current();
    ASSERT_NE(broker, nullptr);
    EXPECT_EQ(broker->GetMulticastAddresses(), (std::vector<KySocketAddress>{KySocketAddress(224, 1, 239, 43)}));
    EXPECT_EQ(broker->GetMulticastPortLow(), 4246);
    EXPECT_EQ(broker->GetMulticastPortHigh(), 5100);
    EXPECT_EQ(broker->GetInterface(), 0);
    EXPECT_TRUE(QLSCapture::Logged("QVApp: Not multicast address is set for Razev Controls"));
}

TEST_F(RazevManagerTest, TimeoutsAreReadOncePerProcess)
{
    // Whatever an earlier start of this process read stays.
    ASSERT_EQ(Initialize(), 0);
    RazevManagerLegacy::Destroy();
    // Taken after a first start, so the timeouts have been read by now, in this test or an earlier
    // one.
    const uint32_t before = KyDOF::GetTimeout(KyDOF::kConnectTimeout);
    // Differs from the current value on purpose: if that were 1000, a second read would show 1777
    // and fail the comparison below.
    Store("Razev/timeouts/connect", std::to_string(before + 777));
    ASSERT_EQ(Initialize(), 0);
    EXPECT_EQ(KyDOF::GetTimeout(KyDOF::kConnectTimeout), before);
}

TEST(RazevManagerHost, KindFromThePath)
{
    // 260 units put a name appended to it wholly past the limit of 248. With 241 units in front,
    // the seven letters of "Reruraz" end exactly at unit 248, the last place where the name still
    // counts.
    const std::u16string far(260, u'x');
    struct Case {
        std::u16string path;
        // The kind passed in and the kind expected back; they are equal where no name matches.
        int32_t current, kind;
    } const cases[] = {
        {u"/opt/Brenica/bin/Brenica", 0, 3},
        {u"/opt/Glasmoorpro", 0, 5},
        {u"/opt/Brenica/Reruraz", 0, 6},  // a later name wins
        {u"/opt/Reruraz/Brenica", 0, 6},  // names are tried in a fixed order
        {u"/usr/bin/brenica", 4, 4},      // case matters; no match keeps the kind
        {far + u"Reruraz", 0, 0},         // past the first 248 units
        {far.substr(0, 241) + u"Reruraz", 0, 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RazevManagerLegacy::HostKindFromPath(c.path, c.current), c.kind);
}

// The value is compared as text, not read as a number: only the empty string and exactly "0" mean
// no. "00" and " 0" would both be zero as numbers, yet they ask for the handler.
TEST(RazevVectoredHandler, TheSettingsValue)
{
    struct Case {
        const char* value;
        bool wanted;
    } const cases[] = {{"", false}, {"0", false}, {"1", true}, {"00", true}, {" 0", true}, {"yes", true}};
    for (const Case& c : cases)
        EXPECT_EQ(RazevWantsVectoredHandler(c.value), c.wanted) << '"' << c.value << '"';
}

// Each case in a process of its own: the handler stays until the process ends.
TEST(RazevVectoredHandler, InstalledByTheStartAsTheSettingSays)
{
    // This style forks without running the program again, so the child sees the home and the
    // setting the parent has just stored.
    GTEST_FLAG_SET(death_test_style, "fast");
    struct Case {
        const char* value;  // null: absent
        int installed;
    } const cases[] = {{nullptr, 0}, {"", 0}, {"0", 0}, {"1", 1}, {"00", 1}};
    for (const Case& c : cases) {
        KyTestSettingsHome home;
        if (c.value != nullptr)
            Store("Razev/RazevVEH", c.value);
        // The child's status carries the result: 0 or 1 says whether the handler was added. 99
        // means it was there before the start, the start failed, or the manager reported something
        // other than the real state.
        EXPECT_EXIT(
            {
                const bool before = KyIsVectoredExceptionHandlerAdded(&RazevVectoredExceptionHandler);
                const int32_t result = Initialize();
                const bool reported = RazevManagerLegacy::GetManager()->HasVectoredHandler();
                const bool added = KyIsVectoredExceptionHandlerAdded(&RazevVectoredExceptionHandler);
                std::_Exit(before || result != 0 || reported != added ? 99 : int(added));
            },
            ::testing::ExitedWithCode(c.installed), "")
            << (c.value ? c.value : "absent");
    }
}

// A faulting function the sanitizers leave to the process's handlers.
volatile int* g_nowhere = nullptr;
// Kept out of line so that the fault happens in a function of its own, and exempt from the
// undefined-behaviour check, which would otherwise report the null pointer before the write
// reaches the signal.
__attribute__((noinline, no_sanitize("undefined"))) void WriteThroughNull()
{
    *g_nowhere = 42;
}

class CrashingWorker : public KyThread {
public:
    CrashingWorker() { SetName("Crash Worker"); }
    void Run() override { WriteThroughNull(); }
};

// The crash reports in the settings folder, as UTF-8.
std::vector<std::string> CrashReports(const std::string& home)
{
    std::vector<std::string> reports;
    // Given to the iterator so that a missing report folder yields an empty list instead of an
    // exception.
    std::error_code error;
    for (const auto& file : fs::directory_iterator(fs::path(home) / "Vize_CrashReports", error)) {
        if (file.path().extension() != ".log")
            continue;
        std::ifstream in(file.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string text;
        // Skips the two bytes at the front, then takes 16-bit units with the low byte first. The
        // bytes 43 00 give "C"; a unit whose high byte is not 0 becomes "?". An odd byte at the
        // end is left out. That is enough for the plain ASCII phrases the tests search for.
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            text += bytes[i + 1] == 0 ? bytes[i] : '?';
        reports.push_back(text);
    }
    return reports;
}

TEST(RazevVectoredHandler, ANullWriteOnAWorkerThreadEndsInAReport)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    KyTestSettingsHome home;
    Store("Razev/RazevVEH", "1");
    // The statuses tell the outcomes apart: 1 is a failed start, 2 means the worker ended and Join
    // returned without the fault ending the process, and 255 is the exit through the crash report.
    EXPECT_EXIT(
        {
            if (Initialize() != 0)
                std::_Exit(1);
            CrashingWorker worker;
            worker.Start();
            worker.Join();
            std::_Exit(2);
        },
        ::testing::ExitedWithCode(kCrashExitStatus), "");
    // The forked child wrote into the parent's settings folder, so the report can be read here
    // after the child has died.
    const std::vector<std::string> reports = CrashReports(home.Folder());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("caused an Access Violation"), std::string::npos) << reports[0].substr(0, 300);
    EXPECT_NE(reports[0].find("Write to location 00000000"), std::string::npos);
}

// A handler the host program had before: faults other than the four go on
// to it, the four never reach it.
void HostHandler(int)
{
    // 42 is used by nothing else here, so this status proves the fault was passed on to the host's
    // handler.
    std::_Exit(42);
}

TEST(RazevVectoredHandler, OnlyTheFourFaultsAreTakenFromTheHost)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    KyTestSettingsHome home;
    // The order matters: the host's handlers have to be in place before the vectored one is added,
    // so that it finds them and can pass other faults on. It runs only in the children, so the
    // test process keeps its own signal handling.
    const auto withHostHandler = [] {
        struct sigaction host {};
        host.sa_handler = &HostHandler;
        sigemptyset(&host.sa_mask);
        sigaction(SIGSEGV, &host, nullptr);
        sigaction(SIGFPE, &host, nullptr);
        KyAddVectoredExceptionHandler(&RazevVectoredExceptionHandler);
    };
    EXPECT_EXIT(
        {
            withHostHandler();
            WriteThroughNull();
        },
        ::testing::ExitedWithCode(kCrashExitStatus), "");
    EXPECT_EQ(CrashReports(home.Folder()).size(), 1u);
    // A sent SIGFPE reads as an invalid float operation: not one of the four.
    EXPECT_EXIT(
        {
            withHostHandler();
            raise(SIGFPE);
        },
        ::testing::ExitedWithCode(42), "");
    // Both children share one folder. The count stays at the first child's report, because the
    // second fault went to the host without one being written.
    EXPECT_EQ(CrashReports(home.Folder()).size(), 1u) << "no second report";
}

// While this constructor runs, the object is still a HalfBuilt even when a Built is being made, so
// its table has no body for Pure and the call lands in the pure-call handler.
struct HalfBuilt {
    HalfBuilt() { CallWhileBuilding(); }
    virtual ~HalfBuilt() = default;
    // A direct call of the pure function is one the optimiser sees through:
    // it knows every class derived from this one, takes the call for
    // undefined and drops it with the whole construction. A call through a
    // member pointer it cannot read goes through the object's table, as a
    // program's own calls that reach the handler do.
    void CallWhileBuilding()
    {
        void (HalfBuilt::*volatile pure)() = &HalfBuilt::Pure;
        (this->*pure)();
    }
    virtual void Pure() = 0;
};
struct Built : HalfBuilt {
    // Makes the class complete enough to create. This body is not reached by the call from the
    // base constructor, which runs before the Built part exists.
    void Pure() override {}
};

TEST(RazevPureCallHandler, WritesItsTextAndEndsInAReport)
{
    // No manager is started here: the child sets the handler directly, and the fork lets the
    // parent read the report from the same folder. The expected text is matched against what the
    // child writes to stderr.
    GTEST_FLAG_SET(death_test_style, "fast");
    KyTestSettingsHome home;
    EXPECT_EXIT(
        {
            KySetPureCallHandler(&RazevPureCallHandler);
            Built built;
        },
        ::testing::ExitedWithCode(kCrashExitStatus), "PureVirtual called!");
    const std::vector<std::string> reports = CrashReports(home.Folder());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("caused a Breakpoint"), std::string::npos) << reports[0].substr(0, 300);
}

}  // namespace
