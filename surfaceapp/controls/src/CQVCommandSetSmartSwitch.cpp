/*
 * Saves a smart switch's command set as an XML element and reads its subtype back. The subtype is
 * a number in memory and a name in the file, with one table serving both directions. Deserialize()
 * restores only the subtype, not the commands.
 */
#include "surfaceapp/controls/CQVCommandSetSmartSwitch.h"

#include <memory>

#include "surfaceapp/config/CFileFormat.h"

namespace {

// The position in the table is the subtype number, so a new order would change what stored names
// mean.
constexpr const char16_t* kSubtypeNames[CQVCommandSetSmartSwitch::kSubtypeCount] = {u"OneShot", u"MomentaryLatch",
                                                                                    u"MultiState"};

}  // namespace

const char16_t* CQVCommandSetSmartSwitch::SubtypeName(int32_t subtype)
{
    return subtype < 0 || subtype >= kSubtypeCount ? u"" : kSubtypeNames[subtype];
}

int CQVCommandSetSmartSwitch::Serialize(CFileFormat& writer)
{
    CXmlAttributeMap attributes;
    // A subtype out of range is left out of the file instead of being written as an empty name.
    if (subtype_ >= 0 && subtype_ < kSubtypeCount)
        attributes[u"SUBTYPE"] = SubtypeName(subtype_);
    writer.BeginElement(u"CommandSet", attributes);
    for (int slot = 0; slot < GetSlotCount(); ++slot) {
        std::shared_ptr<CCommand> command;
        GetCommand(slot, command);
        command->Serialize(writer);
    }
    writer.EndElement();
    return 0;
}

int CQVCommandSetSmartSwitch::Deserialize(CFileFormat& reader)
{
    const tString name = reader.GetCurrentName();
    if (name != u"CommandSet" && name != u"Control")
        return 0;
    CXmlAttributeMap attributes;
    reader.ReadAttributes(attributes);
    const auto found = attributes.find(u"SUBTYPE");
    if (found == attributes.end())
        return 0;
    // An attribute with an unknown name ends as 0, OneShot, while an absent one leaves the old
    // subtype untouched. "MultiState" gives 2.
    subtype_ = 0;
    for (int32_t i = 0; i < kSubtypeCount; ++i)
        if (found->second == kSubtypeNames[i])
            subtype_ = i;
    return 0;
}
