/*
 * Turns the host's insert parameters into cells on knob sets. AddParameter sorts a parameter by
 * its section and the plug-in's name into a catalogue row, the generic map or the VST map, and
 * these end in a cell of the plug-in's own set or in a switch on its selector. The root set holds
 * one selector per occupied slot, and plugIns_ finds a plug-in's set by its instance text. A null
 * result leaves the parameter unclaimed, while the null control claims it without a cell.
 */
#include "adapters/kivas/inserts/OmInserts.h"

#include <string_view>

#include "adapters/kivas/controls/OmShortenText.h"
#include "adapters/kivas/controls/OmValueScale.h"
#include "platform/QLSLog.h"
#include "platform/QLSTags.h"

namespace {

constexpr std::u16string_view kOwnSection = u"ZELK Inserts";
constexpr std::u16string_view kVstSection = u"VST Inserts";
constexpr uint32_t kLastDetailToken = 9;

// A slot or parameter index: decimal digits only, 0 to kLastIndex; -1
// for anything else.
int32_t ReadIndex(const std::u16string& text)
{
    // Four characters keep the sum at 9999 or less, so it can't overflow before the range test.
    // "0012" reads as 12, "1024" as -1.
    if (text.empty() || text.size() > 4)
        return -1;
    int32_t value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value <= OmInserts::kLastIndex ? value : -1;
}

void LogRefused(const char* what, int32_t parameter)
{
    QLS::Log(QLS::kTags<QLS::kWarning>, "insert parameter %d: %s out of 0 to 1023, not claimed", parameter, what);
}

// Detail token 3 without its three-character prefix, with its short forms.
OmInserts::Identity PlugInIdentity(OmParameterDescriptor& d)
{
    const std::u16string shown = d.GetDetailField(3);
    // "VSTMyDelay" gives "MyDelay". A token of three characters or fewer gives an empty name,
    // because substr would throw on a start past the end.
    const std::u16string name = shown.size() > 3 ? shown.substr(3) : std::u16string();
    return {ShortenText(name, 4), ShortenText(name, 8), name};
}

bool IsAutomation(const std::u16string& name)
{
    return name == u"AutomationRead" || name == u"AutomationWrite";
}

}  // namespace

OmInserts::OmInserts(OmKyProcessor* owner, int32_t rootId, int32_t firstPlugInId)
    : owner_(owner), rootId_(rootId), nextPlugInId_(firstPlugInId)
{}

OmInserts::~OmInserts()
{
    // The root's entries own the sets hung under selectors, and plugIns_ keeps plain pointers to
    // them. Clearing the map then drops those pointers and frees the sets that hang under no
    // selector.
    root_.reset();
    plugIns_.clear();
}

OmKyControl* OmInserts::AddParameter(OmParameterDescriptor& d)
{
    const std::u16string section = d.GetPathField(2);
    if (section != kOwnSection && section != kVstSection)
        return nullptr;
    // Checked before any map runs, so a refused slot creates neither a root set nor a plug-in set.
    if (ReadIndex(d.GetPathField(3)) == -1) {
        LogRefused("slot", d.parameterId);
        return nullptr;
    }
    if (section == kVstSection)
        return MapVstPlugIn(d);
    if (const OmInsertRow* row = FindInsertRow(d.GetDetailField(3)))
        return MapRow(*row, d);
    return MapGenericPlugIn(d);
}

void OmInserts::Publish()
{
    // root_ stays null until the first cell or selector is asked for, so publishing with no
    // inserts does nothing.
    if (root_ != nullptr)
        root_->Publish();
}

void OmInserts::Refresh()
{
    if (root_ != nullptr)
        root_->Refresh();
}

OmKnobSet* OmInserts::PlugInSet(const std::u16string& instance)
{
    const auto found = plugIns_.find(instance);
    return found != plugIns_.end() ? found->second.set : nullptr;
}

OmKyControl* OmInserts::MapRow(const OmInsertRow& row, OmParameterDescriptor& d)
{
    const Identity identity{std::u16string(row.id), std::u16string(row.shortName), std::u16string(row.name)};
    const OmKnobRow* entry =
        FindKnobRow(row.entries, {d.GetPathField(4), d.GetPathField(5), d.GetPathField(6)}, d.valueType);
    if (entry == nullptr) {
        // No entry fits, so the row's fallback action runs on an otherwise default entry. It
        // carries no labels or position of its own.
        OmKnobRow noMatch;
        noMatch.action = row.noMatch;
        return PerformEntry(identity, noMatch, d);
    }
    // The control of the first step that binds the parameter: a reserved
    // blank cell or a link binds nothing, and a step that lets the null
    // control claim it claims it for all.
    OmKyControl* result = nullptr;
    // The entry found is not itself a step, hence the test against entry. The loop ends at the
    // next row that isn't a step, or at the end of the table.
    for (const OmKnobRow* step = entry; step != row.entries.data() + row.entries.size(); ++step) {
        if (step != entry && !step->step)
            break;
        OmKyControl* made = PerformEntry(identity, *step, d);
        // Ignoring replaces an earlier result, while otherwise the first binding step wins. For a
        // reserve of cell 15 followed by a switch on cell 9, the result is cell 9.
        if (step->action == kInsertIgnore)
            result = made;
        else if (result == nullptr && step->action != kInsertReserve && step->action != kInsertLink)
            result = made;
    }
    return result;
}

