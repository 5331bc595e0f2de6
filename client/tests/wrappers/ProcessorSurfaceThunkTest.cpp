// The processor and surface callbacks, called as the library calls them:
// which record kinds reach a handler as a client form, which as the raw
// payload, which answers go back into the record, and the primitive wrapper
// a callback makes for a primitive the library reports without one.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "client/KyCallbackArgForms.h"
#include "client/KyPrimitiveControl.h"
#include "client/KyPrimitiveKinds.h"
#include "client/KyProcessor.h"
#include "client/KySurface.h"
#include "client/RazevExports.h"
#include "platform/KyStringBuffer.h"

namespace {

// What every handler writes into a form it is given, as its answer.
constexpr int32_t kAnswer = 777;
// Written only into the middle text of a kind 9 form, so the outer two texts show that an
// unanswered text comes back with its old content.
const std::u16string kAnsweredText = u"changed";

// The value of the record's first field, before any answer.
constexpr int32_t FirstValue(int32_t kind)
{
    // Neighbouring kinds start at different numbers, so a first field read from the wrong record
    // shows up: kind 9 starts at 1009, kind 14 at 1014. For the kinds used here the result never
    // equals kAnswer, which keeps an answer distinguishable from the original value.
    return 1000 + kind;
}

// A text record as the library makes one for a callback; freed with the test.
struct LibraryText {
    KyStringBuffer buffer;
    // A constructor cannot use the ASSERT macros, since they return a value-less result from the
    // function, so a failed allocation is recorded here and the test carries on.
    explicit LibraryText(const std::u16string& text) { EXPECT_TRUE(KyStringFromWStringAlloc(&buffer, text, false)); }
    ~LibraryText() { KyStringBufferRelease(&buffer); }
    // A copy would release the same buffer a second time in its destructor, so copying is ruled
    // out.
    LibraryText(const LibraryText&) = delete;
    LibraryText& operator=(const LibraryText&) = delete;
    // Hands out a bare address and keeps the ownership: a record holding it is valid only as long
    // as this object lives.
    uint64_t Slot() const { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(buffer.owner)); }
};

// A record of `kind` laid out as the library lays it out: every 32-bit
// field numbered from FirstValue(kind) up, texts where the kind has them.
struct LibraryRecord {
    tKyCallbackArg record{};
    LibraryText key{u"key"};
    LibraryText value{u"value"};
    // The elements are built in place from the temporaries, which relies on C++17's guaranteed
    // elision because LibraryText cannot be copied.
    LibraryText texts[3] = {LibraryText(u"one"), LibraryText(u"two"), LibraryText(u"three")};

    explicit LibraryRecord(int32_t kind)
    {
        record.kind = kind;
        // Every slot gets its number first and the text slots are overwritten afterwards; the
        // other order would destroy the addresses. For kind 9, slots 0 to 3 hold 1009 to 1012,
        // slots 4 to 6 hold texts, and numbering resumes at slot 7 with 1016.
        for (size_t i = 0; i < RAZEV_CALLBACK_ARG_SLOTS; ++i)
            record.slots[i] = static_cast<uint32_t>(FirstValue(kind) + static_cast<int32_t>(i));
        // Here the text sits in slot 0 itself, so the raw payload of this kind is a real string
        // address and First() is not FirstValue(7).
        if (kind == 7)
            record.slots[0] = key.Slot();
        // Slot 6, between the two texts, keeps its number, 1014.
        if (kind == 8) {
            record.slots[5] = key.Slot();
            record.slots[7] = value.Slot();
        }
        if (kind == 9)
            for (size_t i = 0; i < 3; ++i)
                record.slots[4 + i] = texts[i].Slot();
    }
    // For most kinds this is just a number dressed as a pointer, 1004 for kind 4, so it may be
    // compared but not dereferenced.
    void* Raw() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(record.slots[0])); }
    // Keeps the low 32 bits of the slot, which is where both the original number and a written
    // answer are looked for.
    int32_t First() const { return static_cast<int32_t>(static_cast<uint32_t>(record.slots[0])); }
};

