// HReader: the abstract reader against which every record of the protocol is
// read. KyDOF::RPCPacketReader is its implementation over a packet. Every
// typed operation returns the reader so that calls chain. A read past the end
// is reported and the reading goes on; Failed() tells afterwards that the
// input was short or malformed, so that a receiver can drop it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/RPCScalarTypes.h"
#include "platform/TString.h"

class HReader {
public:
    virtual HReader& ReadTString(tString& value) = 0;
    virtual HReader& ReadString(std::string& value) = 0;
#define KYDOF_DECLARE_READ(Name, Type, Text) virtual HReader& Read##Name(Type& value) = 0;
    KYDOF_RPC_SCALARS(KYDOF_DECLARE_READ)
#undef KYDOF_DECLARE_READ
    virtual ~HReader() = default;
    // Copies up to n bytes (what is left, if less) with no count.
    virtual void ReadBytes(void* bytes, std::size_t n) = 0;

    // Below: operations beyond the fifteen above (which keep their order),
    // so that record readers can bound counts and receivers can drop
    // malformed input.

    // Bytes left to read.
    virtual std::uint64_t Remaining() const = 0;
    // True once any read ran short or a count did not fit what is left.
    virtual bool Failed() const = 0;
    // Marks the input malformed and reports what was wrong (severity 2).
    virtual void Fail(const char* what) = 0;

    // For a count read from the input (sequence elements, array entries):
    // true when count elements of at least minElementBytes each can still be
    // present; otherwise reports what, marks the input malformed and gives
    // false, so that nothing is reserved for a count the input cannot hold.
    bool CountFits(std::uint64_t count, std::uint64_t minElementBytes, const char* what)
    {
        if (minElementBytes != 0 && count > Remaining() / minElementBytes) {
            Fail(what);
            return false;
        }
        return true;
    }
};
