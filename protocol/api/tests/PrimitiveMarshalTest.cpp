// Marshalling and unmarshalling a primitive: what a fresh primitive gets
// back from the form, shared tables named by TUID, and forms that do not
// hold what they claim, which are refused without changing anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "protocol/api/KyPrimitiveKindObjects.h"
#include "protocol/api/tests/PrimitiveStateFixtures.h"
#include "protocol/core/KyStatus.h"
#include "protocol/model/KyPrimitiveSnapshot.h"

namespace {

using primitive_state_test::Marshalled;
using primitive_state_test::Register;
using primitive_state_test::StatePrimitive;

// Writes a prepared primitive to bytes, reads them into another primitive and compares getters or
// a second marshalling. For refusals, a good form is cut or patched at known offsets, and the
// target must marshal to the same bytes before and after the attempt. Table contents come from one
// list of cases, each with a function that fills the primitive it is given and an index to select.
// The shared table tests also depend on the registry, since such a form carries only the table's
// TUID and the reader must look it up.
struct TableCase {
    const char* name;
    std::function<void(StatePrimitive&)> fill;
    uint16_t index;
};

// Gives every part outside the table a recognisable value: the id, one numbered and one named
// attribute, and extra state words that all differ, so a shifted word is noticed.
void Common(StatePrimitive& primitive)
{
    primitive.SetId(4);
    primitive.Attributes().SetAttribute2(60, 99, false);
    primitive.Attributes().SetAttribute(tString(u"Colour"), tString(u"amber"), 0);
    primitive.extra.s = {5, 6, 7, 8, 9, 10, 11, 12};
    primitive.extra.f = {0.25F, -1.0F, 2.0F, 8.5F};
}

// Other tests pick entries by position: 0 is the integer table with texts and 2 is the text table,
// so new cases belong at the end. The fill functions return nothing because the ASSERT macros need
// that. A failed ASSERT leaves only the fill function, not the test that called it.
const std::vector<TableCase>& Tables()
{
    static const std::vector<TableCase> cases = {
        {"integers with texts",
         [](StatePrimitive& p) {
             ASSERT_EQ(p.Initialize(kTYP_Integer, 11), 0);
             // Eleven entries from 0 to 100 are ten steps of 10, so entry i holds 10 * i. Later
             // tests count on entry 9 being 90 and on 10 being the last index.
             ASSERT_EQ(p.LoadValueTableInterpolated(0, 100), 0);
             ASSERT_EQ(p.LoadValueAt(3, tString(u"S"), tString(u"Medium"), tString(u"The long one")), 0);
         },
         7},
        {"floats",
         [](StatePrimitive& p) {
             ASSERT_EQ(p.Initialize(kTYP_Float, 5), 0);
             ASSERT_EQ(p.LoadValueTable(std::vector<float>{-1.5F, 0.0F, 0.25F, 3.0F, 9.75F}, 2), 0);
         },
         4},
        {"texts",
         [](StatePrimitive& p) {
             ASSERT_EQ(p.Initialize(kTYP_Text, 3), 0);
             ASSERT_EQ(p.LoadValueTable(std::vector<tString>{u"Off", u"Half", u"Full power"}), 0);
         },
         2},
        {"algorithmic integer",
         [](StatePrimitive& p) {
             ASSERT_EQ(p.Initialize(kTYP_AlgorithmicInteger, 1000), 0);
             p.SetAlgorithmId(9);
             p.SetValueIsCalculatedByTable(true);
         },
         0},
        {"not initialised", [](StatePrimitive&) {}, 0},
    };
    return cases;
}

// The index is selected after the table is filled, because it is limited by the table's size. Each
// case's index is valid in its table, so clamping plays no part here.
TEST(PrimitiveMarshal, FreshPrimitiveGetsIndexTableAttributesAndExtraStateBack)
{
    for (const TableCase& c : Tables()) {
        SCOPED_TRACE(c.name);
        StatePrimitive source;
        Common(source);
        c.fill(source);
        source.SetCurrentIndexLocally(c.index);
        const std::vector<uint8_t> bytes = Marshalled(source);

        StatePrimitive target;
        // The header carries the id, and the whole forms are compared below, so the target gets
        // the id that Common gave the source.
        target.SetId(4);
        ASSERT_EQ(target.UnmarshalState(bytes), 0);
        EXPECT_EQ(Marshalled(target), bytes) << "the read primitive writes the same form";

        uint16_t index = 0xFFFF;
        target.GetCurrentIndex(index);
        EXPECT_EQ(index, c.index);
        int32_t number = 0;
        EXPECT_EQ(target.Attributes().GetAttribute(60, number), 0);
        EXPECT_EQ(number, 99);
        tString text;
        EXPECT_EQ(target.Attributes().GetAttribute(tString(u"Colour"), text), 0);
        EXPECT_EQ(text, tString(u"amber"));
        EXPECT_EQ(target.extra.s, source.extra.s);
        EXPECT_EQ(target.extra.f, source.extra.f);
        // The index must reach the surface exactly once, with its final value. A list of two would
        // mean that an intermediate index had been sent as well.
        EXPECT_EQ(target.surfaceIndexSets, std::vector<int32_t>{c.index});
        EXPECT_EQ(target.IsInitializedByProcessorModeler(), source.IsInitializedByProcessorModeler());
        EXPECT_EQ(target.GetFlags() & ImplKyPrimitiveControl::kSharedTable, 0);
    }
}

// Entry 9 keeps its interpolated 90, while entry 3 has separate texts for each length, so asking
// for the full and the medium one shows that they were not merged.
TEST(PrimitiveMarshal, ValuesAndTextsOfTheTableComeBack)
{
    StatePrimitive source;
    Common(source);
    Tables()[0].fill(source);
    StatePrimitive target;
    ASSERT_EQ(target.UnmarshalState(Marshalled(source)), 0);
    uint16_t size = 0;
    EXPECT_EQ(target.GetValueTableSize(size), 0);
    EXPECT_EQ(size, 11);
    int32_t value = 0;
    EXPECT_EQ(target.GetValueAt(9, value), 0);
    EXPECT_EQ(value, 90);
    tString text;
    EXPECT_EQ(target.GetValueAt(3, text, kSTRLEN_Full), 0);
    EXPECT_EQ(text, tString(u"The long one"));
    EXPECT_EQ(target.GetValueAt(3, text, kSTRLEN_Medium), 0);
    EXPECT_EQ(text, tString(u"Medium"));
}

TEST(PrimitiveMarshal, IndexBeyondTheTableIsClamped)
{
    StatePrimitive source;
    Tables()[0].fill(source);
    StatePrimitive uninitialised;
    struct Case {
        StatePrimitive* writer;
        int32_t written;
        uint16_t expected;
    };
    // The last: a table that is not initialised has index 0.
    const Case cases[] = {{&source, 400, 10}, {&source, -3, 0}, {&uninitialised, 300, 0}};
    for (const auto& [writer, written, expected] : cases) {
        std::vector<uint8_t> bytes = Marshalled(*writer);
        // The current index is the sixth integer of "hrp1": after the 12
        // bytes of the list header, the chunk header (8) and the empty
        // persistence id (4), at 24 + 4 * 4.
        std::memcpy(bytes.data() + 40, &written, sizeof written);
        StatePrimitive target;
        ASSERT_EQ(target.UnmarshalState(bytes), 0);
        uint16_t index = 0;
        target.GetCurrentIndex(index);
        EXPECT_EQ(index, expected) << written;
    }
}

// A primitive whose state differs from anything the cases below carry.
void Distinct(StatePrimitive& primitive)
{
    primitive.SetId(1);
    ASSERT_EQ(primitive.Initialize(kTYP_Integer, 5), 0);
    ASSERT_EQ(primitive.LoadValueTableInterpolated(100, 140), 0);
    primitive.SetCurrentIndexLocally(3);
    primitive.Attributes().SetAttribute2(61, 1, false);
    primitive.extra.s[0] = 77;
}

// Reading must check the entire form before it changes the primitive. Equal bytes before and after
// cover the table, index, attributes and extra state, and the two recorders show that no setter
// was called in between, not even one whose effect was later undone.
void ExpectRefusedUnchanged(const std::vector<uint8_t>& bytes, const char* what)
{
    SCOPED_TRACE(what);
    StatePrimitive target;
    Distinct(target);
    // Drops whatever the preparation recorded, so an entry found at the end can only come from
    // UnmarshalState.
    target.surfaceIndexSets.clear();
    const std::vector<uint8_t> before = Marshalled(target);
    EXPECT_EQ(target.UnmarshalState(bytes), KyStatus::kOutOfRange);
    EXPECT_EQ(Marshalled(target), before);
    EXPECT_EQ(target.extraStateSets, 0);
    EXPECT_TRUE(target.surfaceIndexSets.empty());
}

std::vector<uint8_t> GoodForm()
{
    StatePrimitive source;
    Common(source);
    Tables()[0].fill(source);
    source.SetCurrentIndexLocally(6);
    return Marshalled(source);
}

TEST(PrimitiveMarshal, EveryCutShortFormIsRefusedAndChangesNothing)
{
    const std::vector<uint8_t> good = GoodForm();
    // The slack after the end mark is not part of the form. A cut inside it would still leave a
    // whole form, so the loop stops before it.
    const size_t formEnd = good.size() - KyPrimitiveState::kSlack;
    // Steps of 3 against four-byte words give 0, 3, 6, 9 and so on, so cuts fall on word borders
    // and at each place inside a word.
    for (size_t length = 0; length < formEnd; length += 3) {
        const std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
        ExpectRefusedUnchanged(cut, ("cut at " + std::to_string(length)).c_str());
    }
}

TEST(PrimitiveMarshal, FormsThatDoNotHoldWhatTheyClaimAreRefused)
{
    const std::vector<uint8_t> good = GoodForm();
    // Copies the good form for each patch, so each case has one wrong word and the refusal can be
    // traced to it.
    auto patched = [&](size_t offset, uint32_t value) {
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + offset, &value, sizeof value);
        return bytes;
    };
    // Offsets: list id 0, list size 4, form 8, "hrp1" 12, its size 16; the
    // table's list begins at 48, its "hbtv" header at 60 and the value
    // type (a 16-bit number) at 70; the table's size at 72.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> badType = good;
    badType[70] = 9;
    std::vector<uint8_t> hugeTable = good;
    // Both bytes of the 16-bit size are set. Even an integer entry without texts takes 20 bytes,
    // so 65535 entries would need over 1.3 million bytes, far more than the form has.
    hugeTable[72] = 0xFF;
    hugeTable[73] = 0xFF;
    // The list size counts from byte 8 and leaves out the slack, so the true value is the vector's
    // size less 18. Writing the full size makes the list end 8 bytes past the vector. The header
    // chunk really is 28 bytes long, so 32 and 24 miss it by one word each way.
    const std::vector<Case> cases = {
        {"not a list", patched(0, 0x4B4E554A)},
        {"another form type", patched(8, 0x3170726D)},
        {"another header chunk", patched(12, 0x31707269)},
        {"list larger than the bytes", patched(4, static_cast<uint32_t>(good.size()))},
        {"negative list size", patched(4, 0x80000000u)},
        {"header chunk too long", patched(16, 32)},
        {"header chunk too short", patched(16, 24)},
        {"value type 9", badType},
        {"65535 entries in a short form", hugeTable},
        {"empty", {}},
    };
    for (const Case& c : cases)
        ExpectRefusedUnchanged(c.bytes, c.what);
}