// What the library does with a text header a client wrote into a record:
// takes it over, reads it and frees it through its own functions.
std::u16string TakeOver(uint64_t slot)
{
    auto* header = reinterpret_cast<KyStringBufferHeader*>(static_cast<uintptr_t>(slot));
    KyStringBuffer taken;
    KyStringBufferAttach(&taken, header, kKyBufferAdopt);
    // The characters are copied into a string of our own before the release below, after which the
    // buffer's content must not be used. Since the header is adopted and then released, each slot
    // may be passed to TakeOver only once.
    std::u16string text = KyStringBufferWString(&taken);
    KyStringBufferRelease(&taken);
    return text;
}

// Reads what a handler received as the client form of `kind` (its first
// field, and the texts the kind carries) and writes the answer into it.
struct FormReading {
    int32_t first = 0;
    std::u16string text;
};

// The void pointer is cast on the strength of `kind` alone, so a caller must pass a value that
// really is the form of that kind. Each branch copies what it needs before it writes, otherwise
// the reading would contain the answer instead of the library's value.
FormReading ReadAndAnswer(int32_t kind, void* value)
{
    FormReading reading;
    switch (kind) {
        case 8: {
            auto* form = static_cast<KyAttributeChangeForm*>(value);
            // Joining both texts with a slash also checks their order: swapped fields would read
            // "value/key".
            reading = {form->event, form->keyText + u"/" + form->valueText};
            form->event = kAnswer;
            break;
        }
        case 9: {
            auto* form = static_cast<KyAlgorithmicValueForm*>(value);
            reading = {form->values[0], form->texts[0] + u"/" + form->texts[1] + u"/" + form->texts[2]};
            form->values[0] = kAnswer;
            form->texts[1] = kAnsweredText;
            break;
        }
        case 15: {
            auto* form = static_cast<KyDataTransferForm*>(value);
            reading = {form->first, {}};
            form->first = kAnswer;
            break;
        }
        // Covers the remaining kinds the table lists as forms, 10 to 14. They are read through
        // their leading 32-bit integer only, so the rest of their layout is not checked here.
        default: {
            auto* values = static_cast<int32_t*>(value);
            reading = {values[0], {}};
            values[0] = kAnswer;
            break;
        }
    }
    return reading;
}

// One handler call as a wrapper saw it.
struct Seen {
    int calls = 0;
    // Kept for comparing addresses, not for reading through after the callback has returned; the
    // content is copied into `reading` while the handler runs.
    void* value = nullptr;
    FormReading reading;
    KyPrimitiveControl* primitive = nullptr;
    KyControl* control = nullptr;
    // Holds the index of a primitive callback, or the incoming value of a confirm callback.
    uint16_t index = 0;
    // The leading numbers of a confirm or completion callback; a completion fills the first three
    // and leaves the last at zero.
    uint32_t numbers[4] = {};
};

// Whether the handler answers: set by the test for the kind it sends, so that
// a handler never writes through a raw payload.
struct Answering {
    // Minus one means the value is only noted and not touched, which is the needed setting for
    // every raw payload.
    int32_t formKind = -1;
    bool throws = false;
};

// The shared body of the handlers that carry a value. The call is counted and the value stored
// before anything can throw, so a test can still prove that a failing handler was reached. A null
// value is never read, even when a form is expected.
void Receive(Seen& seen, const Answering& answering, void* value)
{
    ++seen.calls;
    seen.value = value;
    if (answering.formKind >= 0 && value != nullptr)
        seen.reading = ReadAndAnswer(answering.formKind, value);
    if (answering.throws)
        throw std::runtime_error("a handler's own failure");
}

class RecordingProcessor : public KyProcessor {
public:
    Seen seen;
    Answering answering;

