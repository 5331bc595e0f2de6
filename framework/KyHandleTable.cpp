#include "framework/KyHandleTable.h"

#include <algorithm>
#include <bit>

namespace {

constexpr uint32_t kReservedEntries = 1024;
constexpr uint32_t kReservedFreeList = 128;

uint32_t MaskOfBits(uint32_t bits)
{
    if (bits == 0 || bits >= 32)
        return 0xFFFFFFFFu;
    return (uint32_t{1} << bits) - 1;
}

constexpr uint32_t kWordBits = 64;

uint64_t Bit(uint32_t at)
{
    return uint64_t{1} << (at % kWordBits);
}

// The bits of word at and below bit `at % 64`.
uint64_t UpTo(uint64_t word, uint32_t at)
{
    const uint32_t shift = kWordBits - 1 - at % kWordBits;
    return word << shift >> shift;
}

// The highest set bit of bits at or below bit at, -1 when none; looks at
// one word at a time.
int64_t HighestSetAtOrBelow(const KyHeapVector<uint64_t>& bits, uint32_t at)
{
    if (bits.empty())
        return -1;
    std::size_t word = at / kWordBits;
    uint64_t rest = 0;
    if (word >= bits.size()) {
        word = bits.size() - 1;
        rest = bits[word];
    } else {
        rest = UpTo(bits[word], at);
    }
    while (rest == 0) {
        if (word == 0)
            return -1;
        rest = bits[--word];
    }
    return static_cast<int64_t>(word * kWordBits + kWordBits - 1 - static_cast<uint32_t>(std::countl_zero(rest)));
}

}  // namespace

KyHandleTable::KyHandleTable(uint32_t generationBits, uint32_t firstGeneration)
    : m_generationMask(MaskOfBits(generationBits)), m_firstGeneration(firstGeneration)
{
    m_entries.reserve(kReservedEntries);
    m_freeList.reserve(kReservedFreeList);
    // Entry 0 stays a free placeholder that is never on the free list, so
    // index 0 is never handed out.
    m_entries.push_back(Entry{});
}

void KyHandleTable::Take(uint32_t index, void* object)
{
    Entry& entry = m_entries[index];
    entry.free = false;
    entry.object = object;
    MarkInUse(index);
    if (static_cast<int64_t>(index) > m_highestInUse)
        m_highestInUse = static_cast<int32_t>(index);
}

void KyHandleTable::DropFromFreeList(uint32_t index)
{
    m_freeList.erase(std::remove(m_freeList.begin(), m_freeList.end(), index), m_freeList.end());
}

void KyHandleTable::MarkInUse(uint32_t index)
{
    const uint32_t word = index / kWordBits;
    if (m_inUse.size() <= word)
        m_inUse.resize(word + 1, 0);
    if (m_inUseWords.size() <= word / kWordBits)
        m_inUseWords.resize(word / kWordBits + 1, 0);
    m_inUse[word] |= Bit(index);
    m_inUseWords[word / kWordBits] |= Bit(word);
}

void KyHandleTable::MarkFree(uint32_t index)
{
    const uint32_t word = index / kWordBits;
    if (word >= m_inUse.size())
        return;
    m_inUse[word] &= ~Bit(index);
    if (m_inUse[word] == 0)
        m_inUseWords[word / kWordBits] &= ~Bit(word);
}

void KyHandleTable::CutMarks(uint32_t count)
{
    const std::size_t words = (std::size_t{count} + kWordBits - 1) / kWordBits;
    if (m_inUse.size() > words)
        m_inUse.resize(words);
    if (count % kWordBits != 0 && m_inUse.size() == words)
        m_inUse.back() = UpTo(m_inUse.back(), count - 1);
    m_inUseWords.assign((m_inUse.size() + kWordBits - 1) / kWordBits, 0);
    for (std::size_t word = 0; word < m_inUse.size(); ++word)
        if (m_inUse[word] != 0)
            m_inUseWords[word / kWordBits] |= Bit(static_cast<uint32_t>(word));
}

