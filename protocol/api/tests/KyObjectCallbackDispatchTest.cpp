// The C callbacks of processors and surfaces as a client registers them
// through the exports: which form a dispatcher calls (V21 over plain, plain
// over the in-process callback, the default handler last), what arrives in
// the argument record for each data kind, and what a processor-side client
// answers back through it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/tests/QLSTestCapture.h"
#include "protocol/api/KyApiHandle.h"
#include "protocol/api/KyControlLegacy.h"
#include "protocol/api/KyPrimitiveKindObjects.h"
#include "protocol/api/KyProcessorLegacy.h"
#include "protocol/api/KySurfaceLegacy.h"
#include "protocol/core/KyAttributeOwner.h"
#include "protocol/model/KyControlEventRecords.h"
#include "protocol/model/KyPrimitiveKindTables.h"

namespace {

enum class Form { kNone, kPlain, kV21 };

// What the last C callback saw. Texts are read during the call: the record's
// temporaries are gone afterwards.
struct Seen {
    Form form = Form::kNone;
    int calls = 0;
    void* wrapper = nullptr;
    int32_t event = -1;
    uint32_t values[4] = {};
    void* objectWrapper = nullptr;
    void* primitive = nullptr;
    int32_t primitiveType = -1;
    uint16_t index = 0;
    tKyCallbackArg arg{};
    std::u16string keyText;
    // Run inside the callback, after the above are noted.
    std::function<void(tKyCallbackArg&)> answer;
};
Seen g_seen;

std::u16string TextAt(uint64_t slot)
{
    const auto* record = reinterpret_cast<const tKyString*>(static_cast<uintptr_t>(slot));
    if (record == nullptr || record->data == nullptr || record->length < 2)
        return u"<none>";
    return std::u16string(static_cast<const char16_t*>(record->data), record->length / 2 - 1);
}

void Note(Form form, void* wrapper, int32_t event, std::initializer_list<uint32_t> values, tKyCallbackArg* arg)
{
    g_seen.form = form;
    ++g_seen.calls;
    g_seen.wrapper = wrapper;
    g_seen.event = event;
    size_t i = 0;
    for (uint32_t v : values)
        g_seen.values[i++] = v;
    if (arg == nullptr)
        return;
    g_seen.arg = *arg;
    if (arg->kind == 8)
        g_seen.keyText = TextAt(arg->slots[5]);
    if (g_seen.answer)
        g_seen.answer(*arg);
}

// One recorder per callback shape and form.
template <Form F>
struct Recorder {
    static void Confirm(void* w, uint32_t a, uint32_t b, uint32_t c, uint32_t d, void* primitive, uint16_t* value)
    {
        Note(F, w, -1, {a, b, c, d}, nullptr);
        g_seen.objectWrapper = primitive;
        *value = static_cast<uint16_t>(F == Form::kV21 ? 21 : 1);
    }
    static void Primitive(void* w, tEVT event, uint32_t a, uint32_t b, uint32_t c, uint32_t d, void* primitiveWrapper,
                          void* primitive, int32_t type, uint16_t index, tKyCallbackArg* arg)
    {
        g_seen.objectWrapper = primitiveWrapper;
        g_seen.primitive = primitive;
        g_seen.primitiveType = type;
        g_seen.index = index;
        Note(F, w, event, {a, b, c, d}, arg);
    }
    static void Control(void* w, tEVT event, uint32_t a, uint32_t b, uint32_t c, void* controlWrapper,
                        tKyCallbackArg* arg)
    {
        g_seen.objectWrapper = controlWrapper;
        Note(F, w, event, {a, b, c}, arg);
    }
    static void Object(void* w, tEVT event, uint32_t a, tKyCallbackArg* arg) { Note(F, w, event, {a}, arg); }
    static void Completion(void* w, uint32_t a, uint32_t b, uint32_t c, void* primitiveWrapper, void* primitive,
                           int32_t type)
    {
        g_seen.objectWrapper = primitiveWrapper;
        g_seen.primitive = primitive;
        g_seen.primitiveType = type;
        Note(F, w, -1, {a, b, c}, nullptr);
    }
};
using Plain = Recorder<Form::kPlain>;
using V21 = Recorder<Form::kV21>;

int g_processorWrapper = 0;
int g_surfaceWrapper = 0;
int g_controlWrapper = 0;
int g_primitiveWrapper = 0;

// Raises one event of the named dispatcher.
void Raise(const std::string& which, KyProcessorLegacy& processor, KySurfaceLegacy& surface, KyControlLegacy& control,
           KyPrimitiveControlLegacy& primitive)
{
    uint16_t value = 0;
    if (which == "processor confirm")
        processor.ConfirmValue(1, 2, 3, &g_primitiveWrapper, value);
    else if (which == "processor primitive")
        processor.OnPrimitiveCallback(43, 0, 1, 2, 3, &primitive, 4, nullptr, 0);
    else if (which == "processor control")
        processor.DispatchControlEvent(5, 1, 9, 0, &control, nullptr, 0);
    else if (which == "processor")
        processor.DispatchProcessorEvent(5, 0, nullptr, 0);
    else if (which == "surface primitive")
        surface.OnPrimitiveCallback(43, 0, 1, 2, 3, &primitive, 4, nullptr, 0);
    else if (which == "surface control")
        surface.DispatchControlEvent(5, 1, 9, 0, &control, nullptr, 0);
    else if (which == "surface")
        surface.DispatchSurfaceEvent(6, 0, nullptr, 0);
    else if (which == "surface completion")
        surface.AssignmentCompleted(1, 2, 3, &primitive);
    else
        ADD_FAILURE() << "no dispatcher " << which;
}

class KyObjectCallbackDispatchTest : public QLSTest {
public:
    void SetUp() override
    {
        QLSTest::SetUp();
        g_seen = Seen{};
        processor_.SetClientWrapper(&g_processorWrapper);
        surface_.SetClientWrapper(&g_surfaceWrapper);
        control_.SetClientWrapper(&g_controlWrapper);
        primitive_.SetClientWrapper(&g_primitiveWrapper);
    }

