/*
 * Keeps the command sets, sub-entries and labels of one control and converts them to and from its
 * XML element. The layer, the section and the bound control are found by walking up through the
 * owner group, so an entry read into a bank is placed there before its content is read. Commands
 * go to the set added last, which means a set has to be added before its commands. An entry has to
 * be held by a shared_ptr, because sets, labels and the reading of commands take their link to it
 * from weak_from_this.
 */
#include "surfaceapp/model/CQVAppSetControlEntry.h"

#include <limits>
#include <string>
#include <utility>

#include "CQVAppSetFactory.h"
#include "surfaceapp/commandsets/CCommandNull.h"
#include "surfaceapp/commandsets/CCompoundCommand.h"
#include "surfaceapp/commandsets/CObjectTreeReader.h"
#include "surfaceapp/commandsets/CommandSetNumbers.h"
#include "surfaceapp/config/CFileFormat.h"
#include "surfaceapp/controls/CQVCommandSetSmartSwitch.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/model/CQVAppSetBank.h"
#include "surfaceapp/model/CQVAppSetSection.h"

namespace {

constexpr const char16_t* kControl = u"Control";
constexpr const char16_t* kCommandSet = u"CommandSet";
constexpr const char16_t* kSmartSwitch = u"SmartSwitch";
constexpr const char16_t* kLabel = u"Label";

// kBadNumber when name is present and no decimal number; value takes it
// when it is one.
int ReadNumber(const CXmlAttributeMap& attributes, const char16_t* name, int32_t& value)
{
    const auto found = attributes.find(name);
    if (found == attributes.end())
        return CQVAppSetControlEntry::kReadOk;
    return ParseDecimal(found->second, value) ? CQVAppSetControlEntry::kReadOk : CQVAppSetControlEntry::kBadNumber;
}

// The first non-zero of the two.
int FirstProblem(int first, int second)
{
    // Both arguments are evaluated before the call, so with two ReadNumber calls the second
    // attribute is read even if the first one is bad.
    return first != CQVAppSetControlEntry::kReadOk ? first : second;
}

}  // namespace

CQVAppSetControlEntry::CQVAppSetControlEntry(std::u16string id, std::u16string type)
    : id_(std::move(id)), type_(std::move(type))
{}

CQVAppSetControlEntry::~CQVAppSetControlEntry() = default;

// Passes the owner down through the sub-entries present at the time of the call. AddSubEntry does
// not set an owner, so a sub-entry added later has none until SetOwner runs again.
void CQVAppSetControlEntry::SetOwner(const std::shared_ptr<CQVAppSetControlEntryContainerGroup>& owner)
{
    owner_ = owner;
    for (const auto& sub : subEntries_)
        sub->SetOwner(owner);
}

std::shared_ptr<CQVAppSetControlEntryContainerGroup> CQVAppSetControlEntry::LockOwner() const
{
    return owner_.lock();
}

// Takes two steps up, from the entry to its group and from the group to the section. Empty when
// either link is missing, which FindBoundControl takes as the sign of a transport wheel entry.
std::shared_ptr<CQVAppSetSection> CQVAppSetControlEntry::GetSection() const
{
    const auto owner = LockOwner();
    return owner ? owner->LockOwner() : nullptr;
}

void CQVAppSetControlEntry::MarkModified()
{
    if (const auto owner = LockOwner())
        owner->MarkModified();
}

// Gives the set an empty compound command for events 1 and 0, on the entry's layer. AddCommand
// finds these compounds later and appends to them, so several commands can share one of these
// events. The call replaces whatever the set held for the two events, so it has to come before the
// commands are added.
void CQVAppSetControlEntry::AddCommandSet(const std::shared_ptr<CQVCommandSet>& set)
{
    if (!set)
        return;
    sets_.push_back(set);
    set->SetOwner(weak_from_this().lock());
    for (const int event : {1, 0}) {
        auto compound = std::make_shared<CCompoundCommand>();
        compound->SetLayer(GetCurrentLayer());
        set->SetCommand(event, compound, false);
    }
}

int32_t CQVAppSetControlEntry::GetCurrentLayer() const
{
    // An entry without owner group (a sub-entry, an unplaced wheel-function
    // entry) is on layer 0.
    const auto owner = LockOwner();
    return owner ? static_cast<int32_t>(owner->GetCurrentLayer()) : 0;
}

