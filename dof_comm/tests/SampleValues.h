// Test support: a distinct, non-trivial value of any argument type of the
// remote interfaces (scalars, narrow and wide texts, sequences, fixed arrays
// and records of DOF_RAZEV_Types), made from a seed. Different seeds give
// different values; texts carry bytes outside ASCII, an embedded NUL and a
// surrogate pair; odd seeds give negative integers; floats are never NaN.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "dof_comm/RecordCodec.h"
#include "platform/TString.h"

namespace SampleValues {

template <class T>
T Sample(uint32_t seed);

namespace Detail {

template <class T>
struct IsArray : std::false_type {};
template <class E, std::size_t N>
struct IsArray<std::array<E, N>> : std::true_type {};

// Fills the fields of a record, each from its own seed.
struct FieldFiller {
    uint32_t seed;
    template <class... T>
    void operator()(T&... fields)
    {
        ((fields = Sample<T>(seed++ * 7 + 1)), ...);
    }
};

}  // namespace Detail

template <class T>
T Sample(uint32_t seed)
{
    if constexpr (std::is_same_v<T, bool>) {
        return seed % 2 == 0;
    } else if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(seed) * static_cast<T>(0.375) - static_cast<T>(7.5);
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        const T magnitude = static_cast<T>(seed * 2654435761u % 100000u + 1);
        return seed % 2 == 1 ? static_cast<T>(-magnitude) : magnitude;
    } else if constexpr (std::is_integral_v<T>) {
        return static_cast<T>(seed * 2654435761u + 17u);
    } else if constexpr (std::is_same_v<T, std::string>) {
        std::string text = "s";
        text += std::to_string(seed);
        text.append("\0\xC3\xBC\xFF", 4);
        text.append(seed % 5, 'x');
        return text;
    } else if constexpr (std::is_same_v<T, tString>) {
        const std::string digits = std::to_string(seed);
        tString text = u"w";
        text.append(digits.begin(), digits.end());
        text.append(u"\u00FC\0\U0001F600", 4);
        text.append(seed % 4, u'y');
        return text;
    } else if constexpr (DOF_RAZEV_Types::IsVector<T>::value) {
        T items;
        for (uint32_t i = 0; i < 1 + seed % 3; ++i)
            items.push_back(Sample<typename T::value_type>(seed * 31 + i));
        return items;
    } else if constexpr (Detail::IsArray<T>::value) {
        T items{};
        for (std::size_t i = 0; i < items.size(); ++i)
            items[i] = Sample<typename T::value_type>(seed * 13 + static_cast<uint32_t>(i));
        return items;
    } else {
        static_assert(DOF_RAZEV_Types::WireRecord<T>, "no sample for this type");
        T record{};
        Detail::FieldFiller filler{seed};
        record.Fields(filler);
        return record;
    }
}

}  // namespace SampleValues
