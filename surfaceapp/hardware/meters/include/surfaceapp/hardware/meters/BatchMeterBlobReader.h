// BatchMeterBlobReader: checks one received batched meter datagram against
// the stream identifier expected and reads the values of one meter of it in
// place. The datagram's layout is KyMeterDatagram's; the meter's layout
// inside its slot is KyMeterTables'.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/KyMeterDatagram.h"
#include "framework/KyMeterTables.h"

class BatchMeterBlobReader {
public:
    enum Status : int32_t {
        kOk = 0,
        kBadMagicOrClass = 1,
        kBadVersion = 2,
        kStreamMismatch = 3,
        kMeterNotCarried = 4,
        // The header names more meters (or bytes) than the datagram holds.
        kBadRange = 5,
        kNoDatagram = 7,
        kNoMeter = 8,
        kLegOutOfRange = 9,
        kFormatMismatch = 10,
    };

    // Bits of a format's leg value mask and meter value mask.
    static constexpr uint32_t kLevel = 0;
    static constexpr uint32_t kPeak = 1;
    static constexpr uint32_t kRms = 2;
    static constexpr uint32_t kClip = 3;
    static constexpr uint32_t kMasterPeak = 0;
    static constexpr uint32_t kMasterClip = 1;

    // Whether the header of the size bytes at data is a version 1 "KYBM"
    // header of stream expected; changes nothing. 0 when it is; otherwise 3
    // when expected is not 0, else 1 (magic), 2 (version) or 3 (stream).
    static int32_t CheckHeader(const uint8_t* data, size_t size, uint32_t expected);

    // Takes the datagram for the reads that follow (it must outlive them):
    // 1 bad magic (or shorter than a header), 2 bad version, 3 another
    // stream, 1 a slot class above 9, 5 a range that is reversed, or whose
    // meters and tag bytes the datagram does not hold; else 0.
    int32_t Open(const uint8_t* data, size_t size, uint32_t expected);
    // Chooses the meter of identifier id (class in bits 24-31, index in bits
    // 0-15) laid out as format: 1 no datagram, 10 the format is not of the
    // identifier's class, 4 the datagram does not carry that meter.
    int32_t SelectMeter(uint32_t id, uint32_t format);
    // The selected meter's values; each output written only when its format
    // carries the value. 8 when no meter is selected, 9 for a leg beyond its
    // legs.
    int32_t GetMeterValues(float& masterPeak, bool& masterClip) const;
    int32_t GetLegValues(uint32_t leg, float& level, float& peak, float& rms, bool& clip) const;

    // Header fields; 7, and zero outputs, when no datagram is open.
    int32_t GetSequence(uint32_t& sequence) const;
    int32_t GetFrame(uint32_t& frame) const;
    int32_t GetSlotClass(uint32_t& slotClass) const;
    int32_t GetMeterRange(uint32_t& first, uint32_t& last) const;

    void Reset();

private:
    bool ReadWord(uint32_t word, uint32_t& value) const;

    KyMeterDatagram::Decoded datagram_;
    bool valid_ = false;
    bool selected_ = false;
    uint32_t meterId_ = 0xFFFFFFFFu;
    uint32_t format_ = 0;
    uint32_t legs_ = 0;
    uint32_t wordsPerLeg_ = 0;
    KyMeterTables::LegOrdinalRow legOrdinals_{};
    KyMeterTables::MeterOrdinalRow meterOrdinals_{};
};
