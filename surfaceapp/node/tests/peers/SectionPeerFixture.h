// The rig of the node's section peer tests: the settings table in a folder
// of the test's own, P started on one of its fixtures written there under a
// persistence ID of this process, the node manager with the standard
// section makers over a fixed unit layout, and a log of the node events.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "surfaceapp/config/CDeravuSettings.h"
#include "surfaceapp/node/tests/NodeTestFakes.h"
#include "surfaceapp/node/tests/UnitChannelsFake.h"
#include "surfaceapp/node/tests/peers/MixerPeer.h"

namespace NodeTest {

class SectionPeerFixture : public ::testing::Test {
protected:
    // Starts P on fixture `name`, its node's persistence ID `fixedId` made
    // `prefix` (by default `fixedId`) and this process's id, and hands the
    // manager the units added so far.
    void Start(const std::string& name, const std::string& fixedId, const std::string& prefix = {})
    {
        ASSERT_NE(Razev::GetInstance(), nullptr);
        ASSERT_FALSE(home_.Path().empty());
        ASSERT_EQ(CDeravuSettings::InstanceIn(home_.Path()), 0);
        persistenceId_ = (prefix.empty() ? fixedId : prefix) + std::to_string(::getpid());
        const std::string fixture = FixtureAs(home_.Path(), name, fixedId, persistenceId_);
        ASSERT_FALSE(fixture.empty());
        p_ = std::make_unique<Application>(fixture, home_.Path());
        ASSERT_FALSE(p_->Line("\"kind\":\"ready\"").empty()) << "P never became ready";
        manager_.OnWorker([&] { manager_.Manager().SetUnits(units_); });
        events_ = manager_.Manager().ConnectNodeEvents(
            [this](int32_t group, int32_t code, int32_t a, int32_t b) { log_.Add(group, code, a, b); });
    }
    void TearDown() override
    {
        if (p_ != nullptr)
            p_->Command("quit");
        events_ = {};
        manager_.DestroyManager();
        CDeravuSettings::Release();
    }
    // Assigns P's node as application `application` and waits until the
    // node is attached; null when it was not.
    CKyNodeQV2* AttachAs(const std::u16string& application)
    {
        return AttachApplication(manager_, persistenceId_, App("localhost", application, uint64_t(p_->Pid())));
    }

    TempFolder home_;
    std::string persistenceId_;
    std::unique_ptr<Application> p_;
    std::shared_ptr<FakeUnitChannels> units_ = std::make_shared<FakeUnitChannels>();
    ManagerFixture manager_{CNodeManagerSettings{StandardSectionMakers(), home_.Path(), nullptr}};
    NodeEventLog log_;
    CNodeEventConnection events_;
};

}  // namespace NodeTest
