// The browser wrappers when their exports cannot be bound (no library: 46,
// a library without them: 47): status methods answer the binding's status,
// list and entry methods 45, the flag and void ones nothing; no output is
// written. A wrapper without a library browser answers 41 without calling
// the library, and KyBrowser::Destroy deletes the wrapper in every case.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "client/KyBrowser.h"
#include "client/KyControlBrowser.h"
#include "client/KyNodeBrowser.h"
#include "client/KyPrimitiveControlBrowser.h"
#include "client/KyProcessorBrowser.h"
#include "client/RazevExportBinding.h"
#include "client/tests/binding/BindingLibrary.h"

namespace {

using BindingTest::Library;

// Never handed to the library: every binding fails before the handle is used.
int g_notABrowser = 0;
// Not null on purpose: a null handle would be answered with 41 before any binding is tried, and
// the 46 and 47 paths would go untested. The same address also serves as a recognisable preset for
// pointer outputs, which are compared and not dereferenced.
void* const kFakeHandle = &g_notABrowser;

// Selects the status a case must answer. Expected turns it into a number for an unbound library,
// while the test with null handles only separates None (0) from the other two (41).
enum class Rule {
    Status,  // the binding's 46 or 47
    List,    // 45
    None,    // a method without a status
};

// One method called on wrappers over `handle`; it answers its status (0 for
// the methods without one) and whether every output kept its preset.
struct Outcome {
    int32_t status;
    bool untouched;
};
using Call = std::function<Outcome(void* handle)>;

// One row of the table that both the unbound tests and the null handle test run. The call builds
// its own wrapper from the handle it is given, so rows share no wrapper and can run in any order,
// or many in one process.
struct Case {
    const char* name;
    Rule rule;
    Call call;
};

const tString kPreset = u"preset";

// Shared body for methods whose only parameter is a string output. T is deduced from the member
// pointer, so a row names just the method, and the wrapper is built here from the handle.
template <class T>
Outcome Text(tERR (T::*method)(tString&), void* handle)
{
    T browser(handle);
    tString text = kPreset;
    const tERR status = (browser.*method)(text);
    return {status, text == kPreset};
}

// Each row fills its outputs with a preset, calls the method and compares afterwards. A preset has
// to differ from what a careless failure path would leave, such as zero, null, false or an empty
// list, or the comparison could not notice the write.
const Case kCases[] = {
    {"GetAttributeAtribIDString", Rule::Status,
     [](void* h) {
         KyBrowser b(h);
         tString text = kPreset;
         const tERR s = b.GetAttributeAtribIDString(3, text, false, false);
         return Outcome{s, text == kPreset};
     }},
    {"GetAttributeUint32Int32", Rule::Status,
     [](void* h) {
         KyBrowser b(h);
         // If a failing call reset the output to 0, value == 77 would turn false and the row would
         // report a touched output, even with the right status.
         int32_t value = 77;
         const tERR s = b.GetAttributeUint32Int32(13, value, true, false);
         return Outcome{s, value == 77};
     }},
    {"GetAttributeStringString", Rule::Status,
     [](void* h) {
         KyBrowser b(h);
         tString text = kPreset;
         const tERR s = b.GetAttributeStringString(u"key", text, false, true);
         return Outcome{s, text == kPreset};
     }},
    {"GetPersistenceID", Rule::Status, [](void* h) { return Text(&KyBrowser::GetPersistenceID, h); }},
    {"GetSimpleFriendlyName", Rule::Status, [](void* h) { return Text(&KyBrowser::GetSimpleFriendlyName, h); }},
    {"RefreshBaseAttributes", Rule::Status,
     [](void* h) {
         // There is no output to compare, so untouched is fixed at true and only the status is
         // tested.
         return Outcome{KyBrowser(h).RefreshBaseAttributes(), true};
     }},
    {"GetAllAttributes2", Rule::List,
     [](void* h) {
         KyBrowser b(h);
         // One element is enough to catch a method that clears the list before it tries to bind:
         // the size would drop from 1 to 0. Comparing the first key as well catches an entry
         // replaced in place.
         std::vector<KyBrowserAttributePair> list{{u"a", u"b"}};
         const tERR s = b.GetAllAttributes2(list, true);
         return Outcome{s, list.size() == 1 && list[0].first == u"a"};
     }},
    {"GetAllPrimitiveAttributesInStringForm", Rule::List,
     [](void* h) {
         KyPrimitiveControlBrowser b(h);
         std::vector<KyBrowserAttributePair> list{{u"a", u"b"}};
         const tERR s = b.GetAllPrimitiveAttributesInStringForm(list, false);
         return Outcome{s, list.size() == 1};
     }},
    {"SetIsDirectToNodeConnection", Rule::None,
     [](void* h) {
         // Nothing is returned, so the row passes when the call comes back normally; the 0 matches
         // what Expected gives for Rule::None.
         KyBrowser(h).SetIsDirectToNodeConnection(true);
         return Outcome{0, true};
     }},
    {"NodeBrowser::GetOneContainedProcessor", Rule::Status,
     [](void* h) {
         KyNodeBrowser b(h);
         // A made-up pointer rather than null, so that a method storing null on failure is
         // noticed. It must not be dereferenced or deleted, as no KyProcessorBrowser lives at that
         // address.
         auto* preset = reinterpret_cast<KyProcessorBrowser*>(kFakeHandle);
         KyProcessorBrowser* processor = preset;
         const tERR s = b.GetOneContainedProcessor(0, processor);
         return Outcome{s, processor == preset};
     }},
    {"NodeBrowser::GetAllContainedProcessors", Rule::List,
     [](void* h) {
         KyNodeBrowser b(h);
         // Null entries are enough because only the size is compared, and they leave no browser
         // objects to free.
         std::vector<KyProcessorBrowser*> list(2, nullptr);
         const tERR s = b.GetAllContainedProcessors(list);
         return Outcome{s, list.size() == 2};
     }},
    {"NodeBrowser::GetAllContainedSurfaces", Rule::List,
     [](void* h) {
         KyNodeBrowser b(h);
         std::vector<KySurfaceBrowser*> list(3, nullptr);
         const tERR s = b.GetAllContainedSurfaces(list);
         return Outcome{s, list.size() == 3};
     }},
    {"NodeBrowser::GetSurfaceDataPayloadFromRemoteNode", Rule::Status,
     [](void* h) {
         KyNodeBrowser b(h);
         // Pointer and length are checked together, since a failure that changed only one of them
         // would leave the caller with a mismatched pair.
         void* bytes = kFakeHandle;
         uint32_t length = 9;
         const tERR s = b.GetSurfaceDataPayloadFromRemoteNode(bytes, length, 7);
         return Outcome{s, bytes == kFakeHandle && length == 9};
     }},
    {"NodeBrowser::GetContainedSurfaceCount", Rule::Status,
     [](void* h) {
         KyNodeBrowser b(h);
         int32_t count = 5;
         const tERR s = b.GetContainedSurfaceCount(count);
         return Outcome{s, count == 5};
     }},
    {"ProcessorBrowser::GetContainedControlByControlType", Rule::List,
     [](void* h) {
         KyProcessorBrowser b(h);
         OneKyControlBrowserEntryW entry;
         // Only controlId is set here; the check on browser relies on a new entry starting with a
         // null browser, and shows that a failure puts no pointer into it.
         entry.controlId = 12;
         const tERR s = b.GetContainedControlByControlType(2, entry);
         return Outcome{s, entry.controlId == 12 && entry.browser == nullptr};
     }},
    {"ProcessorBrowser::GetContainedControlByLayoutName", Rule::List,
     [](void* h) {
         KyProcessorBrowser b(h);
         OneKyControlBrowserEntryW entry;
         entry.controlType = 12;
         const tERR s = b.GetContainedControlByLayoutName(1, entry);
         return Outcome{s, entry.controlType == 12};
     }},
    {"ProcessorBrowser::GetAllContainedControls", Rule::List,
     [](void* h) {
         KyProcessorBrowser b(h);
         std::vector<OneKyControlBrowserEntryW> list(1);
         const tERR s = b.GetAllContainedControls(list);
         return Outcome{s, list.size() == 1};
     }},
    {"ProcessorBrowser::SyncProcessor", Rule::None,
     [](void* h) {
         KyProcessorBrowser(h).SyncProcessor();
         return Outcome{0, true};
     }},
    {"ControlBrowser::GetControlType", Rule::Status,
     [](void* h) {
         KyControlBrowser b(h);
         int32_t type = 99;
         const tERR s = b.GetControlType(type);
         return Outcome{s, type == 99};
     }},
    {"ControlBrowser::GetAllContainedControls", Rule::List,
     [](void* h) {
         KyControlBrowser b(h);
         std::vector<OneKyControlBrowserEntryW> list(1);
         const tERR s = b.GetAllContainedControls(list);
         return Outcome{s, list.size() == 1};
     }},
    {"ControlBrowser::GetAllContainedPrimitiveControls", Rule::List,
     [](void* h) {
         KyControlBrowser b(h);
         std::vector<OneKyPrimitiveControlBrowserEntryW> list(1);
         const tERR s = b.GetAllContainedPrimitiveControls(list);
         return Outcome{s, list.size() == 1};
     }},
    {"ControlBrowser::GetInfoForAllContainedControls", Rule::List,
     [](void* h) {
         KyControlBrowser b(h);
         std::vector<KyControlBrowser::tOneKyControlInfo> list(1);
         const tERR s = b.GetInfoForAllContainedControls(list);
         return Outcome{s, list.size() == 1};
     }},
    {"ControlBrowser::GetAttributeForContainedPrimitiveStringString", Rule::Status,
     [](void* h) {
         KyControlBrowser b(h);
         tString text = kPreset;
         const tERR s = b.GetAttributeForContainedPrimitiveStringString(0, u"name", text);
         return Outcome{s, text == kPreset};
     }},
    {"ControlBrowser::GetAttributeForContainedPrimitiveStringInt32", Rule::Status,
     [](void* h) {
         KyControlBrowser b(h);
         int32_t value = 4;
         const tERR s = b.GetAttributeForContainedPrimitiveStringInt32(0, u"name", value);
         return Outcome{s, value == 4};
     }},
    {"ControlBrowser::GetHasPeer", Rule::Status,
     [](void* h) {
         KyControlBrowser b(h);
         // Starts as true because a method that first resets its flag to false would otherwise
         // look as if it had written nothing.
         bool has = true;
         uint32_t id = 3;
         const tERR s = b.GetHasPeer(has, id);
         return Outcome{s, has && id == 3};
     }},
    {"ControlBrowser::SyncControl", Rule::None,
     [](void* h) {
         KyControlBrowser(h).SyncControl();
         // Covers a second method without a status in the same row, on a wrapper of its own.
         KyControlBrowser(h).SyncPrimitiveControl(1);
         return Outcome{0, true};
     }},
    {"ControlBrowser::GetPeerKnobCell", Rule::Status,
     [](void* h) {
         KyControlBrowser b(h);
         // The wrapper's own address is a valid pointer that is not null, so both a cleared and a
         // replaced peer show up in the comparison.
         KyControlBrowser* peer = &b;
         uint32_t id = 6;
         const tERR s = b.GetPeerKnobCell(peer, id);
         return Outcome{s, peer == &b && id == 6};
     }},
    {"DualJoystickBrowser::GetJoystick1Used", Rule::Status,
     [](void* h) {
         KyControlDualJoystickBrowser b(h);
         bool used = true;
         const tERR s = b.GetJoystick1Used(used);
         return Outcome{s, used};
     }},
    {"SwitchBrowser::GetSwitchMode", Rule::Status,
     [](void* h) {
         KyControlSwitchBrowser b(h);
         int32_t mode = 8;
         const tERR s = b.GetSwitchMode(mode);
         return Outcome{s, mode == 8};
     }},
    {"MultiMeterBrowser::GetMasterMeterType", Rule::Status,
     [](void* h) {
         KyControlMultiMeterBrowser b(h);
         int32_t type = 8;
         const tERR s = b.GetMasterMeterType(type);
         return Outcome{s, type == 8};
     }},
    {"KnobCellArrayBrowser::GetPages", Rule::Status,
     [](void* h) {
         KyControlKnobCellArrayBrowser b(h);
         // The whole content is compared here, so a changed page number is caught as well as a
         // changed length.
         std::vector<unsigned int> pages{4, 5};
         const tERR s = b.GetPages(pages);
         return Outcome{s, pages == std::vector<unsigned int>{4, 5}};
     }},
    {"KnobCellArrayBrowser::GetChild", Rule::Status,
     [](void* h) {
         KyControlKnobCellArrayBrowser b(h);
         auto* preset = reinterpret_cast<KyControlKnobCellArrayBrowser*>(kFakeHandle);
         KyControlKnobCellArrayBrowser* child = preset;
         const tERR s = b.GetChild(0, child);
         return Outcome{s, child == preset};
     }},
    {"KnobCellArrayBrowser::AssignToTheseIndices", Rule::Status,
     [](void* h) {
         KyControlKnobCellArrayBrowser b(h);
         // The local array is only read for its handle after binding.
         return Outcome{b.AssignToTheseIndices(*reinterpret_cast<KyControl*>(kFakeHandle), {1, 2}), true};
     }},
    {"PrimitiveControlBrowser::GetPrimitiveControlType", Rule::Status,
     [](void* h) {
         KyPrimitiveControlBrowser b(h);
         int32_t type = 8;
         const tERR s = b.GetPrimitiveControlType(type);
         return Outcome{s, type == 8};
     }},
};

// GoogleTest accepts only letters, digits and underscores in a parameterised test name. Each colon
// is replaced on its own, so "NodeBrowser::GetOneContainedProcessor" becomes
// "NodeBrowser__GetOneContainedProcessor".
std::string CaseName(const Case& c)
{
    std::string name = c.name;
    for (char& ch : name) {
        if (ch == ':')
            ch = '_';
    }
    return name;
}

// Meant for the two libraries that lack the exports. With Absent, a Status row gives 46 and a List
// row 45; with Stub the Status row gives 47 and the List row stays at 45. Passing Real with
// Rule::Status throws, because UnboundStatus has no answer for it.
int32_t Expected(Rule rule, Library library)
{
    switch (rule) {
        case Rule::Status:
            return BindingTest::UnboundStatus(library);
        case Rule::List:
            return kRazevBindNoResult;
        case Rule::None:
            break;
    }
    return 0;
}

// One case with one of the two libraries that lack the exports.
struct Unbound {
    Library library;
    // Points into kCases, which lives as long as the process, so copies of the parameter made by
    // GoogleTest stay valid.
    const Case* method;
};

// GoogleTest finds this function by argument lookup and prints the method name for a parameter
// instead of its raw bytes.
void PrintTo(const Unbound& unbound, std::ostream* out)
{
    *out << unbound.method->name;
}

// Pairs every row with both libraries, all Absent ones first. The inner loop must bind by
// reference: with a copy, &c would point at a loop variable that is gone once the loop moves on.
std::vector<Unbound> AllUnbound()
{
    std::vector<Unbound> all;
    for (const Library library : {Library::Absent, Library::Stub}) {
        for (const Case& c : kCases)
            all.push_back({library, &c});
    }
    return all;
}

// Making each pair a test of its own, rather than looping inside one test, lets each run in a
// separate process. That matters because a loaded stub stays loaded and would decide the result of
// later rows.
class BrowserUnboundTest : public ::testing::TestWithParam<Unbound> {};

TEST_P(BrowserUnboundTest, AnswersByItsRuleAndWritesNothing)
{
    // For example, Absent with "ControlBrowser::GetControlType" must answer 46 and leave the type
    // at 99; the same row with Stub must answer 47.
    const Unbound& unbound = GetParam();
    BindingTest::UseLibrary(unbound.library);
    const Outcome outcome = unbound.method->call(kFakeHandle);
    EXPECT_EQ(outcome.status, Expected(unbound.method->rule, unbound.library));
    EXPECT_TRUE(outcome.untouched);
}

// The prefix keeps names unique, since each row appears once per library, as in
// "Absent_RefreshBaseAttributes" and "Stub_RefreshBaseAttributes". Anything other than Absent is
// labelled Stub, so a third library in AllUnbound would need a label here to avoid duplicate
// names.
INSTANTIATE_TEST_SUITE_P(Browsers, BrowserUnboundTest, ::testing::ValuesIn(AllUnbound()), [](const auto& info) {
    return std::string(info.param.library == Library::Absent ? "Absent_" : "Stub_") + CaseName(*info.param.method);
});

// A browser wrapper that tells when it is deleted.
class DeletionProbe : public KyControlBrowser {
public:
    DeletionProbe(void* object, bool& deleted) : KyControlBrowser(object), deleted_(deleted) {}
    ~DeletionProbe() override { deleted_ = true; }

private:
    // A reference to the caller's flag, because the result is read after the probe itself is gone.
    // The flag therefore has to outlive the probe.
    bool& deleted_;
};

TEST(BrowserDestroyTest, NullDoesNothingAndAMissingLibraryStillDeletesTheWrapper)
{
    BindingTest::UseLibrary(Library::Absent);
    KyBrowser::Destroy(nullptr);
    bool deleted = false;
    // Allocated with new because Destroy takes over the wrapper and deletes it; a probe on the
    // stack would be destroyed twice. The test reads only the local flag afterwards and does not
    // touch the probe.
    KyBrowser::Destroy(new DeletionProbe(kFakeHandle, deleted));
    EXPECT_TRUE(deleted);
}

// With the real library bound, a wrapper without a library browser answers
// 41 (0 or nothing for the methods without a status) and never hands the
// null handle to the library.
TEST(BrowserWithoutObjectTest, AnswersWithoutCallingTheLibrary)
{
    BindingTest::UseLibrary(Library::Real);
    // One loop in one process is enough here: the library is the same for all rows, and the
    // expected answer does not depend on it.
    for (const Case& c : kCases) {
        const Outcome outcome = c.call(nullptr);
        // List rows also answer 41 here, not their usual 45, so the missing object is reported
        // ahead of the list rule. EXPECT lets the loop go on after a mismatch, and the streamed
        // name tells which row failed.
        EXPECT_EQ(outcome.status, c.rule == Rule::None ? 0 : kRazevWrapperNoObject) << c.name;
        EXPECT_TRUE(outcome.untouched) << c.name;
    }
}

}  // namespace
