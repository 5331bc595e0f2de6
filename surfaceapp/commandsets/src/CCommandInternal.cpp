/*
 * Runs a soft key's action on the node behind its control and keeps the key's label, LED and icon
 * events in step. Attach looks up the node, subscribes to its changes and draws the key once;
 * Perform changes the node, and the subscription leads back to Refresh. The nodes and the event
 * sink are installed process-wide, and without them these steps do nothing. The node, the
 * connection and the installed nodes are used under the global application lock, the sink under
 * its own mutex.
 */
#include "surfaceapp/commandsets/CCommandInternal.h"

#include <atomic>
#include <mutex>
#include <utility>

#include "surfaceapp/commandsets/CCommandHost.h"
#include "surfaceapp/commandsets/CQV_LCDLabel.h"
#include "surfaceapp/commandsets/CommandSetNumbers.h"
#include "surfaceapp/runtime/KyAppLock.h"

namespace {

struct IconEvents {
    int32_t sectionKind;
    uint32_t off;
    uint32_t on;
};

// Section kind, off event, on event: kind 10 gives 59 for off and 60 for on. A kind without a row
// has no event.
constexpr IconEvents kIconEvents[] = {
    {1, 55, 56}, {3, 53, 54}, {10, 59, 60}, {11, 61, 62}, {12, 57, 58}, {14, 85, 86},
};

std::atomic<bool> gAnnouncing{true};

std::mutex& SinkMutex()
{
    static std::mutex mutex;
    return mutex;
}

CCommandInternal::EventSink& Sink()
{
    static CCommandInternal::EventSink sink;
    return sink;
}

std::shared_ptr<CCommandInternalNodes>& InstalledNodes()
{
    static std::shared_ptr<CCommandInternalNodes> nodes;
    return nodes;
}

// While announcing, event code with (a, 0) through the installed sink.
void Announce(uint32_t code, int32_t a)
{
    if (!CCommandInternal::IsAnnouncing() || code == CCommandInternal::kNoEvent)
        return;
    // The sink is copied under the mutex and called after its release, so a sink that installs
    // another one does not deadlock.
    CCommandInternal::EventSink sink;
    {
        std::lock_guard<std::mutex> held(SinkMutex());
        sink = Sink();
    }
    if (sink)
        sink(int32_t(code), a, 0);
}

}  // namespace

uint32_t NICI::CArgInfoLayout::GetValueCount() const
{
    // Nodes() takes this lock again, so it has to be recursive. Holding it here keeps the lookup
    // and the count in one step.
    KyScopedLock held(KyGlobalAppLock());
    const auto nodes = CCommandInternal::Nodes();
    return nodes != nullptr ? uint32_t(nodes->FocusedLayoutCount()) : 0;
}

std::u16string NICI::CArgInfoLayout::GetValueName(uint32_t index) const
{
    KyScopedLock held(KyGlobalAppLock());
    const auto nodes = CCommandInternal::Nodes();
    return nodes != nullptr ? nodes->FocusedLayoutName(int32_t(index)) : std::u16string();
}

CCommandInternal::CCommandInternal(uint32_t id, uint32_t action, int32_t param1, uint32_t iconSection)
    : CCommand(kInternalAction), id_(id), action_(action), param1_(param1), iconSection_(iconSection)
{}

CCommandInternal::~CCommandInternal()
{
    // The connection's callback captures this, so it is dropped under the lock before the object
    // goes.
    KyScopedLock held(KyGlobalAppLock());
    connection_.reset();
}

// The icon section is not written, so whoever recreates the command has to supply it to the
// constructor. An id above 2147483647 comes out negative: 4294967295 is written as -1.
int CCommandInternal::Serialize(CFileFormat& writer)
{
    writer.BeginElement(u"Command", {{u"ID", Decimal(int32_t(id_))},
                                     {u"TYPE", u"QVCommand"},
                                     {u"ACTION", Decimal(int32_t(action_))},
                                     {u"PARAM1", Decimal(param1_)}});
    writer.EndElement();
    return 0;
}

