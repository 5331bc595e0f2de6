// KyMakeUniqueId: a non-zero 32-bit id made from the time, the machine's
// first MAC address and the process id; it names the object broker and nodes.
#pragma once

#include <cstdint>

// A new id, never 0 and never one this process has handed out before.
uint32_t KyMakeUniqueId();

// The id for a seed and the machine part d: two numbers of the classic linear
// congruential generator seeded with seed, r = first << 16 | second, then
// r + d, with 1 in place of 0.
uint32_t KyUniqueIdFromSeed(uint32_t seed, uint32_t d);

// The first four bytes of KyGetFirstMacAddress, byte 0 lowest; 0 when no
// adapter has a MAC address.
uint32_t KyFirstMacWord();
