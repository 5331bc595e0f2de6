// The manager's logging: the set-up the settings "EnableLogging" and
// "LogContextBufferSize" ask for, the signature lines of initialise, destroy
// and nested calls with their indentation, the client's log outputs saved
// and restored, the API flag, the deleter callback and the version.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/BonjORB.h"
#include "framework/tests/FakeDNSSD.h"
#include "platform/CKyRegistry.h"
#include "platform/CXCrashHandler.h"
#include "platform/QLSLogManager.h"
#include "platform/tests/KyTestSettingsHome.h"
#include "platform/tests/QLSTestCapture.h"
#include "protocol/api/KyApiCall.h"
#include "protocol/api/KyRefCountedObjLegacy.h"
#include "protocol/api/RazevManagerLegacy.h"
#include "protocol/core/KyStatus.h"

namespace {

using KyDOF::BonjORB;

// Searched for as plain text in the captured lines, so it has to match the logged signature to the
// character. The broker maker the tests pass does not appear in it.
constexpr char kInitializeSignature[] =
    "enum tERR __cdecl RazevManagerLegacy::Initialize(enum tThreadPriority,unsigned long)";
constexpr char kDestroySignature[] = "enum tERR __cdecl RazevManagerLegacy::Destroy(void)";

void MakeFakeBroker()
{
    BonjORB::Create(std::make_unique<FakeDNSSD>());
}

// The number of "|  " in front of the line's message.
int DepthOf(const std::string& line, const std::string& message)
{
    // An absent message gives -1, so it cannot be taken for a line at depth 0.
    const std::size_t at = line.find(message);
    if (at == std::string::npos)
        return -1;
    int depth = 0;
    // Steps over each marker by its three characters and stops at the message. In "|  |  inner
    // call" the markers stand at 0 and 3 and the message at 6, which gives 2; a marker inside the
    // message itself does not count.
    for (std::size_t pos = line.find("|  "); pos != std::string::npos && pos < at; pos = line.find("|  ", pos + 3))
        ++depth;
    return depth;
}

// Returns the first match as a pointer into the given vector, or null. The vector has to outlive
// the pointer, which is why callers keep the captured lines in a named local.
const std::string* FindLine(const std::vector<std::string>& lines, const std::string& text)
{
    for (const std::string& line : lines) {
        if (line.find(text) != std::string::npos)
            return &line;
    }
    return nullptr;
}

// Logging runs, the plain output is captured, but the API flag and the API
// categories start off: only the manager's set-up may turn them on.
class ManagerLogging : public QLSTest {
protected:
    void SetUp() override
    {
        QLSTest::SetUp();
        // Comes after the base set-up, so that these values are the ones the test starts with,
        // whatever the base class chose.
        QLS::SetEnabled(false);
        for (int tag = 0; tag < QLS::kTagCount; ++tag)
            QLS::CLogManager::SetTagEnabled(tag, false);
    }
    void TearDown() override
    {
        // The manager is process-wide; one left running would make the next test's Initialize
        // fail.
        if (RazevManagerLegacy::GetManager() != nullptr)
            RazevManagerLegacy::Destroy();
        CXCrashHandler::Uninstall();
        QLSTest::TearDown();
    }
    static void Store(const std::string& path, const std::string& value)
    {
        ASSERT_EQ(CKyRegistry::SetString(path, value), 0u) << path;
    }