TEST(PrimitiveMarshal, AttributeCountBeyondTheBytesIsRefused)
{
    StatePrimitive source;
    Tables()[2].fill(source);
    std::vector<uint8_t> bytes = Marshalled(source);
    // Find the attribute list's count: the word after "hlta" and its size.
    const uint8_t hlta[] = {'h', 'l', 't', 'a'};
    auto at = std::search(bytes.begin(), bytes.end(), std::begin(hlta), std::end(hlta));
    ASSERT_NE(at, bytes.end());
    // The tag and the chunk's size take four bytes each, which puts the count 8 bytes after the
    // tag.
    const size_t countOffset = static_cast<size_t>(at - bytes.begin()) + 8;
    // The largest positive 32-bit number. Multiplied by a record size it no longer fits 32 bits,
    // so the count has to be held against the bytes that are left.
    const uint32_t many = 0x7FFFFFFF;
    std::memcpy(bytes.data() + countOffset, &many, sizeof many);
    ExpectRefusedUnchanged(bytes, "attribute count");
}

// A graph with a point and a curve drawn, its curve colour set.
void Drawn(ImplKyPrimitiveGraph& graph)
{
    ASSERT_EQ(graph.Initialize(kTYP_Integer, 2), 0);
    ASSERT_EQ(graph.SetCurveColor(0x123456), 0);
    ASSERT_EQ(graph.DrawPoint({0.25F, -0.5F}), 0);
    ASSERT_EQ(graph.DrawCurve({{0.0F, 0.0F}, {0.5F, 0.75F}, {1.0F, 1.0F}}), 0);
}

