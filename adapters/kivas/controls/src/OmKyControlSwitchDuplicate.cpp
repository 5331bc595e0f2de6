/*
 * Keeps a second switch and its linked cell in step: host bools and surface presses are handled by
 * the base switch first and then passed on to the cell.
 */
#include "adapters/kivas/controls/OmKyControlKnobCell.h"
#include "adapters/kivas/controls/OmKyControlSwitch.h"

void OmKyControlSwitchDuplicate::OnHostBool(uint32_t parameter, uint8_t value)
{
    OmKyControlSwitch::OnHostBool(parameter, value);
    if (linkedCell_ != nullptr)
        linkedCell_->OnHostBool(parameter, value);
}

void OmKyControlSwitchDuplicate::OnPrimitiveEvent(tEVT, uint32_t, uint32_t, uint32_t, uint32_t, KyPrimitiveControl*,
                                                  uint16_t value, void*)
{
    OnSurfaceSwitch(value);
    // SetSwitchState sends nothing, so the host receives the press once.
    if (linkedCell_ != nullptr)
        linkedCell_->SetSwitchState(value != 0 ? 1 : 0);
}