    KyProcessorLegacy processor_;
    KySurfaceLegacy surface_;
    KyControlLegacy control_{kCTL_Slider, u"Fader"};
    KyPrimitiveSliderLegacy primitive_;
};

// Registers the plain (v21 false) or V21 form of one dispatcher's callback,
// the recorder or null.
struct SlotCase {
    std::string dispatcher;
    std::function<void(KyProcessorLegacy&, KySurfaceLegacy&, bool v21, bool set)> registerForm;
    // The in-process callback of that dispatcher; sets the flag.
    std::function<void(KyProcessorLegacy&, KySurfaceLegacy&, bool&)> registerInProcess;
    // The default handler's logged signature.
    std::string signature;
};

std::vector<SlotCase> SlotCases()
{
    return {
        {"processor confirm",
         [](KyProcessorLegacy& p, KySurfaceLegacy&, bool v21, bool set) {
             v21 ? p.RegisterOnConfirmValueCallbackV21(set ? &V21::Confirm : nullptr)
                 : p.RegisterOnConfirmValueCallback(set ? &Plain::Confirm : nullptr);
         },
         [](KyProcessorLegacy& p, KySurfaceLegacy&, bool& hit) {
             p.RegisterOnConfirmValueCallback(
                 [&hit](int32_t, uint32_t, uint32_t, uint32_t, void*, uint16_t&) { hit = true; });
         },
         "void __cdecl KyProcessorLegacy::OnConfirmValueCallback(unsigned int,unsigned int,unsigned int,unsigned "
         "int,class KyPrimitiveControlLegacy *,unsigned short &) this = "},
        {"processor primitive",
         [](KyProcessorLegacy& p, KySurfaceLegacy&, bool v21, bool set) {
             v21 ? p.RegisterOnPrimitiveCallbackV21(set ? &V21::Primitive : nullptr)
                 : p.RegisterOnPrimitiveCallback(set ? &Plain::Primitive : nullptr);
         },
         [](KyProcessorLegacy& p, KySurfaceLegacy&, bool& hit) {
             p.RegisterOnPrimitiveCallback([&hit](const KyPrimitiveEvent&) { hit = true; });
         },
         "void __cdecl KyProcessorLegacy::OnPrimitiveCallback(enum tEVT,unsigned int,unsigned int,unsigned "
         "int,unsigned int,class KyPrimitiveControlLegacy *,unsigned short,void *) this = "},
        {"processor control",
         [](KyProcessorLegacy& p, KySurfaceLegacy&, bool v21, bool set) {
             v21 ? p.RegisterOnControlCallbackV21(set ? &V21::Control : nullptr)
                 : p.RegisterOnControlCallback(set ? &Plain::Control : nullptr);
         },
         [](KyProcessorLegacy& p, KySurfaceLegacy&, bool& hit) {
             p.RegisterOnControlCallback(
                 [&hit](int32_t, int32_t, int32_t, int32_t, KyContainerControl*, KyNodeEventPayload) { hit = true; });
         },
         "void __cdecl KyProcessorLegacy::OnControlCallback(enum tEVT,unsigned int,unsigned int,unsigned int,class "
         "KyControlLegacy *,void *) this = "},
        {"processor",
         [](KyProcessorLegacy& p, KySurfaceLegacy&, bool v21, bool set) {
             v21 ? p.RegisterOnProcessorCallbackV21(set ? &V21::Object : nullptr)
                 : p.RegisterOnProcessorCallback(set ? &Plain::Object : nullptr);
         },
         [](KyProcessorLegacy& p, KySurfaceLegacy&, bool& hit) {
             p.RegisterOnProcessorCallback([&hit](int32_t, int32_t, KyNodeEventPayload) { hit = true; });
         },
         "void __cdecl KyProcessorLegacy::OnProcessorCallback(enum tEVT,unsigned int,void *) this = "},
        {"surface primitive",
         [](KyProcessorLegacy&, KySurfaceLegacy& s, bool v21, bool set) {
             v21 ? s.RegisterOnPrimitiveCallbackV21(set ? &V21::Primitive : nullptr)
                 : s.RegisterOnPrimitiveCallback(set ? &Plain::Primitive : nullptr);
         },
         [](KyProcessorLegacy&, KySurfaceLegacy& s, bool& hit) {
             s.RegisterOnPrimitiveCallback([&hit](const KyPrimitiveEvent&) { hit = true; });
         },
         "void __cdecl KySurfaceLegacy::OnPrimitiveCallback(enum tEVT,unsigned int,unsigned int,unsigned "
         "int,unsigned int,class KyPrimitiveControlLegacy *,unsigned short,void *) this = "},
        {"surface control",
         [](KyProcessorLegacy&, KySurfaceLegacy& s, bool v21, bool set) {
             v21 ? s.RegisterOnControlCallbackV21(set ? &V21::Control : nullptr)
                 : s.RegisterOnControlCallback(set ? &Plain::Control : nullptr);
         },
         [](KyProcessorLegacy&, KySurfaceLegacy& s, bool& hit) {
             s.RegisterOnControlCallback(
                 [&hit](int32_t, int32_t, int32_t, int32_t, KyContainerControl*, KyNodeEventPayload) { hit = true; });
         },
         "void __cdecl KySurfaceLegacy::OnControlCallback(enum tEVT,unsigned int,unsigned int,unsigned int,class "
         "KyControlLegacy *,void *) this = "},
        {"surface",
         [](KyProcessorLegacy&, KySurfaceLegacy& s, bool v21, bool set) {
             v21 ? s.RegisterOnSurfaceCallbackV21(set ? &V21::Object : nullptr)
                 : s.RegisterOnSurfaceCallback(set ? &Plain::Object : nullptr);
         },
         [](KyProcessorLegacy&, KySurfaceLegacy& s, bool& hit) {
             s.RegisterOnSurfaceCallback([&hit](int32_t, int32_t, KyNodeEventPayload) { hit = true; });
         },
         "void __cdecl KySurfaceLegacy::OnSurfaceCallback(enum tEVT,unsigned int,void *) this = "},
        {"surface completion",
         [](KyProcessorLegacy&, KySurfaceLegacy& s, bool v21, bool set) {
             v21 ? s.RegisterOnAssignmentCompletionCallbackV21(set ? &V21::Completion : nullptr)
                 : s.RegisterOnAssignmentCompletionCallback(set ? &Plain::Completion : nullptr);
         },
         [](KyProcessorLegacy&, KySurfaceLegacy& s, bool& hit) {
             s.RegisterOnAssignmentCompletionCallback([&hit](uint32_t, uint32_t, uint32_t, void*) { hit = true; });
         },
         "void __cdecl KySurfaceLegacy::OnPrimitiveAssignmentCompletion(unsigned int,unsigned int,unsigned int,class "
         "KyPrimitiveControlLegacy *) this = "},
    };
}

TEST_F(KyObjectCallbackDispatchTest, EachDispatcherPrefersV21ThenPlainThenInProcessThenItsDefault)
{
    for (const SlotCase& c : SlotCases()) {
        SCOPED_TRACE(c.dispatcher);
        KyProcessorLegacy processor;
        KySurfaceLegacy surface;
        processor.SetClientWrapper(&g_processorWrapper);
        surface.SetClientWrapper(&g_surfaceWrapper);
        void* const wrapper = c.dispatcher.rfind("processor", 0) == 0 ? static_cast<void*>(&g_processorWrapper)
                                                                      : static_cast<void*>(&g_surfaceWrapper);
        const auto raise = [&] { Raise(c.dispatcher, processor, surface, control_, primitive_); };
        g_seen = Seen{};
        QLSCapture::Clear();

        raise();  // nothing registered: the default handler logs
        EXPECT_EQ(g_seen.calls, 0);
        EXPECT_TRUE(QLSCapture::Logged(c.signature));

        bool inProcess = false;
        c.registerInProcess(processor, surface, inProcess);
        raise();
        EXPECT_TRUE(inProcess);
        EXPECT_EQ(g_seen.calls, 0);

        inProcess = false;
        c.registerForm(processor, surface, false, true);
        raise();
        EXPECT_EQ(g_seen.form, Form::kPlain);
        EXPECT_EQ(g_seen.wrapper, wrapper);
        EXPECT_FALSE(inProcess);

        c.registerForm(processor, surface, true, true);
        raise();
        EXPECT_EQ(g_seen.form, Form::kV21);
        EXPECT_EQ(g_seen.calls, 2) << "one call an event, never both forms";

        c.registerForm(processor, surface, true, false);
        raise();
        EXPECT_EQ(g_seen.form, Form::kPlain);

        c.registerForm(processor, surface, false, false);
        raise();
        EXPECT_EQ(g_seen.calls, 3);
        EXPECT_TRUE(inProcess);
    }
}

uint32_t Low(uint64_t slot)
{
    return static_cast<uint32_t>(slot);
}

uint32_t Bits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

uint64_t Address(const void* pointer)
{
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer));
}

