// The one table of the fixed-size values that travel in an RPC packet, in the
// slot order of HWriter and HReader: operation name, C++ type, and the type
// name used in the reader's reports. Writer, reader and tests are generated
// from it so that they cannot drift apart.
#pragma once

#include <cstdint>

#define KYDOF_RPC_SCALARS(X)           \
    X(Double, double, "double")        \
    X(Float, float, "float")           \
    X(UInt64, std::uint64_t, "uint64") \
    X(Int64, std::int64_t, "int64")    \
    X(UInt32, std::uint32_t, "uint32") \
    X(Int32, std::int32_t, "int32")    \
    X(UInt16, std::uint16_t, "uint16") \
    X(Int16, std::int16_t, "int16")    \
    X(UInt8, std::uint8_t, "uint8")    \
    X(Int8, std::int8_t, "int8")       \
    X(Bool, bool, "bool")
