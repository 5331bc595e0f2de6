/*
 * Keeps a growing table that ties the surface's smart keys to switches of the application, with a
 * position for each key, bank and layer. Binding a key builds its path, finds or creates the
 * entry, looks the switch up in the node's hierarchy and assigns it. An entry's position is also
 * its control id, so callbacks lead straight back to it. Callbacks hold lock_ and only post; the
 * posted calls then take entriesLock_, which guards the table. UpdateSmartSwitch does the drawing
 * and posts itself when it is called off the worker thread.
 */
#include "surfaceapp/sections/CKySurfaceQV2SmartKeyArea.h"

#include "SmartKeyPath.h"
#include "client/KyCallbackArgForms.h"
#include "client/KyControlBrowser.h"
#include "client/KyPrimitiveKinds.h"
#include "surfaceapp/commandsets/CCommandInternal.h"
#include "surfaceapp/commandsets/CQV_LCDLabel.h"
#include "surfaceapp/commandsets/CWheelModeMonitor.h"
#include "surfaceapp/controls/CModifierLayer.h"
#include "surfaceapp/controls/CQVSurfaceControlSmartSwitch.h"
#include "surfaceapp/controls/CSurfaceHWAdapter.h"
#include "surfaceapp/knobsets/CycleSwitchState.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/runtime/KyWorkQueue.h"
#include "surfaceapp/sections/CHierarchyNode.h"

namespace {

constexpr uint32_t kSwitchPrimitive = 0;
constexpr uint32_t kLedPrimitive = 1;
constexpr tEVT kValueRecordChange = tEVT(1);
constexpr int32_t kTransportGroup = 2;
// A section kind whose keys keep their colours on the transport unit.
constexpr int32_t kKindKeepsTransportColours = 11;
// LED Color codes of the application.
constexpr int32_t kLedColorRed = 1;
constexpr int32_t kLedColorWhite = 4;
// True when the caller must post to work queue 0 rather than run there.
bool OffWorker()
{
    // Without a queue the answer is false, so the caller does the work on its own thread.
    KyWorkQueue* worker = KyWorkQueue::GetQueue(0);
    return worker != nullptr && !worker->IsOwnerThread();
}

CQVSurfaceControlSmartSwitch* AsSmartSwitch(CQVSurfaceControl* control)
{
    return control != nullptr && control->GetType() == CQVSurfaceControl::kTypeSmartSwitch
               ? static_cast<CQVSurfaceControlSmartSwitch*>(control)
               : nullptr;
}

void SwitchLedOff(CQVSurfaceControlSmartSwitch* key)
{
    if (key != nullptr && key->GetLed() != nullptr)
        key->GetLed()->Output(false, false, 0);
}

// The unit switch's LED mode from the mode of the protocol switch it mirrors.
void ApplySwitchModeToLed(KyPrimitiveControl* primitive, CQVSurfaceControlSmartSwitch& key)
{
    auto* state = dynamic_cast<KyPrimitiveSwitch*>(primitive);
    int32_t mode = -1;
    if (state == nullptr || state->GetSwitchMode(mode) != 0)
        return;
    key.ShowAppSwitchMode(mode);
}

// The key's name path below its section: the names from the section's
// child down to the key, joined by "/".
tString KeyNameBelow(const CQVSurfaceControl& section, const CQVSurfaceControl& key)
{
    // A key K3 in a group G1 of the section gives G1/K3; a key directly in the section gives just
    // K3.
    std::string names = key.GetName();
    for (const CQVSurfaceControl* up = key.GetParent(); up != nullptr && up != &section; up = up->GetParent())
        names = up->GetName() + "/" + names;
    return tString(names.begin(), names.end());
}

tString Decimal(int32_t value)
{
    const std::string text = std::to_string(value);
    return tString(text.begin(), text.end());
}

}  // namespace

