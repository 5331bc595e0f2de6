// Test helper: a callback argument record (tKyCallbackArg) written byte by
// byte, little-endian, as the library lays it out, to compare with a record
// built by either side of the boundary.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "protocol/api/public/Razev2Types.h"

using KyCallbackArgBytes = std::array<uint8_t, sizeof(tKyCallbackArg)>;

inline KyCallbackArgBytes BytesOf(const tKyCallbackArg& record)
{
    KyCallbackArgBytes out{};
    std::memcpy(out.data(), &record, out.size());
    return out;
}

struct KyCallbackArgImage {
    KyCallbackArgBytes bytes{};

    explicit KyCallbackArgImage(int64_t kind) { Set(0, static_cast<uint64_t>(kind), 8); }
    KyCallbackArgImage& Set(size_t offset, uint64_t value, size_t width)
    {
        for (size_t i = 0; i < width; ++i)
            bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
        return *this;
    }
    KyCallbackArgImage& I32(size_t offset, int32_t value) { return Set(offset, static_cast<uint32_t>(value), 4); }
    KyCallbackArgImage& Ptr(size_t offset, const void* p) { return Set(offset, reinterpret_cast<uintptr_t>(p), 8); }
    // The pointer slots of a built record are copied in before comparing.
    KyCallbackArgImage& SameAt(const tKyCallbackArg& arg, std::initializer_list<size_t> offsets)
    {
        for (size_t offset : offsets)
            std::memcpy(bytes.data() + offset, reinterpret_cast<const uint8_t*>(&arg) + offset, 8);
        return *this;
    }
    tKyCallbackArg Record() const
    {
        tKyCallbackArg record;
        std::memcpy(&record, bytes.data(), sizeof record);
        return record;
    }
};