// A missing or malformed attribute leaves the constructor's value in place, and so does an ACTION
// outside 0 to 3, such as 7. PARAM1 may be any 32-bit number. The ID is not read back. The status
// is 0 in every case.
int CCommandInternal::Deserialize(CFileFormat& reader)
{
    if (reader.GetCurrentName() != u"Command")
        return 0;
    CXmlAttributeMap attributes;
    reader.ReadAttributes(attributes);
    int32_t value = 0;
    if (const auto found = attributes.find(u"ACTION");
        found != attributes.end() && ParseDecimal(found->second, value) && value >= 0 && value <= 3)
        action_ = uint32_t(value);
    if (const auto found = attributes.find(u"PARAM1"); found != attributes.end() && ParseDecimal(found->second, value))
        param1_ = value;
    return 0;
}

std::shared_ptr<CCommand> CCommandInternal::Clone() const
{
    // The copy starts with no control, node or connection; it has to be attached on its own.
    auto clone = std::make_shared<CCommandInternal>(id_, action_, param1_, iconSection_);
    CopySettings(*clone);
    return clone;
}

// The layer to draw on: 0 for a control without label layers, otherwise the command's own layer
// while it is current, else -1. A command on layer 2 gets -1 while layer 1 is current, and callers
// then draw nothing.
int32_t CCommandInternal::LabelLayer(CQVSurfaceControl* control) const
{
    const auto host = CCommandHost::Published();
    if (host == nullptr || !host->HasLabelLayers(control))
        return 0;
    return GetLayer() == host->CurrentCommandLayer() ? GetLayer() : -1;
}

int CCommandInternal::Attach(CQVSurfaceControl* control)
{
    const auto host = CCommandHost::Published();
    if (host == nullptr || !host->IsSmartSwitch(control))
        return 1;
    const int32_t layer = LabelLayer(control);
    if (layer >= 0)
        host->ShowSwitchFeedback(control, layer, action_ != kRecallLayout, true);
    KyScopedLock held(KyGlobalAppLock());
    const auto nodes = Nodes();
    if (GetControl() != nullptr && nodes != nullptr) {
        // The node is kept beyond this call and may be unregistered later, so Perform and Refresh
        // ask IsRegistered before using it.
        node_ = nodes->FindNode(GetControl());
        if (node_ != nullptr) {
            // Dropped first, so that the old callback is gone before a new one is connected.
            connection_.reset();
            if (action_ == kToggleReadWriteAll)
                connection_ = nodes->ConnectReadWriteAllChanged(*node_, [this] { Refresh(); });
            else if (action_ == kRecallLayout)
                connection_ = nodes->ConnectLayoutChanged(*node_, param1_, [this] { Refresh(); });
        }
    }
    // Draws the present state; the connection only brings later changes.
    Refresh();
    return 0;
}

// Without a node, Perform and Refresh return early. The control stays set, for DetachIfAttached to
// clear.
int CCommandInternal::Detach()
{
    KyScopedLock held(KyGlobalAppLock());
    connection_.reset();
    node_ = nullptr;
    return 0;
}

int CCommandInternal::Perform()
{
    KyScopedLock held(KyGlobalAppLock());
    const auto nodes = Nodes();
    if (GetControl() == nullptr || nodes == nullptr || node_ == nullptr || !nodes->IsRegistered(node_))
        return 0;
    // The key is not redrawn here; the callback connected in Attach does that once the node
    // reports the change.
    if (action_ == kToggleReadWriteAll)
        nodes->ToggleReadWriteAll(*node_);
    else if (action_ == kRecallLayout)
        nodes->RecallLayout(*node_, param1_);
    return 0;
}

void CCommandInternal::Refresh()
{
    CQVSurfaceControl* control = GetControl();
    const auto host = CCommandHost::Published();
    if (host == nullptr || !host->IsSmartSwitch(control))
        return;
    // A command whose layer is not current leaves the key alone, because another layer's command
    // may be showing there.
    const int32_t layer = LabelLayer(control);
    if (layer < 0)
        return;
    KyScopedLock held(KyGlobalAppLock());
    const auto nodes = Nodes();
    if (nodes == nullptr || node_ == nullptr || !nodes->IsRegistered(node_))
        return;
    const int32_t number = host->ControlNumber(control);
    if (action_ == kToggleReadWriteAll)
        RefreshReadWriteAll(*nodes, control, number);
    else if (action_ == kRecallLayout)
        RefreshLayout(*nodes, control, layer, number);
}

