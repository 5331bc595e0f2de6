// A keystroke command through the application's key context: its key
// sequence reaches the current workstation's injector as key records, and
// nothing is sent while no workstation is bound.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "surfaceapp/app/src/CKeyCommandContextOfWorkstation.h"
#include "surfaceapp/commandsets/CQVKeyCommand.h"
#include "surfaceapp/hardware/CInjector.h"

namespace {

// The workstation end: keeps the key sequences.
class RecordingInjector : public InputFilter::CNullInjector {
public:
    void InjectKeySequence(const std::vector<CKeyRecord>& keys) override { sequences.push_back(keys); }
    bool IsNullInjector() const override { return false; }
    std::vector<std::vector<CKeyRecord>> sequences;
};

CKeyRecord Record(uint16_t virtualKey, uint32_t flags, uint32_t pause = 0)
{
    CKeyRecord record;
    record.virtualKey = virtualKey;
    record.flags = flags;
    record.extra = pause;
    return record;
}

class KeyCommandContextTest : public ::testing::Test {
protected:
    ~KeyCommandContextTest() override { SetCurrentWorkstationInjector(nullptr); }

    CKeyCommandContextOfWorkstation context_;
    CQVKeyCommand command_{0, &context_};
};

TEST_F(KeyCommandContextTest, APressReachesTheCurrentWorkstationAsOneSequence)
{
    command_.SetModifiers(CQVKeyCommand::kLeftControl);
    command_.SetKeys(u"a\\ab");
    auto injector = std::make_shared<RecordingInjector>();
    SetCurrentWorkstationInjector(injector);
    ASSERT_EQ(command_.SetValue(1), 0);
    EXPECT_EQ(command_.Perform(), 0);
    const std::vector<CKeyRecord> expected = {Record(0xA2, 0), Record(0x41, 0, 5), Record(0x41, 2, 5),
                                              Record(0x42, 0), Record(0x42, 2),    Record(0xA2, 2)};
    ASSERT_EQ(injector->sequences.size(), 1u);
    EXPECT_EQ(injector->sequences[0], expected);
}

TEST_F(KeyCommandContextTest, WithNoBoundWorkstationNothingIsSent)
{
    command_.SetKeys(u"x");
    auto earlier = std::make_shared<RecordingInjector>();
    SetCurrentWorkstationInjector(earlier);
    SetCurrentWorkstationInjector(nullptr);
    EXPECT_EQ(context_.GetKeyInjector(), nullptr);
    EXPECT_EQ(command_.Perform(), 0);
    EXPECT_TRUE(earlier->sequences.empty());
}

}  // namespace
