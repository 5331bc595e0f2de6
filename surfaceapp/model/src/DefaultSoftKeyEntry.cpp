#include "DefaultSoftKeyEntry.h"

#include "surfaceapp/controls/CQVCommandSetSmartSwitch.h"

std::shared_ptr<CQVAppSetControlEntry> MakeDefaultSoftKeyEntry(const std::u16string& name, CQVSurfaceControl* control,
                                                               bool white)
{
    auto entry = std::make_shared<CQVAppSetControlEntry>(name, u"SmartSwitch");
    entry->AddCommandSet(std::make_shared<CQVCommandSetSmartSwitch>(control));
    auto label = std::make_unique<CQV_LCDLabel>(u"", 12.0f);
    if (white)
        label->SetDefaultColour(255, 255, 255, 178);
    entry->AddLabel(std::move(label));
    return entry;
}
