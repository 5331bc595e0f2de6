// The value scales as the library holds them: each rule built into a real
// knob primitive and read back, and the shared scales of start-up found by
// name and used in place of a knob's own table.
#include "adapters/kivas/controls/OmValueScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <stdexcept>

#include "client/KyControlKinds.h"
#include "client/KyPrimitiveControl.h"
#include "client/KyPrimitiveTable.h"
#include "client/KyTableManager.h"
#include "client/RazevManager.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A fresh knob cell's knob primitive, with the library running.
class Knob {
public:
    // The expectation only records a failure and lets the test run on, so a null pointer must end
    // in an exception before it is dereferenced. The reference stays good only as long as this
    // Knob, which owns the cell.
    KyPrimitiveControl& Primitive()
    {
        KyPrimitiveControl* knob = nullptr;
        EXPECT_EQ(cell_.GetPrimitive(0, knob), 0);
        if (knob == nullptr)
            throw std::runtime_error("no knob primitive");
        return *knob;
    }
    uint16_t Size()
    {
        uint16_t size = 0;
        EXPECT_EQ(Primitive().GetValueTableSize(size), 0);
        return size;
    }
    float ValueAt(uint16_t index)
    {
        // A start value outside the tested ranges, so that a failed read cannot pass for a table
        // entry.
        float value = -9999.0F;
        EXPECT_EQ(Primitive().GetValueAtFloat(index, value), 0) << index;
        return value;
    }
    // Length class 0 short, 1 medium, 2 long.
    std::u16string TextAt(uint16_t index, int32_t length)
    {
        tString text;
        EXPECT_EQ(Primitive().GetValueAtString(index, text, length), 0) << index;
        return text;
    }

private:
    KyControlKnobCell cell_;
};

class OmValueScale : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(RazevManager::Initialize(2, kRazevInterfaceRevision), 0); }
    static void TearDownTestSuite() { RazevManager::Destroy(); }
};

// One call of ApplyScale and the table it must leave. The ends are listed apart from the requested
// range because some scales ignore or replace that range.
struct SizeCase {
    int32_t scale;
    float minimum;
    float maximum;
    uint16_t size;
    float first;  // the value at index 0
    float last;   // the value at the last index
};

}  // namespace

TEST_F(OmValueScale, TableSizesAndEndsFollowTheRangeRules)
{
    // Sizes count entries, one more than the steps: 0 to 100 has 100 * 4 + 1 = 401 and -60 to 12
    // has 72 * 3 + 1 = 217. The two gain scales ignore the range given. A geometric scale has 1024
    // entries, but one that starts at zero or below gets a linear size, such as 401 for 0 to 100.
    // Ends that are not finite become 0 to 1, while reversed or far too wide ones are kept, all
    // with 255 entries.
    const SizeCase cases[] = {
        {OmScale::kLinear, 0.0F, 100.0F, 401, 0.0F, 100.0F},
        {OmScale::kLinear, 1.0F, 100.0F, 397, 1.0F, 100.0F},
        {OmScale::kLinear, 0.0F, 8.0F, 255, 0.0F, 8.0F},
        {OmScale::kLinear, 0.0F, 8.5F, 241, 0.0F, 8.5F},
        {OmScale::kLinear, -60.0F, 12.0F, 217, -60.0F, 12.0F},
        {OmScale::kLinear, -48.0F, 48.0F, 385, -48.0F, 48.0F},
        {OmScale::kLinear, 1.0F, 10.0F, 253, 1.0F, 10.0F},
        {OmScale::kGain144, 3.0F, 7.0F, 215, -144.5F, 0.0F},
        {OmScale::kGainAng, 0.0F, 0.0F, 457, -48.0F, 48.0F},
        {OmScale::kPanLR, 0.0F, 1.0F, 201, 0.0F, 1.0F},
        {OmScale::kExp, 20.0F, 20000.0F, 1024, 20.0F, 20000.0F},
        {OmScale::kExp, 5.0F, 80.0F, 1024, 5.0F, 80.0F},
        {OmScale::kStepped, 0.0F, 1.0F, 2, 0.0F, 1.0F},
        {OmScale::kStepped, 1.0F, 4.0F, 4, 1.0F, 4.0F},
        // Ends no table can be built from.
        {OmScale::kLinear, kNaN, 10.0F, 255, 0.0F, 1.0F},
        {OmScale::kStepped, 0.0F, std::numeric_limits<float>::infinity(), 255, 0.0F, 1.0F},
        {OmScale::kLinear, 0.0F, 5e9F, 255, 0.0F, 5e9F},
        {OmScale::kStepped, 0.0F, 5e9F, 255, 0.0F, 5e9F},
        {OmScale::kLinear, 10.0F, 2.0F, 255, 10.0F, 2.0F},
        {OmScale::kStepped, 10.0F, 2.0F, 255, 10.0F, 2.0F},
        {OmScale::kExp, 0.0F, 100.0F, 401, 0.0F, 100.0F},
        {OmScale::kExp, -20.0F, 20.0F, 241, -20.0F, 20.0F},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << " " << c.minimum << " " << c.maximum);
        // A new knob for each row, so that no size or value can be left over from the row before.
        Knob knob;
        ApplyScale(knob.Primitive(), c.scale, c.minimum, c.maximum);
        // Stops here on a mismatch, because the last index below is worked out from the expected
        // size.
        ASSERT_EQ(knob.Size(), c.size);
        EXPECT_FLOAT_EQ(knob.ValueAt(0), c.first);
        EXPECT_FLOAT_EQ(knob.ValueAt(c.size - 1), c.last);
    }
}

