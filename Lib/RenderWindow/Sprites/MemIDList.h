#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <wx/thread.h>

// Registry of live objects. Deferred work (posted messages, parent walks,
// thumbnail notifications) checks an object here before it touches it. Ids
// grow from 1 and are never reused within a run. Safe from every thread; the
// lock is innermost and never held while calling out.
class CMemIDList {
public:
    // Registers the object and returns its new id.
    uint32_t RegisterMemory(void* object);
    // Whether the registration `id` is still valid.
    bool IsMemValid(uint32_t id) const;
    // Whether any valid registration holds this address.
    bool IsMemValid(const void* object) const;
    // Whether the registration `id` is valid and belongs to this address.
    bool IsMemValid(uint32_t id, const void* object) const;
    // Ends the registration `id`. Every 50 invalidations the table drops the
    // entries that are no longer valid.
    void InvalidMemory(uint32_t id);
    // Number of entries held, valid or not.
    size_t GetEntryCount() const;

private:
    struct Entry {
        uint32_t id;
        const void* object;
        bool valid;
    };

    // Ids ascend through the table, so an id is found by bisection.
    const Entry* Find(uint32_t id) const;

    uint32_t m_nNextID = 1;
    std::vector<Entry> m_table;
    // Valid registrations per address, so that the frequent test by address
    // (every frame, for every sprite) needs no walk over the table.
    std::unordered_map<const void*, unsigned> m_live;
    unsigned m_nInvalidCount = 0;
    mutable wxMutex m_mutex{wxMUTEX_RECURSIVE};
};

extern CMemIDList g_MemID;
