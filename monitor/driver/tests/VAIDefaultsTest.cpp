// The block a first process finds: the defaults at their offsets, read as
// bytes, and what a function gives before the interface is open.
#include <sys/stat.h>

#include <cmath>
#include <string>

#include "VAIFixture.h"

namespace {

// Reads a block that nobody has changed yet through raw byte offsets, so a field that moves is
// noticed even when the named members still compile. Each test gets a settings folder from the
// fixture and attaches on the first call to Bytes() or Block(), without VAIOpen. The remaining
// tests check the answers before opening and what disappears when the process moves to another
// block.
class VAIDefaultsTest : public VAIFixture {};

TEST_F(VAIDefaultsTest, AFreshBlockHoldsTheDefaultsAtTheirOffsets)
{
    // At() copies from Bytes() without a null check, so a failed attach has to stop the test here.
    ASSERT_NE(Bytes(), nullptr);
    EXPECT_FLOAT_EQ(At<float>(0x220), 0.1F);  // dim level
    EXPECT_FLOAT_EQ(At<float>(0x224), 0.1F);  // fixed level
    EXPECT_FLOAT_EQ(At<float>(0x22C), 1.0F);  // phase
    for (int destination = 0; destination < 3; ++destination)
        EXPECT_FLOAT_EQ(At<float>(0x230 + 8 * destination), 1.0F);
    for (int channel = 0; channel < 18; ++channel) {
        for (int factor = 0; factor < 4; ++factor)
            EXPECT_FLOAT_EQ(At<float>(0x248 + 16 * channel + 4 * factor), 1.0F) << channel;
        EXPECT_EQ(At<int32_t>(0x430 + 4 * channel), channel % 2 == 0 ? 1 : 2) << channel;
    }
    for (int k = 0; k < 32; ++k) {
        // Records lie 284 bytes apart: record 1 starts at 0x7C4, and the 32 records end at 0x2A28,
        // the offset of the last check below.
        const size_t record = 0x6A8 + 284 * k;
        EXPECT_EQ(At<int32_t>(record), k);
        EXPECT_EQ(At<int32_t>(record + 268), k);
        EXPECT_EQ(At<int32_t>(record + 272), 1);
        EXPECT_EQ(At<int32_t>(record + 276), 1);
        EXPECT_EQ(At<uint8_t>(record + 280), 0);
    }
    // The fold-down table: a few cells of each kind.
    struct Cell {
        int row;
        int column;
        float value;
    };
    for (const Cell& cell :
         {Cell{0, 0, 1.0F}, Cell{0, 1, 0.708F}, Cell{0, 3, 0.575F}, Cell{1, 0, 0.841F}, Cell{2, 5, 1.0F},
          Cell{6, 1, 0.501F}, Cell{7, 2, 0.501F}, Cell{8, 8, 1.0F}, Cell{4, 3, 0.0F}})
        EXPECT_EQ(At<float>(0x2A38 + 4 * (9 * cell.row + cell.column)), cell.value) << cell.row << "," << cell.column;
    for (int port = 0; port < 56; ++port) {
        // Each table holds 56 four-byte entries, 0xE0 bytes, so the next begins where the last
        // ends; -1 marks an unpatched port.
        for (const size_t table : {0x2B7C, 0x2C5C, 0x2D3C, 0x2E1C})
            EXPECT_EQ(At<int32_t>(table + 4 * port), -1);
    }
    for (int bus = 0; bus < 18; ++bus)
        EXPECT_EQ(At<int32_t>(0x2EFC + 4 * bus), -1);
    EXPECT_FLOAT_EQ(At<float>(0x2FB4), 1.0F);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Bytes() + 0x2FB8)), "Talkback");
    EXPECT_EQ(At<uint8_t>(0x30CC), 0);
    EXPECT_EQ(At<int32_t>(0x2A28), 0);
}

TEST_F(VAIDefaultsTest, BeforeOpeningOnlyTheMonitorsFormatIsAnswered)
{
    float level = 0.0F;
    EXPECT_EQ(VAIGetLevel(0, &level), kVAINotOpen);
    EXPECT_EQ(VAISetDim(0, 1), kVAINotOpen);
    int32_t format = 0;
    EXPECT_EQ(VAIGetFormat(1, &format), kVAIOk);
    EXPECT_EQ(format, 2);
    EXPECT_EQ(VAIGetFormat(0, &format), kVAINotOpen);
    EXPECT_EQ(VAIGetMeter(), kVAINoMeters);
}

TEST_F(VAIDefaultsTest, TheLastHolderOfABlockTakesItsNamesAway)
{
    ASSERT_EQ(VAIOpen(1), kVAIOk);
    // Both names are copied now, because after the switch Block() refers to the new block.
    const std::string shm = "/dev/shm" + Block().SharedMemoryName();
    const std::string slot = Block().SlotFile(0);
    struct stat status {};
    ASSERT_EQ(stat(shm.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600U);
    ASSERT_EQ(VAIClose(), kVAIOk);
    // Another settings folder: this process lets the first block go.
    KyTempFolder other("vai-test-other-");
    setenv("DODOREZE_HOME", other.Path().c_str(), 1);
    // Bytes() is what makes the process attach again under the changed setting; setenv alone would
    // leave the first block held.
    ASSERT_NE(Bytes(), nullptr);
    EXPECT_NE(stat(shm.c_str(), &status), 0);
    EXPECT_NE(stat(slot.c_str(), &status), 0);
}

}  // namespace
