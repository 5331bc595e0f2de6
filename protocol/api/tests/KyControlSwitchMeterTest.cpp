// What the switch and multi-meter exports and the small client objects keep
// that no export reads back: a layout hint's value, the tree's wrapper, the
// selector's argument; the kind check of the switch and multi-meter calls on
// objects that are no controls at all; and the lines the switch and the
// selector log.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/KyStringBuffer.h"
#include "platform/tests/QLSTestCapture.h"
#include "protocol/api/KyControlKnobCellSelectorLegacy.h"
#include "protocol/api/KyControlSwitchLegacy.h"
#include "protocol/api/KyControlSwitchMeterCalls.h"
#include "protocol/api/KyKnobSelectTreeLegacy.h"
#include "protocol/api/KyLayoutHint.h"
#include "protocol/core/KyStatus.h"

namespace {

// Deletes as the destructor exports do: through the common base.
struct DeleteAsHandle {
    void operator()(KyClientObject* object) const { delete object; }
};
using Held = std::unique_ptr<KyClientObject, DeleteAsHandle>;

TEST(KyLayoutHintTest, AHintHoldsTheValueItWasMadeWith)
{
    int first = 0;
    int second = 0;
    void* a = KyLayoutHint::Create(&first);
    void* b = KyLayoutHint::Create(&second);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(KyLayoutHint::ValueOf(a), &first);
    EXPECT_EQ(KyLayoutHint::ValueOf(b), &second);
    KyLayoutHint::Free(a);
    KyLayoutHint::Free(b);
    KyLayoutHint::Free(nullptr);
}

TEST(KyKnobSelectTreeLegacyTest, TheTreeKeepsItsClientWrapper)
{
    int wrapper = 0;
    KyKnobSelectTreeLegacy* tree = KyKnobSelectTreeLegacy::Create(&wrapper);
    ASSERT_NE(tree, nullptr);
    Held held(tree);
    EXPECT_EQ(tree->GetClientWrapper(), &wrapper);
}

TEST(KyControlKnobCellSelectorLegacyTest, ASelectorKeepsItsArgumentButNoWrapper)
{
    int argument = 0;
    KyControlKnobCellSelectorLegacy* selector = KyControlKnobCellSelectorLegacy::Create(&argument);
    ASSERT_NE(selector, nullptr);
    Held held(selector);
    EXPECT_EQ(selector->GetArgument(), &argument);
    EXPECT_EQ(selector->GetClientWrapper(), nullptr);
    tCTL type = kCTL_None;
    ASSERT_EQ(selector->GetType(type), 0);
    EXPECT_EQ(type, kCTL_KnobCell);
    EXPECT_EQ(selector->GetPrimitiveCount(), 16u);
}

// Objects that are no switch and no multi-meter: every call answers 5 and
// writes nothing.
TEST(KySwitchMeterCallsTest, ObjectsOfAnotherClassAreLeftAlone)
{
    int wrapper = 0;
    Held tree(KyKnobSelectTreeLegacy::Create(&wrapper));
    Held selector(KyControlKnobCellSelectorLegacy::Create(nullptr));
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(selector, nullptr);
    for (KyClientObject* object : {tree.get(), selector.get()}) {
        using namespace KySwitchMeterCalls;
        int32_t number = 77;
        bool on = true;
        void* data = &wrapper;
        KyStringBuffer values;
        KyStringBufferInit(&values);
        EXPECT_EQ(SetSwitchMode(*object, 1), KyStatus::kNotProvided);
        EXPECT_EQ(GetSwitchMode(*object, number), KyStatus::kNotProvided);
        EXPECT_EQ(SetLedOverride(*object, true), KyStatus::kNotProvided);
        EXPECT_EQ(GetLedOverride(*object, on), KyStatus::kNotProvided);
        EXPECT_EQ(SetMasterMeterType(*object, 1), KyStatus::kNotProvided);
        EXPECT_EQ(SetUserData(*object, 1, nullptr), KyStatus::kNotProvided);
        EXPECT_EQ(GetUserData(*object, number, data), KyStatus::kNotProvided);
        EXPECT_EQ(GetVisibilityHandle(*object, number), KyStatus::kNotProvided);
        EXPECT_EQ(SetFormat(*object, 0, &values), KyStatus::kNotProvided);
        EXPECT_EQ(GetFormat(*object, number, &values), KyStatus::kNotProvided);
        EXPECT_EQ(number, 77);
        EXPECT_TRUE(on);
        EXPECT_EQ(data, &wrapper);
        EXPECT_EQ(values.owner->size, 0u);
        KyStringBufferRelease(&values);
    }
}

// The index of the first captured line holding text after position from;
// -1 when there is none.
int LineOf(const std::vector<std::string>& lines, const std::string& text, int from = 0)
{
    for (int i = from; i < static_cast<int>(lines.size()); ++i) {
        if (lines[static_cast<size_t>(i)].find(text) != std::string::npos)
            return i;
    }
    return -1;
}

using KySwitchMeterLogTest = QLSTest;

TEST_F(KySwitchMeterLogTest, TheOverrideLineSaysWhichWayItWasSet)
{
    KyControlSwitchLegacy control(u"SwitchControl");
    QLSCapture::Clear();
    ASSERT_EQ(control.SetLedOverride(true), 0);
    ASSERT_EQ(control.SetLedOverride(false), 0);
    QLSCapture::Collect();
    const std::vector<std::string> lines = QLSCapture::Lines();
    const int on = LineOf(lines, "KyControlSwitchLegacy::SetLedOverride(bool)");
    ASSERT_GE(on, 0);
    EXPECT_NE(lines[static_cast<size_t>(on)].find("override:true"), std::string::npos)
        << lines[static_cast<size_t>(on)];
    const int off = LineOf(lines, "KyControlSwitchLegacy::SetLedOverride(bool)", on + 1);
    ASSERT_GT(off, on);
    EXPECT_NE(lines[static_cast<size_t>(off)].find("override:false"), std::string::npos)
        << lines[static_cast<size_t>(off)];
}

TEST_F(KySwitchMeterLogTest, TheSelectorLogsItsConstructionAndItsEnd)
{
    QLSCapture::Clear();
    delete static_cast<KyClientObject*>(KyControlKnobCellSelectorLegacy::Create(nullptr));
    QLSCapture::Collect();
    const std::vector<std::string> lines = QLSCapture::Lines();
    const int made = LineOf(lines, "KyControlKnobCellSelectorLegacy::commonConstructor(void)");
    ASSERT_GE(made, 0);
    EXPECT_GT(LineOf(lines, "~KyControlKnobCellSelectorLegacy(void)", made + 1), made);
}

}  // namespace