void CCommandInternal::RefreshReadWriteAll(CCommandInternalNodes& nodes, CQVSurfaceControl* control, int32_t number)
{
    // The first flag is fixed at true here, while a layout key passes whether its layout is
    // current. The second is true while read/write all is off.
    const auto host = CCommandHost::Published();
    if (host != nullptr)
        host->SetKeyLed(control, true, !nodes.IsReadWriteAllOn(*node_), 0);
    NotifyIcon(iconSection_, number);
}

void CCommandInternal::RefreshLayout(CCommandInternalNodes& nodes, CQVSurfaceControl* control, int32_t layer,
                                     int32_t number)
{
    const auto host = CCommandHost::Published();
    if (host == nullptr)
        return;
    std::u16string name;
    // An unused layout, or one whose name contains "[used]", is shown by its number counted from
    // 1: param1 0 gives "LAYOUT", a line break and "1".
    const bool used = nodes.GetLayoutName(*node_, param1_, name);
    const std::u16string text =
        used && name.find(u"[used]") == std::u16string::npos ? name : u"LAYOUT\n" + Decimal(param1_ + 1);
    if (CQV_LCDLabel* label = host->FirstLabel(control, layer); label != nullptr)
        label->SetText(text, 1);
    host->ShowFirstLabel(control, layer);
    const bool current = nodes.CurrentLayout(*node_) == param1_;
    host->SetKeyLed(control, current, !current, 0);
    Announce(GetSoftKeyIconID(int32_t(iconSection_), true), number);
    NotifyIcon(iconSection_, number);
}

const std::vector<CCommandInternal::Action>& CCommandInternal::BuildActionTable()
{
    // Built on the first call and never changed, so the pointers FindAction returns stay valid.
    // All users share the one layout argument object.
    static const std::vector<Action> table = [] {
        std::vector<Action> actions;
        actions.push_back({u"Parameter Collect", kParameterCollect, {}, true});
        actions.push_back({u"Parameter Punch", kParameterPunch, {}, true});
        actions.push_back({u"Recall Layout", kRecallLayout, {std::make_shared<NICI::CArgInfoLayout>()}, true});
        actions.push_back({u"Toggle Read/Write All", kToggleReadWriteAll, {}, true});
        return actions;
    }();
    return table;
}

const CCommandInternal::Action* CCommandInternal::FindAction(uint32_t id)
{
    for (const Action& action : BuildActionTable()) {
        if (action.id == id)
            return &action;
    }
    return nullptr;
}

// The position in the table, which is not the action's id; -1 for an unknown id.
int32_t CCommandInternal::GetActionIndex(uint32_t id)
{
    const std::vector<Action>& table = BuildActionTable();
    for (size_t i = 0; i < table.size(); ++i) {
        if (table[i].id == id)
            return int32_t(i);
    }
    return -1;
}

uint32_t CCommandInternal::GetSoftKeyIconID(int32_t sectionKind, bool on)
{
    for (const IconEvents& events : kIconEvents) {
        if (events.sectionKind == sectionKind)
            return on ? events.on : events.off;
    }
    // Announce drops this value, so a section without icons sends nothing.
    return kNoEvent;
}

bool CCommandInternal::IsAnnouncing()
{
    return gAnnouncing.load();
}

void CCommandInternal::SetAnnouncing(bool announcing)
{
    gAnnouncing.store(announcing);
}

void CCommandInternal::SetEventSink(EventSink sink)
{
    // Declared before the lock so that it is destroyed after the mutex is released: the old sink's
    // destructor may run foreign code, which must not find the mutex held.
    EventSink previous;
    std::lock_guard<std::mutex> held(SinkMutex());
    previous = std::exchange(Sink(), std::move(sink));
}

void CCommandInternal::SetNodes(std::shared_ptr<CCommandInternalNodes> nodes)
{
    KyScopedLock held(KyGlobalAppLock());
    InstalledNodes() = std::move(nodes);
}

// Returns a shared copy, so a caller's nodes stay alive even when SetNodes replaces them
// meanwhile.
std::shared_ptr<CCommandInternalNodes> CCommandInternal::Nodes()
{
    KyScopedLock held(KyGlobalAppLock());
    return InstalledNodes();
}

// Sends the section's off event with the control's number: section 3 sends 53.
void CCommandInternal::NotifyIcon(uint32_t iconSection, int32_t number)
{
    Announce(GetSoftKeyIconID(int32_t(iconSection), false), number);
}
