// The shared tables an adapter registers as it is made: the fader and
// joystick tables and the 21 knob scales of start-up, found by name while it lives.
#include <gtest/gtest.h>

#include <memory>

#include "adapters/kivas/adapter/OmAdapter.h"
#include "adapters/kivas/controls/OmFaderTable.h"
#include "adapters/kivas/controls/OmValueScale.h"
#include "adapters/kivas/processors/OmJoystickTable.h"
#include "client/KyPrimitiveTable.h"
#include "client/KyTableManager.h"

TEST(OmAdapterScalesTest, TheAdapterRegistersTheSharedScalesAsItIsMade)
{
    auto adapter = std::make_unique<OmAdapter>();
    KyTableManager* manager = KyTableManager::GetInstance();
    ASSERT_NE(manager, nullptr);
    int64_t count = 0;
    ASSERT_EQ(manager->GetTableCount(count), 0);
    EXPECT_EQ(count, 23) << "the fader and joystick tables and the 21 scales";
    for (const std::u16string& name :
         {std::u16string(kFaderTableName), std::u16string(kJoystickTableName),
          SharedScaleName(OmScale::kGain144, -144.5F, 0.0F), SharedScaleName(OmScale::kExp, 5.0F, 20000.0F),
          SharedScaleName(OmScale::kLinear, 0.05F, 40.0F)}) {
        KyPrimitiveTable* table = nullptr;
        EXPECT_EQ(manager->GetTableByName(name, table), 0);
        EXPECT_NE(table, nullptr);
    }
}