void KyHandleTable::LowerHighestFrom(int32_t index)
{
    if (index < 0) {
        m_highestInUse = -1;
        return;
    }
    const auto at = static_cast<uint32_t>(index);
    const uint32_t word = at / kWordBits;
    if (word < m_inUse.size() && UpTo(m_inUse[word], at) != 0) {
        m_highestInUse = static_cast<int32_t>(HighestSetAtOrBelow(m_inUse, at));
        return;
    }
    // None in use from the start of index's word: the highest word below it
    // that holds one, found through the second level.
    const int64_t below = word == 0 ? -1 : HighestSetAtOrBelow(m_inUseWords, word - 1);
    m_highestInUse = below < 0 ? -1
                               : static_cast<int32_t>(HighestSetAtOrBelow(
                                     m_inUse, static_cast<uint32_t>(below) * kWordBits + kWordBits - 1));
}

void KyHandleTable::Allocate(void* object, uint32_t& index, uint32_t& generation)
{
    KyScopedLock hold(m_lock);
    if (m_freeList.empty()) {
        m_entries.push_back(Entry{m_firstGeneration});
        index = static_cast<uint32_t>(m_entries.size() - 1);
    } else {
        index = m_freeList.back();
        m_freeList.pop_back();
    }
    Take(index, object);
    generation = m_entries[index].generation;
}

int32_t KyHandleTable::Free(uint32_t index, uint32_t generation, bool mirror)
{
    KyScopedLock hold(m_lock);
    if (index >= m_entries.size())
        return kIndexOutOfRange;
    Entry& entry = m_entries[index];
    if (!Matches(entry, generation))
        return kStaleHandle;
    if (mirror) {
        entry.generation = m_firstGeneration;
    } else {
        m_freeList.push_back(index);
        ++entry.generation;
    }
    entry.object = nullptr;
    entry.free = true;
    MarkFree(index);
    if (static_cast<int64_t>(index) == m_highestInUse)
        LowerHighestFrom(m_highestInUse - 1);
    return kOk;
}

bool KyHandleTable::Retag(uint32_t index, uint32_t& generation)
{
    KyScopedLock hold(m_lock);
    if (index >= m_entries.size() || !Matches(m_entries[index], generation))
        return false;
    generation = ++m_entries[index].generation;
    return true;
}

int32_t KyHandleTable::Lookup(int64_t index, uint32_t generation, void*& object)
{
    object = nullptr;
    KyScopedLock hold(m_lock);
    if (index < 0 || static_cast<uint64_t>(index) >= m_entries.size())
        return kIndexOutOfRange;
    const Entry& entry = m_entries[static_cast<std::size_t>(index)];
    if (!SameGeneration(entry, generation))
        return kStaleHandle;
    object = entry.object;
    return kOk;
}

void KyHandleTable::Register(void* object, int32_t wantedIndex, uint32_t wantedGeneration, uint32_t& index,
                             uint32_t& generation)
{
    if (wantedIndex == 0) {
        Allocate(object, index, generation);
        return;
    }
    index = 0;
    generation = 0;
    if (wantedIndex < 0 || wantedIndex > kMaxWantedIndex)
        return;
    const auto wanted = static_cast<uint32_t>(wantedIndex);
    KyScopedLock hold(m_lock);
    if (m_entries.size() <= wanted)
        m_entries.resize(wanted + 1, Entry{m_firstGeneration});
    Entry& entry = m_entries[wanted];
    if (entry.object != nullptr || !entry.free)
        return;
    // A freed entry taken by its index must not be handed out a second time
    // from the free list.
    DropFromFreeList(wanted);
    entry.generation = wantedGeneration;
    Take(wanted, object);
    index = wanted;
    generation = wantedGeneration;
}

void KyHandleTable::Resize(uint32_t count)
{
    KyScopedLock hold(m_lock);
    count = std::max<uint32_t>(count, 1);
    if (count >= m_entries.size()) {
        m_entries.resize(count, Entry{m_firstGeneration});
        return;
    }
    m_entries.resize(count);
    CutMarks(count);
    m_freeList.erase(
        std::remove_if(m_freeList.begin(), m_freeList.end(), [count](uint32_t index) { return index >= count; }),
        m_freeList.end());
    if (m_highestInUse >= static_cast<int32_t>(count))
        LowerHighestFrom(static_cast<int32_t>(count) - 1);
}

int32_t KyHandleTable::HighestInUse()
{
    KyScopedLock hold(m_lock);
    return m_highestInUse;
}

uint32_t KyHandleTable::Size()
{
    KyScopedLock hold(m_lock);
    return static_cast<uint32_t>(m_entries.size());
}
