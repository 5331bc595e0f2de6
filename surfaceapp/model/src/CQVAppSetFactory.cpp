/*
 * Builds the object tree of a command-set document from its elements. Create picks a maker by
 * element name; the maker checks the parent's class and the attributes, then links the new object
 * into the parent, so that children can reach their bank, section and layer. AfterRead works on an
 * object whose content is known and may swap a protocol command for a wheel-mode command. The
 * current section is shared state: MakeSection sets it, and the making of commands depends on it
 * for the adapter type and for clearing label states.
 */
#include "CQVAppSetFactory.h"

#include <exception>
#include <utility>

#include "CCommandSectionBank.h"
#include "surfaceapp/commandsets/CCommandInternal.h"
#include "surfaceapp/commandsets/CQVKeyCommand.h"
#include "surfaceapp/commandsets/CRazevCommand.h"
#include "surfaceapp/commandsets/CWheelModeCommand.h"
#include "surfaceapp/commandsets/CommandSetNumbers.h"
#include "surfaceapp/config/CWheelModeTable.h"
#include "surfaceapp/model/CCustomWheelFunction.h"
#include "surfaceapp/model/CQVAppSet.h"
#include "surfaceapp/model/CQVAppSetBank.h"
#include "surfaceapp/model/CQVAppSetControlEntry.h"
#include "surfaceapp/model/CQVAppSetSection.h"

namespace {

// The decimal value of the attribute name; false when it is absent or no
// decimal 32-bit number.
bool DecimalAttribute(const CXmlAttributeMap& attributes, const char16_t* name, int32_t& value)
{
    const auto found = attributes.find(name);
    return found != attributes.end() && ParseDecimal(found->second, value);
}

// A command bound to an application switch inside a section shows its
// key's labels in one state only.
void ClearSecondStates(const CQVAppSetFactory& factory, const CQVAppSetControlEntry& entry)
{
    // Only labels the entry already has are changed. One that is added after this call keeps its
    // second state.
    if (!factory.GetCurrentSection())
        return;
    for (CQV_LCDLabel* label : entry.GetLabels())
        label->SetSecondState(false);
}

// The object of an element whose content is dropped: no maker takes it as
// a parent, and it reads nothing itself.
std::shared_ptr<CSerializable> DroppedElement()
{
    return std::make_shared<CSerializable>();
}

}  // namespace

CQVAppSetFactory::CQVAppSetFactory()
{
    // The keys are compared exactly with the element names. A name that is not in this table gets
    // no object from Create.
    makers_[u"Section"] = std::make_unique<CMakeSection>();
    makers_[u"Bank"] = std::make_unique<CMakeBank>();
    makers_[u"Control"] = std::make_unique<CMakeControlEntry>();
    makers_[u"Command"] = std::make_unique<CMakeCommand>();
    makers_[u"CustomWheelFunction"] = std::make_unique<CMakeCustomWheelFunction>();
}

CQVAppSetFactory::~CQVAppSetFactory() = default;

int32_t CQVAppSetFactory::CurrentSectionType() const
{
    return currentSection_ ? int32_t(currentSection_->GetIndex()) : -1;
}