    void OnConfirmValueCallback(uint32_t a, uint32_t b, uint32_t c, uint32_t d, KyPrimitiveControl* primitive,
                                uint16_t& value) override
    {
        ++seen.calls;
        seen.primitive = primitive;
        seen.numbers[0] = a, seen.numbers[1] = b, seen.numbers[2] = c, seen.numbers[3] = d;
        // The incoming value is noted before the increment: 41 is recorded and 42 becomes the
        // answer.
        seen.index = value;
        value = static_cast<uint16_t>(value + 1);
    }
    void OnPrimitiveCallback(tEVT, uint32_t, uint32_t, uint32_t, uint32_t, KyPrimitiveControl* primitive,
                             uint16_t index, void* value) override
    {
        // Stored ahead of Receive, which may throw and would otherwise leave the primitive and
        // index of an earlier call in place.
        seen.primitive = primitive;
        seen.index = index;
        Receive(seen, answering, value);
    }
    void OnControlCallback(tEVT, uint32_t, uint32_t, uint32_t, KyControl* control, void* value) override
    {
        seen.control = control;
        Receive(seen, answering, value);
    }
    void OnProcessorCallback(tEVT, uint32_t, void* value) override { Receive(seen, answering, value); }
};

// Records through the same Receive as the processor side, so that one set of checks can judge both
// families.
class RecordingSurface : public KySurface {
public:
    Seen seen;
    Answering answering;

    void OnPrimitiveCallback(tEVT, uint32_t, uint32_t, uint32_t, uint32_t, KyPrimitiveControl* primitive,
                             uint16_t index, void* value) override
    {
        seen.primitive = primitive;
        seen.index = index;
        Receive(seen, answering, value);
    }
    void OnControlCallback(tEVT, uint32_t, uint32_t, uint32_t, KyControl* control, void* value) override
    {
        seen.control = control;
        Receive(seen, answering, value);
    }
    void OnSurfaceCallback(tEVT, uint32_t, void* value) override { Receive(seen, answering, value); }
    void OnPrimitiveAssignmentCompletion(uint32_t a, uint32_t b, uint32_t c, KyPrimitiveControl* primitive) override
    {
        // A completion carries no value, so it counts its call here instead of going through
        // Receive, and the `answering` settings have no effect on it.
        ++seen.calls;
        seen.numbers[0] = a, seen.numbers[1] = b, seen.numbers[2] = c;
        seen.primitive = primitive;
    }
};

// The six callbacks that carry a record.
enum class Thunk {
    ProcessorPrimitive,
    ProcessorControl,
    ProcessorProcessor,
    SurfacePrimitive,
    SurfaceControl,
    Surface
};

const char* NameOf(Thunk thunk)
{
    switch (thunk) {
        case Thunk::ProcessorPrimitive:
            return "processor primitive";
        case Thunk::ProcessorControl:
            return "processor control";
        case Thunk::ProcessorProcessor:
            return "processor";
        case Thunk::SurfacePrimitive:
            return "surface primitive";
        case Thunk::SurfaceControl:
            return "surface control";
        case Thunk::Surface:
            return "surface";
    }
    // Reached only by a value that is not an enumerator. The switch has no default, which lets a
    // compiler warn when a new enumerator is not handled.
    return "?";
}

// One event serves all calls, so that in the table test the callback and the record kind are what
// varies.
constexpr tEVT kEvent = kEVT_PRIM_StateChange;

// Calls the thunk as the library would, with the wrappers' own addresses
// (the family bases) as client wrappers; null for `client` sends none.
void Call(Thunk thunk, KyProcessor* processor, KySurface* surface, tKyCallbackArg* arg)
{
    // A void pointer carries no type, so the address must be that of the KyProcessor part, the
    // same type the receiving side has to cast back to. The conversion from the recording class
    // happens when the argument is passed to this function.
    void* const processorWrapper = processor != nullptr ? static_cast<void*>(processor) : nullptr;
    void* const surfaceWrapper = surface != nullptr ? static_cast<void*>(surface) : nullptr;
    switch (thunk) {
        case Thunk::ProcessorPrimitive:
            // The wrapper and the library primitive are both null and the primitive kind is 0, so
            // these calls concern the record alone; 5 is the index the handler sees.
            ProcessorPrimitiveThunk(processorWrapper, kEvent, 1, 2, 3, 4, nullptr, nullptr, 0, 5, arg);
            break;
        case Thunk::ProcessorControl:
            ProcessorControlThunk(processorWrapper, kEvent, 1, 2, 3, nullptr, arg);
            break;
        case Thunk::ProcessorProcessor:
            ProcessorProcessorThunk(processorWrapper, kEvent, 1, arg);
            break;
        case Thunk::SurfacePrimitive:
            SurfacePrimitiveThunk(surfaceWrapper, kEvent, 1, 2, 3, 4, nullptr, nullptr, 0, 5, arg);
            break;
        case Thunk::SurfaceControl:
            SurfaceControlThunk(surfaceWrapper, kEvent, 1, 2, 3, nullptr, arg);
            break;
        case Thunk::Surface:
            SurfaceSurfaceThunk(surfaceWrapper, kEvent, 1, arg);
            break;
    }
}

