// NodeBrowserLink: a TestNode served on 127.0.0.1 with its module's
// shared-lock mark set, as after publication, and a node proxy connected to
// it over TCP, so that every call crosses the real stub.
#pragma once

#include <gtest/gtest.h>

#include "dof_comm/IDOF_KyNode.h"
#include "dof_comm/KyNodeService.h"
#include "dof_comm/probe/ProbeLink.h"
#include "framework/ClientModule.h"
#include "protocol/nodes/tests/FakeNodeClient.h"
#include "protocol/nodes/tests/TestNode.h"

class NodeBrowserLink : public ::testing::Test {
protected:
    static constexpr int32_t kNodeId = 0x5151;

    NodeBrowserLink()
    {
        node.Module().SetUseSharedLock(true);
        const uint16_t port = KyDOF::Probe::ServeOnLoopback(node.Module(), 0);
        connected = port != 0 && KyDOF::Probe::ConnectClient(module, port) && module.BindInterface(proxy, 0);
    }
    void SetUp() override { ASSERT_TRUE(connected); }

    FakeNodeClient client;
    TestNode node{client, kNodeId};
    KyDOF::ClientModule module{KyDOF::kNodeBrowserServiceType, "test"};
    KyDOF::Node::IDOF_KyNode proxy;
    bool connected = false;
};
