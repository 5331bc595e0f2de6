// CBatchMeterState: the process-wide selection of batched meters: the meter
// requests of the focused application's strips that it batches, how many of
// them one read takes from which strip on, how many strips the meter view
// shows, the stream identifier of its datagrams, and the readers woken with
// that identifier when any of it changes.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/KyLock.h"

// One meter request: the strip whose meter the application batches, the
// meter's identifier (slot class in bits 24-31, slot index in bits 0-15;
// -1 for none), its meter format (-1 for none) and a value the application
// gives with it, carried unread.
struct CBatchMeterEntry {
    int32_t strip = 0;
    int32_t meterId = -1;
    int32_t meterFormat = -1;
    int32_t extra = 0;
    bool operator==(const CBatchMeterEntry&) const = default;
};

class CBatchMeterState {
public:
    // Every meter per read.
    static constexpr uint32_t kAllMeters = 0xFFFFFFFFu;
    // A read may take this many requests whatever the strip count.
    static constexpr uint32_t kFewestDrawable = 256;
    // The node attributes that hold its meter level and its peer's; meters
    // are batched from level 3 on.
    static constexpr uint32_t kMeterLevelAttribute = 94;
    static constexpr uint32_t kPeerMeterLevelAttribute = 95;
    static constexpr int32_t kBatchingLevel = 3;
    using Reader = std::function<void(int32_t streamId)>;

    // The process's state, made by the first call.
    static CBatchMeterState& Get();

    std::atomic<uint32_t> metersPerRead{kAllMeters};
    std::atomic<uint32_t> shownStrips{1};
    // The most strips the view can show.
    std::atomic<int32_t> stripCount{0};
    // The first strip whose request a read takes.
    std::atomic<int32_t> firstVisible{0};
    // The counts are set from the focused application's strips once: when
    // the window has been shown and the application batches its meters.
    std::atomic<bool> needsInitialisation{true};
    std::atomic<bool> applicationReady{false};
    std::atomic<bool> windowOpen{false};
    // A reader feeds the unit displays (CBatchMeterLevels): the counts are
    // set as when the window has been shown.
    std::atomic<bool> unitDisplaysRead{false};
    // The node id of the focused application, which its meter datagrams
    // carry as their stream identifier.
    std::atomic<int32_t> streamId{0};

    // Requests are kept one per strip: a strip's new request replaces its
    // old one; removing takes away the request of each strip named. The
    // batched flag of a strip below the flags' size follows.
    void AddMeters(const std::vector<CBatchMeterEntry>& requests);
    void RemoveMeters(const std::vector<CBatchMeterEntry>& requests);
    // The requests of the strips that stop being visible leave, then those
    // of the strips that become visible join, under one hold of the lock.
    void ChangeVisible(const std::vector<CBatchMeterEntry>& hidden, const std::vector<CBatchMeterEntry>& shown);
    std::vector<CBatchMeterEntry> Entries() const;
    size_t EntryCount() const;
    // One batched flag per strip of the focused application, all clear.
    void SizeBatchedFlags(size_t strips);
    std::vector<int32_t> BatchedFlags() const;

    // What one read takes: for k = 0 .. n - 1 the request of strip
    // firstVisible + k, or {0, -1, -1, 0} when that strip has none; n is
    // metersPerRead (the number of requests for every meter), never more
    // than the largest of the strip count, the number of requests and
    // kFewestDrawable.
    std::vector<CBatchMeterEntry> GetRequests() const;

    // With setReady, marks the application ready; then, once the window is
    // open (or the unit displays read) and the application ready, sets the strip count, the strips shown
    // and the meters per read to the focused node's channel strips, sizes
    // the batched flags to them and applies the visibility. Takes the
    // global application lock.
    void Initialise(bool setReady);
    // Asks the focused application to batch exactly the meters of the
    // visible strips (firstVisible on, shownStrips of them): a visible strip
    // not batched yet is shown, a batched strip out of view hidden, both in
    // one visibility change. Nothing while the application is not ready or
    // either meter level of the node (its attributes 94 and 95) is below 3.
    // Takes the global application lock; the selection's lock is let go
    // before the library is called.
    void ApplyVisibility();

    // Readers are called in connection order with no lock of the state held.
    std::shared_ptr<void> ConnectReader(Reader reader);
    void WakeReaders(int32_t withStreamId);
    // The view that shows the shown strips: redrawn by RefreshView.
    std::shared_ptr<void> ConnectView(std::function<void()> refresh);
    void RefreshView();

private:
    void AddHeld(const std::vector<CBatchMeterEntry>& requests) KY_REQUIRES(lock_);
    void RemoveHeld(const std::vector<CBatchMeterEntry>& requests) KY_REQUIRES(lock_);
    void MarkBatched(int32_t strip, int32_t flag) KY_REQUIRES(lock_);

    mutable KyLock lock_{"batch meter state"};
    std::vector<CBatchMeterEntry> entries_ KY_GUARDED_BY(lock_);
    std::vector<int32_t> batched_ KY_GUARDED_BY(lock_);
    std::vector<std::weak_ptr<Reader>> readers_ KY_GUARDED_BY(lock_);
    std::vector<std::weak_ptr<std::function<void()>>> views_ KY_GUARDED_BY(lock_);
};
