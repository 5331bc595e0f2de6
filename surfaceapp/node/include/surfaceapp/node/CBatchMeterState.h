// CBatchMeterState: the process-wide state of the batched meter stream: the
// meters of the focused application that are visible, how many of them one
// read takes, how many strips the meter view shows, the display format, and
// the readers woken with that format when any of it changes.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/KyLock.h"

// One visible meter: its handle value, index and sequence number, and the
// display format it was reported with.
struct CBatchMeterEntry {
    int32_t handle = 0;
    int32_t index = 0;
    int32_t sequence = 0;
    int32_t format = 0;
    bool operator==(const CBatchMeterEntry&) const = default;
};

class CBatchMeterState {
public:
    // Every meter per read.
    static constexpr uint32_t kAllMeters = 0xFFFFFFFFu;
    using Reader = std::function<void(int32_t format)>;

    // The process's state, made by the first call.
    static CBatchMeterState& Get();

    std::atomic<uint32_t> metersPerRead{kAllMeters};
    std::atomic<uint32_t> shownStrips{1};
    // The most strips the view can show.
    std::atomic<int32_t> stripCount{0};
    std::atomic<int32_t> format{0};

    // The meters that stop being visible leave the list, then those that
    // become visible join it (a meter already listed is not listed twice).
    void ChangeVisible(const std::vector<CBatchMeterEntry>& hidden, const std::vector<CBatchMeterEntry>& shown);
    std::vector<CBatchMeterEntry> Entries() const;
    size_t EntryCount() const;

    // Readers are called in connection order with no lock of the state held.
    std::shared_ptr<void> ConnectReader(Reader reader);
    void WakeReaders(int32_t withFormat);
    // The view that shows the shown strips: redrawn by RefreshView.
    std::shared_ptr<void> ConnectView(std::function<void()> refresh);
    void RefreshView();

private:
    mutable KyLock lock_{"batch meter state"};
    std::vector<CBatchMeterEntry> entries_ KY_GUARDED_BY(lock_);
    std::vector<std::weak_ptr<Reader>> readers_ KY_GUARDED_BY(lock_);
    std::vector<std::weak_ptr<std::function<void()>>> views_ KY_GUARDED_BY(lock_);
};
