/*
 * Counts member events of a control array and returns true at a thaw with flag bit 0 set, once per
 * burst; other thaws leave the count standing.
 */
#include "surfaceapp/sections/CArrayChangeCount.h"

bool CArrayChangeCount::OnControlEvent(tEVT event, uint32_t flags)
{
    switch (event) {
        case kEVT_CTRL_ControlArrayMemberAdded:
        case kEVT_CTRL_ControlArrayMemberRemoved:
        case kEVT_CTRL_ControlArrayMemberReplaced:
            ++pending_;
            return false;
        case kEVT_Thawed:
            if ((flags & 1) == 0 || pending_ == 0)
                return false;
            pending_ = 0;
            return true;
        default:
            return false;
    }
}