OmKyControl* OmInserts::PerformEntry(const Identity& identity, const OmKnobRow& entry, OmParameterDescriptor& d)
{
    switch (entry.action) {
        case kInsertCell:
            return AddCell(identity, entry.key, entry.scale, d, entry.control, entry.shortLabel, entry.mediumLabel,
                           entry.longLabel, entry.ring, entry.hold, entry.invert);
        case kInsertPair:
            return AddCellPair(identity, entry.key, {entry.pairPosition, entry.pairPeer}, entry.scale, d, entry.control,
                               entry, entry.ring);
        case kInsertBypass:
            return BindBypass(identity, d);
        case kInsertWindow:
            return BindShowWindow(identity, d);
        case kInsertReserve:
            return ReserveCell(identity, entry.key, d);
        case kInsertIgnore:
            return OmKyControl::GetNullControl();
        case kInsertAuto:
            return AddAutoCell(identity, d);
        case kInsertLink:
            LinkCells(d, entry.key, {entry.pairPosition, entry.pairPeer});
            return nullptr;
        default:
            return nullptr;
    }
}

// taken is separate from the result because a selector parameter can be recognised and still give
// null. The caller must then not go on to make a cell for it.
OmKyControl* OmInserts::MapSelectorParameter(const Identity& identity, OmParameterDescriptor& d, bool& taken)
{
    const std::u16string name = d.GetPathField(4);
    taken = true;
    if (name == u"Bypass")
        return BindBypass(identity, d);
    if (name == u"Show Window")
        return BindShowWindow(identity, d);
    if (IsAutomation(name))
        return OmKyControl::GetNullControl();
    taken = false;
    return nullptr;
}

OmKyControl* OmInserts::MapGenericPlugIn(OmParameterDescriptor& d)
{
    const Identity identity = PlugInIdentity(d);
    bool taken = false;
    OmKyControl* selector = MapSelectorParameter(identity, d, taken);
    return taken ? selector : AddAutoCell(identity, d);
}

OmKyControl* OmInserts::MapVstPlugIn(OmParameterDescriptor& d)
{
    const Identity identity = PlugInIdentity(d);
    bool taken = false;
    // The selector names are tried first because "Bypass" is no number and would be refused as an
    // index below.
    OmKyControl* selector = MapSelectorParameter(identity, d, taken);
    if (taken)
        return selector;
    const int32_t index = ReadIndex(d.GetPathField(4));
    if (index == -1) {
        LogRefused("parameter index", d.parameterId);
        return nullptr;
    }
    const std::u16string label = d.GetDetailField(4);
    return AddCell(identity, {index, false}, OmScale::kText, d, kByType, ShortenText(label, 4), ShortenText(label, 8),
                   label, 2, false, false);
}

void OmInserts::EnsureRootSet()
{
    OmKnobSet::Ensure(root_, rootId_, kRootLayout, owner_, true);
}

// Finds the instance's set or makes it and hangs it under a selector at its slot. Callers run
// EnsureRootSet first, since a new instance gets nothing while root_ is null.
OmInserts::PlugIn* OmInserts::FindOrCreatePlugIn(const Identity& identity, OmParameterDescriptor& d)
{
    const std::u16string instance = d.GetExtraField(3);
    if (const auto found = plugIns_.find(instance); found != plugIns_.end())
        return &found->second;
    const int32_t slot = ReadIndex(d.GetPathField(3));
    if (slot == -1 || root_ == nullptr)
        return nullptr;
    auto set = std::make_unique<OmKnobSet>();
    // Ids go up in order of arrival, not of slot: with a first id of 156 the second instance gets
    // 157, even if its slot is lower.
    set->Init(nextPlugInId_++, -1, owner_, false);
    PlugIn plugIn;
    // The plain pointer is taken before the unique_ptr is moved away below. It stays valid because
    // the set itself doesn't move, whoever owns it.
    plugIn.set = set.get();
    plugIn.selector = {slot, false};
    // The first instance in a slot keeps the selector. A later one keeps its set in unhung, which
    // BindSelector reads as having no selector to switch.
    if (root_->FindEntry(plugIn.selector) == nullptr)
        root_->AddKnobEntry(plugIn.selector, -1, 0, 0.0F, 0.0F, instance, identity.id, identity.shortName,
                            identity.name, 0, false, false, std::move(set));
    else
        plugIn.unhung = std::move(set);
    return &plugIns_.emplace(instance, std::move(plugIn)).first->second;
}