    // Destroyed only after TearDown, so the Destroy there still runs with this test's settings.
    KyTestSettingsHome home_;
};

TEST_F(ManagerLogging, EnableLoggingTurnsOnTheApiLinesAndTheBufferSize)
{
    Store("Razev/EnableLogging", "1");
    Store("Razev/LogContextBufferSize", "70000");
    ASSERT_EQ(RazevManagerLegacy::Initialize(2, 26, &MakeFakeBroker), 0);
    EXPECT_TRUE(QLS::IsEnabled());
    EXPECT_TRUE(QLS::CLogManager::IsTagEnabled(20));
    EXPECT_TRUE(QLS::CLogManager::IsTagEnabled(24));
    EXPECT_EQ(QLS::CLogManager::GetTagName(20), "Razev public API");
    EXPECT_EQ(QLS::CLogManager::GetTagName(24), "Razev public callbacks");
    EXPECT_EQ(QLS::CLogManager::GetTagName(26), "Razev internal attributes");
    EXPECT_EQ(QLS::CLogManager::GetTagName(57), "Razev DOF");
    EXPECT_EQ(QLS::CLogManager::Instance()->GetBufferSize(), 70000);
    // This test program carries no version note: the host version is 0.0.0.0.
    const RazevManagerLegacy::HostVersion host = RazevManagerLegacy::GetHostVersion();
    EXPECT_EQ(host.major + host.minor + host.build + host.revision, 0u);
    EXPECT_TRUE(QLSCapture::Logged(kInitializeSignature));
    // A snapshot: lines written later, such as the one from Destroy, need a fresh call to Lines().
    const std::vector<std::string> lines = QLSCapture::Lines();
    const std::string* line = FindLine(lines, kInitializeSignature);
    ASSERT_NE(line, nullptr);
    // Initialize is the outermost call, so no marker stands in front of its signature.
    EXPECT_EQ(DepthOf(*line, kInitializeSignature), 0);

    // The destroy writes its line before logging stops (and prints it).
    EXPECT_EQ(RazevManagerLegacy::Destroy(), 0);
    const std::vector<std::string> after = QLSCapture::Lines();
    EXPECT_NE(FindLine(after, kDestroySignature), nullptr);
    // The stop also turns the API flag off again, so a later start depends on its own settings.
    EXPECT_FALSE(QLS::IsEnabled());
}

TEST_F(ManagerLogging, WithoutTheSettingNoApiLineIsWritten)
{
    // Read before the start, so the comparison shows that the start left the size as it was.
    const int32_t defaultSize = QLS::CLogManager::Instance()->GetBufferSize();
    Store("Razev/EnableLogging", "0");
    // Stored although logging is off, to show that the buffer size is taken over only together
    // with EnableLogging.
    Store("Razev/LogContextBufferSize", "70000");
    ASSERT_EQ(RazevManagerLegacy::Initialize(2, 26, &MakeFakeBroker), 0);
    EXPECT_FALSE(QLS::IsEnabled());
    EXPECT_FALSE(QLS::CLogManager::IsTagEnabled(20));
    EXPECT_EQ(QLS::CLogManager::Instance()->GetBufferSize(), defaultSize);
    EXPECT_FALSE(QLSCapture::Logged(kInitializeSignature));
}

// Traces the depth through nested scopes. With the outer call written at depth base, the inner one
// stands at base + 1 and the retain inside it at base + 2. The release after the inner scope
// stands at base + 1, and the last retain, outside both, is back at base.
TEST_F(ManagerLogging, NestedCallsAreIndentedOnceMorePerLevel)
{
    // A client's plain output, installed the way the export does it.
    RazevManagerLegacy::SetQLSOutputCallback(&QLSCapture::Line);
    RazevManagerLegacy::SetApiLoggingEnabled(1);
    QLS::CLogManager::SetTagEnabled(20, true);
    QLS::CLogManager::SetTagEnabled(24, true);
    class Uncounted : public KyRefCountedObjLegacy {
    public:
        Uncounted() : KyRefCountedObjLegacy(false) {}  // logs, never deletes
    } object;
    {
        KyApiCall outer(KyApiTags::kCallback, "%s", "outer call");
        {
            KyApiCall inner(KyApiTags::kApi, "%s", "inner call");
            object.retain();
        }
        object.release(false);
    }
    object.retain();
    // Has to run before Lines(), so that what was logged up to here is in the captured list.
    QLSCapture::Collect();
    const std::vector<std::string> lines = QLSCapture::Lines();
    const std::string* outer = FindLine(lines, "outer call");
    const std::string* inner = FindLine(lines, "inner call");
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(inner, nullptr);
    // Measured from the outer line instead of taken as 0; all the other depths are compared with
    // it.
    const int base = DepthOf(*outer, "outer call");
    EXPECT_EQ(DepthOf(*inner, "inner call"), base + 1);
    std::vector<int> retainDepths, releaseDepths;
    for (const std::string& line : lines) {
        // The line is chosen by its full method text, but the depth is measured up to "enum tERR",
        // where the signature begins.
        if (line.find("KyRefCountedObjLegacy::retain(void) this = ") != std::string::npos)
            retainDepths.push_back(DepthOf(line, "enum tERR"));
        if (line.find("KyRefCountedObjLegacy::release(bool) this = ") != std::string::npos)
            releaseDepths.push_back(DepthOf(line, "enum tERR"));
    }
    // Also checks the order: the nested retain was written first, the one outside all calls last.
    EXPECT_EQ(retainDepths, (std::vector<int>{base + 2, base}));
    EXPECT_EQ(releaseDepths, (std::vector<int>{base + 1}));
    EXPECT_NE(FindLine(lines, "__cdecl KyRefCountedObjLegacy::KyRefCountedObjLegacy(bool) this = "), nullptr);
    {
        // A second object that ends with this block, so that its destructor line is written while
        // the first object is still alive.
        Uncounted gone;
    }
    QLSCapture::Collect();
    const std::vector<std::string> withDestructor = QLSCapture::Lines();
    EXPECT_NE(FindLine(withDestructor, "__cdecl KyRefCountedObjLegacy::~KyRefCountedObjLegacy(void) this = "), nullptr);

    // With the flag off nothing is written, but the depth still moves.
    RazevManagerLegacy::SetApiLoggingEnabled(0);
    {
        KyApiCall silent(KyApiTags::kApi, "%s", "silent call");
        // The open call counts although it is not printed, and its destructor takes the level off
        // again. If the depth moved only while the flag is on, switching logging in the middle of
        // a call would leave later lines wrongly indented.
        EXPECT_EQ(QLS::CLogManager::PeekContext()->GetDepth(), base + 1);
    }
    EXPECT_EQ(QLS::CLogManager::PeekContext()->GetDepth(), base);
    QLSCapture::Collect();
    const std::vector<std::string> silent = QLSCapture::Lines();
    EXPECT_EQ(FindLine(silent, "silent call"), nullptr);
}

TEST(RazevManagerVersion, TheFixedVersion)
{
    // The text and the three version numbers start with values that differ from the expected ones,
    // so the checks prove that the call overwrites them.
    tString text = u"old";
    int32_t build = 0;
    uint32_t major = 9, minor = 9, sub = 9;
    EXPECT_EQ(RazevManagerLegacy::GetVersionInfo(text, build, major, minor, sub), 0);
    EXPECT_EQ(text, u"Razev 3.0.0");
    EXPECT_EQ(build, 6865161);
    EXPECT_EQ(major, 3u);
    EXPECT_EQ(minor, 0u);
    EXPECT_EQ(sub, 0u);
}

std::atomic<int> g_deleted{0};
void* g_deletedWrapper = nullptr;
int32_t g_deletedKind = -1;
// Counts the calls and keeps the arguments of the latest one, so a test can tell a call that
// carried null from no call at all.
void RecordDeletion(void* wrapper, int32_t kind)
{
    g_deleted.fetch_add(1);
    g_deletedWrapper = wrapper;
    g_deletedKind = kind;
}

TEST(RazevManagerDeleter, CalledOnlyWhileRegisteredAndClearedByTheDestroy)
{
    int wrapper = 0;
    RazevManagerLegacy::CallDeleter(&wrapper, 1);  // none registered: nothing
    // Relies on the count still being 0, so no earlier test in the process may have used
    // RecordDeletion.
    EXPECT_EQ(g_deleted.load(), 0);
    EXPECT_EQ(RazevManagerLegacy::RegisterDeleterCallback(&RecordDeletion), 0);
    RazevManagerLegacy::CallDeleter(&wrapper, 2);
    EXPECT_EQ(g_deleted.load(), 1);
    EXPECT_EQ(g_deletedWrapper, &wrapper);
    EXPECT_EQ(g_deletedKind, 2);
    RazevManagerLegacy::CallDeleter(nullptr, 3);  // the relationship manager's call may carry null
    EXPECT_EQ(g_deleted.load(), 2);
    EXPECT_EQ(g_deletedWrapper, nullptr);

    // Registering null removes the callback; the call that follows leaves the count at 2.
    EXPECT_EQ(RazevManagerLegacy::RegisterDeleterCallback(nullptr), 0);
    RazevManagerLegacy::CallDeleter(&wrapper, 0);
    EXPECT_EQ(g_deleted.load(), 2);

    // Registered again so that the Destroy has something to clear. It answers kNotRunning, as no
    // manager exists, yet still drops the callback: the count stays at 2.
    RazevManagerLegacy::RegisterDeleterCallback(&RecordDeletion);
    KyTestSettingsHome home;
    EXPECT_EQ(RazevManagerLegacy::Destroy(), KyStatus::kNotRunning);
    RazevManagerLegacy::CallDeleter(&wrapper, 0);
    EXPECT_EQ(g_deleted.load(), 2);
}

// Distinct outputs for the save-and-restore table.
void PlainA(const char*) {}
void PlainB(const char*) {}
void PlainC(const char*) {}
void StructuredS(const char*, const char*, uint8_t, uint8_t, const uint8_t*, uint32_t, uint32_t) {}
void StructuredT(const char*, const char*, uint8_t, uint8_t, const uint8_t*, uint32_t, uint32_t) {}

// Brings plain and structured outputs to one pointer type, so that a single table can hold and
// compare both. POSIX systems allow this conversion between function and object pointers.
template <class F>
void* Address(F f)
{
    return reinterpret_cast<void*>(f);
}

// One call of a setter and what it should do: kind picks the setter, installed is its argument,
// returned the expected result. The result may be an output of the other kind, which is why both
// are plain pointers here.
struct OutputStep {
    enum Kind { kPlain, kStructured } kind;
    void* installed;  // null: the restore
    void* returned;
    bool structuredAfter;
};

// The saved outputs live for the whole process, so each table runs in a
// process of its own that never set an output through the manager.
int RunOutputSteps(bool startStructured, const std::vector<OutputStep>& steps)
{
    // Sets up the outputs directly in the log manager, not through RazevManagerLegacy, so that
    // nothing is saved before the first step.
    QLS::CLogManager::SetOutputCallback(&PlainA);
    QLS::CLogManager::SetStructuredOutputCallback(nullptr);
    // The last output set decides which kind is in use. Plain A stays stored even when the
    // structured one is chosen, and the second table gets it back as the previous plain output.
    if (startStructured)
        QLS::CLogManager::SetStructuredOutputCallback(&StructuredS);
    else
        QLS::CLogManager::SetOutputCallback(&PlainA);
    int failures = 0;
    for (const OutputStep& step : steps) {
        void* returned = nullptr;
        if (step.kind == OutputStep::kPlain)
            returned = Address(
                RazevManagerLegacy::SetQLSOutputCallback(reinterpret_cast<QLS::OutputCallback>(step.installed)));
        else
            returned = Address(RazevManagerLegacy::SetQLSStructuredOutputCallback(
                reinterpret_cast<QLS::StructuredOutputCallback>(step.installed)));
        // Each step can add two failures, one for the returned pointer and one for the kind in
        // use. The sum becomes the child's exit status, so 0 means that all steps held.
        failures += returned != step.returned;
        failures += QLS::CLogManager::IsStructuredOutput() != step.structuredAfter;
    }
    return failures;
}

TEST(RazevManagerOutputs, SavedOnFirstUseAndRestoredByNull)
{
    // The child runs the program afresh, so outputs saved by earlier tests, such as the one that
    // calls SetQLSOutputCallback, are not there. A non-null argument returns the previous output
    // of the setter's own kind. Null restores the saved kind, whichever setter is called, and
    // returns the previous output of that kind: in the second table the plain setter hands back
    // StructuredT although plain B was in use.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    using S = OutputStep;
    // Saved: plain A, no structured, selector 0.
    EXPECT_EXIT(std::_Exit(RunOutputSteps(false,
                                          {
                                              {S::kPlain, nullptr, nullptr, false},  // nothing saved yet
                                              {S::kStructured, nullptr, nullptr, false},
                                              {S::kPlain, Address(&PlainB), Address(&PlainA), false},
                                              {S::kStructured, Address(&StructuredT), nullptr, true},
                                              {S::kPlain, Address(&PlainC), Address(&PlainB), false},
                                              {S::kPlain, nullptr, Address(&PlainC), false},  // A back
                                              {S::kStructured, nullptr, Address(&PlainA), false},
                                          })),
                ::testing::ExitedWithCode(0), "");
    // Saved: plain A, structured S, selector 1.
    EXPECT_EXIT(std::_Exit(RunOutputSteps(true,
                                          {
                                              {S::kStructured, Address(&StructuredT), Address(&StructuredS), true},
                                              {S::kPlain, Address(&PlainB), Address(&PlainA), false},
                                              {S::kPlain, nullptr, Address(&StructuredT), true},  // S back
                                              {S::kStructured, nullptr, Address(&StructuredS), true},
                                          })),
                ::testing::ExitedWithCode(0), "");
}

}  // namespace