// Decides which of the two recorders a table row is checked against.
bool IsProcessorThunk(Thunk thunk)
{
    return thunk == Thunk::ProcessorPrimitive || thunk == Thunk::ProcessorControl || thunk == Thunk::ProcessorProcessor;
}

// Null is a null value, Raw is the content of slot 0 as a pointer, and Form is an object apart
// from the record's payload.
enum class Receives { Null, Raw, Form };

// A row is needed per callback and kind because the same kind is treated differently by different
// callbacks. Kind 14 is an answered form in the processor's control callback, an unanswered form
// in the surface's, and raw in the primitive callbacks.
struct KindCase {
    Thunk thunk;
    int32_t kind;
    Receives receives;
    bool answered;  // the handler's answer goes back into the record
};

// Kind 4 stands for every kind without a client form (a pointer or number).
const KindCase kKindCases[] = {
    {Thunk::ProcessorPrimitive, 0, Receives::Null, false},
    {Thunk::ProcessorPrimitive, 4, Receives::Raw, false},
    {Thunk::ProcessorPrimitive, 7, Receives::Raw, false},
    {Thunk::ProcessorPrimitive, 8, Receives::Form, false},
    {Thunk::ProcessorPrimitive, 9, Receives::Form, true},
    {Thunk::ProcessorPrimitive, 10, Receives::Raw, false},
    {Thunk::ProcessorPrimitive, 11, Receives::Form, false},
    {Thunk::ProcessorPrimitive, 12, Receives::Form, false},
    {Thunk::ProcessorPrimitive, 13, Receives::Form, false},
    {Thunk::ProcessorPrimitive, 14, Receives::Raw, false},
    {Thunk::ProcessorPrimitive, 15, Receives::Form, false},
    {Thunk::ProcessorControl, 0, Receives::Null, false},
    {Thunk::ProcessorControl, 4, Receives::Raw, false},
    {Thunk::ProcessorControl, 8, Receives::Form, false},
    {Thunk::ProcessorControl, 9, Receives::Raw, false},
    {Thunk::ProcessorControl, 10, Receives::Form, false},
    {Thunk::ProcessorControl, 11, Receives::Raw, false},
    {Thunk::ProcessorControl, 14, Receives::Form, true},
    {Thunk::ProcessorControl, 15, Receives::Form, false},
    {Thunk::ProcessorProcessor, 0, Receives::Null, false},
    {Thunk::ProcessorProcessor, 4, Receives::Raw, false},
    {Thunk::ProcessorProcessor, 8, Receives::Form, false},
    {Thunk::ProcessorProcessor, 9, Receives::Raw, false},
    {Thunk::ProcessorProcessor, 14, Receives::Raw, false},
    {Thunk::ProcessorProcessor, 15, Receives::Raw, false},
    {Thunk::SurfacePrimitive, 0, Receives::Null, false},
    {Thunk::SurfacePrimitive, 4, Receives::Raw, false},
    {Thunk::SurfacePrimitive, 8, Receives::Form, false},
    {Thunk::SurfacePrimitive, 9, Receives::Raw, false},
    {Thunk::SurfacePrimitive, 11, Receives::Form, false},
    {Thunk::SurfacePrimitive, 12, Receives::Raw, false},
    {Thunk::SurfacePrimitive, 14, Receives::Raw, false},
    {Thunk::SurfacePrimitive, 15, Receives::Form, false},
    {Thunk::SurfaceControl, 0, Receives::Null, false},
    {Thunk::SurfaceControl, 4, Receives::Raw, false},
    {Thunk::SurfaceControl, 8, Receives::Form, false},
    {Thunk::SurfaceControl, 9, Receives::Raw, false},
    {Thunk::SurfaceControl, 10, Receives::Form, false},
    {Thunk::SurfaceControl, 11, Receives::Raw, false},
    {Thunk::SurfaceControl, 14, Receives::Form, false},
    {Thunk::SurfaceControl, 15, Receives::Form, false},
    {Thunk::Surface, 0, Receives::Null, false},
    {Thunk::Surface, 4, Receives::Raw, false},
    {Thunk::Surface, 8, Receives::Form, false},
    {Thunk::Surface, 9, Receives::Raw, false},
    {Thunk::Surface, 14, Receives::Raw, false},
    {Thunk::Surface, 15, Receives::Raw, false},
};

