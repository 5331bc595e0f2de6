#include "platform/peerlines/PeerAnswers.h"

namespace RazevPeer {
namespace {

uint8_t PatternByte(int32_t code, size_t index)
{
    return static_cast<uint8_t>((index * 131 + index / 251 + static_cast<size_t>(code)) & 0xFF);
}

}  // namespace

void PeerAnswers::SetAnswers(int32_t event, std::vector<int32_t> answers)
{
    std::lock_guard<std::mutex> hold(lock_);
    if (answers.empty())
        answers_.erase(event);
    else
        answers_[event] = std::move(answers);
}

std::optional<int32_t> PeerAnswers::NextAnswer(int32_t event)
{
    std::lock_guard<std::mutex> hold(lock_);
    const auto found = answers_.find(event);
    if (found == answers_.end())
        return std::nullopt;
    std::vector<int32_t>& queue = found->second;
    const int32_t answer = queue.front();
    if (queue.size() > 1)
        queue.erase(queue.begin());
    return answer;
}

void PeerAnswers::SetDataSize(int32_t code, int32_t size)
{
    std::lock_guard<std::mutex> hold(lock_);
    dataSizes_[code] = size;
}

std::optional<int32_t> PeerAnswers::DataSize(int32_t code)
{
    std::lock_guard<std::mutex> hold(lock_);
    const auto found = dataSizes_.find(code);
    if (found == dataSizes_.end())
        return std::nullopt;
    return found->second;
}

std::vector<uint8_t> PatternBlock(int32_t code, size_t size)
{
    std::vector<uint8_t> block(size);
    for (size_t i = 0; i < size; ++i)
        block[i] = PatternByte(code, i);
    return block;
}

bool IsPatternBlock(int32_t code, const uint8_t* bytes, size_t size)
{
    for (size_t i = 0; i < size; ++i) {
        if (bytes[i] != PatternByte(code, i))
            return false;
    }
    return true;
}

}  // namespace RazevPeer
