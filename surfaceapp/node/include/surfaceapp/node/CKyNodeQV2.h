// CKyNodeQV2: the surface application's protocol node for one workstation
// application. It registers with the protocol library, attaches to the
// application's node, binds each of the application's processors to a
// section surface made by the section makers, and makes its sections live on
// the units of the surface groups it serves.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/KyCallbackArgForms.h"
#include "client/KyNode.h"
#include "surfaceapp/node/CAppKind.h"
#include "surfaceapp/node/CAppNodeLink.h"
#include "surfaceapp/node/CNodeEventSignal.h"
#include "surfaceapp/node/CNodeSection.h"
#include "surfaceapp/node/CNodeWorkerCalls.h"
#include "surfaceapp/node/CUnitChannels.h"
#include "surfaceapp/node/CUnitPersonalities.h"
#include "surfaceapp/sections/CHierarchyNode.h"
#include "surfaceapp/sections/CSectionNode.h"
#include "surfaceapp/service/include/CAppInfo.h"

class CKyNodeManager;
class CNodeBanking;
class CNodeLayouts;
class CStripAttention;
class CKySurfaceQV2System;
class CKySurfaceQV2SmartKeyArea;

class CKyNodeQV2 : public KyNode, public CSectionNode, private CKnobSetNode {
public:
    // The class and type names the node attaches with.
    static constexpr const char* kAttachClass = "Zozivi";
    static constexpr const char* kAttachType = "Any";

    // One channel-strip processor of the application.
    struct CChanStripInfo {
        std::unique_ptr<CNodeSection> section;
        CProcessorPtr processor;
        tString name;
        int32_t order = 0;
        bool seen = false;
        bool replace = false;
        // The application publishes the strip's own page-left and
        // page-right switches.
        bool ownPageControls = false;
        // The knob cell the strip's knob shows.
        struct KnobRecord {
            // The notice code a value of the strip's knob is sent with.
            int32_t control = 0;
            // The member index of the cell in the strip's knob set; -1
            // when the knob shows no cell.
            int32_t cell = -1;
            int32_t extra = 0;
            bool operator==(const KnobRecord&) const = default;
        };
        KnobRecord knobRecord;
    };
    using KnobRecord = CChanStripInfo::KnobRecord;

    // Registers the node with the library and makes and registers its fixed
    // sections. Call on the worker thread under the global application lock.
    CKyNodeQV2(CKyNodeManager& manager, std::unique_ptr<CAppNodeLink> link, const CAppInfo& identity, uint64_t serial);
    // Has the application drop what it assigned to the node, unregisters
    // the sections and the node, and raises event 50.
    ~CKyNodeQV2() override;

    // Attaches to the application's node and walks its processors. An
    // application that is not ready yet (43) is tried again every 500 ms
    // from the retry timer, holding neither the worker thread nor the global
    // application lock meanwhile, until it attaches, the node leaves or the
    // stop begins. Mode bit 0 on an attached node: lay the strips out again.
    void AttachToApplication(const CAppInfo& identity, int32_t showProgress, uint32_t mode);
    // Attach mode bits on an attached node: set the banking up again,
    // keeping the strips' contexts.
    static constexpr uint32_t kAttachRebank = 1;
    static constexpr uint32_t kAttachKeepAssignment = 2;
    void Activate();
    void Deactivate(bool force);
    void ActivateStrips();
    void DeactivateStrips(bool force);

