// CQV2NodeInfo: what the views, the screens and the application manager ask
// of the protocol nodes, answered with plain values. It chooses the node of
// a request by flags, routes the display items by number to the section that
// shows them, reads and sets the banks of the nine bank sections of the
// control model and connects the views to the nodes' signals. Each call
// takes the global application lock; while no node manager exists it
// answers its default and changes nothing. It carries the requesting unit's
// personality, which changes how some items are looked up.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "client/KyText.h"
#include "surfaceapp/service/include/CAppInfo.h"

class CKyNodeManager;
class CKyNodeQV2;
class CNodeSection;
class CQV2SurfaceSection;
class CUnitPersonality;

class CQV2NodeInfo {
public:
    // Node selection flags.
    // The strip argument is a position among the node's strips, not a channel.
    static constexpr uint32_t kStripByPosition = 0x0001;
    // Passed to the channel lookup; with kSelectedStrip: the node's
    // selected strip.
    static constexpr uint32_t kChannelFollows = 0x0002;
    static constexpr uint32_t kSelectedStrip = 0x0004;
    // With no node for the entire surface, the node assigned last.
    static constexpr uint32_t kLastAssigned = 0x0008;
    // Set by GetItemText from the channel's touch state: the knob, the fader.
    static constexpr uint32_t kKnobTouched = 0x1000;
    static constexpr uint32_t kFaderTouched = 0x2000;
    // The node manager's focused node.
    static constexpr uint32_t kFocusedNode = 0x4000;

    // Display item numbers (tItemID) and the ranges routed away from the
    // channel strips.
    using tItemID = int32_t;
    static constexpr tItemID kFirstTransportItem = 31;
    static constexpr tItemID kLastTransportItem = 34;
    static constexpr tItemID kFirstMonitorItem = 35;
    static constexpr tItemID kLastMonitorItem = 43;
    static constexpr tItemID kAssignableKnobItem = 44;
    static constexpr tItemID kFirstColorGraderItem = 83;
    static constexpr tItemID kLastColorGraderItem = 88;
    // The strip argument that sends a value request to the colour grader.
    static constexpr int32_t kColorGraderStrip = -3;
    // The context modes answered by the system section.
    static constexpr int32_t kSystemMode = -1;
    static constexpr int32_t kSystemModeAlternate = -2;
    // What a strip item answers when no strip section is found.
    static constexpr int32_t kNoStripDefaultItem0 = 1;
    static constexpr int32_t kNoStripDefaultItem23 = 7;

    static constexpr int32_t kBankSectionCount = 9;
    // The control-model section kind of each bank section index: the LCD
    // and physical soft keys, the transport unit's numeric pad, soft keys
    // and wheel keys, and kinds 14 to 17.
    static constexpr std::array<int32_t, kBankSectionCount> kBankSectionKinds{3, 1, 11, 10, 12, 14, 15, 16, 17};
    // GetSectionEventCode's answer for a kind without a code or a section.
    static constexpr uint32_t kNoEventCode = 0xFFFFFFFF;
    // The node event that follows a new assignment of strips to channels.
    static constexpr int32_t kStripsAssignedEvent = 45;
    // The text of a layout slot that holds no layout.
    static constexpr const char16_t* kUnusedLayout = u"<unused>";

    // One signal connection, shared: the slot runs until the last holder
    // is dropped. Empty where there was nothing to connect to.
    class Connection {
    public:
        explicit Connection(std::shared_ptr<void> kept) : kept_(std::move(kept)) {}
        bool Connected() const { return kept_ != nullptr; }

    private:
        std::shared_ptr<void> kept_;
    };
    using SigConnection = std::shared_ptr<const Connection>;
    using EventSlot = std::function<void(int32_t, int32_t, int32_t, int32_t)>;
    using ColorGraderSlot = std::function<void(int32_t, int32_t, int32_t)>;
    // (strip, display item, value).
    using StripItemSlot = std::function<void(int32_t, int32_t, int32_t)>;

    // Reads the node manager (Refresh). The personality may be null.
    explicit CQV2NodeInfo(std::shared_ptr<CUnitPersonality> personality = nullptr);

    // Reads the process's node manager again; null while there is none.
    void Refresh();

    // The nodes. The pointers are safe only while the caller holds the
    // global application lock.
    CKyNodeQV2* GetNode(uint32_t flags);
    CKyNodeQV2* GetNodeForSurface(int32_t group);
    static CAppInfo GetAppInfo(const CKyNodeQV2& node);
    // The node's strips; 0 without a node.
    int32_t GetStripCount(uint32_t flags);

    // Display items (see the routing in the source).
    int32_t GetItemValue(int32_t strip, tItemID item, int32_t argument, uint32_t flags, int32_t mode);
    void GetItemRange(tItemID item, uint32_t& low, uint32_t& high);
    void GetItemText(tString& out, int32_t strip, tItemID item, int32_t argument, uint32_t flags, int32_t mode);
    void DoItemAction(int32_t strip, tItemID item, int32_t argument, uint32_t flags, int32_t value);

    // The node's application name, else the focused application's.
    void GetNodeName(tString& out, uint32_t flags);
    // The host name of the workstation that runs the node's application,
    // else the focused application's; widened from UTF-8.
    void GetNodeWorkstationName(tString& out, uint32_t flags);
    // With kLastAssigned the node's application name (empty without a
    // node), else the focused application's.
    void GetNodeAppName(tString& out, uint32_t flags);
    // Stores the settings entry and saves the settings (as settings, or as
    // the configuration file); entries 5 and 9 are also the network
    // service's preferences, and 9 banks the node's strips again.
    void SetPreference(int32_t index, bool value, bool saveAsSettings);

