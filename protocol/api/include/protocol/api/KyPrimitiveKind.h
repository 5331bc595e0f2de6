// KyPrimitiveKind: the client-side primitive of one kind with its own
// implementation class: it makes the implementation in storage of its own,
// so that the two are one block of the heap, and hands it to the primitive
// control object, which owns it and destroys it in place. A kind whose table the library
// sets up (FixedTable) replaces Initialize by one that changes nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <new>

#include "protocol/api/KyPrimitiveControlLegacy.h"

template <class Impl, bool FixedTable = false>
class KyPrimitiveKind : public KyPrimitiveControlLegacy {
public:
    KyPrimitiveKind() { AdoptInPlace(::new (static_cast<void*>(m_storage)) Impl(this)); }
    KyPrimitiveKind(const KyPrimitiveKind&) = delete;
    KyPrimitiveKind& operator=(const KyPrimitiveKind&) = delete;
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

private:
    // The implementation's storage. It is destroyed by the primitive control
    // object's destructor, after this class's, while the block still stands.
    alignas(Impl) unsigned char m_storage[sizeof(Impl)];
};
