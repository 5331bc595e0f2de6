// KyMeterSlotWriter: writes the values of one meter after another into their
// slots of the staging buffers, in the layout of KyMeterTables. Open holds the
// batched meter lock (in batching mode) until Close.
#pragma once

#include <cstdint>

#include "framework/KyMeterBatch.h"
#include "framework/KyMeterTables.h"

class KyMeterSlotWriter {
public:
    static constexpr int32_t kNoSlot = 6;    // no handle, or no slot it may write
    static constexpr int32_t kNotValid = 8;  // no meter begun
    static constexpr int32_t kBadLeg = 9;

    explicit KyMeterSlotWriter(KyMeterBatch& batch) : m_batch(batch) {}
    ~KyMeterSlotWriter();

    KyMeterSlotWriter(const KyMeterSlotWriter&) = delete;
    KyMeterSlotWriter& operator=(const KyMeterSlotWriter&) = delete;

    // Reads the node's batched meter mode; above 2 the first open takes the
    // batched meter lock and the staging buffers.
    void Open();
    // Starts the meter with the slot handle and format: 0, or 6 when the
    // handle is -1 or names no slot of the format's class that exists.
    int32_t Begin(int32_t handle, uint32_t format);
    // Leg value valueBit (0-7) of leg as a float or as the integer 1 or 0;
    // a value the format does not carry is skipped. 8 before a valid Begin,
    // 9 for a leg beyond the format's legs.
    int32_t SetLegValue(uint32_t leg, uint32_t valueBit, float value);
    int32_t SetLegFlag(uint32_t leg, uint32_t valueBit, bool on);
    // Meter value valueBit (0-3) as the integer 1 or 0.
    int32_t SetMeterFlag(uint32_t valueBit, bool on);
    // Undoes one Open; the last releases the lock.
    void Close();

private:
    int32_t SetLegWord(uint32_t leg, uint32_t valueBit, uint32_t word);

    KyMeterBatch& m_batch;
    int32_t m_openCount = 0;
    int32_t m_mode = 0;
    uint32_t m_fetchedClasses = 0;  // classes whose staging pointers were fetched
    KyMeterStagingView m_staging;

    int32_t m_handle = -1;
    uint32_t m_format = 0;
    int32_t m_class = -1;
    uint32_t m_legs = 0;
    uint32_t m_valuesPerLeg = 0;
    uint32_t m_meterValues = 0;
    KyMeterTables::LegOrdinalRow m_legOrdinals{};
    KyMeterTables::MeterOrdinalRow m_meterOrdinals{};
    uint32_t* m_legArea = nullptr;
    uint32_t* m_meterArea = nullptr;
    bool m_valid = false;
};
