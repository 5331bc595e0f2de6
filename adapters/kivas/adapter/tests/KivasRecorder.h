// KivasRecorder: a host sink that keeps a copy of every message it is
// given, from any thread, with a bounded wait for the next ones.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "adapters/kivas/public/KivasCom.h"

struct KivasRecord {
    KivasMessageHeader header;
    std::vector<uint8_t> data;
    bool hadData;

    // The header's 20 bytes in hexadecimal.
    std::string HeaderHex() const
    {
        std::string out;
        const auto* bytes = reinterpret_cast<const uint8_t*>(&header);
        for (size_t i = 0; i < sizeof header; ++i) {
            char two[3];
            std::snprintf(two, sizeof two, "%02x", bytes[i]);
            out += two;
        }
        return out;
    }
};

class KivasRecorder final : public IRwKIVASSink {
public:
    HRESULT QueryInterface(const IID&, void**) override { return E_NOINTERFACE; }
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    HRESULT Receive(const KivasMessageHeader* header, const void* data) override
    {
        KivasRecord record{*header, {}, data != nullptr};
        if (data != nullptr) {
            const auto* bytes = static_cast<const uint8_t*>(data);
            record.data.assign(bytes, bytes + header->dataLength);
        }
        std::lock_guard<std::mutex> hold(mutex_);
        records_.push_back(std::move(record));
        changed_.notify_all();
        return S_OK;
    }

    // Takes what has arrived.
    std::vector<KivasRecord> Take()
    {
        std::lock_guard<std::mutex> hold(mutex_);
        return std::exchange(records_, {});
    }
    // Waits up to 20 s for at least `count` messages, then takes them.
    std::vector<KivasRecord> TakeAtLeast(size_t count)
    {
        std::unique_lock<std::mutex> hold(mutex_);
        changed_.wait_for(hold, std::chrono::seconds(20), [&] { return records_.size() >= count; });
        return std::exchange(records_, {});
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<KivasRecord> records_;
};

// A message to hand to the adapter: the header and its data.
struct KivasMessage {
    KivasMessageHeader header;
    std::vector<uint8_t> data;

    static KivasMessage Of(uint16_t cls, uint32_t code, uint32_t id, uint16_t type, std::vector<uint8_t> data)
    {
        return {{cls, code, id, 0, static_cast<uint32_t>(data.size()), type}, std::move(data)};
    }
    static KivasMessage Text(uint16_t cls, uint32_t code, uint32_t id, const std::string& text)
    {
        std::vector<uint8_t> bytes(text.begin(), text.end());
        bytes.push_back(0);
        return Of(cls, code, id, kKivasValueText, std::move(bytes));
    }
    static KivasMessage Float(uint16_t cls, uint32_t code, uint32_t id, float value)
    {
        std::vector<uint8_t> bytes(sizeof value);
        std::memcpy(bytes.data(), &value, sizeof value);
        return Of(cls, code, id, kKivasValueFloat, std::move(bytes));
    }
    const void* Data() const { return data.empty() ? nullptr : data.data(); }
};