TEST_F(KyObjectCallbackDispatchTest, APrimitiveCallbackGetsThePrimitivesWrapperHandleAndType)
{
    for (KyControlHolder* holder :
         {static_cast<KyControlHolder*>(&processor_), static_cast<KyControlHolder*>(&surface_)}) {
        g_seen = Seen{};
        holder->RegisterOnPrimitiveCallbackV21(&V21::Primitive);
        holder->OnPrimitiveCallback(kEVT_PRIM_StateChange, 55, 40, 3, 7, &primitive_, 6, nullptr, 0);
        EXPECT_EQ(g_seen.event, kEVT_PRIM_StateChange);
        EXPECT_EQ(g_seen.wrapper, holder->GetClientWrapper());
        EXPECT_EQ(std::vector<uint32_t>(g_seen.values, g_seen.values + 4), (std::vector<uint32_t>{55, 40, 3, 7}));
        EXPECT_EQ(g_seen.objectWrapper, &g_primitiveWrapper);
        EXPECT_EQ(g_seen.primitive, KyApiHandle(&primitive_));
        EXPECT_EQ(g_seen.primitiveType, kPRM_Slider);
        EXPECT_EQ(g_seen.index, 6);
    }

    g_seen = Seen{};
    surface_.RegisterOnAssignmentCompletionCallback(&Plain::Completion);
    surface_.AssignmentCompleted(40, 3, 7, &primitive_);
    EXPECT_EQ(std::vector<uint32_t>(g_seen.values, g_seen.values + 3), (std::vector<uint32_t>{40, 3, 7}));
    EXPECT_EQ(g_seen.objectWrapper, &g_primitiveWrapper);
    EXPECT_EQ(g_seen.primitive, KyApiHandle(&primitive_));
    EXPECT_EQ(g_seen.primitiveType, kPRM_Slider);

    g_seen = Seen{};
    uint16_t value = 5;
    processor_.RegisterOnConfirmValueCallbackV21(&V21::Confirm);
    processor_.ConfirmValue(40, 3, 7, &g_primitiveWrapper, value);
    EXPECT_EQ(std::vector<uint32_t>(g_seen.values, g_seen.values + 4), (std::vector<uint32_t>{0, 40, 3, 7}));
    EXPECT_EQ(g_seen.objectWrapper, &g_primitiveWrapper);
    EXPECT_EQ(value, 21) << "the value the callback wrote is the confirmed one";
}