CKySurfaceQV2SmartKeyArea::CKySurfaceQV2SmartKeyArea(const std::string& name, CSectionNode* node, int32_t sectionIndex,
                                                     int32_t switchesPerLayer)
    : CKySurfaceBase(name, node),
      entriesLock_("Smart-key entries " + name),
      switchesPerLayer_(switchesPerLayer),
      sectionIndex_(sectionIndex)
{
    CQV2Surface* root = CQV2Surface::Current();
    const auto section = root != nullptr ? root->GetSection(sectionIndex) : nullptr;
    if (section == nullptr)
        return;
    layerStride_ = section->GetHighestLayer();
    transportGroup_ = section->GetSurfaceGroup() == kTransportGroup;
    sectionKind_ = section->GetSectionType();
    KyScopedLock held(entriesLock_);
    entries_.reserve(20);
}

// Posted calls are cancelled first, since they capture this object. The table is then emptied
// under its lock, and outside it each switch is taken off the surface before it is freed.
CKySurfaceQV2SmartKeyArea::~CKySurfaceQV2SmartKeyArea()
{
    CancelPosted();
    std::vector<CSmartSwitchInfo> entries;
    {
        KyScopedLock held(entriesLock_);
        entries.swap(entries_);
    }
    for (CSmartSwitchInfo& entry : entries) {
        RemoveControl(entry.areaSwitch.get());
        entry.areaSwitch.reset();
    }
    EndLibraryCallbacks();
}

// Finds the area switch for a path and creates it on first use. The layer stride and the number of
// switches per layer turn the path into a table position; a path that gives none returns
// kUnreadablePath with control null.
tERR CKySurfaceQV2SmartKeyArea::FindControlByPath(const tString& path, KyControl*& control)
{
    control = nullptr;
    const std::optional<SmartKeyPath> key = SmartKeyPath::Parse(path);
    const std::optional<int32_t> found = key ? key->AreaIndex(layerStride_, switchesPerLayer_) : std::nullopt;
    if (!found)
        return kUnreadablePath;
    const auto index = size_t(*found);
    KyScopedLock held(entriesLock_);
    // Positions must have no gaps, so each missing entry up to the index is made: with 3 entries
    // and index 5 the loop adds 3, 4 and 5. The id is the size before the entry is added, which
    // makes it equal to the position.
    while (entries_.size() <= index) {
        CSmartSwitchInfo entry;
        entry.areaSwitch = std::make_unique<KyControlSwitch>();
        entry.colour = std::make_shared<uint32_t>(kColourRed);
        // The switch lives on the heap, so this reference and the pointers given out stay valid
        // when the entry is moved or the table grows.
        KyControlSwitch& added = *entry.areaSwitch;
        added.SetId(uint32_t(entries_.size()));
        added.SetPersistenceID(path);
        added.SetParentSurface(*this);
        AddControl(&added);
        entries_.push_back(std::move(entry));
    }
    KyControlSwitch& areaSwitch = *entries_[index].areaSwitch;
    for (const uint32_t primitiveIndex : {kSwitchPrimitive, kLedPrimitive}) {
        KyPrimitiveControl* primitive = nullptr;
        if (areaSwitch.GetPrimitive(primitiveIndex, primitive) == 0 && primitive != nullptr)
            primitive->SetPersistenceID(path);
    }
    control = &areaSwitch;
    return 0;
}

tERR CKySurfaceQV2SmartKeyArea::FindPrimitiveByPath(const tString& path, KyPrimitiveControl*& primitive)
{
    primitive = nullptr;
    KyControl* control = nullptr;
    const tERR status = FindControlByPath(path, control);
    if (status != 0)
        return status;
    if (control->GetPrimitive(kSwitchPrimitive, primitive) != 0 || primitive == nullptr) {
        primitive = nullptr;
        return kNoPrimitive;
    }
    return 0;
}

// Reads the table without locking, so the caller must hold entriesLock_.
bool CKySurfaceQV2SmartKeyArea::IsEntry(int32_t index)
{
    return index >= 0 && size_t(index) < entries_.size();
}

bool CKySurfaceQV2SmartKeyArea::IsCurrentLayer(const CSmartSwitchInfo& entry) const
{
    return entry.layer == GetCurrentModifierLayer();
}

bool CKySurfaceQV2SmartKeyArea::NodeServesArea()
{
    CSectionNode* node = GetNode();
    return node != nullptr && node->ServesSurfaceSection(sectionIndex_);
}

