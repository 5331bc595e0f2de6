// BatchingSetting: for as long as it lives, a settings home of its own in
// which processor-side batching ("UseBatchProcessorSends") is on or off for
// the primitives made meanwhile. Declare it before the objects it is for.
#pragma once

#include "platform/CKyRegistry.h"
#include "platform/tests/KyTestSettingsHome.h"
#include "protocol/model/KyProcessorBatchSender.h"

class BatchingSetting {
public:
    explicit BatchingSetting(bool processorBatching)
    {
        CKyRegistry::AddStringEntry({"Razev", "QV"}, "UseBatchProcessorSends", processorBatching ? "1" : "0");
        KyProcessorBatchSender::GetInstance().ForgetBatchingSetting();
    }
    ~BatchingSetting() { KyProcessorBatchSender::GetInstance().ForgetBatchingSetting(); }
    BatchingSetting(const BatchingSetting&) = delete;
    BatchingSetting& operator=(const BatchingSetting&) = delete;

private:
    KyTestSettingsHome home_;
};
