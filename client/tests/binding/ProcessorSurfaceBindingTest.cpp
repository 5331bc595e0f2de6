// The processor and surface wrappers when their exports cannot be bound (no
// library: 46, a library without them: 47): the constructor leaves the
// wrapper without a library object and registers nothing, every status
// method answers the binding's status before it looks at the object, the
// visibility query answers 0, and no output is written.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/KyBrowser.h"
#include "client/KyNode.h"
#include "client/KyProcessor.h"
#include "client/KySurface.h"
#include "client/RazevExportBinding.h"
#include "client/tests/binding/BindingLibrary.h"

namespace {

using BindingTest::Library;

// At namespace scope so that the lambdas below can use its address without capturing anything. The
// address is the preset for pointer outputs, and the pointers cast from it are compared but not
// dereferenced.
int g_marker = 0;

// One method on the wrappers; its status and whether its outputs kept their
// presets.
struct Outcome {
    // Status and outputs are reported apart, so a method that gives the right status but writes to
    // an output still fails.
    int32_t status;
    bool untouched;
};

// Both wrappers are passed to each call, which lets processor and surface methods share one table;
// the one a case does not need stays unnamed.
struct Case {
    const char* name;
    std::function<Outcome(KyProcessor&, KySurface&)> call;
};

// For methods that have no output to watch. Untouched is set to true so that the common check in
// ExpectUnbound holds for them.
Outcome Status(tERR status)
{
    return {status, true};
}

// The cases with outputs return a braced Outcome, and braces evaluate from left to right: the
// method runs first and the preset is compared after it. Moving the two into function arguments
// would lose that order, and the comparison could then run before the call.
const Case kCases[] = {
    {"KyProcessor::AddControl", [](KyProcessor& p, KySurface&) { return Status(p.AddControl(nullptr)); }},
    {"KyProcessor::RemoveControl", [](KyProcessor& p, KySurface&) { return Status(p.RemoveControl(nullptr)); }},
    {"KyProcessor::AddProcessor", [](KyProcessor& p, KySurface&) { return Status(p.AddProcessor(&p)); }},
    {"KyProcessor::GetParentProcessor",
     [](KyProcessor& p, KySurface&) {
         // The output is local to the lambda, so it gets its preset again for each run of the
         // case.
         void* parent = &g_marker;
         return Outcome{p.GetParentProcessor(&parent), parent == &g_marker};
     }},
    {"KyProcessor::GetParentNode",
     [](KyProcessor& p, KySurface&) {
         auto* node = reinterpret_cast<KyNode*>(&g_marker);
         return Outcome{p.GetParentNode(node), node == reinterpret_cast<KyNode*>(&g_marker)};
     }},
    {"KyProcessor::SetPersistenceID", [](KyProcessor& p, KySurface&) { return Status(p.SetPersistenceID(u"id")); }},
    {"KyProcessor::SetSimpleFriendlyName",
     [](KyProcessor& p, KySurface&) { return Status(p.SetSimpleFriendlyName(u"name")); }},
    {"KyProcessor::SetUserVisibleName",
     [](KyProcessor& p, KySurface&) { return Status(p.SetUserVisibleName(u"name")); }},
    {"KyProcessor::AssignToString", [](KyProcessor& p, KySurface&) { return Status(p.AssignToString(u"name")); }},
    {"KyProcessor::SetLabel", [](KyProcessor& p, KySurface&) { return Status(p.SetLabel(u"a", u"b", u"c")); }},
    {"KyProcessor::AssignToSurfaceBrowser",
     [](KyProcessor& p, KySurface&) { return Status(p.AssignToSurfaceBrowser(nullptr)); }},
    {"KyProcessor::GetProcessorBrowser",
     [](KyProcessor& p, KySurface&) {
         auto* browser = reinterpret_cast<KyBrowser*>(&g_marker);
         return Outcome{p.GetProcessorBrowser(browser), browser == reinterpret_cast<KyBrowser*>(&g_marker)};
     }},
    {"KyProcessor::Freeze", [](KyProcessor& p, KySurface&) { return Status(p.Freeze()); }},
    {"KyProcessor::Refresh", [](KyProcessor& p, KySurface&) { return Status(p.Refresh()); }},
    {"KyProcessor::Thaw", [](KyProcessor& p, KySurface&) { return Status(p.Thaw()); }},
    {"KyProcessor::KyProcessorCommand",
     [](KyProcessor& p, KySurface&) {
         uint32_t out = 7;
         return Outcome{p.KyProcessorCommand(1, 2, 3, &out, nullptr, nullptr), out == 7};
     }},
    {"KyProcessor::RegisterOnConfirmValueCallback",
     [](KyProcessor& p, KySurface&) { return Status(p.RegisterOnConfirmValueCallback(&ProcessorConfirmValueThunk)); }},
    {"KyProcessor::RegisterOnPrimitiveCallback",
     [](KyProcessor& p, KySurface&) { return Status(p.RegisterOnPrimitiveCallback(&ProcessorPrimitiveThunk)); }},
    {"KyProcessor::RegisterOnControlCallback",
     [](KyProcessor& p, KySurface&) { return Status(p.RegisterOnControlCallback(&ProcessorControlThunk)); }},
    {"KyProcessor::RegisterOnProcessorCallback",
     [](KyProcessor& p, KySurface&) { return Status(p.RegisterOnProcessorCallback(&ProcessorProcessorThunk)); }},
    {"KyProcessor::GetContainedControls",
     [](KyProcessor& p, KySurface&) {
         // One known element catches a list that was cleared as well as one that was added to.
         std::vector<void*> list{&g_marker};
         return Outcome{p.GetContainedControls(list), list == std::vector<void*>{&g_marker}};
     }},
    {"KyProcessor::GetContainedProcessors",
     [](KyProcessor& p, KySurface&) {
         std::vector<void*> list{&g_marker};
         return Outcome{p.GetContainedProcessors(list), list == std::vector<void*>{&g_marker}};
     }},
    {"KySurface::AddControl", [](KyProcessor&, KySurface& s) { return Status(s.AddControl(nullptr)); }},
    {"KySurface::RemoveControl", [](KyProcessor&, KySurface& s) { return Status(s.RemoveControl(nullptr)); }},
    {"KySurface::GetContainedControls",
     [](KyProcessor&, KySurface& s) {
         std::vector<void*> list{&g_marker};
         return Outcome{s.GetContainedControls(list), list == std::vector<void*>{&g_marker}};
     }},
};

void ExpectUnbound(Library library)
{
    BindingTest::UseLibrary(library);
    const int32_t unbound = BindingTest::UnboundStatus(library);
    KyProcessor processor;
    KySurface surface;
    // Both handles being null gives the status checks below their meaning. A method that looked at
    // its object first would answer 41, so 46 or 47 shows that the binding is tested before the
    // object.
    EXPECT_EQ(processor.Handle(), nullptr);
    EXPECT_EQ(surface.Handle(), nullptr);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The call is made once and its result kept, because both checks must be about the same
        // run.
        const Outcome outcome = c.call(processor, surface);
        EXPECT_EQ(outcome.status, unbound);
        EXPECT_TRUE(outcome.untouched);
    }
    // Left out of kCases because 0 is expected here and not the binding status. Since 0 is also
    // what a successful call answers elsewhere, the preset 3 is what shows that no visibility was
    // delivered.
    int32_t visible = 3;
    EXPECT_EQ(processor.GetSurfaceIsVisible(visible), 0);
    EXPECT_EQ(visible, 3);
}

TEST(ProcessorSurfaceBindingTest, WithoutTheLibrary)
{
    ExpectUnbound(Library::Absent);
}

TEST(ProcessorSurfaceBindingTest, WithALibraryWithoutTheirExports)
{
    // Here a library can be loaded but lacks the exports, so the expected status is 47 where the
    // test above expects 46.
    ExpectUnbound(Library::Stub);
}

}  // namespace