std::shared_ptr<CSerializable> CQVAppSetFactory::Create(CFileFormat& reader, const CXmlAttributeMap& attributes,
                                                        const std::shared_ptr<CSerializable>& parent)
{
    // A maker that throws a std::exception is treated like an element without a maker, so one bad
    // element does not end the reading through an exception.
    try {
        const auto maker = makers_.find(reader.GetCurrentName());
        return maker != makers_.end() ? maker->second->Make(attributes, parent, *this) : nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
}

// The swap has to wait until the command's text has been read, because only the text tells whether
// the command belongs to a wheel-mode switch. MakeCommand runs too early for that.
std::shared_ptr<CSerializable> CQVAppSetFactory::AfterRead(CFileFormat& /*reader*/, const CXmlAttributeMap& attributes,
                                                           const std::shared_ptr<CSerializable>& object,
                                                           const std::shared_ptr<CSerializable>& parent)
{
    const auto command = std::dynamic_pointer_cast<CRazevCommand>(object);
    const auto entry = std::dynamic_pointer_cast<CQVAppSetControlEntry>(parent);
    bool right = false;
    int32_t id = 0;
    // The order of the tests matters: the casts are checked before command is used, and the table
    // lookup fills in right, which is needed below. ID is parsed last, and only for commands that
    // are to be swapped.
    if (!command || command->GetType() != CCommand::kProtocol || !entry ||
        !CWheelModeTable::GetInstance().IsWheelModeIdOnSide(command->GetCommandText(), right) ||
        !DecimalAttribute(attributes, u"ID", id))
        return object;
    const uint32_t event = uint32_t(id);
    // The old command has to go before the new one is added, or AddCommand would keep both under
    // the event. If event 1 holds a compound of A and this command, the removal leaves A and the
    // new command is then appended behind it.
    entry->RemoveCommand(event, command);
    ClearSecondStates(*this, *entry);
    auto wheel = std::make_shared<CWheelModeCommand>(
        event, CWheelModeWheelID::Make(1, 0, 0), CWheelMode::kApplicationFunction, std::u16string(), right ? 1u : 0u,
        CRazevCommand::MakeAdapter(CurrentSectionType()), entry->GetCurrentLayer());
    // The text of the protocol command lives on as the function's text, so the switch it names is
    // not lost in the swap.
    wheel->SetFunction(CWheelMode::kApplicationFunction, right ? 1u : 0u, command->GetCommandText(), std::u16string());
    wheel->MarkModified();
    entry->AddCommand(event, wheel);
    return wheel;
}

// Needs the document as parent and a decimal ID, otherwise it makes nothing and the current
// section stays as it was.
std::shared_ptr<CSerializable> CQVAppSetFactory::MakeSection(const CXmlAttributeMap& attributes,
                                                             const std::shared_ptr<CSerializable>& parent,
                                                             CQVAppSetFactory& factory)
{
    const auto document = std::dynamic_pointer_cast<CQVAppSet>(parent);
    int32_t index = 0;
    if (!document || !DecimalAttribute(attributes, u"ID", index))
        return nullptr;
    // A negative index is as far out of range as one above 17: not stored.
    auto section = std::make_shared<CQVAppSetSection>(uint32_t(index));
    document->SetSection(section);
    // Set here, before the section's children are made, because their commands ask the factory for
    // the section type.
    factory.SetCurrentSection(section);
    return section;
}

std::shared_ptr<CSerializable> CQVAppSetFactory::MakeBank(const CXmlAttributeMap& attributes,
                                                          const std::shared_ptr<CSerializable>& parent,
                                                          CQVAppSetFactory& /*factory*/)
{
    const auto section = std::dynamic_pointer_cast<CQVAppSetSection>(parent);
    if (!section || attributes.count(u"ID") == 0)
        return nullptr;
    // The bank joins its section while still empty. Entries made below it can then find the
    // section through their owner.
    auto bank = std::make_shared<CQVAppSetBank>();
    section->AddBank(bank);
    return bank;
}

// The parent may be one of three classes, tried in the order bank, control entry, wheel function;
// each cast is made only if those before it failed. The first match decides how the entry is
// linked. An entry placed in a bank gets an owner, and with it a layer and a section, while a
// sub-entry gets none from this call.
std::shared_ptr<CSerializable> CQVAppSetFactory::MakeControlEntry(const CXmlAttributeMap& attributes,
                                                                  const std::shared_ptr<CSerializable>& parent,
                                                                  CQVAppSetFactory& /*factory*/)
{
    const auto bank = std::dynamic_pointer_cast<CQVAppSetBank>(parent);
    const auto outer = bank ? nullptr : std::dynamic_pointer_cast<CQVAppSetControlEntry>(parent);
    const auto function = bank || outer ? nullptr : std::dynamic_pointer_cast<CCustomWheelFunction>(parent);
    const auto id = attributes.find(u"ID");
    const auto type = attributes.find(u"TYPE");
    if ((!bank && !outer && !function) || id == attributes.end() || type == attributes.end())
        return nullptr;
    auto entry = std::make_shared<CQVAppSetControlEntry>(id->second, type->second);
    if (bank)
        bank->AddEntry(entry);
    else if (outer)
        outer->AddSubEntry(entry);
    else if (!function->PlaceEntry(entry))
        return DroppedElement();
    return entry;
}

// Makes the command from its attributes alone and hands it to the parent entry. The entry needs a
// command set by then, since AddCommand drops the command without one.
std::shared_ptr<CSerializable> CQVAppSetFactory::MakeCommand(const CXmlAttributeMap& attributes,
                                                             const std::shared_ptr<CSerializable>& parent,
                                                             CQVAppSetFactory& factory)
{
    const auto entry = std::dynamic_pointer_cast<CQVAppSetControlEntry>(parent);
    const auto type = attributes.find(u"TYPE");
    int32_t id = 0;
    if (!entry || type == attributes.end() || !DecimalAttribute(attributes, u"ID", id))
        return nullptr;
    // A negative ID becomes a very large event: -1 turns into 4294967295, which AddCommand
    // refuses. The command is still returned in that case, but the entry does not hold it.
    const uint32_t event = uint32_t(id);
    const int32_t layer = entry->GetCurrentLayer();
    std::shared_ptr<CCommand> command;
    if (type->second == u"Key") {
        command = std::make_shared<CQVKeyCommand>(event, nullptr);
    } else if (type->second == u"Razev") {
        // Made without its text, which is not among the values passed here. AfterRead later checks
        // that text and may replace this command.
        command = CRazevCommand::Make(event, layer, factory.CurrentSectionType());
        ClearSecondStates(factory, *entry);
    } else if (type->second == u"SectionBank") {
        command = std::make_shared<CCommandSectionBank>(event);
    } else if (type->second == u"QVCommand") {
        command = std::make_shared<CCommandInternal>(event, CCommandInternal::kParameterCollect, 0,
                                                     CCommandInternal::kFileIconSection);
    } else if (type->second == u"WheelMode") {
        auto wheel = CWheelModeCommand::Make(event, attributes, layer, factory.CurrentSectionType());
        // Make may answer empty, so wheel is tested before its mode is read. Only the application
        // function clears the second label states; the other modes leave them alone.
        if (wheel && wheel->GetMode().function == CWheelMode::kApplicationFunction)
            ClearSecondStates(factory, *entry);
        command = std::move(wheel);
    }
    // Still empty for a TYPE that matches none of the above, or when a Make call gave nothing. The
    // entry is left unchanged then.
    if (command)
        entry->AddCommand(event, command);
    return command;
}

std::shared_ptr<CSerializable> CQVAppSetFactory::MakeCustomWheelFunction(const CXmlAttributeMap& attributes,
                                                                         const std::shared_ptr<CSerializable>& parent,
                                                                         CQVAppSetFactory& /*factory*/)
{
    const auto document = std::dynamic_pointer_cast<CQVAppSet>(parent);
    const auto name = attributes.find(u"NAME");
    int32_t type = 0;
    if (!document || name == attributes.end() || !DecimalAttribute(attributes, u"TYPE", type))
        return nullptr;
    const auto uid = attributes.find(u"UID");
    auto function = CCustomWheelFunction::Make(name->second, type, uid != attributes.end() ? uid->second : u"");
    if (!document->AddCustomWheelFunction(function))
        return DroppedElement();
    return function;
}
