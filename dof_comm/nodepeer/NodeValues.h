// Values for exercising the node interface: a value of any argument type
// made from a seed (the same in every process), the wire bytes of argument
// lists, and the filling of a method's outputs. Shared by the recording node,
// the node peer program, the tests and the fuzz target.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "dof_comm/NodeMethods.h"
#include "framework/RPCPacket.h"
#include "framework/RPCPacketWriter.h"

namespace KyDOF::Node {

// Fills every field of a value from a running counter started by the seed.
// Sequences get one to three elements; floats are exact quarters.
class ValueFiller {
public:
    explicit ValueFiller(uint32_t seed) : next_(seed * 7919u + 1) {}

    template <class... T>
    void operator()(T&... values)
    {
        (Fill(values), ...);
    }

    void Fill(int32_t& value) { value = static_cast<int32_t>(Next() % 20000) - 10000; }
    void Fill(uint32_t& value) { value = Next(); }
    void Fill(float& value) { value = static_cast<float>(Next() % 4096) * 0.25f - 100.0f; }
    void Fill(bool& value) { value = (Next() & 1u) != 0; }
    void Fill(uint8_t& value) { value = static_cast<uint8_t>(Next()); }
    void Fill(std::string& value)
    {
        std::string text = "s";
        text += std::to_string(Next());
        value = std::move(text);
    }
    void Fill(tString& value)
    {
        value = tString(u"t\u00e9");
        for (char c : std::to_string(Next()))
            value.push_back(static_cast<char16_t>(c));
    }
    void Fill(std::vector<bool>& values)
    {
        values.resize(1 + Next() % 40);
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = (Next() & 1u) != 0;
    }
    // Element by element: g++ 12 at -O3 warns falsely about filling in place
    // a vector of bytes just resized.
    template <class E>
    void Fill(std::vector<E>& values)
    {
        const uint32_t count = 1 + Next() % 3;
        values.clear();
        for (uint32_t i = 0; i < count; ++i) {
            E value{};
            Fill(value);
            values.push_back(std::move(value));
        }
    }
    template <class E, size_t N>
    void Fill(std::array<E, N>& values)
    {
        for (E& value : values)
            Fill(value);
    }
    template <DOF_RAZEV_Types::WireRecord R>
    void Fill(R& record)
    {
        record.Fields(*this);
    }

private:
    uint32_t Next() { return next_++; }
    uint32_t next_;
};

template <class T>
T Generated(uint32_t seed)
{
    T value{};
    ValueFiller(seed).Fill(value);
    return value;
}

// The wire bytes that writing the values one after the other produces.
template <class... T>
Bytes WireBytes(const T&... values)
{
    RPCPacket packet;
    {
        RPCPacketWriter writer(packet);
        (WireWrite(writer, values), ...);
    }
    const uint8_t* data = packet.Data();
    return Bytes(data + RPCPacket::kHeaderSize, data + packet.WritePos());
}

enum class tSide { kRequest, kReply };

// The wire bytes of the values of one side of a call (request: inputs and
// in-out values; reply: outputs and in-out values), in declaration order,
// taking only the parameters before position `limit`. args are all of a
// method's parameters, in declaration order.
template <class ParamList, tSide Side, class... A>
Bytes SideBytes(size_t limit, const A&... args)
{
    RPCPacket packet;
    {
        RPCPacketWriter writer(packet);
        [&]<size_t... I>(std::index_sequence<I...>)
        {
            (
                [&] {
                    using P = std::tuple_element_t<I, ParamList>;
                    if constexpr (Side == tSide::kRequest ? P::kInRequest : P::kInReply)
                        if (I < limit)
                            WireWrite(writer, std::get<I>(std::forward_as_tuple(args...)));
                }(),
                ...);
        }
        (std::index_sequence_for<A...>{});
    }
    const uint8_t* data = packet.Data();
    return Bytes(data + RPCPacket::kHeaderSize, data + packet.WritePos());
}

template <class ParamList, class... A>
Bytes RequestBytes(const A&... args)
{
    return SideBytes<ParamList, tSide::kRequest>(sizeof...(A), args...);
}

// Sets every output and in-out argument I to Generated(seed + I).
template <class ParamList, class... A>
void FillOutputs(uint32_t seed, A&... args)
{
    [&]<size_t... I>(std::index_sequence<I...>)
    {
        (
            [&] {
                using P = std::tuple_element_t<I, ParamList>;
                if constexpr (P::kInReply)
                    std::get<I>(std::forward_as_tuple(args...)) =
                        Generated<typename P::Value>(seed + static_cast<uint32_t>(I));
            }(),
            ...);
    }
    (std::index_sequence_for<A...>{});
}

}  // namespace KyDOF::Node
