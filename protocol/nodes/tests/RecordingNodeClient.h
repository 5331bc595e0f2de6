// RecordingNodeClient: a KyNodeClient that keeps every client node event
// with copies of what its payloads held (numbers, texts, attribute changes,
// data blocks, the test-event record), the meter-level copies and the
// relationship messages, and lets a test wait for one-way arrivals.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "protocol/nodes/KyAttributeOwner.h"
#include "protocol/nodes/KyNodeClient.h"

// One client node event with copies of what its payloads held.
struct SeenEvent {
    int32_t event = 0;
    std::vector<int32_t> kinds;
    std::vector<int32_t> ints;
    std::vector<tString> texts;
    std::optional<AttributeChangeData> change;
    std::optional<KyNodeDataBlock> block;
    std::optional<KyTestEventRecord> testEvent;
};

class RecordingNodeClient : public KyNodeClient {
public:
    void DispatchNodeEvent(int32_t event, const KyNodeEventPayloads& payloads, int32_t&) override
    {
        SeenEvent seen;
        seen.event = event;
        for (const KyNodeEventPayload& p : payloads) {
            if (p.kind == kPayloadNone)
                continue;
            seen.kinds.push_back(p.kind);
            if (p.kind == kPayloadInt)
                seen.ints.push_back(*static_cast<int32_t*>(p.data));
            else if (p.kind == kPayloadWideText)
                seen.texts.push_back(*static_cast<tString*>(p.data));
            else if (p.kind == kPayloadAttributeChange)
                seen.change = *static_cast<AttributeChangeData*>(p.data);
            else if (p.kind == kPayloadDataBlock) {
                seen.block = *static_cast<KyNodeDataBlock*>(p.data);
                if (seen.block->size == sizeof(KyTestEventRecord))
                    seen.testEvent = *reinterpret_cast<const KyTestEventRecord*>(seen.block->bytes);
            }
        }
        std::lock_guard<std::mutex> hold(lock_);
        events_.push_back(seen);
        changed_.notify_all();
    }
    int32_t SetMeterInfo(const DOF_RAZEV_Types::OneMeterInfo&, bool, bool) override { return 0; }
    int32_t GetMeterInfo(int32_t, DOF_RAZEV_Types::OneMeterInfo&) override { return 0; }
    void StoreNodeAttribute(int32_t id, int32_t value) override
    {
        std::lock_guard<std::mutex> hold(lock_);
        stored_.emplace_back(id, value);
    }
    void ForwardRelationshipMessage(int32_t code, const DOF_RAZEV_Types::BackdoorSendData& record) override
    {
        std::lock_guard<std::mutex> hold(lock_);
        relationship_.emplace_back(code, record);
        changed_.notify_all();
    }

    // Waits until count events with that code arrived (one-way calls), at
    // most 5 s; the events of that code.
    std::vector<SeenEvent> WaitForEvents(int32_t event, size_t count)
    {
        std::unique_lock<std::mutex> hold(lock_);
        std::vector<SeenEvent> found;
        changed_.wait_for(hold, std::chrono::seconds(5), [&] {
            found.clear();
            for (const SeenEvent& seen : events_) {
                if (seen.event == event)
                    found.push_back(seen);
            }
            return found.size() >= count;
        });
        return found;
    }
    // The first event with that code, waiting for it at most 5 s.
    std::optional<SeenEvent> WaitForEvent(int32_t event)
    {
        const std::vector<SeenEvent> found = WaitForEvents(event, 1);
        return found.empty() ? std::nullopt : std::optional<SeenEvent>(found.front());
    }
    // Waits until count relationship messages arrived; false after 5 s.
    bool WaitForRelationship(size_t count)
    {
        std::unique_lock<std::mutex> hold(lock_);
        return changed_.wait_for(hold, std::chrono::seconds(5), [&] { return relationship_.size() >= count; });
    }

    std::vector<SeenEvent> Events()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return events_;
    }
    std::vector<std::pair<int32_t, int32_t>> Stored()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return stored_;
    }
    std::vector<std::pair<int32_t, DOF_RAZEV_Types::BackdoorSendData>> Relationship()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return relationship_;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<SeenEvent> events_;
    std::vector<std::pair<int32_t, int32_t>> stored_;
    std::vector<std::pair<int32_t, DOF_RAZEV_Types::BackdoorSendData>> relationship_;
};
