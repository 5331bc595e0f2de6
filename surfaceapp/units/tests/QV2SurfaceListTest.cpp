/*
 * Exercises the ordered unit list, the clutch that works on it and the dimming time it sends and
 * stores. The numbering tests use units without a link, so strip positions follow from list order
 * and strip counts alone. The clutch test links two units to simulators, and sets up the worker on
 * queue 0, the application lock and the hooks before it connects. The lines the simulators record
 * are read and written under a mutex.
 */
#include "surfaceapp/hardware/QV2SurfaceList.h"

#include "platform/KyThread.h"
#include "platform/tests/KyTempFolder.h"
#include "surfaceapp/config/CDeravuSettings.h"
#include "surfaceapp/hardware/HardwareAppHooks.h"
#include "surfaceapp/hardware/tests/UnitWireTestKit.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/runtime/KyWorkerThread.h"
#include "surfaceapp/units/UnitTypes.h"
#include "surfaceapp/unitsim/SimUnit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

namespace {

using UnitWireTest::Eventually;

const KySocketAddress kLoopback(0x7F000001u, 1);

// The number n completes the last byte of the identifier, so it must stay within 0 to 9; 3 ends it
// in 03.
std::shared_ptr<SurfaceInfo> Unit(const std::string& name, int n)
{
    return SurfaceUnits::Create(name, "MAC:00-00-00-00-00-0" + std::to_string(n), kLoopback);
}

// A miss takes several forms: GetSurfaceForStrip and GetAt hand back the null unit, which can
// still be dereferenced, GetSurfaceAtStrip gives nullptr, the type is 0, and indexes and offsets
// are -1. Callers must test for the form that belongs to the method.
TEST(QV2SurfaceListTest, EmptyListHoldsNoStrip)
{
    QV2SurfaceList list;
    EXPECT_EQ(list.GetTotalStripCount(), 0);
    EXPECT_EQ(list.GetSurfaceForStrip(0)->GetSerial(), SurfaceInfo::kNoSerial);
    EXPECT_EQ(list.GetSurfaceAtStrip(0), nullptr);
    EXPECT_EQ(list.GetTypeAtStrip(0), 0u);
    EXPECT_EQ(list.GetFirstIndexOfType(2), -1);
    EXPECT_EQ(list.GetStripOffsetOf("MAC:00-00-00-00-00-01"), -1);
    EXPECT_EQ(list.LocalToGlobalStrip(2, 0), -1);
    EXPECT_EQ(list.GlobalToLocalStrip(0, 2), -1);
    EXPECT_EQ(list.GetAt(0), list.GetNull());
    EXPECT_EQ(list.GetAt(-1), list.GetNull());
}

TEST(QV2SurfaceListTest, StripsAreNumberedAcrossUnitsInListOrder)
{
    // [transport, mix, control, mix]: the transport unit first shifts nothing.
    QV2SurfaceList list;
    auto transport = Unit("ZO Ridudovid", 0);
    auto mixA = Unit("ZI Ziv (A)", 1);
    auto control = Unit("QV Control", 2);
    auto mixB = Unit("ZI Ziv (B)", 3);
    // mixA is offered twice and taken once, so the count is 4. The strips add up to 0 + 8 + 4 + 8
    // = 20: mixA has 0 to 7, control 8 to 11 and mixB 12 to 19.
    for (const auto& unit : {transport, mixA, control, mixB, mixA})
        list.Add(unit);
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.GetTotalStripCount(), 20);
    EXPECT_EQ(list.GetStripCountOfType(2), 16);
    EXPECT_EQ(list.GetFirstIndexOfType(1), 8);
    // A unit without strips still has an index: the transport unit leads the list, so its first
    // index is 0, the same as mixA's.
    EXPECT_EQ(list.GetFirstIndexOfType(4), 0);

    struct StripCase {
        int strip;
        std::shared_ptr<SurfaceInfo> unit;
    };
    for (const StripCase& c :
         {StripCase{0, mixA}, StripCase{7, mixA}, StripCase{8, control}, StripCase{11, control}, StripCase{12, mixB},
          StripCase{19, mixB}, StripCase{20, nullptr}, StripCase{-1, nullptr}}) {
        SCOPED_TRACE(c.strip);
        EXPECT_EQ(list.GetSurfaceAtStrip(c.strip), c.unit);
        // The cast turns -1 into 4294967295, which lies past the last strip just as 20 does, so
        // both give the null unit and type 0.
        EXPECT_EQ(list.GetSurfaceForStrip(uint32_t(c.strip)), c.unit ? c.unit : list.GetNull());
        EXPECT_EQ(list.GetTypeAtStrip(uint32_t(c.strip)), c.unit ? c.unit->GetType() : 0u);
    }

