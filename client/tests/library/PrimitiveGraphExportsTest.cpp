// The graph primitive as a client calls it: a new graph's table, point and
// flags; the point and the curve drawn, read back and cleared; the styles
// and colours kept as attributes 50 to 53; a curve whose y values run short
// is refused whole; the bitmap operations are not provided.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "client/tests/library/LibraryFixture.h"

namespace {

using namespace RazevExports;
using namespace LibraryTest;

constexpr int32_t kBadArrays = 9;

class PrimitiveGraphExportsTest : public ::testing::Test {
protected:
    ~PrimitiveGraphExportsTest() override { KyPrimitiveGraphDestructor(graph_); }

    // The stored curve as its x and y values; false when GetCurve fails.
    bool Curve(std::vector<float>& xs, std::vector<float>& ys)
    {
        KyListResult x;
        KyListResult y;
        if (KyPrimitiveGraphGetCurve(graph_, x.record(), y.record()) != 0)
            return false;
        EXPECT_EQ(LibraryTest::BytesOf(x), 4 * LibraryTest::FloatsOf(x).size());
        xs = LibraryTest::FloatsOf(x);
        ys = LibraryTest::FloatsOf(y);
        return true;
    }

    int wrapper_ = 0;
    void* graph_ = KyPrimitiveGraphConstructor(&wrapper_);
};

}  // namespace

TEST_F(PrimitiveGraphExportsTest, ANewGraphHasTheMiddlePointAndBothClearedFlags)
{
    ASSERT_NE(graph_, nullptr);
    uint16_t size = 0;
    ASSERT_EQ(KyPrimitiveControlGetValueTableSizeV21(graph_, &size), 0);
    ASSERT_EQ(size, 2);
    for (uint16_t i = 0; i < size; ++i) {
        int32_t value = -1;
        EXPECT_EQ(KyPrimitiveControlGetValueAtInt32V21(graph_, i, &value), 0);
        EXPECT_EQ(value, i);
    }
    KyPrimitiveGraphPoint point{-1.0F, -1.0F};
    ASSERT_EQ(KyPrimitiveGraphGetPoint(graph_, &point), 0);
    EXPECT_EQ(point.x, 0.5F);
    EXPECT_EQ(point.y, 0.5F);
    EXPECT_TRUE(KyPrimitiveGraphGetPointIsCleared(graph_));
    EXPECT_TRUE(KyPrimitiveGraphGetGraphIsCleared(graph_));
    std::vector<float> xs{1.0F};
    std::vector<float> ys{1.0F};
    ASSERT_TRUE(Curve(xs, ys));
    EXPECT_TRUE(xs.empty());
    EXPECT_TRUE(ys.empty());
}

TEST_F(PrimitiveGraphExportsTest, ThePointIsDrawnReadAndClearedInBothForms)
{
    ASSERT_EQ(KyPrimitiveGraphDrawPoint(graph_, KyPrimitiveGraphPoint{0.25F, 0.75F}), 0);
    EXPECT_FALSE(KyPrimitiveGraphGetPointIsCleared(graph_));
    float x = 0.0F;
    float y = 0.0F;
    ASSERT_EQ(KyPrimitiveGraphGetPointV21(graph_, &x, &y), 0);
    EXPECT_EQ(x, 0.25F);
    EXPECT_EQ(y, 0.75F);

    ASSERT_EQ(KyPrimitiveGraphClearPoint(graph_), 0);
    EXPECT_TRUE(KyPrimitiveGraphGetPointIsCleared(graph_));
    KyPrimitiveGraphPoint point{-1.0F, -1.0F};
    KyPrimitiveGraphGetPoint(graph_, &point);
    EXPECT_EQ(point.x, 0.0F);
    EXPECT_EQ(point.y, 0.0F);

    ASSERT_EQ(KyPrimitiveGraphDrawPointV21(graph_, 0.125F, 1.0F), 0);
    EXPECT_FALSE(KyPrimitiveGraphGetPointIsCleared(graph_));
    KyPrimitiveGraphGetPoint(graph_, &point);
    EXPECT_EQ(point.x, 0.125F);
    EXPECT_EQ(point.y, 1.0F);
}