// Two parts of the form are needed here. The colour and the cleared flags travel in the extra
// state, the point and the curve in the drawing block behind it, and the graph is whole only if
// both are read.
TEST(PrimitiveMarshal, GraphGetsItsDrawingAndKindStateBack)
{
    KyPrimitiveGraphLegacy source;
    Drawn(source.Kind());
    KyPrimitiveGraphLegacy target;
    ASSERT_EQ(target.Kind().UnmarshalState(Marshalled(source.Kind())), 0);

    tPoint point{};
    target.Kind().GetPoint(point);
    EXPECT_EQ(point.x, 0.25F);
    EXPECT_EQ(point.y, -0.5F);
    std::vector<tPoint> curve;
    target.Kind().GetCurve(curve);
    ASSERT_EQ(curve.size(), 3u);
    EXPECT_EQ(curve[1].x, 0.5F);
    EXPECT_EQ(curve[1].y, 0.75F);
    EXPECT_FALSE(target.Kind().GetPointIsCleared());
    EXPECT_FALSE(target.Kind().GetGraphIsCleared());
    uint32_t colour = 0;
    target.Kind().GetCurveColor(colour);
    EXPECT_EQ(colour, 0x123456u);
}

TEST(PrimitiveMarshal, GraphWithMorePointsThanArrivedIsRefusedAndKeepsItsDrawing)
{
    KyPrimitiveGraphLegacy source;
    Drawn(source.Kind());
    std::vector<uint8_t> bytes = Marshalled(source.Kind());
    // The point count follows the curve flag: 16 bytes after the opening
    // mark (mark, point flag, x, y, curve flag).
    const uint8_t mark[] = {0x12, 0x12, 0x00, 0x00};
    auto at = std::search(bytes.begin(), bytes.end(), std::begin(mark), std::end(mark));
    ASSERT_NE(at, bytes.end());
    const size_t countOffset = static_cast<size_t>(at - bytes.begin()) + 20;
    // The first count is the largest positive number and the second is -1 when read as signed. The
    // 4 is one more than the three points written: at 8 bytes a point, the fourth would swallow
    // the drawing's closing mark and the form's end mark as its x and y.
    for (const uint32_t count : {0x7FFFFFFFu, 0xFFFFFFFFu, 4u}) {
        SCOPED_TRACE(count);
        std::memcpy(bytes.data() + countOffset, &count, sizeof count);
        KyPrimitiveGraphLegacy target;
        ASSERT_EQ(target.Kind().Initialize(kTYP_Integer, 1), 0);
        // The target has a drawing of its own that differs from the source's, so one that was
        // cleared or half replaced before the refusal would change its marshalled bytes.
        ASSERT_EQ(target.Kind().DrawPoint({0.125F, 0.125F}), 0);
        const std::vector<uint8_t> before = Marshalled(target.Kind());
        EXPECT_EQ(target.Kind().UnmarshalState(bytes), KyStatus::kOutOfRange);
        EXPECT_EQ(Marshalled(target.Kind()), before);
    }
}