TEST(ProcessorSurfaceThunkTest, EachCallbackConvertsAndAnswersItsOwnKinds)
{
    RecordingProcessor processor;
    RecordingSurface surface;
    ASSERT_NE(processor.Handle(), nullptr);
    ASSERT_NE(surface.Handle(), nullptr);
    for (const KindCase& c : kKindCases) {
        SCOPED_TRACE(std::string(NameOf(c.thunk)) + " callback, record kind " + std::to_string(c.kind));
        Seen& seen = IsProcessorThunk(c.thunk) ? processor.seen : surface.seen;
        Answering& answering = IsProcessorThunk(c.thunk) ? processor.answering : surface.answering;
        // Both recorders live through the whole table, so without this reset the second row for a
        // recorder would count two calls and could pass on an old reading.
        seen = Seen{};
        // Raw rows must not be written through: for kind 4 the payload is the number 1004, not an
        // address.
        answering.formKind = c.receives == Receives::Form ? c.kind : -1;
        LibraryRecord library(c.kind);
        // Taken before the call, since an answer overwrites slot 0; for kind 9 it goes from 1009
        // to 777.
        const void* const raw = library.Raw();
        const tKyCallbackArg before = library.record;

        Call(c.thunk, &processor, &surface, &library.record);

        // Ends the test here, because without exactly one call the checks below would judge a
        // blank or mixed reading.
        ASSERT_EQ(seen.calls, 1);
        switch (c.receives) {
            case Receives::Null:
                EXPECT_EQ(seen.value, nullptr);
                break;
            case Receives::Raw:
                EXPECT_EQ(seen.value, raw);
                break;
            case Receives::Form:
                ASSERT_NE(seen.value, nullptr);
                // The handler must work on a separate object, so that its writes reach the record
                // only where the callback copies them back.
                EXPECT_NE(seen.value, raw);
                EXPECT_EQ(seen.reading.first, FirstValue(c.kind));
                if (c.kind == 8) {
                    EXPECT_EQ(seen.reading.text, u"key/value");
                }
                if (c.kind == 9) {
                    EXPECT_EQ(seen.reading.text, u"one/two/three");
                }
                break;
        }
        if (!c.answered) {
            // The handler did write 777 into each form, kind 8 for instance, so comparing the
            // whole record byte for byte proves that the answer was dropped.
            EXPECT_EQ(std::memcmp(&before, &library.record, sizeof before), 0) << "the record was written";
            continue;
        }
        EXPECT_EQ(library.First(), kAnswer);
        if (c.kind == 9) {
            // Every text slot names a new string of the client's, which the
            // library takes over; its own strings stay where they were.
            for (size_t i = 0; i < 3; ++i)
                EXPECT_NE(library.record.slots[4 + i], before.slots[4 + i]);
            // The new strings are freed here through the slots, while the originals are freed by
            // LibraryRecord through its own buffers and not through the slots, so no string is
            // released twice.
            EXPECT_EQ(TakeOver(library.record.slots[4]), u"one");
            EXPECT_EQ(TakeOver(library.record.slots[5]), kAnsweredText);
            EXPECT_EQ(TakeOver(library.record.slots[6]), u"three");
        }
    }
}

