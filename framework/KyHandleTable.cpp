#include "framework/KyHandleTable.h"

#include <algorithm>

namespace {

constexpr uint32_t kReservedEntries = 1024;
constexpr uint32_t kReservedFreeList = 128;

uint32_t MaskOfBits(uint32_t bits)
{
    if (bits == 0 || bits >= 32)
        return 0xFFFFFFFFu;
    return (uint32_t{1} << bits) - 1;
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
    if (static_cast<int64_t>(index) > m_highestInUse)
        m_highestInUse = static_cast<int32_t>(index);
}

void KyHandleTable::DropFromFreeList(uint32_t index)
{
    m_freeList.erase(std::remove(m_freeList.begin(), m_freeList.end(), index), m_freeList.end());
}

void KyHandleTable::LowerHighestFrom(int32_t index)
{
    while (index >= 0 && m_entries[static_cast<uint32_t>(index)].free)
        --index;
    m_highestInUse = index;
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