// Whether a drawing is expected depends on attribute 14 after the form's attributes have been
// taken over, not on the kind of the reader. The attributes must therefore be read before that
// decision is made.
TEST(PrimitiveMarshal, GraphDrawingIsReadOnlyWhenAttribute14EndsAsTwo)
{
    // A form whose attribute 14 is a text carries no drawing: a graph
    // reads it as such, since its own 14 is replaced.
    StatePrimitive source;
    Tables()[0].fill(source);
    source.Attributes().SetAttribute2(ImplKyPrimitiveControl::kAttrSpecificType, tString(u"two"), false);
    KyPrimitiveGraphLegacy graph;
    ASSERT_EQ(graph.Kind().UnmarshalState(Marshalled(source)), 0);
    tString type;
    EXPECT_EQ(graph.Kind().Attributes().GetAttribute(ImplKyPrimitiveControl::kAttrSpecificType, type), 0);
    EXPECT_EQ(type, tString(u"two"));

    // A graph's form read by another kind: attribute 14 becomes 2, and the
    // kind, which has no drawing, reads past it.
    KyPrimitiveGraphLegacy drawn;
    Drawn(drawn.Kind());
    StatePrimitive reader;
    // Success matters here: the drawing lies before the end mark, so a reader that did not step
    // over it would find the wrong word there.
    ASSERT_EQ(reader.UnmarshalState(Marshalled(drawn.Kind())), 0);
    int32_t number = 0;
    EXPECT_EQ(reader.Attributes().GetAttribute(ImplKyPrimitiveControl::kAttrSpecificType, number), 0);
    EXPECT_EQ(number, kPRM_Graph);
}