TEST_F(OmValueScale, CodesWithoutARuleBuildNothing)
{
    // Named codes without a table rule and plain numbers outside the rules are treated alike: the
    // primitive stays uninitialised.
    for (int32_t scale : {OmScale::kNone, OmScale::kNState, OmScale::kAlgorithmic, 8, 11, -1}) {
        SCOPED_TRACE(scale);
        Knob knob;
        ApplyScale(knob.Primitive(), scale, 0.0F, 10.0F);
        EXPECT_FALSE(knob.Primitive().IsInitializedByProcessorModeler());
    }
}

TEST_F(OmValueScale, FixedGainTablesStepInSinglePrecision)
{
    Knob gain;
    ApplyScale(gain.Primitive(), OmScale::kGain144, -144.5F, 0.0F);
    EXPECT_EQ(gain.TextAt(0, 2), u"Mute");
    // The mute text covers more than the lowest entry: index 2 holds -142 and still reads as
    // muted.
    EXPECT_EQ(gain.TextAt(2, 0), u"Mute");
    EXPECT_FLOAT_EQ(gain.ValueAt(2), -142.0F);
    // The checked indexes sit where the step changes. From 3 to 32 the value rises by 2 an entry
    // (-140 to -82), up to 54 by 1, up to 134 by 0.5, and the last 80 entries cover the remaining
    // 20.
    EXPECT_FLOAT_EQ(gain.ValueAt(3), -140.0F);
    EXPECT_FLOAT_EQ(gain.ValueAt(31), -84.0F);
    EXPECT_FLOAT_EQ(gain.ValueAt(32), -82.0F);
    EXPECT_FLOAT_EQ(gain.ValueAt(54), -60.0F);
    EXPECT_FLOAT_EQ(gain.ValueAt(134), -20.0F);
    EXPECT_EQ(gain.TextAt(134, 2), u"-20.0");

    Knob angle;
    ApplyScale(angle.Primitive(), OmScale::kGainAng, 0.0F, 0.0F);
    // The first 168 steps climb from -48 to -6 by 0.25 each; from index 168 the steps are tenths.
    EXPECT_FLOAT_EQ(angle.ValueAt(167), -6.25F);
    EXPECT_FLOAT_EQ(angle.ValueAt(168), -6.0F);
    // The tenths are summed in floats, as the host's own table is.
    float tenths = -6.0F;
    // Index 227 lies 59 steps after 168. Adding 0.1F one step at a time gathers the same rounding
    // as the table, which the exact comparison needs; -6 + 59 * 0.1 could differ in the last bits.
    for (int i = 0; i < 59; ++i)
        tenths += 0.1F;
    EXPECT_EQ(angle.ValueAt(227), tenths);
    // The tolerance of this comparison is next to nothing around zero, so the rounding gathered by
    // the tenths must not reach this entry.
    EXPECT_FLOAT_EQ(angle.ValueAt(228), 0.0F);
    EXPECT_FLOAT_EQ(angle.ValueAt(288), 6.0F);
}

