// CSurfaceUnits: the application manager's part of the units: "All
// Surfaces" (filled by discovery), "My Surfaces" (the units in use) and
// their clutch, the list operations on the worker thread with the queue of
// those deferred while the clutch is disengaged, the unit order stored in
// the settings document ("ORDR"), the composition of the linked surface in
// its three stages (one command bounced between the worker queue and the
// main thread's), the check for units sharing one address, the automatic
// grab of discovered units, and the hooks the unit links call, which it
// publishes while it exists.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "surfaceapp/app/CHeadlessFirmwareUpdate.h"
#include "surfaceapp/hardware/QV2SurfaceList.h"

class SurfaceSniffer;
class CUnitConnects;

class CSurfaceUnits {
public:
    using Units = std::vector<std::shared_ptr<SurfaceInfo>>;
    // Shows an alert with one button, no callback and no waiting.
    using AlertFunction = std::function<void(const std::string& title, const std::string& heading,
                                             const std::string& message, const std::string& button)>;
    // Flags of the list operations.
    static constexpr int kRenumber = 0x01;
    static constexpr int kSaveOrder = 0x02;
    static constexpr int kEngageTwice = 0x04;
    static constexpr int kOnWorker = 0x08;
    static constexpr int kKeepAssignment = 0x10;

    explicit CSurfaceUnits(AlertFunction alert);
    // Withdraws the hooks; discovery must have stopped and the units been
    // destroyed.
    ~CSurfaceUnits();
    CSurfaceUnits(const CSurfaceUnits&) = delete;
    CSurfaceUnits& operator=(const CSurfaceUnits&) = delete;

    QV2SurfaceList& MySurfaces() { return mySurfaces_; }
    QV2SurfaceList& AllSurfaces() { return allSurfaces_; }
    SurfaceClutch& Clutch() { return clutch_; }

    // Discovery of the units on the network (DNS-SD).
    void StartDiscovery();
    void StopDiscovery();

    // The list operations: from another thread they are posted to the
    // worker queue; there, while the clutch is disengaged, deferred.
    void AddSurfaces(const Units& units, int flags);
    // seq: the posted removal's number, -1 when it ran at once or no post
    // was taken.
    void RemoveSurfaces(const Units& units, int flags, int32_t& seq);
    // Moves each unit (by identifier) one place toward the front (up) or
    // the back of "My Surfaces".
    void ReorderSurfaces(bool up, const Units& units, int flags);
    // The units of order that are in use come first, in that order.
    void ReorderAllSurfaces(const Units& order, int flags);

    // The stored unit order: "My Surfaces" by position into the section
    // "ORDR" of the settings document, saved; and back, by identifier, onto
    // the positions of the units in use, which are sorted by them.
    void SaveSurfaceOrder();
    void RestoreSurfaceOrder();
    // Whether the settings section of that name lists the unit.
    static bool IsListedInOrder(const SurfaceInfo& unit, const std::u16string& section);

    // Any thread: only post.
    void ProcessSurfaceChange();
    void QueueAllSurfaceListUpdate(bool newUnit);
    void HandleNetworkServiceRemovalForSurface(const std::string& name);
    void ConnectionEnded(const std::shared_ptr<SurfaceInfo>& unit);
    // Worker thread.
    void HandleMACAddressMismatch(const std::shared_ptr<SurfaceInfo>& unit);
    // A unit answered its information request: its link leaves the
    // request, the focused node is activated, "My Surfaces" takes the
    // unit's footswitch polarity (node event 77 with the unit's place), and
    // ReapplySectionBanks(false) is posted.
    void ProcessInfoReplyFromSurface(const std::shared_ptr<SurfaceInfo>& unit);
    // Every bank section selects its current bank again, telling the
    // application before and after when refresh is set; so that a unit that
    // just answered shows the current banks.
    static void ReapplySectionBanks(bool refresh);
    void MySurfacesChanged();

    void ComposeLinkedSurface(int flags);
    // At shut-down, on the main thread with the worker queue gone: both
    // teardown stages of every unit in use.
    void DestroyAllSurfaces();

    // Whether "My Surfaces" has room for one more unit of the type (4 mix
    // units, one of every other type).
    bool HasRoomForType(uint32_t type);