// Adds to the last set only. What the event holds decides the result: a compound takes the command
// at its end, a null command is replaced, and any other single command is wrapped together with
// the new one. Without a set the command is dropped.
void CQVAppSetControlEntry::AddCommand(uint32_t event, const std::shared_ptr<CCommand>& command)
{
    // The set takes the event as an int, so values above 2147483647 are refused before the casts
    // below could turn them negative.
    if (sets_.empty() || !command || event > uint32_t(std::numeric_limits<int32_t>::max()))
        return;
    command->SetLayer(GetCurrentLayer());
    const auto& set = sets_.back();
    std::shared_ptr<CCommand> existing;
    // A non-zero answer means that the set gives no command for this event, and the new one is
    // dropped.
    if (set->GetCommand(static_cast<int>(event), existing) != 0)
        return;
    std::shared_ptr<CCommand> placed = command;
    if (existing->GetType() == CCommand::kCompound) {
        static_cast<CCompoundCommand&>(*existing).Insert(command, CCompoundCommand::kAppend);
        return;
    }
    // With A already held, adding B stores a compound of A and B in that order. Adding C
    // afterwards takes the branch above and appends to the same compound.
    if (existing->GetType() != CCommand::kNull) {
        auto compound = std::make_shared<CCompoundCommand>();
        compound->Insert(existing, CCompoundCommand::kAppend);
        compound->Insert(command, CCompoundCommand::kAppend);
        placed = compound;
    }
    placed->SetLayer(GetCurrentLayer());
    set->SetCommand(static_cast<int>(event), placed, false);
}

// The counterpart of AddCommand, also limited to the last set. A command held directly is replaced
// by the shared null command, so the event still has a command that AddCommand can examine. A
// command inside a compound is taken out of it and the compound stays in place.
void CQVAppSetControlEntry::RemoveCommand(uint32_t event, const std::shared_ptr<CCommand>& command)
{
    if (sets_.empty() || !command || event > uint32_t(std::numeric_limits<int32_t>::max()))
        return;
    const auto& set = sets_.back();
    std::shared_ptr<CCommand> existing;
    if (set->GetCommand(static_cast<int>(event), existing) != 0 || !existing)
        return;
    if (existing == command)
        set->SetCommand(static_cast<int>(event), CCommandNull::Instance(), false);
    else if (existing->GetType() == CCommand::kCompound)
        static_cast<CCompoundCommand&>(*existing).Remove(command, false);
}

std::shared_ptr<CQVCommandSet> CQVAppSetControlEntry::GetCommandSet(int i) const
{
    return i < 0 || i >= GetCommandSetCount() ? nullptr : sets_[static_cast<size_t>(i)];
}

void CQVAppSetControlEntry::AddSubEntry(const std::shared_ptr<CQVAppSetControlEntry>& entry)
{
    if (entry)
        subEntries_.push_back(entry);
}

std::shared_ptr<CQVAppSetControlEntry> CQVAppSetControlEntry::GetSubEntry(int i) const
{
    return i < 0 || i >= GetSubEntryCount() ? nullptr : subEntries_[static_cast<size_t>(i)];
}

void CQVAppSetControlEntry::AddLabel(std::unique_ptr<CQV_LCDLabel> label)
{
    if (!label)
        return;
    label->SetOwner(weak_from_this());
    labels_.push_back(std::move(label));
    MarkModified();
}

// The pointers stay owned by the entry and are valid only as long as it keeps the labels.
std::vector<CQV_LCDLabel*> CQVAppSetControlEntry::GetLabels() const
{
    std::vector<CQV_LCDLabel*> labels;
    labels.reserve(labels_.size());
    for (const auto& label : labels_)
        labels.push_back(label.get());
    return labels;
}

// Never answers null: the null control stands in when there is no root, no matching unit section
// or no control with this ID. An entry without a section is looked up in the transport wheel
// section, and one inside a section in the first unit section of that type. The result depends on
// the owner, so it can change once the entry is placed.
CQVSurfaceControl* CQVAppSetControlEntry::FindBoundControl() const
{
    CQVSurfaceControl* control = nullptr;
    if (const CQV2Surface* root = CQV2Surface::Current()) {
        const auto section = GetSection();
        std::shared_ptr<CQV2SurfaceSection> unitSection;
        if (!section)
            unitSection = root->GetTransportWheelSection();
        else if (section->GetIndex() < static_cast<uint32_t>(CQV2Surface::kTypeListCount))
            unitSection = root->GetFirstSectionOfType(static_cast<int32_t>(section->GetIndex()));
        if (unitSection)
            control = unitSection->FindControl(id_);
    }
    return control ? control : &CQVNullSurfaceControl::Instance();
}

// An entry without command sets writes nothing at all, not even its labels, and reports success.
int CQVAppSetControlEntry::Serialize(CFileFormat& writer)
{
    if (sets_.empty())
        return 0;
    CXmlAttributeMap attributes{{u"ID", id_}, {u"TYPE", type_}};
    if (repeat_)
        attributes[u"RepeatEntry"] = u"True";
    // Only values above 0 are written. On reading, a missing attribute leaves the member as it
    // was.
    if (frequency_ > 0)
        attributes[u"FREQ"] = Decimal(frequency_);
    if (delay_ > 0)
        attributes[u"DELAY"] = Decimal(delay_);
    writer.BeginElement(kControl, attributes);
    for (const auto& label : labels_) {
        if (label->Serialize(writer) != 0)
            break;
    }
    int result = 0;
    for (const auto& set : sets_) {
        result = set->Serialize(writer);
        if (result != 0)
            break;
    }
    // Reached after a failed set as well, so the element that was begun is closed in either case.
    writer.EndElement();
    return result;
}