TEST_F(OmValueScale, PanPositionsCarryTheirSideTexts)
{
    Knob pan;
    ApplyScale(pan.Primitive(), OmScale::kPanLR, 0.0F, 1.0F);
    // 201 entries put the centre at index 100, with 0.005 between neighbours.
    EXPECT_FLOAT_EQ(pan.ValueAt(100), 0.5F);
    EXPECT_FLOAT_EQ(pan.ValueAt(200), 1.0F);
    EXPECT_NEAR(pan.ValueAt(1), 0.005F, 1e-7F);
    struct Texts {
        uint16_t index;
        const char16_t* shortText;
        const char16_t* mediumText;
    };
    // The percentage is the distance from the centre, so index 99 reads 1% and index 1 reads 99%.
    // Short texts drop the space and shorten the right end; the long length gives the medium text.
    for (const Texts& t : {Texts{0, u"Left", u"Left"}, Texts{1, u"99%L", u"99% L"}, Texts{99, u"1%L", u"1% L"},
                           Texts{100, u"Center", u"Center"}, Texts{101, u"1%R", u"1% R"}, Texts{199, u"99%R", u"99% R"},
                           Texts{200, u"Rght", u"Right"}}) {
        SCOPED_TRACE(t.index);
        EXPECT_EQ(pan.TextAt(t.index, 0), t.shortText);
        EXPECT_EQ(pan.TextAt(t.index, 1), t.mediumText);
        EXPECT_EQ(pan.TextAt(t.index, 2), t.mediumText);
    }
}

TEST_F(OmValueScale, GeometricScalesRiseByOneRatioAndEndExactly)
{
    Knob wide;
    ApplyScale(wide.Primitive(), OmScale::kExp, 20.0F, 20000.0F);
    // The root is 1024 although only 1023 steps lie between the first and last entry. Multiplying
    // on would reach only about 19866 at index 1023, so the last entry has to be set to the
    // maximum itself.
    const auto ratio = static_cast<float>(std::pow(1000.0, 1.0 / 1024.0));
    float value = 20.0F;
    // Multiplies in single precision step by step, because the entries are compared exactly; a
    // power taken for each index would round differently.
    for (uint16_t index = 0; index < 1023; ++index, value *= ratio)
        ASSERT_EQ(wide.ValueAt(index), value) << index;
    EXPECT_EQ(wide.ValueAt(1023), 20000.0F);
    EXPECT_EQ(wide.TextAt(0, 2), u"20.0");

    Knob narrow;
    ApplyScale(narrow.Primitive(), OmScale::kExp, 5.0F, 80.0F);
    // The decimals depend on the size of the value: one at 20, two at 5.
    EXPECT_EQ(narrow.TextAt(0, 2), u"5.00");
}

TEST_F(OmValueScale, SteppedScalesNameTheirStates)
{
    Knob onOff;
    // A range of exactly 0 to 1 gets words in place of numbers.
    ApplyScale(onOff.Primitive(), OmScale::kStepped, 0.0F, 1.0F);
    EXPECT_EQ(onOff.TextAt(0, 2), u"Off");
    EXPECT_EQ(onOff.TextAt(1, 2), u"On");
    Knob steps;
    ApplyScale(steps.Primitive(), OmScale::kStepped, 1.0F, 4.0F);
    // The texts count from 0 whatever the minimum is, while the values start at it: index 2 reads
    // "2" but holds 3.0.
    for (uint16_t index = 0; index < 4; ++index)
        EXPECT_EQ(steps.TextAt(index, 2), std::u16string(1, static_cast<char16_t>(u'0' + index)));
    EXPECT_FLOAT_EQ(steps.ValueAt(2), 3.0F);
}

