#pragma once
#include <string>
#include <vector>

// The folder page's back and forward history: the folders visited, in
// order, and the place of the current one. Going back or forward revisits a
// neighbour without a new entry; a new folder after going back replaces
// everything after the current place.
class CFolderHistory {
public:
    // Entries keep at most this many characters.
    static constexpr size_t kPathChars = 2047;

    // The folder at path became current.
    void Visit(const std::wstring& path);
    void Clear();

    bool CanGoBack() const { return m_nIndex > 0; }
    bool CanGoForward() const { return m_nIndex != -1 && m_nIndex + 1 < int(m_entries.size()); }
    // The folders a back or forward step goes to; null when there is none.
    const std::wstring* BackTarget() const;
    const std::wstring* ForwardTarget() const;

    int GetIndex() const { return m_nIndex; }
    const std::vector<std::wstring>& GetEntries() const { return m_entries; }

private:
    std::vector<std::wstring> m_entries;
    // -1 while the history is empty.
    int m_nIndex = -1;
};