    bool IsAttached() const { return attached_; }
    // True while an attach waits for the application to become ready.
    bool IsAttachPending() const { return attachPending_; }
    const CAppInfo& Identity() const { return identity_; }
    // The application's family, read by the last successful attach.
    const CAppKind& AppKind() const { return appKind_; }
    // The pan layout of the mix unit's knobs follows the node's first two
    // application-kind flags: the first keeps the pan cells in the
    // application's order, the second swaps the ends of the two top cells.
    bool FirstPanLayoutFlag() const { return appKind_.family == CAppKind::Family::Lumenar; }
    bool SecondPanLayoutFlag() const { return appKind_.family == CAppKind::Family::Reruraz; }
    // The application's edit mode, which the shuttle's edit function follows
    // (1 moves the edit controller in steps, 2 stops playback through the
    // transport section); 0 until the application sets it.
    int32_t EditModeValue() const { return editMode_.load(std::memory_order_relaxed); }
    void SetEditModeValue(int32_t value) { editMode_.store(value, std::memory_order_relaxed); }
    uint64_t Serial() const { return serial_; }
    tString GetName() const { return identity_.instance; }
    CKyNodeManager& Manager() { return manager_; }
    // A fixed section by its map name ("Transport", "Monitor", ...), null when
    // its kind has no maker.
    CNodeSection* FindSection(const std::string& name) const;
    const std::vector<std::shared_ptr<CChanStripInfo>>& Strips() const { return strips_; }
    const std::vector<std::shared_ptr<CChanStripInfo>>& VisibleStrips() const { return visibleStrips_; }
    // The strip's position among the visible strips, -1 when it is hidden.
    int32_t VisiblePosition(const CChanStripInfo& strip) const;
    // Raises the channel refresh of every strip of the node, in order.
    void RefreshStrips();
    // The channels (global strip numbers) that show channel strip q; empty
    // for q out of range.
    std::vector<int32_t> GetChanStripIds(int32_t q);
    // The knob record of channel strip q (a visible strip); none for q out
    // of range. Worker thread, under the global application lock.
    std::optional<KnobRecord> GetKnobRecord(int32_t q) const;
    // A value of channel strip q's knob goes out as the node's strip notice
    // (q, control, value, extra) to whoever draws the strip; nothing for q
    // out of range, and dropped while the surface clutch is disengaged.
    void SendKnobValue(int32_t q, int32_t control, int32_t value, int32_t extra);
    // Which strip each channel of the units shows, and the bank moves.
    CNodeBanking& Banking() { return *banking_; }
    // The attention, selected and focus strips and the strip notices.
    CStripAttention& Attention() { return *attention_; }
    // The strip layouts, stored and recalled by slot.
    CNodeLayouts& Layouts() { return *layouts_; }
    // Automation read-all and write-all: the system section's paired
    // switches. On only when both answer their state and both are on; off
    // without a system section. Under the global application lock.
    bool IsReadWriteAllOn() const;
    // Both switches to the opposite of IsReadWriteAllOn, then the node's
    // read/write-all notification.
    void ToggleReadWriteAll();
    CNodeEventConnection ConnectReadWriteAllChanged(std::function<void()> listener);
    // Raised as well when the application reports a new state of either
    // switch, so that what listens reads the state the toggle asked for.
    void NotifyReadWriteAllChanged() override;
    // The surface data the application keeps for the node: 0 with the
    // bytes, else the status of the request.
    tERR GetApplicationSurfaceData(std::string& bytes);

    // Resync-flags bit: walk the processors again.
    static constexpr uint32_t kResyncWalk = 1;
    // Set by a freeze request.
    static constexpr uint32_t kResyncFrozen = 0x1000;

    // Node events of the application (on a library thread): a freeze request
    // is answered at once; a thaw after changes queues a resync on the
    // worker thread; an unassigned or unregistered application node has the
    // node removed there.
    void OnCallback(tEVT event, void* first, void* second, void* third, int32_t& result) override;
    // After a thaw, on the worker thread under the global application lock:
    // walks the processors again when the flags ask for it, keeps the strips
    // still found and removes the others. False when the application node
    // was unregistered.
    bool Resync(uint32_t flags);
    bool IsFrozen() const { return frozen_.load(); }
    // True once the application node was unregistered: the node is closing.
    bool IsClosing() const { return unregistered_.load(); }
    // True after a freeze request the node was not ready for, until the
    // next it is ready for.
    bool FreezeRefused() const { return freezeRefused_.load(); }

