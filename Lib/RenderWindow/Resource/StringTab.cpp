/*
 * Parses key and value lines into a table of interface texts and answers lookups by bisection.
 * Loading and adding only append, so Sort has to run after the last addition and before the first
 * lookup. Sort and lookup both order keys with wcscmp, which the bisection depends on.
 */
#include "StringTab.h"

#include <algorithm>
#include <cwchar>

#include <wx/debug.h>

#include "TextDecoder.h"
#include "WholeFile.h"

namespace {

// A pair line: "key"="value" with both parts non-empty and free of quotes;
// whatever follows the value's closing quote is ignored.
bool ParsePairLine(const std::wstring& line, std::wstring& key, std::wstring& value)
{
    // Seven characters is the shortest pair, as in "k"="v". For "ok"="Yes" the key's closing quote
    // is at 3, the value runs from 6 to the quote at 9, and the lengths are 2 and 3.
    if (line.size() < 7 || line[0] != L'"')
        return false;
    const size_t keyEnd = line.find(L'"', 1);
    if (keyEnd == std::wstring::npos || keyEnd == 1)
        return false;
    if (line.compare(keyEnd, 3, L"\"=\"") != 0)
        return false;
    const size_t valueStart = keyEnd + 3;
    const size_t valueEnd = line.find(L'"', valueStart);
    if (valueEnd == std::wstring::npos || valueEnd == valueStart)
        return false;
    key.assign(line, 1, keyEnd - 1);
    value.assign(line, valueStart, valueEnd - valueStart);
    return true;
}

} // namespace

STR_ITEM* CStringTab::Find(const wchar_t* key) const
{
    long low = 0;
    // Signed, because an empty table gives -1 and skips the loop; a key below the first entry also
    // ends the search with high at -1.
    long high = long(m_Items.size()) - 1;
    while (low <= high) {
        const long middle = (low + high) / 2;
        const int c = std::wcscmp(m_Items[size_t(middle)]->key.c_str(), key);
        if (c == 0)
            return m_Items[size_t(middle)].get();
        if (c < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return nullptr;
}

const wchar_t* CStringTab::Str(const wxString& key)
{
    const std::wstring wanted = key.ToStdWstring();
    if (STR_ITEM* found = Find(wanted.c_str())) {
        found->used = true;
        return found->value.c_str();
    }
    if (key == L"errinit")
        return L"Error init string";
    wxFAIL_MSG(L"missing string-table key: " + key);
    return nullptr;
}

bool CStringTab::HaveString(const wchar_t* key) const
{
    // Unlike Str, an absent key does not assert and a hit does not set the used flag.
    return key && Find(key);
}

void CStringTab::AddString(const wchar_t* key, const wchar_t* value)
{
    auto item = std::make_shared<STR_ITEM>();
    item->key = key ? key : L"";
    item->value = value ? value : L"";
    m_Items.push_back(std::move(item));
}

int CStringTab::CompareItem(const void* a, const void* b)
{
    const auto& x = *static_cast<const std::shared_ptr<STR_ITEM>*>(a);
    const auto& y = *static_cast<const std::shared_ptr<STR_ITEM>*>(b);
    return std::wcscmp(x->key.c_str(), y->key.c_str());
}

void CStringTab::Sort()
{
    // Stable, so entries with equal keys keep their insertion order; Find returns whichever of
    // them it meets first.
    std::stable_sort(m_Items.begin(), m_Items.end(),
                     [](const std::shared_ptr<STR_ITEM>& a, const std::shared_ptr<STR_ITEM>& b) {
                         return CompareItem(&a, &b) < 0;
                     });
}

bool CStringTab::LoadResFile(const wxString& path)
{
    std::string bytes;
    // A string table or language file is never this large; the cap keeps a
    // wrong path from filling memory.
    return ReadWholeFile(path.fn_str(), 64u << 20, bytes) == WholeFileResult::Ok && LoadResData(bytes);
}

bool CStringTab::LoadResData(const std::string& bytes)
{
    const std::vector<std::wstring> lines = SplitTextLines(DecodeText(bytes));
    if (lines.size() < 2 || lines[0] != L"[StringTab]")
        return false;
    std::wstring key, value;
    // Lines that are not pairs are skipped, so data with the right heading and no pair at all
    // still loads.
    for (size_t i = 1; i < lines.size(); ++i) {
        // Keys and values are C strings: a NUL ends the line.
        if (ParsePairLine(lines[i].substr(0, lines[i].find(L'\0')), key, value))
            AddString(key.c_str(), value.c_str());
    }
    return true;
}
