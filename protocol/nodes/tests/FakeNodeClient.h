// FakeNodeClient: a KyNodeClient that records every client node event with
// copies of what its payloads held (numbers, texts, attribute changes, data
// blocks, the test-event and knob-map records), the meter levels, the node
// attribute copies, the relationship messages, the registration notes and
// the knob-map transfers that arrive; it answers from a script (per event
// code), packs the knob-map transfer a test gives it and lets a test wait
// for one-way arrivals.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "protocol/core/KyAttributeOwner.h"
#include "protocol/nodes/KyNodeClient.h"
#include "protocol/nodes/KyRegisteredContainers.h"

// One client node event with copies of what its payloads held.
struct RecordedNodeEvent {
    int32_t event = 0;
    int32_t preset = 0;          // the answer word as the caller preset it
    std::vector<int32_t> kinds;  // every payload's kind, none included
    std::vector<int32_t> ints;   // kind 4, in order
    std::vector<tString> texts;  // kind 7, in order
    std::optional<AttributeChangeData> change;
    bool hasBlock = false;  // kind 15: its code, claimed size and bytes
    int32_t code = 0;
    int32_t blockSize = 0;
    std::vector<uint8_t> bytes;
    std::string first, second;  // the narrow texts (kind 16)
    std::optional<KyTestEventRecord> testEvent;
    std::optional<KyKnobMapEventRecord> knobMap;  // kind 17