// Handles one element per call, chosen by the name under the cursor: first the "Control" itself
// for its attributes, then each child in turn. Needs the owner to be set already, since the label
// colours and the bound control depend on the section.
int CQVAppSetControlEntry::Deserialize(CFileFormat& reader)
{
    const tString& name = reader.GetCurrentName();
    if (name == kControl) {
        CXmlAttributeMap attributes;
        reader.ReadAttributes(attributes);
        const auto repeat = attributes.find(u"RepeatEntry");
        repeat_ = repeat != attributes.end() && repeat->second == u"True";
        return FirstProblem(ReadNumber(attributes, u"FREQ", frequency_), ReadNumber(attributes, u"DELAY", delay_));
    }
    if (name == kLabel) {
        auto label = std::make_unique<CQV_LCDLabel>();
        const auto section = GetSection();
        // The soft-key sections start their labels from white, not as a
        // colour of their own.
        if (section && section->GetIndex() >= 10 && section->GetIndex() <= 12)
            label->SetDefaultColour(255, 255, 255, 178);
        label->Deserialize(reader);
        AddLabel(std::move(label));
        return kReadOk;
    }
    if (name != kCommandSet)
        return kUnknownElement;
    // Command sets are read for the smart switch type only; for other types the caller gets
    // kSetNotRead and the entry stays without this set.
    if (type_ != kSmartSwitch)
        return kSetNotRead;
    const auto set = std::make_shared<CQVCommandSetSmartSwitch>(FindBoundControl());
    set->Deserialize(reader);
    // Has to come before ReadCommands, because the commands go to the last set in the list.
    AddCommandSet(set);
    // The reader of a factory's objects reads the set's commands as the
    // entry's children.
    if (GetFactory() == nullptr)
        ReadCommands(reader);
    return kReadOk;
}

// Reads the "Command" children of the current element through a factory of its own, used when the
// entry has none. The factory is told the section first, because protocol commands make their
// adapters for its type. The entry itself is the parent that the commands are linked into, so
// nothing is read when no shared_ptr holds it.
void CQVAppSetControlEntry::ReadCommands(CFileFormat& reader)
{
    CQVAppSetFactory factory;
    factory.SetCurrentSection(GetSection());
    const std::shared_ptr<CSerializable> self = weak_from_this().lock();
    if (!self)
        return;
    for (tString child = reader.ReadFirstChildElement(); !child.empty(); child = reader.ReadNextSiblingElement()) {
        if (child == u"Command")
            ReadElement(factory, reader, self);
    }
}

// Leaves entry empty when the element is no "Control", lacks a non-empty ID or TYPE, or has a bad
// number. After that point the entry is handed out even if a child reports a problem. A problem
// does not stop the loop, and the first non-zero code is the one returned.
int CQVAppSetControlEntry::Read(CFileFormat& reader, const std::shared_ptr<CQVAppSetBank>& bank,
                                std::shared_ptr<CQVAppSetControlEntry>& entry)
{
    entry.reset();
    if (reader.GetCurrentName() != kControl)
        return kUnknownElement;
    CXmlAttributeMap attributes;
    reader.ReadAttributes(attributes);
    const auto id = attributes.find(u"ID");
    const auto type = attributes.find(u"TYPE");
    if (id == attributes.end() || type == attributes.end() || id->second.empty() || type->second.empty())
        return kMissingAttribute;
    // The numbers are tried out before anything is made, so FREQ="abc" returns kBadNumber and
    // leaves the bank unchanged. Deserialize reads them again into the members.
    int32_t unused = 0;
    const int numbers = FirstProblem(ReadNumber(attributes, u"FREQ", unused), ReadNumber(attributes, u"DELAY", unused));
    if (numbers != kReadOk)
        return numbers;

    auto made = std::make_shared<CQVAppSetControlEntry>(id->second, type->second);
    // Placing comes before reading, so that the entry can find its section and layer. Without a
    // bank it counts as a transport wheel entry on layer 0.
    if (bank)
        bank->AddEntry(made);
    int result = made->Deserialize(reader);
    for (tString child = reader.ReadFirstChildElement(); !child.empty(); child = reader.ReadNextSiblingElement()) {
        // A nested "Control" is another entry's element, not this one's.
        const int read = child == kControl ? kUnknownElement : made->Deserialize(reader);
        result = FirstProblem(result, read);
    }
    entry = std::move(made);
    return result;
}
