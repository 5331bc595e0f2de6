// The accessor's preferences: every entry is written to the settings file;
// "SelectViaTouch" and "UnifiedBanking" also reach the network service, and
// "UnifiedBanking" banks the node's strips again.
#include "surfaceapp/nodeinfo/CQV2NodeInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/tests/KyTempFolder.h"
#include "surfaceapp/config/CDeravuSettings.h"
#include "surfaceapp/nodeinfo/CNodeInfoService.h"

#include "surfaceapp/node/tests/NodeTestFakes.h"
#include "surfaceapp/node/tests/UnitChannelsFake.h"

namespace {

using namespace NodeTest;

// What the service was told, as (entry, value).
class RecordingService : public CNodeInfoService {
public:
    void GetFocusedAppInfo(CAppInfo&) override {}
    // Both setters file their call under the entry's settings index, so `told` can be compared
    // directly with a case's expected list.
    void SetSelectViaTouch(bool on) override { told.push_back({CDeravuSettings::kSelectViaTouch, on}); }
    void SetUnifiedBanking(bool on) override { told.push_back({CDeravuSettings::kUnifiedBanking, on}); }
    std::vector<std::pair<int32_t, bool>> told;
};

class NodeInfoPreferencesTest : public ::testing::Test {
protected:
    // The settings instance is made in the temporary folder before a test runs, so SetPreference
    // saves there.
    NodeInfoPreferencesTest()
    {
        CDeravuSettings::InstanceIn(folder_.Path().string());
        CNodeInfoService::Publish(service_);
    }
    ~NodeInfoPreferencesTest() override
    {
        CNodeInfoService::Publish(nullptr);
        CDeravuSettings::Release();
    }

    // The entry as the settings file holds it.
    static bool Stored(int32_t index)
    {
        // The instance is dropped and made again in the same folder, so the value comes from what
        // was saved and not from the instance SetPreference wrote to.
        CDeravuSettings::Release();
        CDeravuSettings::InstanceIn(Folder());
        bool value = false;
        CDeravuSettings::Current()->GetBool(index, value);
        return value;
    }
    static std::string Folder() { return folder_.Path().string(); }

    // Static because Stored is static and needs the path. The tests of this fixture therefore
    // share one folder, and entries saved by one are still there for the next.
    static inline KyTempFolder folder_{"razev-nodeinfo-"};
    std::shared_ptr<RecordingService> service_ = std::make_shared<RecordingService>();
};

TEST_F(NodeInfoPreferencesTest, EachEntryIsSavedAndTheServicesTwoAreTold)
{
    // `told` holds the calls the service should get for this entry alone. Entries 0 and 7 expect
    // none, yet their values must still reach the file, whatever saveAsSettings says.
    struct Case {
        int32_t index;
        bool value, saveAsSettings;
        std::vector<std::pair<int32_t, bool>> told;
    };
    const Case cases[] = {
        {CDeravuSettings::kSelectViaTouch, true, true, {{CDeravuSettings::kSelectViaTouch, true}}},
        {CDeravuSettings::kUnifiedBanking, false, false, {{CDeravuSettings::kUnifiedBanking, false}}},
        {CDeravuSettings::kUnifiedBanking, true, true, {{CDeravuSettings::kUnifiedBanking, true}}},
        {0, true, false, {}},
        {7, false, true, {}},
    };
    CQV2NodeInfo info;
    for (const Case& c : cases) {
        // The same service serves the whole table, so earlier calls are cleared or they would
        // count against this case.
        service_->told.clear();
        info.SetPreference(c.index, c.value, c.saveAsSettings);
        EXPECT_EQ(service_->told, c.told) << "entry " << c.index;
        EXPECT_EQ(Stored(c.index), c.value) << "entry " << c.index;
    }
}

TEST_F(NodeInfoPreferencesTest, UnifiedBankingBanksTheNodesStripsAgain)
{
    constexpr uint32_t kMixUnit = 2;
    constexpr uint32_t kBankAll = 3;
    Journal journal;
    ManagerFixture fixture(CNodeManagerSettings{FakeMakers(journal, {CSectionKind::ChannelStrip}), "", nullptr});
    auto state = std::make_shared<AppNodeState>();
    AddChannelStrips(*state, 4);
    auto units = std::make_shared<FakeUnitChannels>();
    units->AddUnit(kMixUnit, 8, 8);
    fixture.AssignActive(App("ws1", u"Mixer", 42), state, units);
    FakePersonality& mix = units->Personality(kMixUnit);
    // The count is taken after the assignment, so moves made while the node was being set up are
    // left out. It is read on the worker, as is the later check.
    size_t moves = 0;
    fixture.OnWorker([&] { moves = mix.moves.size(); });

    CQV2NodeInfo info;
    // The touch entry is set first and must add no move. The single extra move expected below
    // therefore belongs to the banking entry.
    info.SetPreference(CDeravuSettings::kSelectViaTouch, true, true);
    info.SetPreference(CDeravuSettings::kUnifiedBanking, true, true);
    fixture.OnWorker([&] {
        ASSERT_EQ(mix.moves.size(), moves + 1) << "only the banking entry moves the bank";
        EXPECT_EQ(mix.moves.back(), kBankAll);
    });
}

}  // namespace
