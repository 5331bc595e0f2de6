// What the section tests share: the protocol library running for the whole
// program; a worker queue 0 ("QV Worker Thread") with the global
// application lock published; and FakeSectionNode, a node that records what
// its sections ask of it.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "client/KyNode.h"
#include "client/KyNodeBrowser.h"
#include "client/KyProcessor.h"
#include "client/KyProcessorBrowser.h"
#include "platform/KyEvent.h"
#include "surfaceapp/runtime/KyWorkerThread.h"
#include "surfaceapp/sections/CSectionNode.h"
#include "surfaceapp/sections/CSectionUnitOutput.h"

namespace SectionTest {

// The status the library's initialisation answered in this process.
int32_t InitializationStatus();

// The browser of the registered node whose persistence ID is id, searched
// until limit; null when none appeared. The caller destroys it
// (KyBrowser::Destroy).
KyNodeBrowser* FindApplication(const tString& id, std::chrono::milliseconds limit);

// An application and the surface program's node in this process, connected:
// registers `application` with `processor` as "<prefix>App-<pid>" and
// `surface` as "<prefix>Surface-<pid>" (each flag set once its node is
// registered), finds the application within limit (its browser goes to
// `browser`) and attaches `surface` to it. The browser of the application's
// first processor; null when a step failed.
struct InProcessPeers {
    KyNode& application;
    KyProcessor& processor;
    KyNode& surface;
    bool& applicationRegistered;
    bool& surfaceRegistered;
    KyNodeBrowser*& browser;
};
std::shared_ptr<KyProcessorBrowser> ConnectInProcess(const InProcessPeers& peers, const std::string& prefix,
                                                     std::chrono::milliseconds limit);
// Undoes ConnectInProcess: destroys the application's browser and takes the
// nodes that were registered out of the library, their objects with them.
void DisconnectInProcess(const InProcessPeers& peers);

// Work queue 0 on a thread of its own, the global application lock
// published; undone in the reverse order.
class WorkerRig {
public:
    WorkerRig();
    ~WorkerRig();
    WorkerRig(const WorkerRig&) = delete;
    WorkerRig& operator=(const WorkerRig&) = delete;

    KyWorkerThread& Worker() { return worker_; }
    // Returns once every command posted before the call has run.
    void Flush();

private:
    KyWorkerThread worker_{"QV Worker Thread"};
};

// Holds the worker inside a command from Close until Open, so that what is
// posted meanwhile waits in the queue; it can be closed again once opened.
class WorkerGate {
public:
    void Close();
    void Open();

private:
    std::shared_ptr<KyEvent> entered_ = std::make_shared<KyEvent>(0, 0);
    std::shared_ptr<KyEvent> release_ = std::make_shared<KyEvent>(0, 0);
};

// A request a surface made of one of the application's primitives.
struct Request {
    uint32_t control, primitive;
    uint16_t value;
};

// An application's processor that confirms every request and keeps it.
class ConfirmingProcessor : public KyProcessor {
public:
    void OnConfirmValueCallback(uint32_t, uint32_t control, uint32_t, uint32_t primitive, KyPrimitiveControl*,
                                uint16_t& value) override;
    // Waits up to a minute for the count-th request (1-based) of that primitive.
    bool WaitForRequest(uint32_t control, uint32_t primitive, size_t count, uint16_t& value);
    size_t RequestsOf(uint32_t control, uint32_t primitive);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Request> requests_;
};

// Sets up a primitive of an application's control with an integer table of
// `size` entries (0 to size - 1) whose requests come to the processor's
// confirmation.
void PublishPrimitive(KyControl& control, uint32_t primitiveId, uint16_t size);

// Whether `check` holds within `limit`, asked again every few milliseconds.
bool Eventually(const std::function<bool()>& check, std::chrono::milliseconds limit);

struct StripEvent {
    int32_t strip, item, a, b;
    bool operator==(const StripEvent& other) const
    {
        return strip == other.strip && item == other.item && a == other.a && b == other.b;
    }
};

// One value a section sent to a unit: the unit's number among the units the
// fake node holds, section, control, primitive, value.
struct UnitSend {
    int unit;
    uint32_t section, control, primitive;
    int32_t value;
    bool operator==(const UnitSend&) const = default;
};

class FakeSectionNode : public CSectionNode {
public:
    // Sections register with `libraryNode` when one is given.
    explicit FakeSectionNode(KyNode* libraryNode = nullptr) : libraryNode_(libraryNode) {}

