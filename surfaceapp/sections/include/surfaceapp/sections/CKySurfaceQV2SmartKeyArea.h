// CKySurfaceQV2SmartKeyArea: the section surface a protocol node keeps for
// one section of the surface model that holds smart keys. For each smart key
// a command binds to it, it owns a protocol switch (the area switch), which
// it assigns to the application switch the command's path names in the
// node's switch hierarchy; it presses that switch when the key acts and
// mirrors the application switch back onto the key: LED, LED colour, label.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/KyControlKinds.h"
#include "surfaceapp/sections/CKySurfaceBase.h"

class CHierarchyNode;
class CQVSurfaceControl;
class CQVSurfaceControlSmartSwitch;
class CQV_LCDLabel;

// One area switch and the key bound to it; its position in the area is the
// area switch's id.
struct CSmartSwitchInfo {
    // The unit key bound to the entry; null until the first bind and after
    // BeforeUnregister.
    CQVSurfaceControlSmartSwitch* smartSwitch = nullptr;
    std::unique_ptr<KyControlSwitch> areaSwitch;
    KyPrimitiveControl* switchPrimitive = nullptr;
    KyPrimitiveControl* ledPrimitive = nullptr;
    // The application switch's path, as the command gave it.
    tString path;
    // The colour word shown on the key's LED.
    std::shared_ptr<uint32_t> colour;
    int32_t layer = 0;
    // Bits 4 to 7 of the hierarchy node's flags.
    int32_t kind = 0;
    bool assigned = false;
    bool bound = false;
    bool known = false;
};

class CKySurfaceQV2SmartKeyArea : public CKySurfaceBase {
public:
    // Statuses of the path look-ups.
    static constexpr tERR kNoPrimitive = 0x40002;
    static constexpr tERR kUnreadablePath = 0x40003;
    // Colour words (bytes in memory order: red, green, blue, fourth).
    static constexpr uint32_t kColourUnread = 0xFF00FF00;
    static constexpr uint32_t kColourRed = 0x000000FF;
    static constexpr uint32_t kColourGreen = 0x0000FF00;
    static constexpr uint32_t kColourWhite = 0xFFFFFFFF;
    // Attribute of the LED primitive with the application's colour code.
    static constexpr uint32_t kAttrLedColor = 25;
    // Attribute of an application switch: its name may become the key's label.
    static constexpr uint32_t kAttrNameFollowsLabel = 59;
    // Text flags of an application's name put on a label: not the label's
    // own, and no change of the command set.
    static constexpr int32_t kLabelFromApplication = 5;
    // UpdateSmartSwitch flags: the LED state is offered to the wheel modes
    // with this flag; the key's action is traced; the section's page change
    // is announced.
    static constexpr uint32_t kUpdateOfferWheelMode = 1;
    static constexpr uint32_t kUpdateTrace = 2;
    static constexpr uint32_t kUpdateNotice = 4;

    // Reads the layer stride, surface group and kind of the surface model's
    // section at sectionIndex (0, not transport, 0 when there is none).
    CKySurfaceQV2SmartKeyArea(const std::string& name, CSectionNode* node, int32_t sectionIndex,
                              int32_t switchesPerLayer);
    // Releases the keys' commands, removes and destroys the area switches.
    ~CKySurfaceQV2SmartKeyArea() override;

    // The area switch for "<key>_<bank>_<layer>", created with every missing
    // one before it (all with that path as persistence ID); its primitives 0
    // and 1 take the path as theirs. kUnreadablePath, nothing created, for a
    // path that cannot be read or names no switch of the area's banks.
    tERR FindControlByPath(const tString& path, KyControl*& control) override;
    // Primitive 0 of that switch; kNoPrimitive when it cannot be had.
    tERR FindPrimitiveByPath(const tString& path, KyPrimitiveControl*& primitive) override;
    void Refresh() override;
    void BeforeUnregister() override;
    // Disabling a transport area also resets its keys' colours.
    void SetEnabled(bool enable) override;

