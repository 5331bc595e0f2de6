// Fixture of the multi-meter tests: a client node object with a registered
// processor holding one multi-meter control, the node's meter datagrams
// aimed at a receiver on 127.0.0.1, and the visibility events its client got.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/BonjORB.h"
#include "framework/KyMeterBatch.h"
#include "framework/tests/FakeDNSSD.h"
#include "framework/tests/MeterTestSupport.h"
#include "protocol/api/KyControlMultiMeterLegacy.h"
#include "protocol/api/KyNodeLegacy.h"
#include "protocol/api/KyPrimitiveControlLegacy.h"
#include "protocol/api/KyProcessorLegacy.h"
#include "protocol/core/KyAttributes.h"
#include "protocol/model/ImplKyControlMultiMeter.h"
#include "protocol/model/ImplKyPrimitiveMeterLed.h"
#include "protocol/model/ImplKyProcessor.h"
#include "protocol/nodes/DOF_KyAppNode.h"
#include "protocol/nodes/KyVisibilityRecord.h"

// One kEVT_NODE_VisibilityChanged as the client got it.
struct VisibilitySeen {
    std::vector<KyVisibilityRecord> hidden;
    std::vector<KyVisibilityRecord> shown;
};

class MultiMeterTest : public ::testing::Test {
protected:
    MultiMeterTest() { KyDOF::BonjORB::Create(std::make_unique<FakeDNSSD>()); }
    ~MultiMeterTest() override { KyDOF::BonjORB::Destroy(); }

    void SetUp() override
    {
        node_ = std::make_unique<KyNodeLegacy>();
        KyMeterBatch::SetDestination(receiver_.Address());
        node_->RegisterNodeCallback(
            [this](KyNodeLegacy&, int32_t event, const KyNodeEventPayloads& payloads, int32_t&) {
                if (event != DOF_KyAppNode::kEVT_NODE_VisibilityChanged)
                    return;
                VisibilitySeen seen;
                seen.hidden = *static_cast<std::vector<KyVisibilityRecord>*>(payloads[0].data);
                seen.shown = *static_cast<std::vector<KyVisibilityRecord>*>(payloads[1].data);
                visibility_.push_back(seen);
            });
        ASSERT_EQ(AppNode().RegisterProcessor(processor_.Implementation(), 1), 0);
        meter_ = std::make_unique<KyControlMultiMeterLegacy>(u"meter");
        ASSERT_EQ(processor_.AddControl(*meter_), 0);
    }
    void TearDown() override
    {
        if (meter_ != nullptr)
            processor_.RemoveControl(*meter_);
        meter_.reset();
        AppNode().UnregisterAllProcessors();
        node_.reset();
    }

    DOF_KyAppNode& AppNode() { return node_->GetAppNode(); }
    KyMeterBatch& Channel() { return node_->GetMeterBatch(); }
    ImplKyControlMultiMeter& Meter() { return meter_->MultiMeter(); }
    // The node's attributes 94 and 95 (the client object and its channel
    // keep copies).
    void SetLevels(int32_t level, int32_t peerLevel)
    {
        AppNode().Attributes().SetAttribute(KyMeterNode::kBatchedMeterModeAttribute, level, 0u);
        AppNode().Attributes().SetAttribute(KyMeterNode::kPeerBatchedMeterModeAttribute, peerLevel, 0u);
    }
    ImplKyPrimitiveControl& Primitive(uint32_t id)
    {
        KyPrimitiveControlLegacy* primitive = nullptr;
        EXPECT_EQ(meter_->GetPrimitive(id, primitive), 0);
        return primitive->Implementation();
    }
    std::vector<int32_t> LegValues()
    {
        uint32_t format = 0;
        std::vector<int32_t> values;
        EXPECT_EQ(Meter().GetFormat(format, values), 0);
        return values;
    }
    uint32_t Format()
    {
        int32_t format = 0;
        Meter().GetFormatWord(format);
        return static_cast<uint32_t>(format);
    }

    KyTestSettingsHome home_;
    MeterReceiver receiver_;
    std::unique_ptr<KyNodeLegacy> node_;
    KyProcessorLegacy processor_;
    std::unique_ptr<KyControlMultiMeterLegacy> meter_;
    std::vector<VisibilitySeen> visibility_;
};
