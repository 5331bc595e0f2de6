// The multi-meter seen from its node: surfaces showing and hiding it through
// the processor node's visibility handling, its values going out in the
// node's batched meter datagrams ("KYBM", caught on 127.0.0.1; run inside the
// test network namespace), and its end while a value of it is pending.
#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/KyMeterDatagram.h"
#include "framework/KyMeterTables.h"
#include "protocol/api/tests/MultiMeterFixtures.h"

namespace {

constexpr uint32_t kOneLegLevelAndClip = 0x08002009;  // leg 0: level (word 0) and clip (word 1)

uint32_t Little32(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
           uint32_t{bytes[at + 3]} << 24;
}

class MultiMeterVisibilityTest : public MultiMeterTest {
protected:
    DOF_RAZEV_Types::IdPair Handle() { return Meter().GetVisibilityRegistration(); }
    void Acquire() { AppNode().OnVisibilityHandlesChanged({}, {Handle()}); }
    void Release() { AppNode().OnVisibilityHandlesChanged({Handle()}, {}); }

    // Word of the meter's slot in the next datagram; nothing when none came
    // or it does not hold the slot.
    std::optional<uint32_t> NextSlotWord(int32_t slot, uint32_t word)
    {
        const std::optional<std::vector<uint8_t>> datagram = receiver_.Next();
        if (!datagram.has_value() || datagram->size() < KyMeterDatagram::kHeaderSize)
            return std::nullopt;
        const std::vector<uint8_t>& bytes = *datagram;
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "KYBM");
        const int32_t slotClass = slot >> 24;
        EXPECT_EQ(bytes[5], slotClass);
        const uint32_t words = static_cast<uint32_t>(KyMeterTables::WordsPerSlot(slotClass));
        const uint32_t index = static_cast<uint32_t>(slot) & 0xFFFFu;
        const uint32_t first = uint32_t{bytes[12]} | uint32_t{bytes[13]} << 8;
        const uint32_t last = uint32_t{bytes[14]} | uint32_t{bytes[15]} << 8;
        if (index < first || index > last || bytes.size() != KyMeterDatagram::Size(last - first + 1, words))
            return std::nullopt;
        return Little32(bytes, KyMeterDatagram::kHeaderSize + 4 * ((index - first) * words + word));
    }
};

TEST_F(MultiMeterVisibilityTest, TwoSurfacesShowTheMeterOnceAndHideItAfterTheLastRelease)
{
    Acquire();
    Acquire();
    Release();
    Release();
    ASSERT_EQ(visibility_.size(), 4u);
    // The first acquisition shows the meter with its slot, format and client.
    ASSERT_EQ(visibility_[0].shown.size(), 1u);
    const KyVisibilityRecord& shown = visibility_[0].shown[0];
    EXPECT_NE(shown.visibility, -1);
    EXPECT_EQ(static_cast<uint32_t>(shown.format), ImplKyControlMultiMeter::kInitialFormat);
    EXPECT_EQ(shown.control, meter_.get());
    EXPECT_TRUE(visibility_[0].hidden.empty());
    // The second adds nothing shown, the first release nothing hidden.
    EXPECT_TRUE(visibility_[1].shown.empty());
    EXPECT_TRUE(visibility_[2].hidden.empty());
    // The second release hides it.
    ASSERT_EQ(visibility_[3].hidden.size(), 1u);
    EXPECT_EQ(visibility_[3].hidden[0].visibility, -1);
    EXPECT_EQ(visibility_[3].hidden[0].control, meter_.get());
    int32_t slot = 0;
    Meter().GetVisibilityHandle(slot);
    EXPECT_EQ(slot, -1);
}

TEST_F(MultiMeterVisibilityTest, HandlesThatNameNoMeterAreSkipped)
{
    const DOF_RAZEV_Types::IdPair handle = Handle();
    const std::vector<DOF_RAZEV_Types::IdPair> strangers = {
        {0, 0}, {handle.first, handle.second + 1}, {1 << 30, 1}, {-3, 0}};
    AppNode().OnVisibilityHandlesChanged(strangers, strangers);
    ASSERT_EQ(visibility_.size(), 1u);
    EXPECT_TRUE(visibility_[0].shown.empty());
    EXPECT_TRUE(visibility_[0].hidden.empty());
    int32_t slot = 0;
    Meter().GetVisibilityHandle(slot);
    EXPECT_EQ(slot, -1);
}

