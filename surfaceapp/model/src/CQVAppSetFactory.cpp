#include "CQVAppSetFactory.h"

#include <exception>
#include <utility>

#include "CCommandSectionBank.h"
#include "surfaceapp/commandsets/CCommandInternal.h"
#include "surfaceapp/commandsets/CQVKeyCommand.h"
#include "surfaceapp/commandsets/CRazevCommand.h"
#include "surfaceapp/commandsets/CWheelModeCommand.h"
#include "surfaceapp/commandsets/CommandSetNumbers.h"
#include "surfaceapp/model/CQVAppSetControlEntry.h"
#include "surfaceapp/model/CQVAppSetSection.h"

CQVAppSetFactory::CQVAppSetFactory()
{
    makers_[u"Command"] = std::make_unique<CMakeCommand>();
}

CQVAppSetFactory::~CQVAppSetFactory() = default;

int32_t CQVAppSetFactory::CurrentSectionType() const
{
    return currentSection_ ? int32_t(currentSection_->GetIndex()) : -1;
}

std::shared_ptr<CSerializable> CQVAppSetFactory::Create(CFileFormat& reader, const CXmlAttributeMap& attributes,
                                                        const std::shared_ptr<CSerializable>& parent)
{
    try {
        const auto maker = makers_.find(reader.GetCurrentName());
        return maker != makers_.end() ? maker->second->Make(attributes, parent, *this) : nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::shared_ptr<CSerializable> CQVAppSetFactory::AfterRead(CFileFormat& /*reader*/,
                                                           const CXmlAttributeMap& /*attributes*/,
                                                           const std::shared_ptr<CSerializable>& object,
                                                           const std::shared_ptr<CSerializable>& /*parent*/)
{
    return object;
}

std::shared_ptr<CSerializable> CQVAppSetFactory::CMakeCommand::Make(const CXmlAttributeMap& attributes,
                                                                    const std::shared_ptr<CSerializable>& parent,
                                                                    CQVAppSetFactory& factory)
{
    const auto entry = std::dynamic_pointer_cast<CQVAppSetControlEntry>(parent);
    const auto type = attributes.find(u"TYPE");
    const auto idText = attributes.find(u"ID");
    int32_t id = 0;
    if (!entry || type == attributes.end() || idText == attributes.end() || !ParseDecimal(idText->second, id))
        return nullptr;
    const uint32_t event = uint32_t(id);
    const int32_t layer = entry->GetCurrentLayer();
    std::shared_ptr<CCommand> command;
    if (type->second == u"Key")
        command = std::make_shared<CQVKeyCommand>(event, nullptr);
    else if (type->second == u"Razev")
        command = CRazevCommand::Make(event, layer, factory.CurrentSectionType());
    else if (type->second == u"SectionBank")
        command = std::make_shared<CCommandSectionBank>(event);
    else if (type->second == u"QVCommand")
        command = std::make_shared<CCommandInternal>(event, CCommandInternal::kParameterCollect, 0,
                                                     CCommandInternal::kFileIconSection);
    else if (type->second == u"WheelMode")
        command = CWheelModeCommand::Make(event, attributes, layer, factory.CurrentSectionType());
    if (command)
        entry->AddCommand(event, command);
    return command;
}