TEST_F(KyObjectCallbackDispatchTest, AControlCallbackGetsTheControlsWrapperAndItsThreeValues)
{
    for (KyControlHolder* holder :
         {static_cast<KyControlHolder*>(&processor_), static_cast<KyControlHolder*>(&surface_)}) {
        g_seen = Seen{};
        holder->RegisterOnControlCallback(&Plain::Control);
        holder->DispatchControlEvent(kEVT_Thawed, 2, 12, 4, &control_, nullptr, 0);
        EXPECT_EQ(g_seen.event, kEVT_Thawed);
        EXPECT_EQ(std::vector<uint32_t>(g_seen.values, g_seen.values + 3), (std::vector<uint32_t>{2, 12, 4}));
        EXPECT_EQ(g_seen.objectWrapper, &g_controlWrapper);
        holder->DispatchControlEvent(kEVT_Thawed, 1, 12, 0, nullptr, nullptr, 0);
        EXPECT_EQ(g_seen.objectWrapper, nullptr);
    }
}

class KyObjectCallbackKindTest;

// One event with data of one kind, and what its record must hold.
struct KindCase {
    std::string name;
    std::function<void(KyObjectCallbackKindTest&)> raise;
    int64_t kind;
    std::function<void(const tKyCallbackArg&)> check;
};