CHierarchyNode* CKySurfaceQV2SmartKeyArea::FindSwitch(const tString& path)
{
    CSectionNode* node = GetNode();
    CHierarchyNode* root = node != nullptr ? node->GetSwitchHierarchy() : nullptr;
    return root != nullptr ? root->FindByPath(path) : nullptr;
}

// Binds a key of the current bank to an application path and returns the entry's position, or -1
// when the control is not directly in a section or gets no entry. The key's own path adds the
// bank, counted from 1, and the layer: key K3 in bank 0 on layer 2 becomes K3_1_2.
int32_t CKySurfaceQV2SmartKeyArea::BindSmartSwitch(CQVSurfaceControl* control, const tString& path, int32_t layer)
{
    CQVSurfaceControl* parent = control != nullptr ? control->GetParent() : nullptr;
    auto* section = parent != nullptr && parent->GetType() == CQVSurfaceControl::kTypeSection
                        ? dynamic_cast<CQV2SurfaceSection*>(parent)
                        : nullptr;
    if (section == nullptr)
        return -1;
    const tString keyPath =
        KeyNameBelow(*section, *control) + u"_" + Decimal(section->GetCurrentBank() + 1) + u"_" + Decimal(layer);
    KyControl* item = nullptr;
    if (FindControlByPath(keyPath, item) != 0 || item == nullptr)
        return -1;
    uint32_t id = 0;
    if (item->GetId(id) != 0)
        return -1;
    // The lock was released after the lookup, so the position is checked again before it is used.
    KyScopedLock held(entriesLock_);
    const auto index = int32_t(id);
    if (!IsEntry(index))
        return -1;
    CSmartSwitchInfo& entry = entries_[size_t(index)];
    entry.smartSwitch = AsSmartSwitch(control);
    entry.path = path;
    entry.bound = true;
    entry.layer = layer;
    entry.areaSwitch->GetPrimitive(kSwitchPrimitive, entry.switchPrimitive);
    entry.areaSwitch->GetPrimitive(kLedPrimitive, entry.ledPrimitive);
    ResolveLocked(index);
    return index;
}

void CKySurfaceQV2SmartKeyArea::ResolveSmartSwitch(int32_t index)
{
    KyScopedLock held(entriesLock_);
    if (IsEntry(index))
        ResolveLocked(index);
}

// Assigns the entry's switch if its path is now in the hierarchy. The caller holds entriesLock_
// and has checked the index. On the worker thread UpdateSmartSwitch takes the same lock again, so
// entriesLock_ must allow re-entry.
void CKySurfaceQV2SmartKeyArea::ResolveLocked(int32_t index)
{
    CSmartSwitchInfo& entry = entries_[size_t(index)];
    CHierarchyNode* found = FindSwitch(entry.path);
    KyControlSwitchBrowser* browser = found != nullptr ? found->GetSwitchBrowser() : nullptr;
    if (browser != nullptr) {
        // An entry already assigned is not assigned a second time; its known flag and kind are
        // still read anew.
        if (entry.assigned || browser->AssignToControl(*entry.areaSwitch) == 0) {
            entry.assigned = true;
            entry.known = found->HasFlag(CHierarchyNode::kKnownSwitch);
            entry.kind = int32_t(found->GetKind());
            // The entry's own position: the key's position in its section
            // names another entry on every bank and layer but the first.
            UpdateSmartSwitch(index, kUpdateTrace | kUpdateNotice);
        }
    }
    // Layers share one physical key, so an unassigned entry may darken it only while its own layer
    // is showing.
    if (!entry.assigned && IsCurrentLayer(entry))
        SwitchLedOff(entry.smartSwitch);
}

// Takes the key off the given layer but leaves the entry in the table, since positions must not
// move. The result is -1, the value for no entry, whether or not one matched.
int32_t CKySurfaceQV2SmartKeyArea::UnbindSmartSwitch(CQVSurfaceControl* control, int32_t layer)
{
    CQVSurfaceControlSmartSwitch* key = AsSmartSwitch(control);
    KyScopedLock held(entriesLock_);
    for (CSmartSwitchInfo& entry : entries_) {
        if (entry.smartSwitch != key || entry.layer != layer || !entry.bound)
            continue;
        if (entry.assigned)
            Unassign(entry);
        entry.bound = false;
        break;
    }
    return -1;
}