    // What its sections ask of the node.
    tERR RegisterSection(KySurface& section) override { return RegisterSurface(&section); }
    void NotifyStrip(int32_t stripIndex, int32_t item, int32_t a, int32_t b) override;
    void FireChannelSignal(int32_t channel, int32_t item, int32_t a, int32_t b) override;
    bool IsNodeFrozen() const override { return frozen_.load(); }
    // Marks the strip of that processor (its persistence ID) for
    // replacement by the next walk.
    void MarkStripStale(const tString& processorId) override;
    // Sets bits of the resync-flags word (any thread).
    void AddResyncFlags(uint32_t bits) override { resyncFlags_.fetch_or(bits); }
    void Notify(int32_t group, int32_t code, int32_t a, int32_t b) override;
    void WithClutchCount(const std::function<void(uint32_t)>& step) override;
    void PostPersonalityNotice(int32_t a, int32_t b, int32_t c, int32_t d, bool flag, int32_t e, uint32_t f,
                               int32_t g) override;
    int32_t GlobalToLocalStrip(int32_t strip, uint32_t unitType) override;
    // Under the settings lock, each node's system switches 2, 3, 4, 6, 5
    // and 10 are asked for the values of their settings entries.
    bool IsLumenarApplication() const override { return appKind_.family == CAppKind::Family::Lumenar; }
    // The node's system section, null when its kind has no maker.
    CKySurfaceQV2System* SystemSection() const;
    bool IsAttentionStrip(const KySurface& strip) override;
    void SelectKnobPage(const KySurface& strip, int32_t page) override;
    // The banking's channels of the strip, the unit list's LED, the
    // application's family and the attention's selected strip.
    void GetStripChannels(int32_t stripIndex, std::vector<int32_t>& out) override;
    void SetChannelSwitchLed(int32_t channel, int32_t switchId, bool on) override;
    void SetChannelSwitchMode(int32_t channel, int32_t switchId, int32_t mode) override;
    void SetChannelLed(int32_t channel, int32_t ledId, bool on) override;
    // Each registered unit personality hears of the application's fader on
    // the channel, or on each channel the banking shows the strip on.
    void RefreshStripDisplays(int32_t stripIndex, int32_t channel) override;
    bool IsSelectedStrip(const KySurface& strip) override;
    // Through the attention's selected strip, the banking and the units'
    // preference.
    CKySurfaceQV2ChanStrip* GetSurfaceSelectedStrip() override;
    void SetSurfaceSelectedStrip(const KySurface& strip) override;
    void PostSetAttentionStrip(int32_t stripIndex) override;
    void BankToStrip(int32_t stripIndex) override;
    bool AttentionWhenSelect() override;
    bool SelectViaTouch() override;
    void SetFocusStrip(int32_t stripIndex, bool apply) override;
    void PostKnobCellUpdate(const std::array<int32_t, 7>& update) override { PostPersonalityStripUpdate(update); }
    void GetKnobSetContexts(std::vector<CStripContext*>& out) override;
    std::shared_ptr<KyNodeBrowser> GetApplicationNode() override;
    CKnobSetNode* GetKnobSetNode() override;
    // Resyncs queued by thaws since the node was made.
    uint32_t ResyncsQueued() const { return resyncsQueued_.load(); }

    // Entry points (CKyNodeQV2EntryPoints.cpp). Those said to be posted run
    // at once on the worker thread and are posted there from any other
    // thread (CNodeWorkerCalls); a posted call whose node left does nothing.
    CNodeWorkerCalls& WorkerCalls() { return *calls_; }
    // Posted: the node manager's Notify(-1, code, a, b).
    void PostNotify(int32_t code, int32_t a, int32_t b);
    // Posted: every registered unit personality, in registry order, gets the
    // update or the notice, while the node is registered and not frozen.
    void PostPersonalityStripUpdate(const CStripUpdate& update);
    void PostPersonalityNotice(const CPersonalityNotice& notice);
    // Strip update item: a meter's level (strip, item, meter, level).
    static constexpr int32_t kMeterLevelItem = 64;
    static constexpr int32_t kMaxMeterStrip = 0xFFFF;
    static constexpr int32_t kMaxMeterIndex = 0xFF;
    // The strip items of a strip's two rows of meter levels.
    static constexpr int32_t kMeterRowLength = 8;
    static constexpr int32_t kFirstMeterRowItem = 7;
    static constexpr int32_t kSecondMeterRowItem = 9;
    // Always posted, one waiting call per meter: a meter changed again
    // before the worker reached it is reported once, with its last level,
    // to the personalities and, for meters 0 to 15, to the listeners of the
    // channels that show the strip.
    // Strips and meters out of range are dropped.
    void PostMeterLevel(int32_t strip, int32_t meter, int32_t level) override;
    // Through the node manager's unit list.
    void ForEachConnectedUnit(uint32_t unitType, const std::function<void(CSectionUnitOutput&)>& send) override;
    void RebuildSwitchesOfKind(int32_t processorKind) override;
    void NotifyAssignableKnobChanged() override;