// The library's records every case hands over.
struct Payloads {
    int32_t word = 0x55;
    AttributeChangeData change;
    KyAlgorithmicRequest request;
    KyGraphChange graph{2, 1.5F, -0.25F};
    KyTrackballMotion trackball{360, -4, 5, 0.5F, 10, 20};
    KyWheelMotion wheel{100, -3, 0.75F, 50};
    KyPrimitiveNotification notification{{4, 5, -6}};
    KyControlArrayEvent array{kEVT_CTRL_ControlArrayMemberAdded, 7};
    KyControlEngageEvent engage{7, 35};
    KyControlBackdoorEvent backdoor;
    Payloads()
    {
        change.changeKind = 1;
        change.objectType = 5;
        change.keyIsString = 1;
        change.keyText = u"Colour";
        change.intValue = 7;
        change.notify = 1;
        request.valueType = 2;
        request.intValue = -5;
        backdoor.values = {1, 2, 3};
    }
};
Payloads g_payloads;

class KyObjectCallbackKindTest : public KyObjectCallbackDispatchTest {
public:
    void PrimitiveOn(KyControlHolder& holder, void* data, int32_t kind)
    {
        holder.RegisterOnPrimitiveCallback(&Plain::Primitive);
        holder.OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, 1, 2, 3, &primitive_, 0, data, kind);
    }
    void ControlOn(KyControlHolder& holder, void* data, int32_t kind)
    {
        holder.RegisterOnControlCallback(&Plain::Control);
        holder.DispatchControlEvent(kEVT_CTRL_ControlArrayMemberAdded, 1, 9, 0, &control_, data, kind);
    }
    void ProcessorEvent(void* data, int32_t kind)
    {
        processor_.RegisterOnProcessorCallback(&Plain::Object);
        processor_.DispatchProcessorEvent(1, 0, data, kind);
    }
    void SurfaceEvent(void* data, int32_t kind)
    {
        surface_.RegisterOnSurfaceCallback(&Plain::Object);
        surface_.DispatchSurfaceEvent(1, 0, data, kind);
    }
};

