/*
 * Pages a surface section to its next, previous or a given bank when the command is performed. The
 * target is held as a section type and looked up on the current surface at each Perform, so the
 * command keeps no pointer to a section. Its settings travel through the attributes of a "Command"
 * element.
 */
#include "CCommandSectionBank.h"

#include <cstdint>
#include <type_traits>

#include "surfaceapp/commandsets/CommandSetNumbers.h"
#include "surfaceapp/controls/CQVSurfaceControlSmartSwitch.h"
#include "surfaceapp/model/CQV2Surface.h"

CCommandSectionBank::CCommandSectionBank(uint32_t id, uint32_t section, uint32_t action, int32_t bank)
    : CCommand(kSectionAndBank), id_(id), section_(section), action_(action), bank_(bank)
{}

int CCommandSectionBank::Serialize(CFileFormat& writer)
{
    writer.BeginElement(u"Command", {{u"ID", Decimal(int32_t(id_))},
                                     {u"TYPE", u"SectionBank"},
                                     {u"SECT", Decimal(int32_t(section_))},
                                     {u"ACTION", Decimal(int32_t(action_))},
                                     {u"BANKNO", Decimal(bank_)}});
    writer.EndElement();
    return 0;
}

// The ID is not read back: id_ keeps the value given at construction.
int CCommandSectionBank::Deserialize(CFileFormat& reader)
{
    if (reader.GetCurrentName() != u"Command")
        return 0;
    CXmlAttributeMap attributes;
    reader.ReadAttributes(attributes);
    // A missing, non-decimal or out-of-range attribute leaves its field as it was and still ends
    // in 0: ACTION "3" fails the 0 to 2 range, so action_ is unchanged. Every lower bound is 0, so
    // the cast to an unsigned field cannot wrap.
    const auto read = [&attributes](const char16_t* name, int32_t low, int32_t high, auto& field) {
        int32_t value = 0;
        const auto found = attributes.find(name);
        if (found != attributes.end() && ParseDecimal(found->second, value) && value >= low && value <= high)
            field = static_cast<std::remove_reference_t<decltype(field)>>(value);
    };
    read(u"SECT", 0, CQV2Surface::kTypeListCount - 1, section_);
    read(u"ACTION", 0, 2, action_);
    read(u"BANKNO", 0, INT32_MAX, bank_);
    return 0;
}

std::shared_ptr<CCommand> CCommandSectionBank::Clone() const
{
    auto clone = std::make_shared<CCommandSectionBank>(id_, section_, action_, bank_);
    CopySettings(*clone);
    return clone;
}

int CCommandSectionBank::Perform()
{
    CQV2Surface* root = CQV2Surface::Current();
    // The constructor takes section unchecked, so the range is tested here too.
    if (root == nullptr || section_ >= uint32_t(CQV2Surface::kTypeListCount))
        return 0;
    const std::shared_ptr<CQV2SurfaceSection> section = root->GetFirstSectionOfType(int32_t(section_));
    if (section == nullptr)
        return 0;
    if (action_ == kNextBank)
        section->NextBank();
    else if (action_ == kPreviousBank)
        section->PreviousBank();
    else if (action_ == kSelectBank)
        section->SelectBank(bank_, 3);
    return 0;
}

int CCommandSectionBank::Attach(CQVSurfaceControl* control)
{
    // The cast yields null for a null control as well, which is then ignored.
    if (auto* key = dynamic_cast<CQVSurfaceControlSmartSwitch*>(control); key != nullptr)
        key->ShowCommandFeedback(0, true, true);
    return 0;
}