    // The unit list's reactions, posted to the worker: the banking's step
    // becomes the smallest of the channel count and the bank sizes of the
    // units' personalities; a type that banks on its own while banking is
    // not unified gives the banking's second offset.
    void OnUnitListChanged();
    void OnUnifiedBankingChanged(bool unified);
    // Worker thread: the banking's step and second offset, and the units'
    // preference to bank to the selected track.
    int32_t BankStep() const;
    int32_t SecondBankOffset() const;
    bool BanksToSelectedTrack() const;
    // A group of the application changed (node event 53): reads what the
    // event names; nothing on the surface changes.
    void OnGroupEvent(int32_t kind, const tString& groupId);
    // Ends the update bracket that node command 2 with argument 1 began.
    tERR EndNodeUpdate();

    // The switch hierarchy (CKyNodeQV2SoftKeys.cpp): below the root
    // "Switches" one node per processor that contains soft keys, its switch
    // arrays and, as leaves, its switches. Worker thread, under the global
    // application lock.
    CHierarchyNode& SwitchHierarchy() { return *switchRoot_; }
    // The processors whose switches the hierarchy holds.
    const std::vector<CProcessorPtr>& SwitchProcessors() const { return switchProcessors_; }
    // Adds the processor's switches below a node of its name when its
    // "Contains Soft Keys" is not 0, and raises event 51; keeps the processor
    // unless that attribute could not be read or a switch failed. The status
    // of the attribute's read.
    tERR AddSoftKeyProcessor(const CProcessorPtr& processor, uint32_t kind);
    // Adds one switch (type 13), or a switch array (type 14) with its members,
    // below parent; other types add nothing. A switch without a name is named
    // by its position + 1; `number` is the leaf's kind. Arrays nested deeper
    // than the hierarchy holds are logged and skipped.
    tERR AddSoftKeySwitch(const std::shared_ptr<KyControlBrowser>& control, int32_t type, CHierarchyNode& parent,
                          uint32_t position, uint32_t number);
    // Rebuilds the part of every kept processor of that Processor Type (and
    // that Simple Persistence ID, when given) from its present controls;
    // removes the part when it has none left.
    void RefreshSoftKeyProcessor(uint32_t type, const std::optional<tString>& id = std::nullopt);

    // Smart-key areas (CKyNodeQV2SmartKeys.cpp), under the global
    // application lock. One area per section of the surface model that holds
    // smart keys, made anew: the old ones are unregistered and go.
    void RebuildSmartKeyAreas();
    // The area at a section index of the surface model; null when there is none.
    CKySurfaceQV2SmartKeyArea* GetSmartKeyArea(int32_t sectionIndex) const;
    size_t SmartKeyAreaSlots() const { return smartKeyAreas_.size(); }
    // Each area binds its keys again to the switches the hierarchy now holds.
    void RebindSmartKeyAreas();
    // "<section name>/<rest>": the rest resolved by the section (a fixed
    // section or a smart-key area) of that name. 0x40000 and null when no
    // section has the name, 0x40003 when the path has no "/".
    tERR FindSectionItem(const tString& path, KyControl*& item);
    // What a smart-key area asks of the node.
    CHierarchyNode* GetSwitchHierarchy() override;
    bool ServesSurfaceSection(int32_t sectionIndex) override;
    void SetTransportKeyColor(int32_t sectionIndex, int32_t position, uint32_t colour) override;

private:
    // The node as its knob-set managers see it.
    bool IsNodeLive() override;
    bool IsFocusedNode() override;
    int32_t SendNodeCommand(int32_t command, int32_t value) override;

    struct SectionEntry {
        std::unique_ptr<CNodeSection> section;
        CSectionKind kind;
        int32_t group = 0;
        bool attached = false;
    };