void CKySurfaceQV2SmartKeyArea::Unassign(CSmartSwitchInfo& entry)
{
    entry.areaSwitch->UnassignThisRemoteSurfaceControl();
    entry.assigned = false;
}

// Returns false only for an index out of range or an unassigned entry; otherwise the press is
// passed on and the result is true. The primitive is copied out first, so that CycleSwitchState
// runs without entriesLock_.
bool CKySurfaceQV2SmartKeyArea::PressSmartSwitch(int32_t index, bool pressed)
{
    KyPrimitiveControl* primitive = nullptr;
    {
        KyScopedLock held(entriesLock_);
        if (!IsEntry(index) || !entries_[size_t(index)].assigned)
            return false;
        primitive = entries_[size_t(index)].switchPrimitive;
    }
    CycleSwitchState(primitive, pressed ? kCyclePressed : 0);
    return true;
}

bool CKySurfaceQV2SmartKeyArea::GetSmartSwitchLed(int32_t index)
{
    KyScopedLock held(entriesLock_);
    if (!IsEntry(index) || !entries_[size_t(index)].assigned)
        return false;
    KyPrimitiveControl* led = entries_[size_t(index)].ledPrimitive;
    int32_t value = 0;
    return led != nullptr && led->GetCurrentValueInt32(value) == 0 && value != 0;
}

// Off the worker thread the call posts itself and returns. The index travels as a plain number and
// is checked by UpdateLocked when the posted call runs.
void CKySurfaceQV2SmartKeyArea::UpdateSmartSwitch(int32_t index, uint32_t flags)
{
    if (OffWorker()) {
        Post([this, index, flags] { UpdateSmartSwitch(index, flags); });
        return;
    }
    KyScopedLock held(entriesLock_);
    UpdateLocked(index, flags);
}

bool CKySurfaceQV2SmartKeyArea::IsLive()
{
    KyScopedLock held(lock_);
    return enabled_ && !frozen_;
}

void CKySurfaceQV2SmartKeyArea::Post(std::function<void()> call)
{
    KyScopedLock held(lock_);
    PostSectionCall(std::move(call));
}

// Brings light, label and colour of a key in line with its application switch. Nothing is done
// while the section is disabled or frozen, when the node does not serve this section, or for an
// entry that is unassigned or has no key. The caller holds entriesLock_ and IsLive takes lock_
// inside it, so code that holds lock_ must not wait for entriesLock_.
void CKySurfaceQV2SmartKeyArea::UpdateLocked(int32_t index, uint32_t flags)
{
    if (!IsLive() || !NodeServesArea() || !IsEntry(index))
        return;
    CSmartSwitchInfo& entry = entries_[size_t(index)];
    CQVSurfaceControlSmartSwitch* key = entry.smartSwitch;
    if (!entry.assigned || key == nullptr)
        return;
    // A key whose highest layer is 0 has a single layer and counts as current whatever modifier
    // layer is on.
    const bool current = key->GetHighestLayer() == 0 || IsCurrentLayer(entry);
    ApplySwitchModeToLed(entry.switchPrimitive, *key);
    uint16_t ledIndex = 0;
    if (entry.ledPrimitive != nullptr)
        entry.ledPrimitive->GetCurrentIndex(ledIndex);
    if (current && key->GetLed() != nullptr)
        key->GetLed()->Output(true, ledIndex == 0, 0);
    CSectionNode* node = GetNode();
    // Comes before the layer test below, so a known switch reports its state even while another
    // layer is showing.
    if (entry.known && node != nullptr && !node->IsLumenarApplication())
        UpdateApplicationFunction(entry.path, uint32_t(entry.kind), ledIndex != 0,
                                  (flags & kUpdateOfferWheelMode) != 0);
    if (!current)
        return;
    if (CQV_LCDLabel* label = key->LabelAt(0, 0)) {
        // Must run before the LED colour is set further down, because it writes the entry.colour
        // that is sent there.
        UpdateSmartSwitchColor(*label, index);
        UpdateSmartSwitchLabel(node != nullptr ? node->GetSwitchHierarchy() : nullptr, index, *label);
        if (!entry.known)
            key->ShowLayerLabel(0, 0);
    }
    if (!entry.known && !key->IsPlain() && key->GetLed() != nullptr)
        CSurfaceHWAdapter::Current().SetLedColour(key->GetLed(), LedColourOfWord(*entry.colour));
    AnnounceAction(index, (flags & kUpdateTrace) != 0, (flags & kUpdateNotice) != 0);
}