// Makes a knob or switch cell in the plug-in's set. An empty short label, a position of -1 and
// kByType each ask for that value to be worked out here.
OmKyControlKnobCell* OmInserts::AddCell(const Identity& identity, KnobSetKey key, int32_t scale,
                                        OmParameterDescriptor& d, int32_t control, std::u16string shortLabel,
                                        std::u16string mediumLabel, std::u16string longLabel, int32_t ring, bool hold,
                                        bool invert)
{
    EnsureRootSet();
    PlugIn* plugIn = FindOrCreatePlugIn(identity, d);
    if (plugIn == nullptr)
        return nullptr;
    if (shortLabel.empty()) {
        longLabel = d.GetPathField(4);
        if (longLabel.empty())
            return nullptr;
        uint32_t last = 4;
        // Detail token 4 is left out of the long label. Path "Level" with words "Gain", "Left",
        // "Channel" gives "Level Left Channel", and the short forms come from the last word,
        // "Channel". With "Volume" alone they come from token 4.
        for (uint32_t i = 5; i <= kLastDetailToken; ++i) {
            const std::u16string word = d.GetDetailField(i);
            if (word.empty())
                break;
            longLabel += u" " + word;
            last = i;
        }
        const std::u16string base = d.GetDetailField(last);
        shortLabel = ShortenText(base, 4);
        mediumLabel = ShortenText(base, 8);
    }
    if (key.position == -1)
        key = plugIn->set->FirstFreePosition();
    if (control == kByType)
        control = d.valueType == OmKyControlKnobCell::kTwoState ? kSwitch : kKnob;
    if (control == kKnob)
        return plugIn->set->AddKnobEntry(key, d.parameterId, scale, d.firstNumber, d.secondNumber, longLabel,
                                         shortLabel, mediumLabel, longLabel, ring, true, hold, nullptr);
    if (control == kSwitch)
        return plugIn->set->AddSwitchEntry(key, d.parameterId, d.valueType, d.firstNumber, d.secondNumber, longLabel,
                                           shortLabel, mediumLabel, longLabel, nullptr, invert);
    return nullptr;
}

OmKyControlKnobCell* OmInserts::AddCellPair(const Identity& identity, KnobSetKey first, KnobSetKey second,
                                            int32_t scale, OmParameterDescriptor& d, int32_t control,
                                            const OmKnobRow& labels, int32_t ring)
{
    OmKyControlKnobCell* a = AddCell(identity, first, scale, d, control, labels.shortLabel, labels.mediumLabel,
                                     labels.longLabel, ring, false, false);
    OmKyControlKnobCell* b = AddCell(identity, second, scale, d, control, labels.shortLabel, labels.mediumLabel,
                                     labels.longLabel, ring, false, false);
    // Partners are set both ways so that a value reaching one cell also moves the other. If either
    // cell is missing, the remaining one stands alone.
    if (a != nullptr && b != nullptr) {
        a->SetValuePartner(b);
        b->SetValuePartner(a);
    }
    return a;
}

OmKyControl* OmInserts::BindSelector(const Identity& identity, OmParameterDescriptor& d, bool showWindow)
{
    EnsureRootSet();
    PlugIn* plugIn = FindOrCreatePlugIn(identity, d);
    if (plugIn == nullptr)
        return nullptr;
    // Another instance's selector holds the slot: nothing to switch.
    if (plugIn->unhung != nullptr)
        return OmKyControl::GetNullControl();
    // The last argument inverts the bypass: pressing the switch to 1 sends 0 to the host.
    return showWindow ? root_->BindEntryTextSwitch(plugIn->selector, d.parameterId, d.GetExtraField(3))
                      : root_->BindEntrySwitch(plugIn->selector, d.parameterId, true);
}

OmKyControl* OmInserts::BindBypass(const Identity& identity, OmParameterDescriptor& d)
{
    return BindSelector(identity, d, false);
}

OmKyControl* OmInserts::BindShowWindow(const Identity& identity, OmParameterDescriptor& d)
{
    return BindSelector(identity, d, true);
}

// Position -1 and empty labels make AddCell choose the first free position and build the labels
// from the path and detail texts.
OmKyControlKnobCell* OmInserts::AddAutoCell(const Identity& identity, OmParameterDescriptor& d)
{
    return AddCell(identity, {-1, false}, OmScale::kText, d, kByType, {}, {}, {}, 2, false, false);
}

OmKyControlKnobCell* OmInserts::ReserveCell(const Identity& identity, KnobSetKey key, OmParameterDescriptor& d)
{
    EnsureRootSet();
    PlugIn* plugIn = FindOrCreatePlugIn(identity, d);
    return plugIn != nullptr ? plugIn->set->GetOrAddBlankCell(key) : nullptr;
}

// Looks the instance up without creating it, so a link before any cell of that plug-in does
// nothing.
void OmInserts::LinkCells(OmParameterDescriptor& d, KnobSetKey first, KnobSetKey second)
{
    if (const auto found = plugIns_.find(d.GetExtraField(3)); found != plugIns_.end())
        found->second.set->LinkCells(first, second);
}