    // One attach attempt; schedules the next on 43.
    void TryAttach(int32_t showProgress, uint32_t mode);
    // Steps after a successful attach, and those of every attach.
    void CompleteAttach(int32_t showProgress);
    void FinishAttach();
    tERR AttachToProcessors();
    tERR AttachFixedSection(CSectionKind kind, int32_t side, KyProcessorBrowser& processor);
    tERR AddChannelStrip(const CProcessorPtr& processor, const tString& name);
    void RebuildVisibleStrips();
    // The first visible strip whose selection control P lights; null when
    // none does.
    std::shared_ptr<CChanStripInfo> StripSelectedInApplication() const;
    // After a resync: the strip P shows selected becomes the selected and
    // the attention strip; P is told nothing, as it selected it itself.
    void TakeSelectionAfterResync();
    tERR RemoveChannelStrip(size_t index);
    void OnFreezeRequest(int32_t& result);
    void OnThawed();
    bool ServesGroup(int32_t group);
    // Posts the node's removal to the worker queue, once.
    void ScheduleRemoval();
    void LogIdentity(const char* format);
    // Node events carried to the entry points.
    bool OnEntryEvent(tEVT event, void* first, void* second, void* third, int32_t& result);
    // The layout document the application sends: imported on the worker.
    // 0, or 35 for a block that holds no bytes.
    int32_t OnLayoutsSent(const KyDataTransferForm* block);
    // Binds system switch 16 or 17 to the application's switch when its ID,
    // or its layout rule and name, select one.
    void BindSystemSoftKey(KyControlBrowser& control, const tString& persistenceId, int32_t rule, int32_t name);
    // After a walk: the hierarchy again from the walk's soft-key processors
    // when their names differ from the last walk's.
    void RebuildSwitchHierarchy(const std::vector<std::pair<CProcessorPtr, int32_t>>& found);
    // Connects the unit list's signals and runs their reactions once.
    void FollowUnitList();
    static void PostUnitListChanged(CNodeWorkerCalls& calls);
    static void PostUnifiedBankingChanged(CNodeWorkerCalls& calls, bool unified);
    // The reactions' bodies, on the worker thread under the global lock.
    void UpdateBankStep();
    void UpdateSecondBankOffset();

    CKyNodeManager& manager_;
    const std::unique_ptr<CAppNodeLink> link_;
    const CAppInfo identity_;
    const uint64_t serial_;
    std::map<std::string, SectionEntry> sections_;
    std::vector<std::shared_ptr<CChanStripInfo>> strips_;
    std::vector<std::shared_ptr<CChanStripInfo>> visibleStrips_;
    // Indexed by the surface model's section index; empty slots are null.
    struct SmartKeyAreaEntry {
        std::shared_ptr<CKySurfaceQV2SmartKeyArea> area;
        int32_t group = 0;
    };
    std::vector<SmartKeyAreaEntry> smartKeyAreas_;
    // Unregisters and drops every smart-key area.
    void DropSmartKeyAreas();
    void EnableSmartKeyAreas(bool enable, bool force);
    const std::unique_ptr<CNodeBanking> banking_;
    const std::unique_ptr<CStripAttention> attention_;
    const std::unique_ptr<CNodeLayouts> layouts_;
    // Set once the layouts were read from the application's surface data.
    bool layoutsLoaded_ = false;
    CAppKind appKind_;
    std::atomic<int32_t> editMode_{0};
    bool attached_ = false;
    bool attachPending_ = false;
    // Set when a processor walk hands the system section its processor.
    bool systemAttachedInWalk_ = false;
    // A walk has met a marker processor (the application shows a project).
    bool hasMarkerProcessor_ = false;
    std::atomic<bool> unregistered_{false};
    std::atomic<bool> removalPosted_{false};
    std::atomic<bool> frozen_{false};
    std::atomic<bool> freezeRefused_{false};
    std::atomic<bool> resyncQueued_{false};
    std::atomic<uint32_t> resyncFlags_{0};
    std::atomic<uint32_t> resyncsQueued_{0};

    const std::unique_ptr<CHierarchyNode> switchRoot_ = std::make_unique<CHierarchyNode>(u"Switches");
    std::vector<CProcessorPtr> switchProcessors_;
    // The names of the processors with soft keys at the last walk.
    std::vector<tString> switchProcessorNames_;

    // Cancelled and disconnected first by the destructor. Shared with the
    // unit list's listeners, which may still be raised on another thread
    // after the node went: they hold it weakly and post through it by the
    // node's serial.
    std::shared_ptr<CNodeWorkerCalls> calls_;
    CUnitChannels::Connection listChanged_;
    CUnitChannels::Connection bankingChanged_;
};