TEST_F(PrimitiveGraphExportsTest, AFrozenGraphKeepsNoDrawnPoint)
{
    ASSERT_EQ(KyPrimitiveControlFreeze(graph_), 0);
    EXPECT_EQ(KyPrimitiveGraphDrawPointV21(graph_, 0.9F, 0.1F), 0);
    float x = 0.0F;
    float y = 0.0F;
    KyPrimitiveGraphGetPointV21(graph_, &x, &y);
    EXPECT_EQ(x, 0.5F);
    EXPECT_EQ(y, 0.5F);
    EXPECT_TRUE(KyPrimitiveGraphGetPointIsCleared(graph_));
    KyPrimitiveControlThaw(graph_);
}

TEST_F(PrimitiveGraphExportsTest, ACurveIsReadBackAsTwoArraysInOrderAndCleared)
{
    const std::vector<float> x{0.0F, 0.5F, 1.0F};
    const std::vector<float> y{0.25F, -2.0F, 3.5F};
    LibraryTest::ValueArray xArray(x);
    LibraryTest::ValueArray yArray(y);
    ASSERT_EQ(KyPrimitiveGraphDrawCurve(graph_, xArray.record(), yArray.record()), 0);
    EXPECT_FALSE(KyPrimitiveGraphGetGraphIsCleared(graph_));

    KyListResult xs;
    KyListResult ys;
    ASSERT_EQ(KyPrimitiveGraphGetCurve(graph_, xs.record(), ys.record()), 0);
    EXPECT_EQ(LibraryTest::BytesOf(xs), 12U);
    EXPECT_EQ(LibraryTest::BytesOf(ys), 12U);
    EXPECT_EQ(LibraryTest::FloatsOf(xs), x);
    EXPECT_EQ(LibraryTest::FloatsOf(ys), y);

    ASSERT_EQ(KyPrimitiveGraphClearCurve(graph_), 0);
    EXPECT_TRUE(KyPrimitiveGraphGetGraphIsCleared(graph_));
    std::vector<float> readX;
    std::vector<float> readY;
    ASSERT_TRUE(Curve(readX, readY));
    EXPECT_TRUE(readX.empty());
    EXPECT_TRUE(readY.empty());
}

TEST_F(PrimitiveGraphExportsTest, TheCurveTakesAsManyPointsAsXValues)
{
    struct Case {
        std::vector<float> x;
        std::vector<float> y;
        int32_t result;
        std::vector<float> storedX;  // the curve afterwards
        std::vector<float> storedY;
    };
    const std::vector<float> kept{1.0F, 2.0F};
    const Case cases[] = {
        {{}, {}, 0, {}, {}},
        {{1.0F, 2.0F}, {3.0F, 4.0F, 5.0F}, 0, {1.0F, 2.0F}, {3.0F, 4.0F}},  // a longer y is cut
        {{7.0F, 8.0F, 9.0F}, {1.0F}, kBadArrays, kept, {3.0F, 4.0F}},       // a short y stores nothing
        {{7.0F}, {}, kBadArrays, kept, {3.0F, 4.0F}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x.size() << " x, " << c.y.size() << " y");
        LibraryTest::ValueArray x(c.x);
        LibraryTest::ValueArray y(c.y);
        EXPECT_EQ(KyPrimitiveGraphDrawCurve(graph_, x.record(), y.record()), c.result);
        std::vector<float> storedX;
        std::vector<float> storedY;
        ASSERT_TRUE(Curve(storedX, storedY));
        EXPECT_EQ(storedX, c.storedX);
        EXPECT_EQ(storedY, c.storedY);
    }
}