TEST_F(KyObjectCallbackKindTest, EachDispatcherConvertsItsKindsAndPassesOthersAsThePointer)
{
    Payloads& d = g_payloads;
    const auto raw = [](const void* pointer) {
        return [pointer](const tKyCallbackArg& arg) { EXPECT_EQ(arg.slots[0], Address(pointer)); };
    };
    const auto ints = [](std::vector<uint32_t> expected) {
        return [expected](const tKyCallbackArg& arg) {
            for (size_t i = 0; i < expected.size(); ++i)
                EXPECT_EQ(Low(arg.slots[i]), expected[i]) << "slot " << i;
        };
    };
    const auto change = [](const void* wrapper) {
        return [wrapper](const tKyCallbackArg& arg) {
            EXPECT_EQ(Low(arg.slots[0]), 1u);
            EXPECT_EQ(Low(arg.slots[1]), 5u);
            EXPECT_EQ(arg.slots[2], Address(wrapper));
            EXPECT_EQ(Low(arg.slots[3]), 1u);
            EXPECT_EQ(g_seen.keyText, u"Colour");
            EXPECT_EQ(Low(arg.slots[8]), 7u);
            EXPECT_EQ(Low(arg.slots[9]), 1u);
        };
    };
    const auto threeValues = [](const tKyCallbackArg& arg) {
        EXPECT_EQ(Low(arg.slots[0]), 4u);
        EXPECT_EQ(Low(arg.slots[1]), 5u);
        EXPECT_EQ(static_cast<int64_t>(arg.slots[2]), -6) << "the third value fills its 8-byte slot";
    };
    const std::vector<KindCase> cases = {
        {"processor primitive none", [](auto& t) { t.PrimitiveOn(t.processor_, nullptr, 0); }, 0,
         [](const tKyCallbackArg& arg) { EXPECT_EQ(arg.slots[0], 0u); }},
        {"processor primitive request word", [&](auto& t) { t.PrimitiveOn(t.processor_, &d.word, 5); }, 5,
         raw(&d.word)},
        {"processor primitive attribute", [&](auto& t) { t.PrimitiveOn(t.processor_, &d.change, 8); }, 8,
         change(&g_primitiveWrapper)},
        {"processor primitive algorithmic", [&](auto& t) { t.PrimitiveOn(t.processor_, &d.request, 9); }, 9,
         ints({2, static_cast<uint32_t>(-5)})},
        {"processor primitive graph", [&](auto& t) { t.PrimitiveOn(t.processor_, &d.graph, 11); }, 11,
         ints({2, Bits(1.5F), Bits(-0.25F)})},
        {"processor primitive trackball", [&](auto& t) { t.PrimitiveOn(t.processor_, &d.trackball, 12); }, 12,
         ints({360, static_cast<uint32_t>(-4), 5, Bits(0.5F), 10, 20})},
        {"processor primitive wheel", [&](auto& t) { t.PrimitiveOn(t.processor_, &d.wheel, 13); }, 13,
         ints({100, static_cast<uint32_t>(-3), Bits(0.75F), 50})},
        {"processor primitive notification", [&](auto& t) { t.PrimitiveOn(t.processor_, &d.notification, 15); }, 15,
         threeValues},
        {"processor primitive unknown kind", [&](auto& t) { t.PrimitiveOn(t.processor_, &d.word, 77); }, 77,
         raw(&d.word)},
        {"surface primitive attribute", [&](auto& t) { t.PrimitiveOn(t.surface_, &d.change, 8); }, 8,
         change(&g_primitiveWrapper)},
        {"surface primitive algorithmic stays raw", [&](auto& t) { t.PrimitiveOn(t.surface_, &d.request, 9); }, 9,
         raw(&d.request)},
        {"surface primitive graph", [&](auto& t) { t.PrimitiveOn(t.surface_, &d.graph, 11); }, 11,
         ints({2, Bits(1.5F), Bits(-0.25F)})},
        {"surface primitive trackball stays raw", [&](auto& t) { t.PrimitiveOn(t.surface_, &d.trackball, 12); }, 12,
         raw(&d.trackball)},
        {"surface primitive wheel stays raw", [&](auto& t) { t.PrimitiveOn(t.surface_, &d.wheel, 13); }, 13,
         raw(&d.wheel)},
        {"surface primitive notification", [&](auto& t) { t.PrimitiveOn(t.surface_, &d.notification, 15); }, 15,
         threeValues},
        {"processor control attribute", [&](auto& t) { t.ControlOn(t.processor_, &d.change, 8); }, 8,
         change(&g_controlWrapper)},
        {"processor control array", [&](auto& t) { t.ControlOn(t.processor_, &d.array, 10); }, 10,
         ints({kEVT_CTRL_ControlArrayMemberAdded, 7})},
        {"processor control engage", [&](auto& t) { t.ControlOn(t.processor_, &d.engage, 14); }, 14, ints({7, 35})},
        {"surface control array", [&](auto& t) { t.ControlOn(t.surface_, &d.array, 10); }, 10,
         ints({kEVT_CTRL_ControlArrayMemberAdded, 7})},
        {"surface control backdoor", [&](auto& t) { t.ControlOn(t.surface_, &d.backdoor, 15); }, 15,
         [](const tKyCallbackArg& arg) {
             EXPECT_EQ(Low(arg.slots[0]), 1u);
             EXPECT_EQ(Low(arg.slots[1]), 2u);
             EXPECT_EQ(arg.slots[2], 3u);
         }},
        {"surface control readiness word", [&](auto& t) { t.ControlOn(t.surface_, &d.word, 4); }, 4, raw(&d.word)},
        {"processor event attribute", [&](auto& t) { t.ProcessorEvent(&d.change, 8); }, 8, change(&g_processorWrapper)},
        {"processor event other kind", [&](auto& t) { t.ProcessorEvent(&d.word, 4); }, 4, raw(&d.word)},
        {"surface event attribute", [&](auto& t) { t.SurfaceEvent(&d.change, 8); }, 8, change(&g_surfaceWrapper)},
        {"surface event readiness word", [&](auto& t) { t.SurfaceEvent(&d.word, 4); }, 4, raw(&d.word)},
        {"surface event converted kind without data", [&](auto& t) { t.SurfaceEvent(nullptr, 8); }, 8, raw(nullptr)},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        g_seen = Seen{};
        c.raise(*this);
        ASSERT_EQ(g_seen.calls, 1);
        EXPECT_EQ(g_seen.arg.kind, c.kind);
        c.check(g_seen.arg);
    }
}

