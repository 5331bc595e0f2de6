// The records of node messages: where each number and text travels, and the
// refusal of a short attribute-change message.
#include <gtest/gtest.h>

#include "protocol/nodes/KyNodeMessages.h"

using DOF_RAZEV_Types::BackdoorSendData;

TEST(KyNodeMessagesTest, ValueMessagesUseTheLeadingIntegersOneToThree)
{
    const BackdoorSendData banking = MakeBankingOffsetMessage(5, -6);
    EXPECT_EQ(banking.values, (std::array<int32_t, 4>{0, 5, -6, 0}));
    EXPECT_EQ(MakeNodeEventMessage(54, 7, 8).values, (std::array<int32_t, 4>{0, 54, 7, 8}));
    EXPECT_EQ(MakeTestEventMessage({1, 2, 3}).values, (std::array<int32_t, 4>{0, 1, 2, 3}));
    EXPECT_TRUE(banking.texts.empty() && banking.integers.empty() && banking.floats.empty() && banking.flags.empty());
}

TEST(KyNodeMessagesTest, AttributeChangeTravelsAndComesBackWhole)
{
    AttributeChangeData change;
    change.changeKind = kAttributeDeleted;
    change.keyIsString = 1;
    change.valueIsString = 0;
    change.keyText = u"Colour";
    change.valueText = u"";
    change.intKey = 0;
    change.intValue = -3;
    const BackdoorSendData message = MakeAttributeChangeMessage(change);
    EXPECT_EQ(message.values, (std::array<int32_t, 4>{0, 3, 1, 0}));
    EXPECT_EQ(message.texts, (std::vector<tString>{u"Colour", u""}));
    EXPECT_EQ(message.integers, (std::vector<int32_t>{0, -3}));

    AttributeChangeData read;
    ASSERT_TRUE(ReadAttributeChangeMessage(message, read));
    EXPECT_EQ(read.changeKind, kAttributeDeleted);
    EXPECT_EQ(read.keyIsString, 1);
    EXPECT_EQ(read.valueIsString, 0);
    EXPECT_EQ(read.keyText, u"Colour");
    EXPECT_EQ(read.intValue, -3);
    EXPECT_EQ(read.objectType, 1);
    EXPECT_EQ(read.notify, 1u);
}

TEST(KyNodeMessagesTest, AttributeChangeNeedsTwoTextsAndTwoIntegers)
{
    BackdoorSendData full;
    full.texts = {u"a", u"b"};
    full.integers = {97, 1};
    BackdoorSendData fewTexts = full;
    fewTexts.texts.pop_back();
    BackdoorSendData fewIntegers = full;
    fewIntegers.integers.pop_back();
    for (const BackdoorSendData& message : {fewTexts, fewIntegers, BackdoorSendData{}}) {
        AttributeChangeData read;
        read.keyText = u"untouched";
        EXPECT_FALSE(ReadAttributeChangeMessage(message, read));
        EXPECT_EQ(read.keyText, u"untouched");
    }
    AttributeChangeData read;
    EXPECT_TRUE(ReadAttributeChangeMessage(full, read));
    EXPECT_EQ(read.intKey, 97u);
}
