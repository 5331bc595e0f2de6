// KyPrimitiveKindLegacy: the client-side primitive of one kind with its own
// implementation class: it makes the implementation and hands it to the
// primitive control object, which owns it. A kind whose table the library
// sets up (FixedTable) replaces Initialize by one that changes nothing.
#pragma once

#include <cstdint>
#include <memory>

#include "protocol/api/KyPrimitiveControlLegacy.h"

template <class Impl, bool FixedTable = false>
class KyPrimitiveKindLegacy : public KyPrimitiveControlLegacy {
public:
    KyPrimitiveKindLegacy() { Adopt(std::make_unique<Impl>(this)); }
    // The implementation as its kind.
    Impl& Kind() { return static_cast<Impl&>(Implementation()); }

    int32_t Initialize(int32_t type, uint16_t size) override
    {
        if constexpr (FixedTable)
            return 0;
        else
            return KyPrimitiveControlLegacy::Initialize(type, size);
    }

protected:
    // The library's own set-up of the table, past a replaced Initialize:
    // `size` integer entries, interpolated from `first` to `last` when
    // given (else all 0).
    void SetUpTable(uint16_t size) { Kind().Initialize(kTYP_Integer, size); }
    void SetUpTable(uint16_t size, int32_t first, int32_t last)
    {
        SetUpTable(size);
        Kind().LoadValueTableInterpolated(first, last);
    }
};
