#include "framework/KyHandleTable.h"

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

KyHandleTable::KyHandleTable(uint32_t generationBits) : m_generationMask(MaskOfBits(generationBits))
{
    m_entries.reserve(kReservedEntries);
    m_freeList.reserve(kReservedFreeList);
    // Entry 0 stays a free placeholder that is never on the free list, so
    // index 0 is never handed out.
    m_entries.push_back(Entry{});
}

void KyHandleTable::Allocate(void* object, uint32_t& index, uint32_t& generation)
{
    KyScopedLock hold(m_lock);
    if (m_freeList.empty()) {
        m_entries.push_back(Entry{});
        index = static_cast<uint32_t>(m_entries.size() - 1);
    } else {
        index = m_freeList.back();
        m_freeList.pop_back();
    }
    Entry& entry = m_entries[index];
    entry.free = false;
    entry.object = object;
    generation = entry.generation;
    if (static_cast<int64_t>(index) > m_highestInUse)
        m_highestInUse = static_cast<int32_t>(index);
}

int32_t KyHandleTable::Free(uint32_t index, uint32_t generation)
{
    KyScopedLock hold(m_lock);
    if (index >= m_entries.size())
        return kIndexOutOfRange;
    Entry& entry = m_entries[index];
    if (!Matches(entry, generation))
        return kStaleHandle;
    m_freeList.push_back(index);
    ++entry.generation;
    entry.object = nullptr;
    entry.free = true;
    if (static_cast<int64_t>(index) == m_highestInUse) {
        int32_t lower = m_highestInUse - 1;
        while (lower >= 0 && m_entries[static_cast<uint32_t>(lower)].free)
            --lower;
        m_highestInUse = lower;
    }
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