    // The kinds of the payloads that carry something.
    std::vector<int32_t> PayloadKinds() const
    {
        std::vector<int32_t> carried;
        for (int32_t kind : kinds) {
            if (kind != kPayloadNone)
                carried.push_back(kind);
        }
        return carried;
    }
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
            if (p.kind == kPayloadInt) {
                record.ints.push_back(*static_cast<int32_t*>(p.data));
            } else if (p.kind == kPayloadWideText) {
                record.texts.push_back(*static_cast<tString*>(p.data));
            } else if (p.kind == kPayloadAttributeChange) {
                record.change = *static_cast<AttributeChangeData*>(p.data);
            } else if (p.kind == kPayloadDataBlock) {
                auto* block = static_cast<KyNodeDataBlock*>(p.data);
                record.hasBlock = true;
                record.code = block->code;
                record.blockSize = block->size;
                if (block->bytes != nullptr && block->size > 0)
                    record.bytes.assign(block->bytes, block->bytes + block->size);
                if (record.bytes.size() == sizeof(KyTestEventRecord)) {
                    KyTestEventRecord test;
                    std::memcpy(&test, record.bytes.data(), sizeof test);
                    record.testEvent = test;
                }
                std::lock_guard<std::mutex> hold(lock_);
                auto reply = replies_.find(event);
                if (reply != replies_.end()) {
                    block->bytes = reply->second.data();
                    block->size =
                        replySizes_.count(event) != 0 ? replySizes_[event] : static_cast<int32_t>(reply->second.size());
                }
            } else if (p.kind == kPayloadTextsAndInts) {
                record.knobMap = *static_cast<KyKnobMapEventRecord*>(p.data);
            } else if (p.kind == kPayloadNarrowTexts) {
                auto* texts = static_cast<KyNodeNarrowTexts*>(p.data);
                record.first = texts->first;
                record.second = texts->second;
            }
        }
        std::lock_guard<std::mutex> hold(lock_);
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
        std::lock_guard<std::mutex> hold(lock_);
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
        std::lock_guard<std::mutex> hold(lock_);
        storedAttributes_.emplace_back(id, value);
    }
    void ForwardRelationshipMessage(int32_t code, const DOF_RAZEV_Types::BackdoorSendData& record) override
    {
        std::lock_guard<std::mutex> hold(lock_);
        relationshipMessages_.emplace_back(code, record);
        changed_.notify_all();
    }
    void ProcessorRegistration(KyRegisteredProcessor& processor, bool registered) override
    {
        std::lock_guard<std::mutex> hold(lock_);
        registrations_.push_back({&processor, registered});
    }
    void SurfaceRegistration(KyRegisteredSurface& surface, bool registered) override
    {
        std::lock_guard<std::mutex> hold(lock_);
        registrations_.push_back({&surface, registered});
    }
    // Hands out the lists PackWith gave, with the mode asked.
    void PackKnobMapSets(int32_t mode, DOF_RAZEV_Types::KnobMapSetTransfer& transfer) override
    {
        std::lock_guard<std::mutex> hold(lock_);
        transfer = packed_;
        transfer.mode = mode;
    }
    // Keeps a copy of what arrived; each set record of a change transfer is
    // told back as event 58 with its keys and set ids.
    void ReceiveKnobMapSets(const KyReceivedKnobMaps& transfer, const KyKnobMapEventRaiser& raise) override
    {
        {
            std::lock_guard<std::mutex> hold(lock_);
            received_.push_back({transfer.mode, transfer.sets, transfer.setLinks, transfer.maps, transfer.mapLinks,
                                 transfer.entries, transfer.entryLinks});
        }
        if (transfer.mode != KyReceivedKnobMaps::kChanges)
            return;
        for (const DOF_RAZEV_Types::KnobMapSetRecordW& set : transfer.sets)
            raise(kKnobMapSetAdded, set.texts[1], set.texts[0], {set.setKeyA, set.setKeyB, -1, 0, 0, 0, 0});
    }
    static constexpr int32_t kKnobMapSetAdded = 58;

    // The answers to the event, in order; the last one stays.
    void Answer(int32_t event, std::vector<int32_t> answers)
    {
        std::lock_guard<std::mutex> hold(lock_);
        answers_[event] = std::move(answers);
    }
    // The block a data request is answered with, and the size claimed for it.
    void Reply(int32_t event, std::vector<uint8_t> bytes)
    {
        std::lock_guard<std::mutex> hold(lock_);
        replies_[event] = std::move(bytes);
    }
    void ClaimSize(int32_t event, int32_t size)
    {
        std::lock_guard<std::mutex> hold(lock_);
        replySizes_[event] = size;
    }

    std::vector<RecordedNodeEvent> Events()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return events_;
    }
    // Waits until count events arrived (one-way calls); false after 5 s.
    bool WaitForEvents(size_t count)
    {
        std::unique_lock<std::mutex> hold(lock_);
        return changed_.wait_for(hold, std::chrono::seconds(5), [&] { return events_.size() >= count; });
    }
    // Waits until count events with that code arrived, at most 5 s; the
    // events of that code.
    std::vector<RecordedNodeEvent> WaitForEvents(int32_t event, size_t count)
    {
        std::unique_lock<std::mutex> hold(lock_);
        std::vector<RecordedNodeEvent> found;
        changed_.wait_for(hold, std::chrono::seconds(5), [&] {
            found.clear();
            for (const RecordedNodeEvent& seen : events_) {
                if (seen.event == event)
                    found.push_back(seen);
            }
            return found.size() >= count;
        });
        return found;
    }
    // The first event with that code, waiting for it at most 5 s.
    std::optional<RecordedNodeEvent> WaitForEvent(int32_t event)
    {
        const std::vector<RecordedNodeEvent> found = WaitForEvents(event, 1);
        return found.empty() ? std::nullopt : std::optional<RecordedNodeEvent>(found.front());
    }
    // Waits until count relationship messages arrived; false after 5 s.
    bool WaitForRelationship(size_t count)
    {
        std::unique_lock<std::mutex> hold(lock_);
        return changed_.wait_for(hold, std::chrono::seconds(5), [&] { return relationshipMessages_.size() >= count; });
    }

    std::vector<DOF_RAZEV_Types::OneMeterInfo> Meters()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return meters_;
    }
    std::vector<int32_t> MeterFlags()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return meterFlags_;
    }
    // Every registration note: the object, and whether it joined.
    std::vector<std::pair<const KyRegisteredContainer*, bool>> Registrations()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return registrations_;
    }
    std::vector<std::pair<int32_t, int32_t>> StoredAttributes()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return storedAttributes_;
    }
    std::vector<std::pair<int32_t, DOF_RAZEV_Types::BackdoorSendData>> RelationshipMessages()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return relationshipMessages_;
    }
    void PackWith(DOF_RAZEV_Types::KnobMapSetTransfer transfer)
    {
        std::lock_guard<std::mutex> hold(lock_);
        packed_ = std::move(transfer);
    }
    std::vector<DOF_RAZEV_Types::KnobMapSetTransfer> ReceivedKnobMaps()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return received_;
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
    std::vector<std::pair<const KyRegisteredContainer*, bool>> registrations_;
    DOF_RAZEV_Types::KnobMapSetTransfer packed_;
    std::vector<DOF_RAZEV_Types::KnobMapSetTransfer> received_;
};