    struct MapCase {
        uint32_t type;
        int local, global;
    };
    // Local numbers count only the strips of one type. Type 2 has local 0 to 7 on mixA and 8 to 15
    // on mixB, so local 8 is global 12; each pair is checked in both directions.
    for (const MapCase& c :
         {MapCase{2, 0, 0}, MapCase{2, 8, 12}, MapCase{2, 15, 19}, MapCase{1, 0, 8}, MapCase{1, 3, 11}}) {
        EXPECT_EQ(list.LocalToGlobalStrip(c.type, c.local), c.global) << c.type << " " << c.local;
        EXPECT_EQ(list.GlobalToLocalStrip(c.global, c.type), c.local) << c.type << " " << c.global;
    }
    EXPECT_EQ(list.LocalToGlobalStrip(2, 16), -1);
    EXPECT_EQ(list.LocalToGlobalStrip(1, 4), -1);
    // Strip 9 exists but belongs to the control unit, so it has no local number in type 2; strip
    // 20 lies past the end.
    EXPECT_EQ(list.GlobalToLocalStrip(9, 2), -1);
    EXPECT_EQ(list.GlobalToLocalStrip(20, 2), -1);

    EXPECT_EQ(list.GetStripOffsetOf("MAC:00-00-00-00-00-03"), 12);
    // The offset is looked up by the exact identifier text, while GetSurfaceByID ignores letter
    // case.
    EXPECT_EQ(list.GetStripOffsetOf("mac:00-00-00-00-00-03"), -1);
    EXPECT_EQ(list.GetSurfaceByID("mac:00-00-00-00-00-03"), mixB);
    EXPECT_EQ(list.CountOfType(2), 2);
    EXPECT_EQ(list.GetSurfaceOfType(2, 1), mixB);
    EXPECT_EQ(list.GetSurfaceOfType(2, 2), nullptr);
    EXPECT_EQ(list.GetFirstOfType(3), list.GetNull());
}

TEST(QV2SurfaceListTest, ChangedRenumbersRecomputesTheTypesAndSignalsInGroupOrder)
{
    QV2SurfaceList list;
    list.SetRenumberOnChange(true);
    std::vector<std::string> order;
    auto late = list.ConnectListChanged([&] { order.push_back("late"); }, 5);
    auto early = list.ConnectListChanged([&] { order.push_back("early"); }, 1);
    auto mix = Unit("ZI Ziv", 1);
    auto transport = Unit("ZO Ridudovid", 2);
    list.Add(transport);
    list.Add(mix);
    list.Changed();
    // The two Add calls signal nothing. The one Changed call runs group 1 before group 5, although
    // group 5 was connected first.
    EXPECT_EQ(order, (std::vector<std::string>{"early", "late"}));
    EXPECT_EQ(list.GetTypeMask(), (1u << 2) | (1u << 4));
    EXPECT_EQ(transport->GetPosition(), 0);
    EXPECT_EQ(mix->GetPosition(), 1);

    // Removal matches by identifier; a dropped connection no longer hears.
    late.reset();
    // With true as its second argument the removal renumbers and signals without a separate
    // Changed call: mix moves from position 1 to 0, and the mask drops from 4 + 16 = 20 to 4.
    list.Remove(Unit("ZO Ridudovid (another object)", 2), true);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(mix->GetPosition(), 0);
    EXPECT_EQ(list.GetTypeMask(), 1u << 2);
    EXPECT_EQ(order, (std::vector<std::string>{"early", "late", "early"}));
    list.Clear();
    EXPECT_EQ(list.GetTypeMask(), 0u);
}

class ClutchHooks : public HardwareAppHooks {
public:
    std::atomic<int> disengaged{0}, engaged{0};
    void ProcessInfoReplyFromSurface(const std::shared_ptr<LinkedUnit>&) override {}
    void ConnectionEnded(const std::shared_ptr<LinkedUnit>&) override {}
    void MySurfacesChanged() override {}
    void HandleMACAddressMismatch(const std::shared_ptr<LinkedUnit>&) override {}
    void Alert(const std::string&, const std::string&, const std::string&, const std::string&) override {}
    void ClutchDisengaged() override { ++disengaged; }
    void ClutchEngaged() override { ++engaged; }
};