// Traces the key's action and, if asked, notifies the node with the code of the section's kind and
// the key's number. A notice is sent only while announcing is on, the kind has a code and the
// surface has a section of that kind.
void CKySurfaceQV2SmartKeyArea::AnnounceAction(int32_t number, bool trace, bool notice)
{
    CQV2Surface* root = CQV2Surface::Current();
    const auto section = root != nullptr ? root->GetSection(sectionIndex_) : nullptr;
    if (section == nullptr)
        return;
    const int32_t kind = section->GetSectionType();
    if (trace)
        CCommandInternal::TraceAction(kind, number);
    // A key's action is a page change of its section when the control tree
    // holds a section of that kind.
    CSectionNode* node = GetNode();
    const uint32_t code = CCommandInternal::GetSoftKeyIconID(kind, true);
    if (notice && node != nullptr && CCommandInternal::IsAnnouncing() && code != CCommandInternal::kNoEvent &&
        root->GetFirstSectionOfType(kind) != nullptr)
        node->Notify(-1, int32_t(code), number, 0);
}

// Copies the application's name to the label, unless the switch does not have its name follow the
// label or the label has text of its own. The linked mark is set before those tests, so it is
// updated in either case.
void CKySurfaceQV2SmartKeyArea::UpdateSmartSwitchLabel(CHierarchyNode* root, int32_t index, CQV_LCDLabel& label)
{
    KyScopedLock held(entriesLock_);
    if (!IsEntry(index))
        return;
    CSmartSwitchInfo& entry = entries_[size_t(index)];
    CHierarchyNode* found = root != nullptr ? root->FindByPath(entry.path) : nullptr;
    label.SetLinked(found != nullptr);
    KyControlSwitchBrowser* browser = found != nullptr ? found->GetSwitchBrowser() : nullptr;
    int32_t follows = 0;
    if (browser == nullptr || browser->GetAttributeUint32Int32(kAttrNameFollowsLabel, follows, false, false) != 0 ||
        follows == 0 || label.HasOwnText())
        return;
    tString name;
    // The name held by the area switch is preferred; the browser is asked only when that read
    // fails or gives an empty name.
    if (entry.areaSwitch->GetAttributeUint32String(kAttrSimpleUserVisibleName, name) != 0 || name.empty()) {
        name.clear();
        browser->GetAttributeUint32String(kAttrSimpleUserVisibleName, name, false, false);
    }
    found->SetName(name);
    const tString text = CQV_LCDLabel::SplitLines(name);
    if (text != label.GetText())
        label.SetText(text, kLabelFromApplication);
}

// Packs red into the lowest byte, then green, then blue, with the top byte set to FF: red 10,
// green 20, blue 30 in hex give FF302010.
uint32_t CKySurfaceQV2SmartKeyArea::ColourOfLabel(const CQV_LCDLabel& label)
{
    const auto& rgb = label.GetColour();
    return uint32_t(rgb[0]) | uint32_t(rgb[1]) << 8 | uint32_t(rgb[2]) << 16 | 0xFF000000u;
}

// Chooses the entry's colour: the label's own colour comes first, then the LED colour code, where
// 1 gives red, 4 white and any other code green. If neither can be read the colour becomes
// kColourUnread. It is written through the shared pointer, so a copy taken by GetEntry sees it
// change.
void CKySurfaceQV2SmartKeyArea::UpdateSmartSwitchColor(const CQV_LCDLabel& label, int32_t index)
{
    KyScopedLock held(entriesLock_);
    if (!IsEntry(index))
        return;
    CSmartSwitchInfo& entry = entries_[size_t(index)];
    // A plain key has no colour LED.
    if (entry.smartSwitch == nullptr || entry.smartSwitch->IsPlain())
        return;
    uint32_t colour = kColourUnread;
    int32_t code = 0;
    if (label.HasColour())
        colour = ColourOfLabel(label);
    else if (entry.ledPrimitive != nullptr && entry.ledPrimitive->GetAttributeUint32Int32(kAttrLedColor, code) == 0)
        colour = code == kLedColorRed ? kColourRed : code == kLedColorWhite ? kColourWhite : kColourGreen;
    *entry.colour = colour;
}