TEST_F(MultiMeterVisibilityTest, ThePeerReportsSlotAndFormatToTheSurfaceSide)
{
    // The surface node's mirror: its table names the meter under the
    // processor's handle; a record from the peer shows it.
    DOF_RAZEV_Types::OneVisibilityRecord record;
    record.objectKeyA = Handle().first;
    record.objectKeyB = Handle().second;
    record.number = 0x01000005;
    record.flags = static_cast<int32_t>(0x18000009u);
    record.values = {1, 2, 3, 0, 0, 0, 0, 0, 0, 200};
    AppNode().OnPeerVisibilityChanged({}, {record});
    ASSERT_EQ(visibility_.size(), 1u);
    ASSERT_EQ(visibility_[0].shown.size(), 1u);
    EXPECT_EQ(visibility_[0].shown[0].visibility, 0x01000005);
    EXPECT_EQ(visibility_[0].shown[0].legs[9], 200);
    EXPECT_EQ(Format(), 0x18000009u);
    EXPECT_EQ(LegValues(), (std::vector<int32_t>{1, 2, 3, 0, 0, 0, 0, 0, 0, 200}));

    AppNode().OnPeerVisibilityChanged({Handle()}, {});
    ASSERT_EQ(visibility_.size(), 2u);
    ASSERT_EQ(visibility_[1].hidden.size(), 1u);
    EXPECT_EQ(visibility_[1].hidden[0].visibility, -1);
    EXPECT_EQ(visibility_[1].hidden[0].legs[0], 0) << "hidden records carry no legs";
    int32_t slot = 0;
    Meter().GetVisibilityHandle(slot);
    EXPECT_EQ(slot, -1);
}

TEST_F(MultiMeterVisibilityTest, MeterValuesGoOutInTheBatchedDatagrams)
{
    SetLevels(3, 2);
    Meter().SetFormat(kOneLegLevelAndClip, {}, false);
    Acquire();
    int32_t slot = -1;
    Meter().GetVisibilityHandle(slot);
    ASSERT_NE(slot, -1);
    ImplKyPrimitiveControl& level = Primitive(0);
    ASSERT_EQ(level.Initialize(1, 5), 0);
    ASSERT_EQ(level.LoadValueTableInterpolated(0.0F, 1.0F, 2), 0);

    // The value at index 2 goes to the channel; the primitive keeps its
    // own index.
    EXPECT_EQ(level.SetCurrentIndex(2, 0), 0);
    uint16_t index = 9;
    level.GetCurrentIndex(index);
    EXPECT_EQ(index, 0);
    node_->SendPendingMeters();
    EXPECT_EQ(NextSlotWord(slot, 0), std::optional<uint32_t>(std::bit_cast<uint32_t>(0.5F)));

    // A clip LED's value arrives as its flag.
    ImplKyPrimitiveControl& clip = Primitive(16);
    EXPECT_EQ(clip.SetCurrentValue(int32_t{1}), 0);
    node_->SendPendingMeters();
    EXPECT_EQ(NextSlotWord(slot, 1), std::optional<uint32_t>(1u));
}

TEST_F(MultiMeterVisibilityTest, BelowBatchedLevelsTheMetersKeepTheirOwnPath)
{
    ImplKyPrimitiveControl& level = Primitive(0);
    ASSERT_EQ(level.Initialize(0, 5), 0);
    SetLevels(3, 3);
    EXPECT_EQ(level.SetCurrentIndex(2, 0), 0);
    uint16_t index = 0;
    level.GetCurrentIndex(index);
    EXPECT_EQ(index, 2);

    // A meter of a plain meter control never routes.
    SetLevels(3, 2);
    KyControlLegacy plain(kCTL_Meter, u"plain");
    ASSERT_EQ(processor_.AddControl(plain), 0);
    KyPrimitiveControlLegacy* meter = nullptr;
    ASSERT_EQ(plain.GetPrimitive(0, meter), 0);
    ASSERT_EQ(meter->Implementation().Initialize(0, 5), 0);
    EXPECT_EQ(meter->Implementation().SetCurrentIndex(3, 0), 0);
    meter->Implementation().GetCurrentIndex(index);
    EXPECT_EQ(index, 3);
    processor_.RemoveControl(plain);
}

TEST_F(MultiMeterVisibilityTest, AMeterThatGoesLeavesItsChannelFirst)
{
    SetLevels(3, 2);
    Acquire();
    // A value pending in the channel when the meter goes: the next pass
    // must not read the record (the sanitizer sees a read of freed memory).
    Meter().PublishMeterValue(0, 0.25F);
    const DOF_RAZEV_Types::IdPair handle = Handle();
    processor_.RemoveControl(*meter_);
    meter_.reset();
    node_->SendPendingMeters();
    // Its handle names nothing any more.
    visibility_.clear();
    AppNode().OnVisibilityHandlesChanged({handle}, {handle});
    ASSERT_EQ(visibility_.size(), 1u);
    EXPECT_TRUE(visibility_[0].shown.empty());
    EXPECT_TRUE(visibility_[0].hidden.empty());
}

TEST_F(MultiMeterVisibilityTest, AMeterDestroyedOnItsNodeWithdrawsItsPendingValue)
{
    SetLevels(3, 2);
    Acquire();
    Meter().PublishMeterValue(0, 0.25F);
    const DOF_RAZEV_Types::IdPair handle = Handle();
    // Destroyed while still held by the processor: its end takes it out of
    // the node's table and the channel.
    meter_.reset();
    node_->SendPendingMeters();
    void* object = nullptr;
    Channel().GetMeterControlTable().Lookup(handle.first, static_cast<uint32_t>(handle.second), object);
    EXPECT_EQ(object, nullptr);
}

}  // namespace
