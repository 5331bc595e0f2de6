/*
 * Starts a record from its request, taking the leg count from the format's top five bits.
 */
#include "surfaceapp/hardware/meters/CBatchMeterRecord.h"

#include <algorithm>

CBatchMeterRecord::CBatchMeterRecord(const CBatchMeterEntry& from) : request(from)
{
    values.format = from.meterFormat;
    values.legs = uint8_t(std::min(uint32_t(from.meterFormat) >> 27, CBatchMeterValues::kMaxLegs));
}