// Only the LED primitive matters here, and parentId is the entry's position. A change of an
// integer attribute asks for a notice, a state change for a trace and the wheel-mode offer; the
// work is posted because lock_ is held.
void CKySurfaceQV2SmartKeyArea::OnPrimitiveCallback(tEVT event, uint32_t, uint32_t parentId, uint32_t,
                                                    uint32_t primitiveId, KyPrimitiveControl*, uint16_t,
                                                    void* converted)
{
    KyScopedLock held(lock_);
    if (!enabled_ || frozen_ || primitiveId != kLedPrimitive)
        return;
    const auto index = int32_t(parentId);
    if (event == kValueRecordChange && IntegerAttributeChange(converted) != nullptr)
        PostSectionCall([this, index] { UpdateSmartSwitch(index, kUpdateNotice); });
    else if (event == kEVT_PRIM_StateChange)
        PostSectionCall([this, index] { UpdateSmartSwitch(index, kUpdateOfferWheelMode | kUpdateTrace); });
}

void CKySurfaceQV2SmartKeyArea::OnControlCallback(tEVT event, uint32_t, uint32_t controlId, uint32_t, KyControl*,
                                                  void* converted)
{
    KyScopedLock held(lock_);
    const auto index = int32_t(controlId);
    if (event == kValueRecordChange) {
        const auto* change = static_cast<const KyAttributeChangeForm*>(converted);
        if (change != nullptr && change->keyIsText == 0 && change->key == int32_t(kAttrSimpleUserVisibleName) &&
            change->valueIsText == 1) {
            // Copied into the posted call, which therefore does not depend on the callback's data.
            tString text = change->valueText;
            PostSectionCall([this, index, text] { SetSwitchName(index, text); });
        }
    } else if (event == kEVT_Unassignment) {
        PostSectionCall([this, index] { SwitchUnassigned(index); });
    }
}

void CKySurfaceQV2SmartKeyArea::OnSurfaceCallback(tEVT event, uint32_t, void*)
{
    HandleSurfaceState(event);
}

// Passes an application rename to the hierarchy and then to the key through UpdateSmartSwitch. It
// is dropped if the entry has been unassigned since the callback. The application lock is taken
// before entriesLock_; keep that order wherever both are needed.
void CKySurfaceQV2SmartKeyArea::SetSwitchName(int32_t index, const tString& text)
{
    KyScopedLock app(KyGlobalAppLock());
    if (!NodeServesArea())
        return;
    KyScopedLock held(entriesLock_);
    if (!IsEntry(index) || !entries_[size_t(index)].assigned)
        return;
    if (CHierarchyNode* found = FindSwitch(entries_[size_t(index)].path)) {
        found->SetName(CQV_LCDLabel::SplitLines(text));
        UpdateSmartSwitch(index, kUpdateTrace | kUpdateNotice);
    }
}

// Follows up an unassignment the library reported. If Unassign has already cleared the flag, the
// library is not called again. A bound entry stays bound, so RebindSmartSwitches can assign it
// once its path is found.
void CKySurfaceQV2SmartKeyArea::SwitchUnassigned(int32_t index)
{
    KyScopedLock held(entriesLock_);
    if (!IsEntry(index))
        return;
    CSmartSwitchInfo& entry = entries_[size_t(index)];
    if (entry.assigned)
        Unassign(entry);
    CSectionNode* node = GetNode();
    if (node == nullptr || node->IsNodeFrozen() || !IsEnabled() || entry.smartSwitch == nullptr)
        return;
    if (IsCurrentLayer(entry)) {
        entry.smartSwitch->ClearLabel(false);
        if (transportGroup_)
            ResetTransportKeyColor(entry);
    }
    // Here the key's own position in its section.
    AnnounceAction(entry.smartSwitch->GetIndex(), true, true);
}