    void OnPrimitiveCallback(tEVT event, uint32_t value, uint32_t parentId, uint32_t parentIndex, uint32_t primitiveId,
                             KyPrimitiveControl* primitive, uint16_t index, void* converted) override;
    void OnControlCallback(tEVT event, uint32_t kind, uint32_t controlId, uint32_t memberId, KyControl* control,
                           void* converted) override;
    void OnSurfaceCallback(tEVT event, uint32_t value, void* converted) override;

    // Binds the key (a child of a surface-model section) on layer to the
    // application switch at path: the entry's position, or -1. Under the
    // global application lock.
    int32_t BindSmartSwitch(CQVSurfaceControl* control, const tString& path, int32_t layer);
    // Unbinds the first bound entry of that key and layer; always -1.
    int32_t UnbindSmartSwitch(CQVSurfaceControl* control, int32_t layer);
    // Assigns the entry at index to the application switch its path finds.
    void ResolveSmartSwitch(int32_t index);
    // Shows the assigned entry at index on its key; posted to the worker
    // thread from any other.
    void UpdateSmartSwitch(int32_t index, uint32_t flags);
    // Presses (pressed) or releases the application switch of the assigned
    // entry at index; false, nothing sent, for any other index.
    bool PressSmartSwitch(int32_t index, bool pressed);
    // The LED state of the assigned entry at index; false when it cannot be read.
    bool GetSmartSwitchLed(int32_t index);
    // Each bound key whose path the hierarchy no longer finds is unassigned;
    // each unassigned one it finds is resolved.
    void RebindSmartSwitches();
    // Posted by the callbacks: the application renamed, or unassigned, the
    // switch of the entry at index.
    void SetSwitchName(int32_t index, const tString& text);
    void SwitchUnassigned(int32_t index);
    void ResetTransportKeys();

    // The entry's colour from its label or the LED primitive's LED Color.
    void UpdateSmartSwitchColor(const CQV_LCDLabel& label, int32_t index);
    // The label is linked when root finds the entry's application switch;
    // when that switch lets its name follow onto the key (attribute 59) and
    // the label has no text of its own, the switch's name (the area
    // switch's, else the application's) becomes the hierarchy node's name
    // and, in lines, the label's text.
    void UpdateSmartSwitchLabel(CHierarchyNode* root, int32_t index, CQV_LCDLabel& label);
    // The colour word as the hardware adapter's four bytes.
    static uint32_t ColourOfLabel(const CQV_LCDLabel& label);

    // A copy of the entry's flags and path for the views; false for no entry.
    bool GetEntry(int32_t index, CSmartSwitchInfo& out);
    int32_t EntryCount();
    int32_t LayerStride() const { return layerStride_; }
    int32_t SectionIndex() const { return sectionIndex_; }
    bool IsTransportGroup() const { return transportGroup_; }

private:
    // Enabled and not frozen; takes the section lock for the read.
    bool IsLive();
    // Posts call through the section's queue helper; takes the section lock.
    void Post(std::function<void()> call);
    bool IsEntry(int32_t index) KY_REQUIRES(entriesLock_);
    bool IsCurrentLayer(const CSmartSwitchInfo& entry) const;
    // The node serves the area's section and is not closing.
    bool NodeServesArea();
    CHierarchyNode* FindSwitch(const tString& path);
    void ResolveLocked(int32_t index) KY_REQUIRES(entriesLock_);
    void UpdateLocked(int32_t index, uint32_t flags) KY_REQUIRES(entriesLock_);
    void ResetTransportKeyColor(const CSmartSwitchInfo& entry) KY_REQUIRES(entriesLock_);
    // Traces the action of key `number` and announces it as the page change
    // of the area's section, as asked; nothing without the section.
    void AnnounceAction(int32_t number, bool trace, bool notice);
    void Unassign(CSmartSwitchInfo& entry) KY_REQUIRES(entriesLock_);

    // Held over the library calls on the area's switches, so taken before
    // the section lock (which library callbacks take) and never by them.
    KyLock entriesLock_;
    std::vector<CSmartSwitchInfo> entries_ KY_GUARDED_BY(entriesLock_);
    const int32_t switchesPerLayer_;
    const int32_t sectionIndex_;
    int32_t layerStride_ = 0;
    int32_t sectionKind_ = 0;
    bool transportGroup_ = false;
};