TEST_F(PrimitiveGraphExportsTest, StylesAndColoursAreTheIntegerAttributes50To53)
{
    using SetStyle = int32_t (*)(void*, int32_t);
    using GetStyle = int32_t (*)(void*, int32_t*);
    using SetColor = int32_t (*)(void*, uint32_t);
    using GetColor = int32_t (*)(void*, uint32_t*);
    struct Case {
        uint32_t key;
        SetStyle setStyle;
        GetStyle getStyle;
        SetColor setColor;
        GetColor getColor;
        uint32_t value;
    };
    const Case cases[] = {
        {50, nullptr, nullptr, KyPrimitiveGraphSetCurveColor, KyPrimitiveGraphGetCurveColorV21, 0xFF},
        {51, KyPrimitiveGraphSetCurveStyle, KyPrimitiveGraphGetCurveStyleV21, nullptr, nullptr, 3},
        {52, nullptr, nullptr, KyPrimitiveGraphSetPointColor, KyPrimitiveGraphGetPointColorV21, 0x80FF00FF},
        {53, KyPrimitiveGraphSetPointStyleV21, KyPrimitiveGraphGetPointStyleV21, nullptr, nullptr, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        int32_t attribute = -1;
        ASSERT_EQ(KyCommonGetAttributeUint32Int32V21(graph_, c.key, &attribute), 0);
        EXPECT_EQ(attribute, 0) << "0 at construction";
        uint32_t read = 0;
        if (c.setColor != nullptr) {
            EXPECT_EQ(c.setColor(graph_, c.value), 0);
            EXPECT_EQ(c.getColor(graph_, &read), 0);
        } else {
            EXPECT_EQ(c.setStyle(graph_, int32_t(c.value)), 0);
            int32_t style = -1;
            EXPECT_EQ(c.getStyle(graph_, &style), 0);
            read = uint32_t(style);
        }
        EXPECT_EQ(read, c.value);
        ASSERT_EQ(KyCommonGetAttributeUint32Int32V21(graph_, c.key, &attribute), 0);
        EXPECT_EQ(uint32_t(attribute), c.value);
    }
    // A getter answers what the attribute store holds.
    ASSERT_EQ(KyCommonSetAttributeIntInt(graph_, 50, 0x1234, 0), 0);
    uint32_t color = 0;
    EXPECT_EQ(KyPrimitiveGraphGetCurveColorV21(graph_, &color), 0);
    EXPECT_EQ(color, 0x1234U);
}

TEST_F(PrimitiveGraphExportsTest, BitmapsAreNotProvided)
{
    EXPECT_EQ(KyPrimitiveGraphLoadBitmapBackground(graph_, nullptr), kNotProvided);
    EXPECT_EQ(KyPrimitiveGraphLoadBitmapPoint(graph_, nullptr), kNotProvided);
    KyPrimitiveGraphPoint size{3.0F, 4.0F};
    EXPECT_EQ(KyPrimitiveGraphGetBitmapBackgroundSize(graph_, &size), kNotProvided);
    EXPECT_EQ(KyPrimitiveGraphGetBitmapPointSize(graph_, &size), kNotProvided);
    EXPECT_EQ(size.x, 3.0F);
    EXPECT_EQ(size.y, 4.0F);
    float width = 1.0F;
    float height = 2.0F;
    EXPECT_EQ(KyPrimitiveGraphGetBitmapBackgroundSizeV21(graph_, &width, &height), kNotProvided);
    EXPECT_EQ(KyPrimitiveGraphGetBitmapPointSizeV21(graph_, &width, &height), kNotProvided);
    EXPECT_EQ(width, 1.0F);
    EXPECT_EQ(height, 2.0F);
}

TEST(PrimitiveGraphExports, GraphOperationsOnAnotherKindDoNothing)
{
    void* slider = KyPrimitiveSliderConstructor(nullptr);
    ASSERT_NE(slider, nullptr);
    ASSERT_EQ(KyPrimitiveControlInitializeV21(slider, 0, 4), 0);
    EXPECT_EQ(KyPrimitiveGraphDrawPointV21(slider, 0.1F, 0.2F), kNotProvided);
    EXPECT_EQ(KyPrimitiveGraphSetCurveColor(slider, 0xFF), kNotProvided);
    EXPECT_FALSE(KyPrimitiveGraphGetPointIsCleared(slider));
    LibraryTest::ValueArray x(std::vector<float>{1.0F});
    EXPECT_EQ(KyPrimitiveGraphDrawCurve(slider, x.record(), x.record()), kNotProvided);
    int32_t attribute = -1;
    EXPECT_NE(KyCommonGetAttributeUint32Int32V21(slider, 50, &attribute), 0) << "no colour was stored";
    KyPrimitiveSliderDestructor(slider);
}