// Redraws assigned keys with flags 0, so without trace or notice. Unassigned entries darken their
// key only on the current layer, since another entry may own it on other layers.
void CKySurfaceQV2SmartKeyArea::Refresh()
{
    if (!IsLive())
        return;
    KyScopedLock held(entriesLock_);
    for (size_t i = 0; i < entries_.size(); ++i) {
        CSmartSwitchInfo& entry = entries_[i];
        if (entry.smartSwitch == nullptr)
            continue;
        if (entry.assigned) {
            UpdateSmartSwitch(int32_t(i), 0);
        } else if (IsCurrentLayer(entry)) {
            SwitchLedOff(entry.smartSwitch);
            if (transportGroup_)
                ResetTransportKeyColor(entry);
        }
    }
}

// Compares the table with the hierarchy as it is now: an assigned entry whose path is gone is
// released, and an unassigned one whose path has appeared is resolved. Entries that already agree
// are left alone, and unbound ones are skipped.
void CKySurfaceQV2SmartKeyArea::RebindSmartSwitches()
{
    KyScopedLock held(entriesLock_);
    for (size_t i = 0; i < entries_.size(); ++i) {
        CSmartSwitchInfo& entry = entries_[i];
        if (entry.smartSwitch == nullptr || !entry.bound)
            continue;
        CHierarchyNode* found = FindSwitch(entry.path);
        if (found == nullptr && entry.assigned) {
            Unassign(entry);
            if (IsEnabled() && IsCurrentLayer(entry))
                entry.smartSwitch->ClearLabel(false);
        } else if (found != nullptr && !entry.assigned) {
            ResolveLocked(int32_t(i));
        }
    }
}

// Drops the pointers to the surface's keys, which the table does not own. Assignments stay, and
// the drawing code skips entries with a null key.
void CKySurfaceQV2SmartKeyArea::BeforeUnregister()
{
    KyScopedLock held(entriesLock_);
    for (CSmartSwitchInfo& entry : entries_)
        entry.smartSwitch = nullptr;
}

// The base class is switched first. Turning a transport section off then sends the stored colours
// to its keys, which ResetTransportKeys can do because it does not test whether the section is
// live.
void CKySurfaceQV2SmartKeyArea::SetEnabled(bool enable)
{
    CKySurfaceBase::SetEnabled(enable);
    if (transportGroup_ && !enable)
        ResetTransportKeys();
}

void CKySurfaceQV2SmartKeyArea::ResetTransportKeys()
{
    if (OffWorker()) {
        Post([this] { ResetTransportKeys(); });
        return;
    }
    KyScopedLock held(entriesLock_);
    for (const CSmartSwitchInfo& entry : entries_) {
        if (entry.smartSwitch != nullptr)
            ResetTransportKeyColor(entry);
    }
}

// The caller holds entriesLock_ and has checked that smartSwitch is not null. Known switches,
// other layers and the section kind that keeps its colours are left as they are.
void CKySurfaceQV2SmartKeyArea::ResetTransportKeyColor(const CSmartSwitchInfo& entry)
{
    CSectionNode* node = GetNode();
    if (sectionKind_ == kKindKeepsTransportColours || entry.known || node == nullptr || !IsCurrentLayer(entry))
        return;
    node->SetTransportKeyColor(sectionIndex_, entry.smartSwitch->GetIndex(), *entry.colour);
}

// Copies the entry for use outside the lock. areaSwitch is not copied, since the table alone owns
// it, and the colour is shared, so it can still change after the call. For an index out of range,
// out is left untouched.
bool CKySurfaceQV2SmartKeyArea::GetEntry(int32_t index, CSmartSwitchInfo& out)
{
    KyScopedLock held(entriesLock_);
    if (!IsEntry(index))
        return false;
    const CSmartSwitchInfo& entry = entries_[size_t(index)];
    out.smartSwitch = entry.smartSwitch;
    out.switchPrimitive = entry.switchPrimitive;
    out.ledPrimitive = entry.ledPrimitive;
    out.path = entry.path;
    out.colour = entry.colour;
    out.layer = entry.layer;
    out.kind = entry.kind;
    out.assigned = entry.assigned;
    out.bound = entry.bound;
    out.known = entry.known;
    return true;
}

int32_t CKySurfaceQV2SmartKeyArea::EntryCount()
{
    KyScopedLock held(entriesLock_);
    return int32_t(entries_.size());
}
