/*
 * Copies one strip context into another field by field; copying a context onto itself returns
 * early and changes nothing.
 */
#include "surfaceapp/knobsets/CStripContext.h"

void CStripContext::CopyFrom(const CStripContext& other)
{
    if (&other == this)
        return;
    key = other.key;
    displayName = other.displayName;
    page = other.page;
    alternatePage = other.alternatePage;
    knobFlags = other.knobFlags;
    secondFlags = other.secondFlags;
    knobSetId = other.knobSetId;
    flagBytes = other.flagBytes;
    wideLabel = other.wideLabel;
}