    tERR RegisterSection(KySurface& section) override;
    void NotifyStrip(int32_t stripIndex, int32_t item, int32_t a, int32_t b) override;
    // Kept as (channel, item, a, b), in order since the last take.
    void FireChannelSignal(int32_t channel, int32_t item, int32_t a, int32_t b) override;
    std::vector<StripEvent> TakeChannelSignals();
    bool IsNodeFrozen() const override { return frozen_.load(); }
    void MarkStripStale(const tString& processorId) override;
    void AddResyncFlags(uint32_t bits) override { resyncFlags_.fetch_or(bits); }
    // Node events are kept like strip events (group in place of the strip).
    void Notify(int32_t group, int32_t code, int32_t a, int32_t b) override;
    // With the count SetClutchCount gave (0 at first), under the fake's lock.
    void WithClutchCount(const std::function<void(uint32_t)>& step) override;
    void SetClutchCount(uint32_t count);
    void PostPersonalityNotice(int32_t a, int32_t b, int32_t c, int32_t d, bool flag, int32_t e, uint32_t f,
                               int32_t g) override;
    // By the channels given to SetUnitChannels.
    int32_t GlobalToLocalStrip(int32_t strip, uint32_t unitType) override;
    bool IsLumenarApplication() const override { return lumenar_.load(); }
    void SetLumenarApplication(bool lumenar) { lumenar_.store(lumenar); }

    // The global channel numbers of the units of a type, in order.
    void SetUnitChannels(uint32_t unitType, std::vector<int32_t> channels);
    std::vector<StripEvent> NodeEvents();
    bool WaitForNodeEvent(const StripEvent& wanted, std::chrono::milliseconds limit);
    bool IsAttentionStrip(const KySurface& strip) override { return attention_.load() == &strip; }
    void PostKnobCellUpdate(const std::array<int32_t, 7>& update) override;
    // The knob pages asked for, as the node hears them (the strip whose
    // switch chose it has the attention or not), in order.
    void SelectKnobPage(const KySurface& strip, int32_t page) override;
    std::vector<std::pair<const KySurface*, int32_t>> KnobPages();
    void GetKnobSetContexts(std::vector<CStripContext*>& out) override;
    std::shared_ptr<KyNodeBrowser> GetApplicationNode() override { return nullptr; }
    CKnobSetNode* GetKnobSetNode() override { return &knobSetNode_; }

    // The node's face to the knob sets: live and focused unless told
    // otherwise; counts the node commands.
    struct KnobSetNode : CKnobSetNode {
        std::atomic<bool> live{true};
        std::atomic<bool> focused{true};
        std::mutex mutex;
        std::vector<std::pair<int32_t, int32_t>> commands;
        bool IsNodeLive() override { return live.load(); }
        bool IsFocusedNode() override { return focused.load(); }
        int32_t SendNodeCommand(int32_t command, int32_t value) override
        {
            std::lock_guard<std::mutex> held(mutex);
            commands.emplace_back(command, value);
            return 0;
        }
    };
    KnobSetNode& KnobSetFace() { return knobSetNode_; }
    void SetAttentionStrip(const KySurface* strip) { attention_.store(strip); }
    // For the strips' switch LEDs: the channels that show a strip, the
    // node's kind and selected strip, and the LEDs set on the units as
    // (channel, switch, on), in order, since the last take.
    void SetStripChannels(int32_t stripIndex, std::vector<int32_t> channels);
    void GetStripChannels(int32_t stripIndex, std::vector<int32_t>& out) override;
    void SetChannelSwitchLed(int32_t channel, int32_t switchId, bool on) override;
    std::vector<std::array<int32_t, 3>> TakeSwitchLeds();
    // (channel, switch, mode) and (channel, LED, on) as asked for since the
    // last take.
    void SetChannelSwitchMode(int32_t channel, int32_t switchId, int32_t mode) override;
    std::vector<std::array<int32_t, 3>> TakeSwitchModes();
    void SetChannelLed(int32_t channel, int32_t ledId, bool on) override;
    std::vector<std::array<int32_t, 3>> TakeStripLeds();
    // The display refreshes asked for as (strip index, channel), in order,
    // since the last take.
    void RefreshStripDisplays(int32_t stripIndex, int32_t channel) override;
    std::vector<std::array<int32_t, 2>> TakeDisplayRefreshes();
    void SetSelectedStrip(const KySurface* strip) { selected_.store(strip); }
    bool IsSelectedStrip(const KySurface& strip) override { return selected_.load() == &strip; }
    CKySurfaceQV2ChanStrip* GetSurfaceSelectedStrip() override;
    void SetSurfaceSelectedStrip(const KySurface& strip) override { selected_.store(&strip); }
    const KySurface* SelectedStrip() const { return selected_.load(); }
    // The attention moves posted and the banks asked for, by strip index,
    // in order since the last take; the preference "AttenWhenSelect".
    void PostSetAttentionStrip(int32_t stripIndex) override;
    void BankToStrip(int32_t stripIndex) override;
    std::vector<int32_t> TakeAttentionPosts();
    std::vector<int32_t> TakeBankRequests();
    bool AttentionWhenSelect() override { return attentionWhenSelect_.load(); }
    void SetAttentionWhenSelect(bool on) { attentionWhenSelect_.store(on); }
    bool SelectViaTouch() override { return selectViaTouch_.load(); }
    void SetSelectViaTouch(bool on) { selectViaTouch_.store(on); }
    // The focus strips set, by strip index, in order since the last take.
    void SetFocusStrip(int32_t stripIndex, bool apply) override;
    std::vector<int32_t> TakeFocusStrips();
    // The contexts the personalities would keep.
    void AddContext(CStripContext* context);
    std::vector<std::array<int32_t, 7>> KnobCellUpdates();
    // Kept as a strip event (strip, meter, level, 0).
    void PostMeterLevel(int32_t strip, int32_t meter, int32_t level) override;

