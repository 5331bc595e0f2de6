// The fader value table as the library holds it: registered once under its
// name, its entries and texts read back through the table manager.
#include <gtest/gtest.h>

#include "adapters/kivas/controls/OmFaderTable.h"
#include "client/KyPrimitiveTable.h"
#include "client/KyTableManager.h"
#include "client/RazevManager.h"

namespace {

class OmFaderTableLibrary : public ::testing::Test {
protected:
    // Started once for the whole suite, because the table manager belongs to the running library.
    static void SetUpTestSuite() { ASSERT_EQ(RazevManager::Initialize(2, kRazevInterfaceRevision), 0); }
    static void TearDownTestSuite() { RazevManager::Destroy(); }

    static KyPrimitiveTable* Registered()
    {
        KyPrimitiveTable* table = nullptr;
        // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
        EXPECT_EQ(KyTableManager::GetInstance()->GetTableByName(kFaderTableName, table), 0);
        return table;
    }
};

}  // namespace

TEST_F(OmFaderTableLibrary, RegistersOnceAndReadsBackEveryForm)
{
    // The test measures growth from this count, so tables registered from elsewhere do not matter.
    int64_t before = -1;
    ASSERT_EQ(KyTableManager::GetInstance()->GetTableCount(before), 0);
    CreateFaderTable();
    KyPrimitiveTable* table = Registered();
    ASSERT_NE(table, nullptr);

    // The second call must find the name taken: the count is up by one, not two, and the lookup
    // still gives the same address.
    CreateFaderTable();
    int64_t after = -1;
    ASSERT_EQ(KyTableManager::GetInstance()->GetTableCount(after), 0);
    EXPECT_EQ(after, before + 1);
    EXPECT_EQ(Registered(), table);

    for (uint16_t index : {0, 6, 17, 729, 949, 1023}) {
        SCOPED_TRACE(index);
        const OmFaderEntry expected = FaderTableEntry(index);
        // The gains end at 12, so a read that succeeds without writing shows up as a mismatch
        // against 99.
        float gain = 99.0F;
        ASSERT_EQ(table->GetValueAtFloat(index, gain), 0);
        EXPECT_FLOAT_EQ(gain, expected.gain);
        const std::u16string texts[] = {expected.shortText, expected.mediumText, expected.longText};
        // Length 0 reads the short text, 1 the medium and 2 the long, in the order of texts.
        for (int32_t length : {0, 1, 2}) {
            tString text;
            ASSERT_EQ(table->GetValueAtString(index, text, length), 0);
            EXPECT_EQ(text, texts[length]);
        }
    }
    for (uint16_t index = 0; index < kFaderTableSize; ++index) {
        float gain = 99.0F;
        ASSERT_EQ(table->GetValueAtFloat(index, gain), 0);
        EXPECT_FLOAT_EQ(gain, FaderTableEntry(index).gain) << index;
    }
}
