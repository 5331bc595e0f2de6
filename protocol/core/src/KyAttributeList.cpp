/*
 * Replays attribute records into a store in list order, so a later record with the same key wins;
 * the two kind fields pick the SetAttribute overload.
 */
#include "protocol/core/KyAttributeList.h"

#include "protocol/core/KyAttributes.h"

void KyApplyAttributeList(KyAttributes& store, const std::vector<DOF_RAZEV_Types::OneFullAttributeW>& records)
{
    for (const DOF_RAZEV_Types::OneFullAttributeW& record : records) {
        const bool textKey = record.keyKind != 0;
        const bool textValue = record.valueKind != 0;
        // Reserved number keys are skipped: 13 is dropped, 14 is stored. Text keys bypass this
        // test.
        if (!textKey && !IsUnreservedIntAttributeID(record.keyNumber))
            continue;
        if (textKey && textValue)
            store.SetAttribute(record.keyText, record.valueText, 0u);
        else if (textKey)
            store.SetAttribute(record.keyText, record.valueNumber, 0u);
        else if (textValue)
            store.SetAttribute(record.keyNumber, record.valueText, 0u);
        else
            store.SetAttribute(record.keyNumber, record.valueNumber, 0u);
    }
}
