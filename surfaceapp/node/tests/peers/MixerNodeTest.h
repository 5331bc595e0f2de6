// The rig of the node's peer tests that attach this process's node manager to
// P: P started from a fixture as this process's own, one unit in use, every
// node event handed to the test, and P's node attached on request.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "surfaceapp/node/CNodeSection.h"
#include "surfaceapp/node/tests/UnitChannelsFake.h"
#include "surfaceapp/node/tests/peers/MixerPeer.h"

namespace NodeTest {

class MixerNodeTest : public ::testing::Test {
protected:
    // Starts P from fixture `name`, its node's persistence ID `fixedId` made
    // `prefix` and this process's id, and puts a unit of `unitType` in use.
    void StartRig(const std::string& name, const std::string& fixedId, const std::string& prefix, uint32_t unitType)
    {
        ASSERT_NE(Razev::GetInstance(), nullptr);
        ASSERT_FALSE(home_.Path().empty());
        persistenceId_ = prefix + std::to_string(::getpid());
        p_ = StartApplication(home_.Path(), name, fixedId, persistenceId_);
        ASSERT_NE(p_, nullptr) << "P never became ready";
        units_->AddUnit(unitType, 8, 8);
        manager_.OnWorker([&] { manager_.Manager().SetUnits(units_); });
        events_ = manager_.Manager().ConnectNodeEvents(
            [this](int32_t group, int32_t code, int32_t a, int32_t b) { OnNodeEvent(group, code, a, b); });
    }
    void TearDown() override
    {
        if (p_ != nullptr)
            p_->Command("quit");
        events_ = {};
        manager_.DestroyManager();
    }
    // Heard on whichever thread raises the event.
    virtual void OnNodeEvent(int32_t group, int32_t code, int32_t a, int32_t b) = 0;
    // P's node assigned as application `application` and attached; null when
    // it never was.
    CKyNodeQV2* Attach(const std::u16string& application)
    {
        if (p_ == nullptr)
            return nullptr;
        return AttachApplication(manager_, persistenceId_, App("localhost", application, uint64_t(p_->Pid())));
    }

    TempFolder home_;
    std::string persistenceId_;
    std::unique_ptr<Application> p_;
    std::shared_ptr<FakeUnitChannels> units_ = std::make_shared<FakeUnitChannels>();
    ManagerFixture manager_{CNodeManagerSettings{StandardSectionMakers(), home_.Path(), nullptr}};
    CNodeEventConnection events_;
};

}  // namespace NodeTest