    // The personality's mode flags while a node serves the entire surface.
    bool GetModeFlag1();
    bool GetModeFlag2();
    bool GetModeFlag3();
    // What the three flags stand for on the channel displays: the node's
    // channel (active) mode, flip, and the configuration layer.
    bool IsNodeActive() { return GetModeFlag1(); }
    bool IsFlipMode() { return GetModeFlag2(); }
    bool IsConfigMode() { return GetModeFlag3(); }

    // The node's strip number of the channel; -1 without a node.
    int32_t GetStripNumber(int32_t channel, bool askPersonality, uint32_t flags, int32_t flag);
    // The position of the entire surface's node's attention strip; -1
    // without a node or attention strip.
    int32_t GetSelectedStripNumber();
    // Every layout slot's name, kUnusedLayout for an empty one; empty
    // without a node.
    void GetLayoutNames(std::vector<tString>& names);
    void GetLayoutName(tString& out, int32_t slot);

    // The current bank of bank section `index`; 0 without a node manager,
    // for an index outside 0 to 8, or when the control model holds no
    // section of the index's kind.
    int32_t GetSectionBank(int32_t index);
    // Selects `bank` on bank section `index` with the model's select flags
    // `mode` (2: the application hears of it before and after); nothing
    // where GetSectionBank answers its default.
    void SetSectionBank(int32_t index, int32_t bank, int32_t mode);
    // Presses (or releases) key `control` of bank section `index` as a unit
    // would: a key that repeats is held by the auto-repeat while pressed.
    // Nothing where GetSectionBank answers its default or the section has no
    // such key.
    void PressSectionControl(int32_t index, int32_t control, bool pressed);
    // The output state of key `control` of bank section `index`: its LED's
    // blink, dim and lit state (the soft-key pages read `lit`); all zero
    // where PressSectionControl does nothing.
    struct SectionControlState {
        uint32_t blink = 0;
        uint8_t dim = 0;
        uint8_t lit = 0;
    };
    SectionControlState GetSectionControlState(int32_t index, int32_t control);
    // The labels of key `control` of the physical soft keys (bank section
    // 1) on its first layer: each label's text and colour (0 to 1, opaque).
    struct ColorEntry {
        tString name;
        float red = 0;
        float green = 0;
        float blue = 0;
        float alpha = 1;
    };
    void GetSectionColorEntries(int32_t control, std::vector<ColorEntry>& entries);

    // The monitor section of the node of the monitor group presses member
    // `position` of its source array `selector` (3: the control-room
    // sources, 14: the monitor sources); nothing without one.
    void SetMonitorValue(uint32_t selector, uint32_t position);

    // Signal connections.
    // The channel's signal of the entire surface's node, for a channel of
    // the units in use.
    SigConnection ConnectStripSignal(int32_t channel, EventSlot slot);
    // The entire surface's node's strip signal.
    SigConnection ConnectNodeSignal(EventSlot slot);
    // The node manager's node and strip events.
    SigConnection ConnectNodeEvents(EventSlot slot);
    SigConnection ConnectStripEvents(EventSlot slot);
    // The node manager's strip events as strip-item changes: the strip, the
    // display item and its first value (for item 13 the panner's
    // sub-index).
    SigConnection ConnectStripItems(StripItemSlot slot);
    // The focused node's colour grader.
    SigConnection ConnectColorGraderSignal(ColorGraderSlot slot);

    // Node event 45 (0, 0) to every surface group, posted on the node's
    // worker thread.
    void NotifyStripAssignmentChanged();
    // Whether the application feeds the transport's time display.
    bool IsTimeDisplayAssigned();
    // 1 when the entire surface's node serves a Lumenar application.
    uint8_t GetNodeFlag();

    // The node event that announces a page change of the soft-key section
    // of that kind, on or off; kNoEventCode for another kind or when the
    // control model holds no section of it.
    uint32_t GetSectionEventCode(int32_t kind, bool on);
    // Announces the section kind's page change (its "on" code) to the
    // views, unless announcements are held back (CCommandInternal's flag,
    // which the command-set loader clears while it applies a set).
    void NotifySectionEvent(int32_t kind, int32_t argument);

private:
    // The first section of the index's kind in the control model; empty for
    // none. Global application lock.
    static std::shared_ptr<CQV2SurfaceSection> BankSection(int32_t index);
    // Whether the node manager exists; global application lock.
    bool HasNodeManager();
    // A fixed section of the node of that surface group, or of the node the
    // flags choose; null without one.
    CNodeSection* GroupSection(int32_t group, const char* key);
    CNodeSection* ChosenSection(uint32_t flags, const char* key);
    // The personality's first mode flag, false without one.
    bool PersonalityModeFlag1();
    // The flags with the personality's channel lookup for the item.
    uint32_t AdjustFlags(tItemID item, uint32_t flags);
    // The channel strip section the (adjusted) flags choose on the node.
    CNodeSection* StripSection(CKyNodeQV2& node, int32_t strip, uint32_t flags, int32_t mode);
    CAppInfo FocusedApp();
    static SigConnection Hold(std::shared_ptr<void> kept);

    CKyNodeManager* nodes_ = nullptr;
    const std::shared_ptr<CUnitPersonality> personality_;
};
