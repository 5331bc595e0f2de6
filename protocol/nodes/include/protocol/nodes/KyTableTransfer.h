// KyTableTransfer: the fields of node method 7 for one shared value table,
// as a processor node sends them to a surface node: a range table by its
// ends (equal ends widened so the receiver gets a usable range), any other
// table by its rows.
#pragma once

#include <cstdint>
#include <vector>

#include "dof_comm/SharedRecords.h"
#include "platform/TString.h"

class KyPrimitiveTableRecord;

struct KyTableTransfer {
    tString tuid;
    tString owner;
    int32_t size = 0;
    int32_t valueType = 0;
    int32_t calculatedByTable = 0;
    int32_t algorithmId = 0;
    int32_t flag10 = 0;
    int32_t rangeTable = 0;
    int32_t integerMinimum = 0;
    int32_t integerMaximum = 0;
    float floatMinimum = 0;
    float floatMaximum = 0;
    int32_t precision = 0;
    std::vector<DOF_RAZEV_Types::OneValueTableEntryW> rows;
};

// The fields of the table under its TUID, sent on behalf of owner (the
// sending node's full persistence ID).
KyTableTransfer KyMakeTableTransfer(const KyPrimitiveTableRecord& table, const tString& tuid, const tString& owner);
