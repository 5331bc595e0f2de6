// Test helper: a simulated unit of a type (UnitSim::SimUnit, no heartbeat)
// and the application's link to it over 127.0.0.1, with the JSON lines the
// unit printed: what reached the unit, waited for by a marker.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/KySocketAddress.h"
#include "surfaceapp/hardware/DeravuHWConnection.h"
#include "surfaceapp/hardware/LinkedUnit.h"
#include "surfaceapp/hardware/tests/UnitWireTestKit.h"
#include "surfaceapp/unitsim/SimUnit.h"

class SimUnitLink {
public:
    explicit SimUnitLink(int unitType)
        : unit_(unitType, [this](const std::string& line) {
              std::lock_guard<std::mutex> held(mutex_);
              lines_.push_back(line);
          })
    {}
    ~SimUnitLink() { Stop(); }
    SimUnitLink(const SimUnitLink&) = delete;
    SimUnitLink& operator=(const SimUnitLink&) = delete;

    // Starts the unit and links to it.
    void Start()
    {
        unit_.SetHeartbeat(false);
        ASSERT_TRUE(unit_.Start(0));
        ASSERT_EQ(link_->Connect(KySocketAddress(0x7F000001u, unit_.Port())), 0);
    }
    void Stop()
    {
        link_->Close();
        unit_.Stop();
    }
    UnitSim::SimUnit& Unit() { return unit_; }
    const std::shared_ptr<DeravuHWConnection>& Link() const { return link_; }

    // The lines of the messages of that label the unit received, in order.
    std::vector<std::string> Received(const char* label)
    {
        const std::string key = std::string("\"label\":\"") + label + "\"";
        std::lock_guard<std::mutex> held(mutex_);
        std::vector<std::string> found;
        for (const std::string& line : lines_)
            if (line.find(key) != std::string::npos)
                found.push_back(line);
        return found;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> held(mutex_);
        lines_.clear();
    }
    // Sends a marker and waits for it: whatever was sent before has arrived.
    void Settle()
    {
        const size_t before = Received("BLINK SYNC").size();
        link_->SendBlinkSync();
        ASSERT_TRUE(UnitWireTest::Eventually([&] { return Received("BLINK SYNC").size() > before; }));
    }
    // A field of a JSON line, as its text ("" when missing).
    static std::string Field(const std::string& line, const char* name)
    {
        const std::string key = std::string("\"") + name + "\":";
        const size_t at = line.find(key);
        if (at == std::string::npos)
            return {};
        const size_t start = at + key.size();
        return line.substr(start, line.find_first_of(",}", start) - start);
    }

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
    UnitSim::SimUnit unit_;
    std::shared_ptr<DeravuHWConnection> link_ = std::make_shared<DeravuHWConnection>(1, 0, std::weak_ptr<LinkedUnit>());
};