    // Adds to found the other units of "All Surfaces" at the unit's socket
    // address (never two simulated units), and the unit when there were
    // any; whether there were.
    bool CollectSurfsWithDupIPAddress(const std::shared_ptr<SurfaceInfo>& unit, Units& found);
    // The alert naming every unit that shares its address with another;
    // false (nothing shown) when none does.
    bool ShowNetworkProblemAlert(const Units& units);
    // Set by a unit sharing its address or failing to link, cleared by a
    // unit's information reply.
    bool NetworkProblem() const { return networkProblem_.load(); }
    // Whether a unit's link is being made ahead of its taking into use.
    bool Connecting() const;

private:
    enum class Stage { AllocConnections, AllocGUIResources, TieItAllTogether };
    struct Deferred {
        int kind;
        Units units;
        int flags;
        bool up;
    };

    bool OnWorker() const;
    // Posts call to the worker queue; its number or -1.
    static int32_t PostToWorker(std::function<void()> call);

    void DoAddSurfaces(const Units& units, int flags);
    void DoRemoveSurfaces(const Units& units, int flags);
    void DoAddSurfaceToMyList(const std::shared_ptr<SurfaceInfo>& unit);
    void DoRemoveSurfaceFromMyList(const std::shared_ptr<SurfaceInfo>& unit);
    void DoReorder(bool up, const Units& units, int flags);
    void DoReorderAll(const Units& order, int flags);
    void Defer(int kind, const Units& units, int flags, bool up = false);
    // Adds, in the order they were asked, the requests at the head of the
    // link queue whose links have all ended one way or the other.
    void AddLinkedRequests();
    void ProcessDeferredSurfOpers();
    void DoProcessSurfaceChange();
    void DoAllSurfaceListUpdate(bool newUnit);
    void DoHandleNetworkServiceRemovalForSurface(const std::string& name);
    // A unit whose link ended while its announcement stays as it was is
    // taken again later: after 1, 2 and 4 s, then no more until its
    // announcement changes or a minute has passed since the last try.
    void ScheduleRelink(const std::shared_ptr<SurfaceInfo>& unit);

    // One stage; the command running it is re-posted for the next.
    void Compose(int flags, Stage stage, Units good, Units bad);
    void PostStage(int32_t queue, int flags, Stage stage, Units good, Units bad);
    void AllocSurfaceConnections(Units& good, Units& bad);
    void HandleFailedConnections(const Units& bad);
    void UpdateStripOffsets();
    void ShowUnitLimitAlert(uint32_t type);
    // "My Surfaces" as one line of the program's output.
    void ShowMySurfaces();

    const AlertFunction alert_;
    QV2SurfaceList allSurfaces_;
    QV2SurfaceList mySurfaces_;
    SurfaceClutch clutch_{mySurfaces_};
    std::unique_ptr<SurfaceSniffer> sniffer_;
    // The firmware update without a display, when its setting asks for it.
    std::unique_ptr<CHeadlessFirmwareUpdate> firmware_;
    // Worker thread only: the deferred list operations; the names of units
    // in use whose DNS-SD service went.
    std::deque<Deferred> deferred_;
    // Worker thread: the add requests whose units are being linked, in
    // the order asked; one waits for those before it, so that adds are
    // taken in that order however their links end.
    struct LinkRequest {
        Units units;
        int flags;
        std::atomic<size_t> remaining;
    };
    std::deque<std::shared_ptr<LinkRequest>> linkRequests_;
    // Set while a request leaves the queue or a deferred one is replayed:
    // both were asked before those still linking.
    bool bypassLinkQueue_ = false;
    std::set<std::string> goneServices_;
    // Worker thread: each unit in use by identifier, with its claims
    // released when it was taken into use.
    std::map<std::string, uint32_t> releasesInUse_;
    // Worker thread: the tries to take each unit whose link ended again.
    struct Relink {
        int attempts = 0;
        std::chrono::steady_clock::time_point last{};
    };
    static constexpr int kRelinkAttempts = 3;
    static constexpr std::chrono::milliseconds kFirstRelinkDelay{1000};
    static constexpr std::chrono::seconds kRelinksForgotten{60};
    std::map<std::string, Relink> relinks_;
    std::atomic<bool> networkProblem_{false};
    QV2SurfaceList::ChangeSignal::Connection grab_;
    QV2SurfaceList::ChangeSignal::Connection shown_;
    std::shared_ptr<class CAppHardwareHooks> hooks_;
    // The links made ahead of the units' taking into use; ended first.
    std::unique_ptr<CUnitConnects> connects_;
};
