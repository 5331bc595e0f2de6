// The processor and surface exports called in process, as a client calls
// them: construction, the callbacks each register export stores, the lists
// written into the client's arrays, and the operations that are answered
// without effect.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/KyStringBuffer.h"
#include "protocol/api/KyApiHandle.h"
#include "protocol/api/KyControlLegacy.h"
#include "protocol/api/KyProcessorLegacy.h"
#include "protocol/api/KySurfaceLegacy.h"
#include "protocol/api/exports/RazevExportBodies.h"
#include "protocol/api/tests/CallerRecord.h"

namespace {

using Record = CallerRecord;

// An object made by its constructor export and ended by its destructor
// export.
struct Made {
    void* handle;
    void (*destroy)(void*);
    ~Made() { destroy(handle); }
};

int g_wrapper = 0;

TEST(ProcessorSurfaceExportsTest, ConstructionNamesTheObjectAndKeepsTheClientWrapper)
{
    struct Case {
        const char* name;
        void* (*construct)(void*);
        void (*destroy)(void*);
        tString friendlyName;
        int32_t objectType;
    };
    const Case cases[] = {
        {"processor", KyProcessorConstructor, KyProcessorDestructor, u"Processor", 2},
        {"surface", KySurfaceConstructor, KySurfaceDestructor, u"Surface", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Made object{c.construct(&g_wrapper), c.destroy};
        ASSERT_NE(object.handle, nullptr);
        EXPECT_EQ(KyApiObject<KyCommonLegacy>(object.handle)->GetClientWrapper(), &g_wrapper);
        int32_t type = 0;
        EXPECT_EQ(KyCommonGetAttributeUintInt(object.handle, KyCommonLegacy::kObjectTypeKey, &type), 0);
        EXPECT_EQ(type, c.objectType);
        // Not counted: any number of releases leaves it alive.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(KyRefCountedObjrelease(object.handle), 0);
        Record name(u"old");
        EXPECT_EQ(KyCommonGetSimpleFriendlyName(object.handle, &name), 0);
        EXPECT_EQ(name.Text(), c.friendlyName);
    }
}

TEST(ProcessorSurfaceExportsTest, TheProcessorBrowserIsNullNull1024AndNotProvided)
{
    Made processor{KyProcessorConstructor(&g_wrapper), KyProcessorDestructor};
    int mark = 0;
    void* first = &mark;
    void* second = &mark;
    int32_t size = 7;
    EXPECT_EQ(KyProcessorGetKyProcessorBrowser(processor.handle, &first, &second, &size), 5);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(size, 1024);
    EXPECT_EQ(KyProcessorGetKyProcessorBrowser(processor.handle, nullptr, nullptr, nullptr), 5);
}

TEST(ProcessorSurfaceExportsTest, OperationsNotProvidedAnswerFiveAndTouchNothing)
{
    Made processor{KyProcessorConstructor(&g_wrapper), KyProcessorDestructor};
    Made surface{KySurfaceConstructor(&g_wrapper), KySurfaceDestructor};
    void* const p = processor.handle;
    void* const s = surface.handle;
    int mark = 0;
    void* out = &mark;
    Record text(u"Name"), array(u"kept");
    const std::vector<std::pair<std::string, std::function<int32_t()>>> calls = {
        {"KyProcessorGetParentNode", [&] { return KyProcessorGetParentNode(p, &out); }},
        {"KyProcessorGetParentProc", [&] { return KyProcessorGetParentProc(p, &out); }},
        {"KyProcessorGetParentProcessor", [&] { return KyProcessorGetParentProcessor(p, &out); }},
        {"KyProcessorGetAssignedTo", [&] { return KyProcessorGetAssignedTo(p, &array); }},
        {"KyProcessorAssignToBrows", [&] { return KyProcessorAssignToBrows(p, &mark); }},
        {"KyProcessorAssignToStr", [&] { return KyProcessorAssignToStr(p, &text); }},
        {"KyProcessorAssignToString", [&] { return KyProcessorAssignToString(p, &text); }},
        {"KyProcessorAssignToSurfaceBrowser", [&] { return KyProcessorAssignToSurfaceBrowser(p, &mark); }},
        {"KyProcessorGetContainedProcessors", [&] { return KyProcessorGetContainedProcessors(p, &array); }},
        {"KyProcessorAddProcessor", [&] { return KyProcessorAddProcessor(p, s); }},
        {"KyProcessorSetLabel", [&] { return KyProcessorSetLabel(p, &text, &text, &text); }},
        {"KySurfaceAssignToA", [&] { return KySurfaceAssignToA(s, p); }},
        {"KySurfaceAssignToB", [&] { return KySurfaceAssignToB(s, p, 1); }},
        {"KySurfaceAssignToProcessorBrowser", [&] { return KySurfaceAssignToProcessorBrowser(s, &mark); }},
        {"KySurfaceAssignToString", [&] { return KySurfaceAssignToString(s, &text); }},
        {"KySurfaceGetAssignedTo", [&] { return KySurfaceGetAssignedTo(s, &array); }},
        {"KySurfaceGetBrowser", [&] { return KySurfaceGetBrowser(s, &out); }},
        {"KySurfaceGetParentA", [&] { return KySurfaceGetParentA(s, &out); }},
        {"KySurfaceGetParentB", [&] { return KySurfaceGetParentB(s, &out); }},
        {"KySurfaceGetParentNode", [&] { return KySurfaceGetParentNode(s, &out); }},
        {"KySurfaceGetParentSurface", [&] { return KySurfaceGetParentSurface(s, &out); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        EXPECT_EQ(call(), 5);
        EXPECT_EQ(out, &mark);
        EXPECT_EQ(array.Text(), u"kept");
    }
    Record name;
    KyCommonGetSimpleFriendlyName(p, &name);
    EXPECT_EQ(name.Text(), u"Processor") << "a label changes no name";
}

TEST(ProcessorSurfaceExportsTest, SurfaceOperationsThatSucceedWithoutEffect)
{
    Made surface{KySurfaceConstructor(&g_wrapper), KySurfaceDestructor};
    void* const s = surface.handle;
    Record surfaces(u"something");
    EXPECT_EQ(KySurfaceGetContainedSurfaces(s, &surfaces), 0);
    EXPECT_EQ(surfaces.Bytes(), 0u);
    Record id(u"old");
    EXPECT_EQ(KySurfaceGetPersistenceIDForAssignedProcessor(s, &id), 0);
    EXPECT_EQ(id.Text(), u"");
    EXPECT_EQ(id.Bytes(), 2u);
    uint32_t result = 77;
    EXPECT_EQ(KySurfaceKySurfaceCommand(s, 2, 1, 0, &result, nullptr, nullptr), 0);
    EXPECT_EQ(KySurfaceKySurfaceCommandV21(s, 3, 0, 0, &result, nullptr, nullptr), 0);
    EXPECT_EQ(result, 77u) << "the result is never written";
    Made other{KySurfaceConstructor(nullptr), KySurfaceDestructor};
    EXPECT_EQ(KySurfaceAddSurface(s, other.handle), 0);
    EXPECT_EQ(KySurfaceGetContainedSurfaces(s, &surfaces), 0);
    EXPECT_EQ(surfaces.Bytes(), 0u);
}

TEST(ProcessorSurfaceExportsTest, ContainedControlsAreListedInTheOrderOfAdding)
{
    Made processor{KyProcessorConstructor(&g_wrapper), KyProcessorDestructor};
    Made surface{KySurfaceConstructor(&g_wrapper), KySurfaceDestructor};
    KyControlLegacy fader{kCTL_Slider, u"Fader"};
    KyControlLegacy knob{kCTL_Slider, u"Knob"};
    int faderWrapper = 0;
    fader.SetClientWrapper(&faderWrapper);  // the knob has none
    fader.SetAttribute2(KyCommonLegacy::kTUIDKey, tString(u"F"), false);
    knob.SetAttribute2(KyCommonLegacy::kTUIDKey, tString(u"K"), false);

    Record list(u"stale");
    EXPECT_EQ(KySurfaceGetContainedControls(surface.handle, &list), 0);
    EXPECT_EQ(list.Bytes(), 0u);
    EXPECT_EQ(KySurfaceRemoveControl(surface.handle, KyApiHandle(&fader)), 20) << "a surface without controls";

    for (KyControlLegacy* control : {&knob, &fader}) {
        EXPECT_EQ(KySurfaceAddControl(surface.handle, KyApiHandle(control)), 0);
        EXPECT_EQ(KyProcessorAddControl(processor.handle, KyApiHandle(control)), 0);
    }
    EXPECT_EQ(KySurfaceGetContainedControls(surface.handle, &list), 0);
    EXPECT_EQ(list.Pointers(), (std::vector<void*>{nullptr, &faderWrapper})) << "client wrappers";
    Record handles;
    EXPECT_EQ(KyProcessorGetContainedControls(processor.handle, &handles), 0);
    EXPECT_EQ(handles.Pointers(), (std::vector<void*>{KyApiHandle(&knob), KyApiHandle(&fader)})) << "handles";

    EXPECT_EQ(KySurfaceRemoveControl(surface.handle, KyApiHandle(&knob)), 0);
    EXPECT_EQ(KyProcessorRemoveControl(processor.handle, KyApiHandle(&knob)), 0);
    KySurfaceGetContainedControls(surface.handle, &list);
    EXPECT_EQ(list.Pointers(), (std::vector<void*>{&faderWrapper}));
    KyProcessorGetContainedControls(processor.handle, &handles);
    EXPECT_EQ(handles.Pointers(), (std::vector<void*>{KyApiHandle(&fader)}));
    EXPECT_EQ(KySurfaceRemoveControl(surface.handle, KyApiHandle(&fader)), 0);
    EXPECT_EQ(KyProcessorRemoveControl(processor.handle, KyApiHandle(&fader)), 0);
}

// Which form of which callback was called last.
std::string g_called;

template <char F>
struct Mark {
    static void Set(const char* what) { g_called = std::string(what) + (F == 'v' ? " V21" : " plain"); }
    static void Confirm(void*, uint32_t, uint32_t, uint32_t, uint32_t, void*, uint16_t*) { Set("confirm"); }
    static void Primitive(void*, tEVT, uint32_t, uint32_t, uint32_t, uint32_t, void*, void*, int32_t, uint16_t,
                          tKyCallbackArg*)
    {
        Set("primitive");
    }
    static void Control(void*, tEVT, uint32_t, uint32_t, uint32_t, void*, tKyCallbackArg*) { Set("control"); }
    static void Object(void*, tEVT, uint32_t, tKyCallbackArg*) { Set("object"); }
    static void Completion(void*, uint32_t, uint32_t, uint32_t, void*, void*, int32_t) { Set("completion"); }
};

TEST(ProcessorSurfaceExportsTest, EachRegisterExportStoresItsOwnCallbackAndForm)
{
    Made processor{KyProcessorConstructor(&g_wrapper), KyProcessorDestructor};
    Made surface{KySurfaceConstructor(&g_wrapper), KySurfaceDestructor};
    auto& p = *KyApiObject<KyProcessorLegacy>(processor.handle);
    auto& s = *KyApiObject<KySurfaceLegacy>(surface.handle);
    struct Case {
        std::string what;
        std::function<int32_t(bool v21)> registerIt;
        std::function<void()> raise;
    };
    const std::vector<Case> cases = {
        {"confirm",
         [&](bool v21) {
             return v21 ? KyProcessorRegisterOnConfirmValueCallbackV21(processor.handle, Mark<'v'>::Confirm)
                        : KyProcessorRegisterOnConfirmValueCallback(processor.handle, Mark<'p'>::Confirm);
         },
         [&] {
             uint16_t value = 0;
             p.ConfirmValue(1, 2, 3, nullptr, value);
         }},
        {"primitive",
         [&](bool v21) {
             return v21 ? KyProcessorRegisterOnPrimitiveCallbackV21(processor.handle, Mark<'v'>::Primitive)
                        : KyProcessorRegisterOnPrimitiveCallback(processor.handle, Mark<'p'>::Primitive);
         },
         [&] { p.OnPrimitiveCallback(43, 0, 1, 2, 3, nullptr, 0, nullptr, 0); }},
        {"control",
         [&](bool v21) {
             return v21 ? KyProcessorRegisterOnControlCallbackV21(processor.handle, Mark<'v'>::Control)
                        : KyProcessorRegisterOnControlCallback(processor.handle, Mark<'p'>::Control);
         },
         [&] { p.DispatchControlEvent(5, 1, 1, 0, nullptr, nullptr, 0); }},
        {"object",
         [&](bool v21) {
             return v21 ? KyProcessorRegisterOnProcessorCallbackV21(processor.handle, Mark<'v'>::Object)
                        : KyProcessorRegisterOnProcessorCallback(processor.handle, Mark<'p'>::Object);
         },
         [&] { p.DispatchProcessorEvent(5, 0, nullptr, 0); }},
        {"primitive",
         [&](bool v21) {
             return v21 ? KySurfaceRegisterOnPrimitiveCallbackV21(surface.handle, Mark<'v'>::Primitive)
                        : KySurfaceRegisterOnPrimitiveCallback(surface.handle, Mark<'p'>::Primitive);
         },
         [&] { s.OnPrimitiveCallback(43, 0, 1, 2, 3, nullptr, 0, nullptr, 0); }},
        {"control",
         [&](bool v21) {
             return v21 ? KySurfaceRegisterOnControlCallbackV21(surface.handle, Mark<'v'>::Control)
                        : KySurfaceRegisterOnControlCallback(surface.handle, Mark<'p'>::Control);
         },
         [&] { s.DispatchControlEvent(5, 1, 1, 0, nullptr, nullptr, 0); }},
        {"object",
         [&](bool v21) {
             return v21 ? KySurfaceRegisterOnSurfaceCallbackV21(surface.handle, Mark<'v'>::Object)
                        : KySurfaceRegisterOnSurfaceCallback(surface.handle, Mark<'p'>::Object);
         },
         [&] { s.DispatchSurfaceEvent(6, 0, nullptr, 0); }},
        {"completion",
         [&](bool v21) {
             return v21 ? KySurfaceRegisterOnPrimitiveAssignmentCompletionCallbackV21(surface.handle,
                                                                                      Mark<'v'>::Completion)
                        : KySurfaceRegisterOnPrimitiveAssignmentCompletionCallback(surface.handle,
                                                                                   Mark<'p'>::Completion);
         },
         [&] { s.AssignmentCompleted(1, 2, 3, nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.registerIt(false), 0);
        g_called.clear();
        c.raise();
        EXPECT_EQ(g_called, c.what + " plain");
        EXPECT_EQ(c.registerIt(true), 0);
        g_called.clear();
        c.raise();
        EXPECT_EQ(g_called, c.what + " V21");
    }
}

}  // namespace