TEST_F(OmValueScale, NamesCarrySixDecimalsOfTheFloatEnds)
{
    EXPECT_EQ(SharedScaleName(OmScale::kGain144, -144.5F, 0.0F), u"kGain144.-144.500000.0.000000");
    EXPECT_EQ(SharedScaleName(OmScale::kLinear, 1.33F, 11.0F), u"kLinear.1.330000.11.000000");
    EXPECT_EQ(SharedScaleName(OmScale::kLinear, 0.05F, 40.0F), u"kLinear.0.050000.40.000000");
    // An empty name marks scales that are not shared by name.
    EXPECT_EQ(SharedScaleName(OmScale::kStepped, 0.0F, 1.0F), u"");
    EXPECT_EQ(SharedScaleName(OmScale::kText, 0.0F, 1.0F), u"");
    // Each end has 39 digits before its point, so the full name would take 102 characters; it is
    // cut to 79.
    EXPECT_EQ(SharedScaleName(OmScale::kLinear, -3e38F, 3e38F).size(), 79U);
}

namespace {

class OmSharedScales : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(RazevManager::Initialize(2, kRazevInterfaceRevision), 0);
        // Counted before the rows are created, so that the test can measure the increase whatever
        // tables the library already holds.
        KyTableManager::GetInstance()->GetTableCount(before_);
        CreateSharedScales();
    }
    static void TearDownTestSuite() { RazevManager::Destroy(); }

    // Gives null for a name that is not registered, so that tests can check for presence directly.
    static KyPrimitiveTable* Registered(const std::u16string& name)
    {
        KyPrimitiveTable* table = nullptr;
        if (KyTableManager::GetInstance()->GetTableByName(name, table) != 0)
            return nullptr;
        return table;
    }

    static inline int64_t before_ = -1;
};

}  // namespace

TEST_F(OmSharedScales, TheTwentyOneRowsAreRegisteredOnce)
{
    // The suite set-up has already created the rows; this second call must add none, leaving the
    // count 21 above the start and not 42.
    CreateSharedScales();
    int64_t after = -1;
    ASSERT_EQ(KyTableManager::GetInstance()->GetTableCount(after), 0);
    EXPECT_EQ(after, before_ + 21);
    KyPrimitiveTable* gain = Registered(u"kGain144.-144.500000.0.000000");
    ASSERT_NE(gain, nullptr);
    uint16_t size = 0;
    ASSERT_EQ(gain->GetValueTableSize(size), 0);
    EXPECT_EQ(size, 215);
    KyPrimitiveTable* exp = Registered(u"kExp.20.000000.20000.000000");
    ASSERT_NE(exp, nullptr);
    float last = 0.0F;
    ASSERT_EQ(exp->GetValueAtFloat(1023, last), 0);
    EXPECT_EQ(last, 20000.0F);
    EXPECT_NE(Registered(u"kLinear.1.330000.410.000000"), nullptr);
    EXPECT_NE(Registered(u"kPanLR.0.000000.2.000000"), nullptr);
}

TEST_F(OmSharedScales, AKnobOfARegisteredRowSharesItsTable)
{
    Knob shared;
    ApplyScale(shared.Primitive(), OmScale::kLinear, -48.0F, 12.0F);
    // Tells the shared table from one built for the knob, which would have the same size and ends.
    EXPECT_TRUE(shared.Primitive().IsUsingAlternateTable());
    EXPECT_EQ(shared.Size(), 241);
    EXPECT_FLOAT_EQ(shared.ValueAt(240), 12.0F);

    Knob own;
    // No registered row ends at 12.5, so the knob builds its own table. Its size is 241 as well,
    // which is why the flag and the last value are checked too.
    ApplyScale(own.Primitive(), OmScale::kLinear, -48.0F, 12.5F);
    EXPECT_FALSE(own.Primitive().IsUsingAlternateTable());
    EXPECT_EQ(own.Size(), 241);
    EXPECT_FLOAT_EQ(own.ValueAt(240), 12.5F);

    // A knob whose ends cannot be used binds as the registered 0 to 1 row.
    Knob refused;
    ApplyScale(refused.Primitive(), OmScale::kExp, kNaN, 20000.0F);
    EXPECT_TRUE(refused.Primitive().IsUsingAlternateTable());
    // Index 254 is the last of 255 entries. The usable maximum of 20000 is dropped together with
    // the bad minimum.
    EXPECT_FLOAT_EQ(refused.ValueAt(254), 1.0F);
}