    // The units in use: their types in list order, and whether each has a
    // hardware connection; what the sections send them is recorded.
    void SetUnits(std::vector<std::pair<uint32_t, bool>> units);
    void ForEachConnectedUnit(uint32_t unitType, const std::function<void(CSectionUnitOutput&)>& send) override;
    std::vector<UnitSend> UnitSends();
    void ClearUnitSends();
    void RebuildSwitchesOfKind(int32_t processorKind) override;
    std::vector<int32_t> SwitchRebuilds();
    void NotifyAssignableKnobChanged() override { knobChanges_.fetch_add(1); }
    int KnobChanges() const { return knobChanges_.load(); }
    void NotifyReadWriteAllChanged() override { readWriteAllChanges_.fetch_add(1); }
    int ReadWriteAllChanges() const { return readWriteAllChanges_.load(); }
    // The switch hierarchy the test gives (not owned), whether the node
    // serves the surface sections, and the transport key colours shown.
    CHierarchyNode* GetSwitchHierarchy() override { return hierarchy_.load(); }
    bool ServesSurfaceSection(int32_t) override { return servesSections_.load(); }
    void SetTransportKeyColor(int32_t sectionIndex, int32_t position, uint32_t colour) override;
    void SetSwitchHierarchy(CHierarchyNode* root) { hierarchy_.store(root); }
    void SetServesSections(bool serves) { servesSections_.store(serves); }
    struct KeyColour {
        int32_t section, position;
        uint32_t colour;
        bool operator==(const KeyColour&) const = default;
    };
    std::vector<KeyColour> TransportKeyColours();

    void SetFrozen(bool frozen) { frozen_.store(frozen); }
    uint32_t ResyncFlags() const { return resyncFlags_.load(); }
    int Registrations();
    std::vector<StripEvent> StripEvents();
    std::vector<StripEvent> MeterLevels();
    std::vector<tString> StaleStrips();
    // Waits up to `limit` for a strip event equal to `wanted`.
    bool WaitForStripEvent(const StripEvent& wanted, std::chrono::milliseconds limit);

private:
    KyNode* const libraryNode_;
    std::atomic<bool> frozen_{false};
    std::mutex clutchMutex_;
    uint32_t clutchCount_ = 0;
    std::atomic<bool> lumenar_{false};
    std::atomic<uint32_t> resyncFlags_{0};
    std::mutex mutex_;
    std::condition_variable changed_;
    int registrations_ = 0;
    std::vector<StripEvent> events_;
    std::vector<StripEvent> nodeEvents_;
    std::map<uint32_t, std::vector<int32_t>> unitChannels_;
    std::atomic<int> knobChanges_{0};
    std::atomic<int> readWriteAllChanges_{0};
    std::vector<StripEvent> meters_;
    std::vector<tString> stale_;
    std::map<int32_t, std::vector<int32_t>> stripChannels_;
    std::vector<std::array<int32_t, 3>> switchLeds_;
    std::vector<std::array<int32_t, 3>> switchModes_;
    std::vector<std::array<int32_t, 3>> stripLeds_;
    std::vector<std::array<int32_t, 2>> displayRefreshes_;
    std::atomic<const KySurface*> selected_{nullptr};
    std::atomic<const KySurface*> attention_{nullptr};
    std::atomic<bool> attentionWhenSelect_{false};
    std::atomic<bool> selectViaTouch_{false};
    std::vector<int32_t> attentionPosts_;
    std::vector<int32_t> focusStrips_;
    std::vector<StripEvent> channelSignals_;
    std::vector<int32_t> bankRequests_;
    std::atomic<CHierarchyNode*> hierarchy_{nullptr};
    std::atomic<bool> servesSections_{true};
    std::vector<KeyColour> keyColours_;
    KnobSetNode knobSetNode_;
    std::vector<std::pair<uint32_t, bool>> units_;
    std::vector<UnitSend> unitSends_;
    std::vector<int32_t> switchRebuilds_;
    std::vector<CStripContext*> contexts_;
    std::vector<std::array<int32_t, 7>> knobCellUpdates_;
    std::vector<std::pair<const KySurface*, int32_t>> knobPages_;
};

}  // namespace SectionTest
