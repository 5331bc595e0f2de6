#include "framework/KyMeterSlotWriter.h"

#include <bit>

KyMeterSlotWriter::~KyMeterSlotWriter()
{
    while (m_openCount > 0)
        Close();
}

// Open takes the batched meter lock in the batching modes and the matching
// Close gives it back: a hold across calls, which the analysis cannot follow.
void KyMeterSlotWriter::Open() KY_NO_THREAD_SAFETY_ANALYSIS
{
    // While open the mode stays the one the lock was taken in, so that Close
    // always gives back what Open took.
    if (m_openCount == 0)
        m_mode = m_batch.GetNode()->GetMeterIntegerAttribute(KyMeterNode::kBatchedMeterModeAttribute);
    if (m_mode >= KyMeterBatch::kFirstBatchingMode) {
        if (m_openCount++ == 0) {
            // The batched meter lock is recursive: this nests inside Collect's hold.
            m_batch.LockAndGetStaging(m_staging);
            m_fetchedClasses = KyMeterTables::kClassCount;
        }
    }
    KyMeterTables::EnsureBuilt();
}

int32_t KyMeterSlotWriter::Begin(int32_t handle, uint32_t format)
{
    m_valid = false;
    if (handle == KyMeterBatch::kNoHandle)
        return kNoSlot;
    m_handle = handle;
    m_format = format;
    if (m_mode == KyMeterBatch::kInitialMode)
        return 0;

    const uint32_t bits = static_cast<uint32_t>(handle);
    const uint32_t index = bits & 0xFFFFu;
    m_class = KyMeterTables::SlotClass(format);
    // The handle must name an existing slot of the format's own class:
    // anything else would write into another meter's slot or past the end.
    if (m_class < 0 || static_cast<uint32_t>(m_class) >= m_fetchedClasses ||
        bits >> 24 != static_cast<uint32_t>(m_class) || m_staging.data[m_class] == nullptr ||
        index >= m_staging.slots[m_class])
        return kNoSlot;

    const uint32_t words = static_cast<uint32_t>(KyMeterTables::WordsPerSlot(m_class));
    KyMeterTables::Decompose(format, m_legs, m_valuesPerLeg, m_meterValues);
    m_legOrdinals = KyMeterTables::LegOrdinals(format);
    m_meterOrdinals = KyMeterTables::MeterOrdinals(format);
    m_legArea = m_staging.data[m_class] + std::size_t{index} * words;
    m_meterArea = m_legArea + m_legs * m_valuesPerLeg;
    m_staging.tags[m_class][index] = static_cast<uint8_t>(bits >> 16);
    m_valid = true;
    return 0;
}

int32_t KyMeterSlotWriter::SetLegWord(uint32_t leg, uint32_t valueBit, uint32_t word)
{
    if (!m_valid)
        return kNotValid;
    if (leg >= m_legs)
        return kBadLeg;
    if (valueBit < m_legOrdinals.size() && m_legOrdinals[valueBit] >= 0)
        m_legArea[static_cast<uint32_t>(m_legOrdinals[valueBit]) + leg * m_valuesPerLeg] = word;
    return 0;
}

int32_t KyMeterSlotWriter::SetLegValue(uint32_t leg, uint32_t valueBit, float value)
{
    return SetLegWord(leg, valueBit, std::bit_cast<uint32_t>(value));
}

int32_t KyMeterSlotWriter::SetLegFlag(uint32_t leg, uint32_t valueBit, bool on)
{
    return SetLegWord(leg, valueBit, on ? 1u : 0u);
}

int32_t KyMeterSlotWriter::SetMeterFlag(uint32_t valueBit, bool on)
{
    if (!m_valid)
        return kNotValid;
    if (valueBit < m_meterOrdinals.size() && m_meterOrdinals[valueBit] >= 0)
        m_meterArea[m_meterOrdinals[valueBit]] = on ? 1u : 0u;
    return 0;
}

void KyMeterSlotWriter::Close() KY_NO_THREAD_SAFETY_ANALYSIS
{
    if (m_openCount > 0 && m_mode >= KyMeterBatch::kFirstBatchingMode) {
        if (--m_openCount == 0) {
            m_batch.Unlock();
            m_fetchedClasses = 0;
            m_staging = KyMeterStagingView{};
        }
    }
    m_valid = false;
}
