/*
 * Keeps visited folders in a list with an index for the current one. Visit is the only method that
 * moves along the list, so a back or forward step means passing the target to Visit.
 */
#include "FolderHistory.h"

void CFolderHistory::Visit(const std::wstring& path)
{
    const int count = int(m_entries.size());
    const int i = m_nIndex;
    if (i >= 0) {
        if (i > 0 && m_entries[size_t(i - 1)] == path) {
            m_nIndex = i - 1;
            return;
        }
        if (i < count - 1 && m_entries[size_t(i + 1)] == path) {
            m_nIndex = i + 1;
            return;
        }
        // Returning to the newest entry keeps the list whole instead of cutting it.
        if (count > 0 && m_entries.back() == path) {
            m_nIndex = count - 1;
            return;
        }
        if (i < count && m_entries[size_t(i)] == path)
            return;
    }
    // With A, B, C and B current, visiting D leaves A, B, D.
    if (i != -1 && i + 1 < count)
        m_entries.resize(size_t(i + 1));
    m_entries.push_back(path.substr(0, kPathChars));
    m_nIndex = int(m_entries.size()) - 1;
}

void CFolderHistory::Clear()
{
    m_entries.clear();
    m_nIndex = -1;
}

const std::wstring* CFolderHistory::BackTarget() const
{
    return CanGoBack() ? &m_entries[size_t(m_nIndex - 1)] : nullptr;
}

const std::wstring* CFolderHistory::ForwardTarget() const
{
    return CanGoForward() ? &m_entries[size_t(m_nIndex + 1)] : nullptr;
}
