// What the unit model tests share: hooks that record what the hardware
// layer tells the application, an information reply, and a unit linked to
// its simulated counterpart with the worker queue and the global
// application lock; the test's thread is the main thread.
#pragma once

#include "surfaceapp/units/UnitTypes.h"

#include "platform/KyThread.h"
#include "surfaceapp/controls/CSurfaceHWAdapter.h"
#include "surfaceapp/hardware/HardwareAppHooks.h"
#include "surfaceapp/hardware/tests/UnitWireTestKit.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/runtime/KyWorkerThread.h"
#include "surfaceapp/unitsim/SimUnit.h"
#include "surfaceapp/unitwire/UnitMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace UnitModelTest {

class RecordingHooks : public HardwareAppHooks {
public:
    std::atomic<int> infos{0}, ended{0}, changed{0}, mismatches{0};

    std::vector<std::string> Alerts()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return alerts_;
    }
    void ProcessInfoReplyFromSurface(const std::shared_ptr<LinkedUnit>&) override { ++infos; }
    void ConnectionEnded(const std::shared_ptr<LinkedUnit>&) override { ++ended; }
    void MySurfacesChanged() override { ++changed; }
    void HandleMACAddressMismatch(const std::shared_ptr<LinkedUnit>&) override { ++mismatches; }
    void Alert(const std::string& title, const std::string& heading, const std::string& message,
               const std::string& button) override
    {
        std::lock_guard<std::mutex> guard(mutex_);
        alerts_.push_back(title + "|" + heading + "|" + message + "|" + button);
    }

private:
    std::mutex mutex_;
    std::vector<std::string> alerts_;
};

inline UnitInfoRecord Reply(const std::array<uint8_t, 6>& mac, uint16_t storeSize)
{
    const UnitWire::Frame frame = UnitWire::Build(11, {2, storeSize, 0x01040207, std::span<const uint8_t>(mac)});
    std::array<uint8_t, 80> bytes{};
    std::copy(frame.data(), frame.data() + frame.size(), bytes.begin());
    bytes[22] = 1;
    bytes[23] = 2;
    return UnitInfoRecord(bytes.data(), frame.size());
}

// The reply of a unit of that type as on the wire (the record converts its
// fields), with the bytes given put in at their offsets.
inline UnitInfoRecord ReplyWithBytes(uint16_t type, std::initializer_list<std::pair<size_t, uint8_t>> bytes)
{
    const std::array<uint8_t, 6> mac{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    const UnitWire::Frame frame = UnitWire::Build(11, {type, 0, 0x01040207, std::span<const uint8_t>(mac)});
    std::array<uint8_t, UnitInfoRecord::kSize> raw{};
    std::copy(frame.data(), frame.data() + frame.size(), raw.begin());
    for (const auto& [offset, value] : bytes)
        raw[offset] = value;
    return UnitInfoRecord(raw.data(), frame.size());
}

// The adapter current while it is in scope.
struct InstalledAdapter {
    explicit InstalledAdapter(CSurfaceHWAdapter& adapter) { CSurfaceHWAdapter::Install(&adapter); }
    ~InstalledAdapter() { CSurfaceHWAdapter::Install(nullptr); }
    InstalledAdapter(const InstalledAdapter&) = delete;
    InstalledAdapter& operator=(const InstalledAdapter&) = delete;
};

constexpr std::array<uint8_t, 6> kMac{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
const KySocketAddress kLoopback(0x7F000001u, 1);

// The unit, its simulated counterpart and the worker queue with the global
// application lock: a mix unit, or a unit of the type whose service name is
// given.
class SurfaceInfoLinkTest : public ::testing::Test {
protected:
    SurfaceInfoLinkTest() : SurfaceInfoLinkTest(2, "ZI Ziv Sim (Desk A)") {}
    SurfaceInfoLinkTest(int type, const std::string& serviceName)
        : sim_{type, [this](const std::string& line) {
                   std::lock_guard<std::mutex> guard(mutex_);
                   lines_.push_back(line);
               }}
    {
        SetMainThreadId();
        worker_.Start();
        KyWorkQueue::SetQueue(0, &worker_);
        KyPublishGlobalAppLock(true);
        PublishHardwareAppHooks(hooks_);
        sim_.SetMac(kMac);
        sim_.SetName("Desk A");
        EXPECT_TRUE(sim_.Start(0));
        unit_ = SurfaceUnits::Create(serviceName, "MAC:00-1A-2B-3C-4D-5E", KySocketAddress(0x7F000001u, sim_.Port()));
    }
    ~SurfaceInfoLinkTest() override
    {
        if (unit_)
            unit_->DestroySurfaceResourcesPart1Worker();
        SurfaceInfo::DestroySurfaceResourcesPart2Main(unit_);
        unit_.reset();
        sim_.Stop();
        PublishHardwareAppHooks(nullptr);
        KyPublishGlobalAppLock(false);
        worker_.Stop(false, true);
        KyWorkQueue::SetQueue(0, nullptr);
    }
    // Links the unit and engages its input. The connect returns once the
    // kernel took it; the simulator accepts on its own thread and sends
    // only then.
    void Connect()
    {
        ASSERT_EQ(unit_->AllocConnection(unit_, 0), kSurfaceConnected);
        unit_->GetConnection()->EngageClutch();
        ASSERT_TRUE(UnitWireTest::Eventually([&] { return sim_.Linked(); }));
    }
    // Everything the simulator sent before has been handled by the unit:
    // the reply to an information request comes after it on the link.
    void Settle() { Settle(*unit_); }
    void Settle(const SurfaceInfo& unit)
    {
        const int infos = hooks_->infos.load();
        unit.GetConnection()->SendInfoRequest();
        ASSERT_TRUE(UnitWireTest::Eventually([&] { return hooks_->infos.load() > infos; }));
    }
    std::vector<std::string> Received()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return lines_;
    }
    // The values the unit received for (section, control, primitive), in order.
    std::vector<int64_t> ValuesAt(uint32_t section, uint32_t control, uint32_t primitive)
    {
        std::vector<int64_t> values;
        const std::string address = "\"section\":" + std::to_string(section) +
                                    ",\"control\":" + std::to_string(control) +
                                    ",\"primitive\":" + std::to_string(primitive) + ",\"value\":";
        for (const std::string& line : Received()) {
            if (line.find("\"type\":0,") == std::string::npos)
                continue;
            const size_t at = line.find(address);
            if (at != std::string::npos)
                values.push_back(std::stoll(line.substr(at + address.size())));
        }
        return values;
    }
    bool SimReceived(const std::string& label)
    {
        for (const std::string& line : Received())
            if (line.find("\"label\":\"" + label + "\"") != std::string::npos)
                return true;
        return false;
    }

    KyWorkerThread worker_{"QV Worker Thread"};
    std::shared_ptr<RecordingHooks> hooks_ = std::make_shared<RecordingHooks>();
    std::mutex mutex_;
    std::vector<std::string> lines_;
    UnitSim::SimUnit sim_;
    std::shared_ptr<SurfaceInfo> unit_;
};

}  // namespace UnitModelTest
