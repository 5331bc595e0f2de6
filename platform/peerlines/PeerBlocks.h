// PeerBlocks: how the test peers hand out and report data blocks: a block
// in the pattern of its id (PeerAnswers.h) kept for the library to read, and
// a received or sent block reported by its size, a digest of its bytes and
// whether it is intact, read only within the largest size a peer accepts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/peerlines/PeerAnswers.h"
#include "platform/peerlines/PeerOutput.h"

namespace RazevPeer {

// The largest data block a peer hands out or reads.
inline constexpr uint32_t kLargestBlock = 64u * 1024u * 1024u;

// A digest of a byte block (FNV-1a, 64 bits, in hexadecimal).
std::string Digest(const void* bytes, size_t size);

// Adds "size", "data" (whether there are bytes) and, for bytes within
// kLargestBlock, "digest" and "intact" (whether they are the pattern of id).
void AddBlock(JsonLine& line, int32_t id, uint32_t size, const void* bytes);

// The block a callback hands to the library for a data request with this
// id: of the size set for it in answers ("provide"), in the pattern of the
// id, kept for the life of the process (the library copies it on a thread
// of its own). False, with bytes and size untouched, when no size within
// 0..kLargestBlock was set.
bool ProvidedBlock(PeerAnswers& answers, int32_t id, const uint8_t*& bytes, int32_t& size);

}  // namespace RazevPeer
