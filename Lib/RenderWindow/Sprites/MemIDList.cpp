/*
 * Hands out ascending ids for live objects and answers whether an id or an address is still
 * registered. The table serves lookups by id, and m_live counts valid registrations per address,
 * so both have to change together under the lock.
 */
#include "MemIDList.h"

#include <algorithm>

CMemIDList g_MemID;

namespace {
constexpr unsigned kCompactEvery = 50;
}

uint32_t CMemIDList::RegisterMemory(void* object)
{
    wxMutexLocker lock(m_mutex);
    const uint32_t id = m_nNextID++;
    m_table.push_back(Entry{id, object, true});
    ++m_live[object];
    return id;
}

// Takes no lock itself, so callers hold it. Bisection works because ids are appended in ascending
// order and compaction keeps that order.
const CMemIDList::Entry* CMemIDList::Find(uint32_t id) const
{
    auto it = std::lower_bound(m_table.begin(), m_table.end(), id,
                               [](const Entry& e, uint32_t v) { return e.id < v; });
    if (it == m_table.end() || it->id != id)
        return nullptr;
    return &*it;
}

bool CMemIDList::IsMemValid(uint32_t id) const
{
    wxMutexLocker lock(m_mutex);
    const Entry* e = Find(id);
    return e && e->valid;
}

bool CMemIDList::IsMemValid(const void* object) const
{
    wxMutexLocker lock(m_mutex);
    return m_live.count(object) != 0;
}

bool CMemIDList::IsMemValid(uint32_t id, const void* object) const
{
    wxMutexLocker lock(m_mutex);
    const Entry* e = Find(id);
    // The pair also rejects a later object registered at the same address.
    return e && e->valid && e->object == object;
}

void CMemIDList::InvalidMemory(uint32_t id)
{
    wxMutexLocker lock(m_mutex);
    if (m_nInvalidCount >= kCompactEvery) {
        m_table.erase(std::remove_if(m_table.begin(), m_table.end(),
                                     [](const Entry& e) { return !e.valid; }),
                      m_table.end());
        m_nInvalidCount = 0;
    }
    if (Entry* e = const_cast<Entry*>(Find(id))) {
        // A repeated call leaves the address count alone, though it still counts toward
        // compaction.
        if (e->valid) {
            auto live = m_live.find(e->object);
            if (--live->second == 0)
                m_live.erase(live);
        }
        e->valid = false;
        ++m_nInvalidCount;
    }
}

size_t CMemIDList::GetEntryCount() const
{
    wxMutexLocker lock(m_mutex);
    return m_table.size();
}