TEST_F(KyObjectCallbackKindTest, AProcessorClientAnswersThroughKinds9And14AndASurfaceClientDoesNot)
{
    // Kind 9: the numbers the client writes go back into the request.
    KyAlgorithmicRequest request;
    request.intValue = -5;
    g_seen = Seen{};
    g_seen.answer = [](tKyCallbackArg& arg) {
        arg.slots[1] = 42;
        arg.slots[10] = 1;
    };
    PrimitiveOn(processor_, &request, 9);
    EXPECT_EQ(request.intValue, 42);
    EXPECT_TRUE(request.answered);

    // Kind 14: the processor's engage record takes the client's status.
    const auto answerZero = [](tKyCallbackArg& arg) { arg.slots[1] = 0; };
    KyControlEngageEvent engage{7, 35};
    g_seen = Seen{};
    g_seen.answer = answerZero;
    ControlOn(processor_, &engage, 14);
    EXPECT_EQ(engage.status, 0);

    // A surface reads nothing back, kind 14 included.
    KyControlEngageEvent surfaceEngage{7, 35};
    g_seen = Seen{};
    g_seen.answer = answerZero;
    ControlOn(surface_, &surfaceEngage, 14);
    EXPECT_EQ(surfaceEngage.status, 35);

    // A surface client answers through a pointer passed as it is.
    int32_t ready = 1;
    g_seen = Seen{};
    g_seen.answer = [](tKyCallbackArg& arg) { *reinterpret_cast<int32_t*>(static_cast<uintptr_t>(arg.slots[0])) = 0; };
    SurfaceEvent(&ready, 4);
    EXPECT_EQ(ready, 0);
}

}  // namespace
