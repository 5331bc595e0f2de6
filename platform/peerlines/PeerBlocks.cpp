#include "platform/peerlines/PeerBlocks.h"

#include <cinttypes>
#include <cstdio>
#include <list>
#include <mutex>
#include <vector>

namespace RazevPeer {

std::string Digest(const void* bytes, size_t size)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    const auto* p = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < size; ++i) {
        hash ^= p[i];
        hash *= 0x100000001b3ull;
    }
    char text[20];
    std::snprintf(text, sizeof text, "%016" PRIx64, hash);
    return text;
}

void AddBlock(JsonLine& line, int32_t id, uint32_t size, const void* bytes)
{
    line.Add("size", size).Add("data", bytes != nullptr);
    if (bytes != nullptr && size <= kLargestBlock)
        line.Add("digest", Digest(bytes, size))
            .Add("intact", IsPatternBlock(id, static_cast<const uint8_t*>(bytes), size));
}

bool ProvidedBlock(PeerAnswers& answers, int32_t id, const uint8_t*& bytes, int32_t& size)
{
    static std::mutex lock;
    static std::list<std::vector<uint8_t>> blocks;
    const auto provided = answers.DataSize(id);
    if (!provided || *provided < 0 || static_cast<uint32_t>(*provided) > kLargestBlock)
        return false;
    std::lock_guard<std::mutex> hold(lock);
    blocks.push_back(PatternBlock(id, static_cast<size_t>(*provided)));
    bytes = blocks.back().data();
    size = *provided;
    return true;
}

}  // namespace RazevPeer