TEST(ProcessorSurfaceThunkTest, ACallbackWithoutClientWrapperDoesNothing)
{
    const Thunk thunks[] = {Thunk::ProcessorPrimitive, Thunk::ProcessorControl, Thunk::ProcessorProcessor,
                            Thunk::SurfacePrimitive,   Thunk::SurfaceControl,   Thunk::Surface};
    for (const Thunk thunk : thunks) {
        SCOPED_TRACE(NameOf(thunk));
        // These are the two kinds whose answers some callback writes back, so a record changed
        // without a client would be most likely to show with them.
        for (const int32_t kind : {9, 14}) {
            LibraryRecord library(kind);
            const tKyCallbackArg before = library.record;
            Call(thunk, nullptr, nullptr, &library.record);
            EXPECT_EQ(std::memcmp(&before, &library.record, sizeof before), 0);
        }
    }
    uint16_t value = 5;
    ProcessorConfirmValueThunk(nullptr, 1, 2, 3, 4, nullptr, &value);
    EXPECT_EQ(value, 5);
    // There is no result to compare: the call only has to return without a client to notify.
    SurfaceCompletionThunk(nullptr, 1, 2, 3, nullptr, nullptr, kKyPrimitiveKnob);
}

TEST(ProcessorSurfaceThunkTest, AHandlerFailureStaysOnTheClientSide)
{
    RecordingProcessor processor;
    RecordingSurface surface;
    processor.answering.throws = true;
    surface.answering.throws = true;
    const Thunk thunks[] = {Thunk::ProcessorPrimitive, Thunk::ProcessorControl, Thunk::ProcessorProcessor,
                            Thunk::SurfacePrimitive,   Thunk::SurfaceControl,   Thunk::Surface};
    for (const Thunk thunk : thunks) {
        SCOPED_TRACE(NameOf(thunk));
        // Kind 4 arrives raw at all six callbacks, and formKind stays at minus one, so the
        // handlers throw without reading the payload.
        LibraryRecord library(4);
        EXPECT_NO_THROW(Call(thunk, &processor, &surface, &library.record));
    }
    // Three calls on each recorder, added up over the loop without a reset. This rules out that
    // nothing was thrown merely because a handler was skipped.
    EXPECT_EQ(processor.seen.calls + surface.seen.calls, 6);
}

TEST(ProcessorSurfaceThunkTest, TheConfirmValueAnswerGoesBack)
{
    RecordingProcessor processor;
    int primitiveWrapper = 0;  // any address: the callback passes it on as it is
    uint16_t value = 41;
    ProcessorConfirmValueThunk(static_cast<KyProcessor*>(&processor), 1, 2, 3, 4, &primitiveWrapper, &value);
    EXPECT_EQ(processor.seen.calls, 1);
    EXPECT_EQ(processor.seen.index, 41);
    EXPECT_EQ(value, 42);
    // Only the address is compared; the integer behind it is not a wrapper and must not be used as
    // one.
    EXPECT_EQ(static_cast<void*>(processor.seen.primitive), &primitiveWrapper);
    EXPECT_EQ(processor.seen.numbers[3], 4U);
}

// A library primitive that no client wrapper stands for yet, as one the
// processor side made on its own; destroyed with the test.
struct UnwrappedKnob {
    void* object = RazevExports::KyPrimitiveKnobConstructor(nullptr);
    // The test owns the primitive. The tests below delete the client wrapper in their body, so it
    // is gone before this destructor runs.
    ~UnwrappedKnob() { RazevExports::KyPrimitiveControlDestructor(object); }
    UnwrappedKnob() = default;
    UnwrappedKnob(const UnwrappedKnob&) = delete;
    UnwrappedKnob& operator=(const UnwrappedKnob&) = delete;
};

