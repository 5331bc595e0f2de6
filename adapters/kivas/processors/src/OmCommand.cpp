/*
 * Presents the host's editor commands as one "Key Commands" processor whose soft keys are created
 * one by one as the parameters arrive.
 */
#include "adapters/kivas/processors/OmCommand.h"

#include "adapters/kivas/controls/OmKyControlSwitch.h"
#include "adapters/kivas/core/KivasText.h"

namespace {

constexpr int32_t kFirstGroup = 0;
constexpr int32_t kSimpleUserVisibleName = 5;
constexpr int32_t kProcessorType = 17;
constexpr int32_t kContainsSoftKeys = 48;

}  // namespace

OmCommand::OmCommand(OmAdapterLink* adapter) : OmKyProcessorSoftKey(adapter, kFirstGroup)
{
    SetAttributeInt32Int32(kProcessorType, 3, 0);
    SetAttributeInt32String(kSimpleUserVisibleName, u"Key Commands", 0);
    SetAttributeInt32Int32(kContainsSoftKeys, 1, 0);
    SetPersistenceID(u"Key Commands");
}

OmCommand::~OmCommand()
{
    DestroyLibraryObject();
}

OmKyControl* OmCommand::BindParameter(OmParameterDescriptor& descriptor)
{
    if (descriptor.pageKind != kOmPageEditor)
        return nullptr;
    // Detail fields 1 and 2 supply the texts, and the leading numbers of path fields 1 and 2 go
    // with them, so the host's numbering reaches the soft key. Parameters from other pages get no
    // key.
    return CreateSoftKey(descriptor.parameterId, descriptor.valueType, descriptor.GetDetailField(1),
                         KivasLeadingNumber(descriptor.GetPathField(1)), descriptor.GetDetailField(2),
                         KivasLeadingNumber(descriptor.GetPathField(2)));
}
