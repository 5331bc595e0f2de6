// BatchingSetting: for as long as it lives, a settings home of its own in
// which batching of both sides ("UseBatchProcessorSends",
// "UseBatchSurfaceSends") is on or off for the primitives made meanwhile.
// Declare it before the objects it is for.
#pragma once

#include "platform/CKyRegistry.h"
#include "platform/tests/KyTestSettingsHome.h"
#include "protocol/model/KyBatchSendManager.h"
#include "protocol/model/KyProcessorBatchSender.h"

class BatchingSetting {
public:
    explicit BatchingSetting(bool batching)
    {
        CKyRegistry::AddStringEntry({"Razev", "QV"}, "UseBatchProcessorSends", batching ? "1" : "0");
        CKyRegistry::AddStringEntry({"Razev", "QV"}, "UseBatchSurfaceSends", batching ? "1" : "0");
        KyProcessorBatchSender::GetInstance().ForgetBatchingSetting();
        // The surface side reads its setting when its manager is made.
        KyBatchSendManager::Destroy();
    }
    ~BatchingSetting()
    {
        KyProcessorBatchSender::GetInstance().ForgetBatchingSetting();
        KyBatchSendManager::Destroy();
    }
    BatchingSetting(const BatchingSetting&) = delete;
    BatchingSetting& operator=(const BatchingSetting&) = delete;

private:
    KyTestSettingsHome home_;
};
