/*
 * Checks the encoder against fixed bytes and the decoder against good, damaged, missing and
 * wrongly sized input.
 */
#include "framework/ReconnectDatagram.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using KyDOF::DecodeReconnectDatagram;
using KyDOF::EncodeReconnectDatagram;

TEST(ReconnectDatagram, EncodesMagicAddressPortAndReservedZeroBigEndian)
{
    const KyDOF::ReconnectDatagram bytes = EncodeReconnectDatagram(KySocketAddress(0x0A000007u, 5000));
    // Port 5000 is 0x1388; the last two bytes are the reserved ones.
    const KyDOF::ReconnectDatagram expected = {0x55, 0xAA, 0x52, 0x4D, 0x0A, 0x00, 0x00, 0x07, 0x13, 0x88, 0x00, 0x00};
    EXPECT_EQ(bytes, expected);
}

TEST(ReconnectDatagram, DecodesOnlyWellFormedDatagrams)
{
    const KyDOF::ReconnectDatagram good = EncodeReconnectDatagram(KySocketAddress(0x0A000007u, 5000));
    std::vector<uint8_t> reserved(good.begin(), good.end());
    reserved[10] = 0xFF;  // reserved bytes are ignored
    reserved[11] = 0x01;
    std::vector<uint8_t> badMagic(good.begin(), good.end());
    badMagic[3] ^= 0x01;
    std::vector<uint8_t> longer(good.begin(), good.end());
    longer.push_back(0);

    // The length must be exactly 12, and a null pointer is refused even with that length.
    const struct {
        const uint8_t* data;
        size_t size;
        bool ok;
    } cases[] = {
        {good.data(), good.size(), true},
        {reserved.data(), reserved.size(), true},
        {good.data(), 11, false},
        {longer.data(), longer.size(), false},
        {badMagic.data(), badMagic.size(), false},
        {good.data(), 0, false},
        {nullptr, 12, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Holds a different address beforehand, to show that a refused datagram leaves the output
        // untouched.
        KySocketAddress about(0x01020304u, 9);
        EXPECT_EQ(DecodeReconnectDatagram(cases[i].data, cases[i].size, about), cases[i].ok) << i;
        EXPECT_EQ(about, cases[i].ok ? KySocketAddress(0x0A000007u, 5000) : KySocketAddress(0x01020304u, 9)) << i;
    }
}

}  // namespace
