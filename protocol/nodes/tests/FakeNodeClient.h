// FakeNodeClient: a KyNodeClient that records every client node event with
// copies of its payloads and answers from a script (per event code).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "protocol/nodes/KyNodeClient.h"

struct RecordedNodeEvent {
    int32_t event = 0;
    int32_t preset = 0;
    std::vector<int32_t> kinds;
    std::vector<uint8_t> bytes;  // a data block's bytes (kind 15)
    int32_t code = 0;            // a data block's code (kind 15)
    std::string first, second;   // the narrow texts (kind 16)
};

class FakeNodeClient : public KyNodeClient {
public:
    void DispatchNodeEvent(int32_t event, const KyNodeEventPayloads& payloads, int32_t& answer) override
    {
        RecordedNodeEvent record;
        record.event = event;
        record.preset = answer;
        for (const KyNodeEventPayload& p : payloads) {
            record.kinds.push_back(p.kind);
            if (p.kind == kPayloadDataBlock) {
                auto* block = static_cast<KyNodeDataBlock*>(p.data);
                record.code = block->code;
                if (block->bytes != nullptr)
                    record.bytes.assign(block->bytes, block->bytes + block->size);
                auto reply = replies_.find(event);
                if (reply != replies_.end()) {
                    block->bytes = reply->second.data();
                    block->size =
                        replySizes_.count(event) != 0 ? replySizes_[event] : static_cast<int32_t>(reply->second.size());
                }
            } else if (p.kind == kPayloadNarrowTexts) {
                auto* texts = static_cast<KyNodeNarrowTexts*>(p.data);
                record.first = texts->first;
                record.second = texts->second;
            }
        }
        std::unique_lock<std::mutex> hold(lock_);
        auto scripted = answers_.find(event);
        if (scripted != answers_.end() && !scripted->second.empty()) {
            answer = scripted->second.front();
            if (scripted->second.size() > 1)
                scripted->second.erase(scripted->second.begin());
        }
        events_.push_back(record);
        changed_.notify_all();
    }
    int32_t SetMeterInfo(const DOF_RAZEV_Types::OneMeterInfo& meter, bool remote, bool notify) override
    {
        std::unique_lock<std::mutex> hold(lock_);
        meters_.push_back(meter);
        meterFlags_.push_back((remote ? 1 : 0) | (notify ? 2 : 0));
        return 0;
    }
    int32_t GetMeterInfo(int32_t index, DOF_RAZEV_Types::OneMeterInfo& meter) override
    {
        meter = {};
        meter.meterId = index;
        return 0;
    }

    void StoreNodeAttribute(int32_t id, int32_t value) override
    {
        std::unique_lock<std::mutex> hold(lock_);
        storedAttributes_.emplace_back(id, value);
    }
    void ForwardRelationshipMessage(int32_t code, const DOF_RAZEV_Types::BackdoorSendData& record) override
    {
        std::unique_lock<std::mutex> hold(lock_);
        relationshipMessages_.emplace_back(code, record);
    }

    // The answers to the event, in order; the last one stays.
    void Answer(int32_t event, std::vector<int32_t> answers)
    {
        std::unique_lock<std::mutex> hold(lock_);
        answers_[event] = std::move(answers);
    }
    // The block a data request is answered with, and the size claimed for it.
    void Reply(int32_t event, std::vector<uint8_t> bytes) { replies_[event] = std::move(bytes); }
    void ClaimSize(int32_t event, int32_t size) { replySizes_[event] = size; }

    std::vector<RecordedNodeEvent> Events()
    {
        std::unique_lock<std::mutex> hold(lock_);
        return events_;
    }
    // Waits until count events arrived (one-way calls); false after 5 s.
    bool WaitForEvents(size_t count)
    {
        std::unique_lock<std::mutex> hold(lock_);
        return changed_.wait_for(hold, std::chrono::seconds(5), [&] { return events_.size() >= count; });
    }
    std::vector<DOF_RAZEV_Types::OneMeterInfo> Meters()
    {
        std::unique_lock<std::mutex> hold(lock_);
        return meters_;
    }
    std::vector<int32_t> MeterFlags()
    {
        std::unique_lock<std::mutex> hold(lock_);
        return meterFlags_;
    }
    std::vector<std::pair<int32_t, int32_t>> StoredAttributes()
    {
        std::unique_lock<std::mutex> hold(lock_);
        return storedAttributes_;
    }
    std::vector<std::pair<int32_t, DOF_RAZEV_Types::BackdoorSendData>> RelationshipMessages()
    {
        std::unique_lock<std::mutex> hold(lock_);
        return relationshipMessages_;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::map<int32_t, std::vector<int32_t>> answers_;
    std::map<int32_t, std::vector<uint8_t>> replies_;
    std::map<int32_t, int32_t> replySizes_;
    std::vector<RecordedNodeEvent> events_;
    std::vector<DOF_RAZEV_Types::OneMeterInfo> meters_;
    std::vector<int32_t> meterFlags_;
    std::vector<std::pair<int32_t, int32_t>> storedAttributes_;
    std::vector<std::pair<int32_t, DOF_RAZEV_Types::BackdoorSendData>> relationshipMessages_;
};