class PrimitiveMarshalShared : public primitive_state_test::SharedTableTest {};

TEST_F(PrimitiveMarshalShared, SharedTableIsAttachedAgainByTUID)
{
    KyPrimitiveTableLegacy* table = Register(u"shared-7", 8);
    StatePrimitive source;
    Common(source);
    ASSERT_EQ(source.SetAlternateTable(table), 0);
    source.SetCurrentIndexLocally(5);
    EXPECT_EQ(table->Record().UseCount(), 2) << "registry and primitive";

    StatePrimitive target;
    ASSERT_EQ(target.UnmarshalState(Marshalled(source)), 0);
    EXPECT_EQ(target.GetSharedTableObject(), table);
    EXPECT_NE(target.GetFlags() & ImplKyPrimitiveControl::kSharedTable, 0);
    EXPECT_EQ(&target.Table(), &table->Record());
    // The registry, the source and now the target hold one use each. The target takes its own, so
    // it does not depend on the source staying attached.
    EXPECT_EQ(table->Record().UseCount(), 3);
    uint16_t index = 0;
    target.GetCurrentIndex(index);
    EXPECT_EQ(index, 5);
    int32_t value = 0;
    // The form holds no values for a shared table, so the 50 at index 5 must come from the
    // registered table itself.
    EXPECT_EQ(target.GetCurrentValue(value), 0);
    EXPECT_EQ(value, 50);
}

// A TUID that the registry does not know is no error. Reading returns 0 and the target goes on
// with its own table, which was never initialised here, so a caller cannot tell from the status
// that the table is missing.
TEST_F(PrimitiveMarshalShared, UnknownTUIDLeavesTheOwnTableInUse)
{
    KyPrimitiveTableLegacy* table = Register(u"only-here", 4);
    StatePrimitive source;
    ASSERT_EQ(source.SetAlternateTable(table), 0);
    std::vector<uint8_t> bytes = Marshalled(source);
    // The reader's registry does not hold it.
    ASSERT_EQ(source.DetachFromAlternateTable(), 0);
    // The source is detached first, so that it gives its use back while the registry still exists.
    // Only then is the manager destroyed, which leaves the bytes as the sole mention of the table.
    KyTableManagerLegacy::DestroyInstance();

    StatePrimitive target;
    ASSERT_EQ(target.UnmarshalState(bytes), 0);
    EXPECT_EQ(target.GetSharedTableObject(), nullptr);
    EXPECT_EQ(target.GetFlags() & ImplKyPrimitiveControl::kSharedTable, 0);
    EXPECT_FALSE(target.IsInitializedByProcessorModeler());
}

// Tried with a form that carries its own table and with one that names another shared table. In
// both cases the table is passed over, but the index is still taken and fitted to the permanent
// table: with four entries, 9 and 5 both become 3.
TEST_F(PrimitiveMarshalShared, PermanentSharedTableStaysWhateverTheFormCarries)
{
    KyPrimitiveTableLegacy* permanent = Register(u"RAZEV_ST___LED_SHARED_TABLE", 4);
    KyPrimitiveTableLegacy* other = Register(u"other", 6);
    StatePrimitive own;
    Tables()[0].fill(own);
    own.SetCurrentIndexLocally(9);
    StatePrimitive sharing;
    ASSERT_EQ(sharing.SetAlternateTable(other), 0);
    sharing.SetCurrentIndexLocally(5);

    for (const std::vector<uint8_t>& form : {Marshalled(own), Marshalled(sharing)}) {
        StatePrimitive led;
        ASSERT_EQ(led.SetAlternateTable(permanent), 0);
        led.SetPermanentSharedTable(true);
        ASSERT_EQ(led.UnmarshalState(form), 0);
        EXPECT_EQ(led.GetSharedTableObject(), permanent);
        EXPECT_EQ(&led.Table(), &permanent->Record());
        EXPECT_NE(led.GetFlags() & ImplKyPrimitiveControl::kSharedTable, 0);
        uint16_t index = 0;
        led.GetCurrentIndex(index);
        EXPECT_EQ(index, 3) << "clamped to the permanent table";
    }
    // The count would be 3 or more if a reader had attached to the named table, even briefly,
    // without giving the use back.
    EXPECT_EQ(other->Record().UseCount(), 2) << "registry and the sharing primitive only";
}

}  // namespace