// Linked units of "My Surfaces": the clutch's first disengage and last
// engage reach their links; blink and dimming reach every linked unit but
// the dimming the control unit.
TEST(QV2SurfaceListTest, ClutchAndMessagesToAllUnits)
{
    KyWorkerThread worker("QV Worker Thread");
    worker.Start();
    // The queue entry is a bare pointer to this local worker, so it is cleared before the function
    // returns.
    KyWorkQueue::SetQueue(0, &worker);
    KyPublishGlobalAppLock(true);
    auto hooks = std::make_shared<ClutchHooks>();
    PublishHardwareAppHooks(hooks);
    {
        std::mutex mutex;
        std::vector<std::string> lines;
        auto record = [&](const std::string& line) {
            std::lock_guard<std::mutex> guard(mutex);
            lines.push_back(line);
        };
        auto count = [&](const std::string& label) {
            std::lock_guard<std::mutex> guard(mutex);
            return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
                return l.find("\"label\":\"" + label + "\"") != std::string::npos;
            });
        };
        UnitSim::SimUnit simMix(2, record), simControl(1, record);
        ASSERT_TRUE(simMix.Start(0));
        ASSERT_TRUE(simControl.Start(0));
        QV2SurfaceList mine;
        auto mix = SurfaceUnits::Create("ZI Ziv", "MAC:00-00-00-00-00-01", KySocketAddress(0x7F000001u, simMix.Port()));
        auto control = SurfaceUnits::Create("QV Control", "MAC:00-00-00-00-00-02",
                                            KySocketAddress(0x7F000001u, simControl.Port()));
        mine.Add(mix);
        mine.Add(control);
        mine.Add(Unit("RI Duzez", 3));  // not linked
        ASSERT_EQ(mix->AllocConnection(mix, 0), kSurfaceConnected);
        ASSERT_EQ(control->AllocConnection(control, 8), kSurfaceConnected);

        SurfaceClutch clutch(mine);
        clutch.Disengage();
        clutch.Disengage();
        EXPECT_FALSE(mix->GetConnection()->IsEngaged());
        EXPECT_EQ(hooks->disengaged.load(), 1);
        // Two disengages need two engages: the count falls from 2 to 1 here and the links stay
        // disengaged. The next call reaches 0 and engages both, and one more leaves the count at 0
        // without a second hook call.
        clutch.Engage();
        EXPECT_FALSE(control->GetConnection()->IsEngaged());
        EXPECT_EQ(hooks->engaged.load(), 0);
        clutch.Engage();
        EXPECT_TRUE(mix->GetConnection()->IsEngaged());
        EXPECT_TRUE(control->GetConnection()->IsEngaged());
        EXPECT_EQ(hooks->engaged.load(), 1);
        clutch.Engage();
        EXPECT_EQ(clutch.Count(), 0u);
        EXPECT_EQ(hooks->engaged.load(), 1);

        mine.SendBlinkSync();
        mine.SetDimTime(5);
        ASSERT_TRUE(Eventually([&] { return count("BLINK SYNC") == 2 && count("OLED DIM TIMEOUT") == 1; }));
        {
            // The lock is held as long as the iterator is in use, since a push_back from a
            // simulator could reallocate the vector. Five minutes go out as 5 * 60 = 300 seconds.
            std::lock_guard<std::mutex> guard(mutex);
            const auto dim = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
                return l.find("OLED DIM TIMEOUT") != std::string::npos;
            });
            EXPECT_NE(dim->find("\"seconds\":300"), std::string::npos) << *dim;
        }
        for (const auto& unit : {mix, control})
            unit->DestroySurfaceResourcesPart1Worker();
        SetMainThreadId();
        for (const auto& unit : {mix, control})
            SurfaceInfo::DestroySurfaceResourcesPart2Main(unit);
    }
    PublishHardwareAppHooks(nullptr);
    KyPublishGlobalAppLock(false);
    worker.Stop(false, true);
    KyWorkQueue::SetQueue(0, nullptr);
}

}  // namespace

// The dimming time is kept as the "DimTime" setting while there are
// settings, and with none it is only sent.
TEST(QV2SurfaceListTest, TheDimTimeIsKeptAsTheSetting)
{
    KyPublishGlobalAppLock(true);
    QV2SurfaceList mine;
    mine.SetDimTime(7);
    EXPECT_EQ(CDeravuSettings::CurrentInt(CDeravuSettings::kDimTime), 10) << "no settings: the default stands";
    KyTempFolder folder("deravu-dim-time-");
    ASSERT_EQ(CDeravuSettings::InstanceIn(folder.Path().string()), 0);
    for (const uint32_t minutes : {7U, 0U, 60U}) {
        mine.SetDimTime(minutes);
        EXPECT_EQ(CDeravuSettings::CurrentInt(CDeravuSettings::kDimTime), int32_t(minutes));
    }
    // 4294967295 does not fit the signed setting and is capped at 2147483647 instead of wrapping
    // to -1.
    mine.SetDimTime(0xFFFFFFFFU);
    EXPECT_EQ(CDeravuSettings::CurrentInt(CDeravuSettings::kDimTime), std::numeric_limits<int32_t>::max());
    CDeravuSettings::Release();
    KyPublishGlobalAppLock(false);
}