TEST(ProcessorSurfaceThunkTest, APrimitiveEventMakesOneWrapperOfThePrimitivesKind)
{
    RecordingProcessor processor;
    UnwrappedKnob knob;
    ASSERT_NE(knob.object, nullptr);
    // A kind 0 record gives the handler a null value, which leaves the primitive argument as the
    // thing under test.
    LibraryRecord library(0);
    void* const client = static_cast<KyProcessor*>(&processor);

    // The null ahead of knob.object says that no wrapper is known yet; the kind that follows it
    // selects the class to create, and 6 is the index.
    ProcessorPrimitiveThunk(client, kEvent, 1, 2, 3, 4, nullptr, knob.object, kKyPrimitiveKnob, 6, &library.record);
    KyPrimitiveControl* const made = processor.seen.primitive;
    ASSERT_NE(made, nullptr);
    // The handler's parameter has the base type, so a dynamic cast is needed to show that the
    // class matching the kind was made.
    EXPECT_NE(dynamic_cast<KyPrimitiveKnob*>(made), nullptr);
    EXPECT_EQ(made->Handle(), knob.object);
    EXPECT_EQ(processor.seen.index, 6);

    // Later events, with or without the wrapper the library now holds, name
    // the same wrapper.
    ProcessorPrimitiveThunk(client, kEvent, 1, 2, 3, 4, nullptr, knob.object, kKyPrimitiveKnob, 6, &library.record);
    // The wrapper argument was null again, so the same address here means that the existing
    // wrapper was found from the primitive and no second one was made.
    EXPECT_EQ(processor.seen.primitive, made);
    ProcessorPrimitiveThunk(client, kEvent, 1, 2, 3, 4, static_cast<void*>(made), knob.object, kKyPrimitiveKnob, 6,
                            &library.record);
    EXPECT_EQ(processor.seen.primitive, made);
    // The callback leaves the new wrapper alive after it returns, so the test deletes it, while
    // the primitive still exists.
    delete made;
}

TEST(ProcessorSurfaceThunkTest, AnUnknownPrimitiveKindReachesTheHandlerWithoutWrapper)
{
    RecordingProcessor processor;
    RecordingSurface surface;
    UnwrappedKnob knob;
    LibraryRecord library(0);
    // A non-null marker, never dereferenced: finding null afterwards proves that the handler was
    // handed null, and not that the field was simply left as it started.
    processor.seen.primitive = reinterpret_cast<KyPrimitiveControl*>(&processor);
    // The 9 is a primitive kind and has nothing to do with record kind 9; the 0 after it is the
    // index.
    ProcessorPrimitiveThunk(static_cast<KyProcessor*>(&processor), kEvent, 1, 2, 3, 4, nullptr, knob.object, 9, 0,
                            &library.record);
    EXPECT_EQ(processor.seen.calls, 1);
    EXPECT_EQ(processor.seen.primitive, nullptr);
    SurfaceCompletionThunk(static_cast<KySurface*>(&surface), 1, 2, 3, nullptr, knob.object, 11);
    EXPECT_EQ(surface.seen.calls, 1);
    EXPECT_EQ(surface.seen.primitive, nullptr);
}

TEST(ProcessorSurfaceThunkTest, ACompletionMakesTheWrapperLaterPrimitiveEventsCarry)
{
    RecordingSurface surface;
    UnwrappedKnob knob;
    void* const client = static_cast<KySurface*>(&surface);

    // Uses numbers unlike those of the other tests, so the checks on the first and third show that
    // they arrive in their own places.
    SurfaceCompletionThunk(client, 7, 8, 9, nullptr, knob.object, kKyPrimitiveKnob);
    KyPrimitiveControl* const made = surface.seen.primitive;
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<KyPrimitiveKnob*>(made), nullptr);
    EXPECT_EQ(surface.seen.numbers[0], 7U);
    EXPECT_EQ(surface.seen.numbers[2], 9U);

    LibraryRecord library(0);
    // The wrapper argument is null although the completion already made one, so the event has to
    // reach that wrapper through the primitive.
    SurfacePrimitiveThunk(client, kEvent, 1, 7, 8, 9, nullptr, knob.object, kKyPrimitiveKnob, 0, &library.record);
    EXPECT_EQ(surface.seen.primitive, made);
    delete made;
}

}  // namespace
