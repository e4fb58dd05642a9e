#pragma once
#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>

// One entry of the string table.
struct STR_ITEM {
    std::wstring key;
    std::wstring value;
    bool used = false; // set when a lookup returned this entry
};

// The user-interface texts looked up by key. Entries stay in insertion order
// until Sort; every lookup needs the sorted order.
class CStringTab {
public:
    // The value for the key. A missing key asserts (it is a programming
    // error) and gives null, except "errinit", which answers a built-in text
    // so that a failed start can still say so. The pointer stays valid while
    // the entry exists.
    const wchar_t* Str(const wxString& key);
    bool HaveString(const wchar_t* key) const;

    // Appends a copy of both; no sorting and no duplicate test.
    void AddString(const wchar_t* key, const wchar_t* value);
    void Sort();

    // Adds the pairs of a "[StringTab]" file; the caller sorts. False when the
    // file cannot be read, has fewer than two lines or a different first line.
    bool LoadResFile(const wxString& path);
    // The same for the bytes of such a file.
    bool LoadResData(const std::string& bytes);

    // Orders two entries (pointers to shared STR_ITEM pointers) by key, by
    // code point.
    static int CompareItem(const void* a, const void* b);

    void Free() { m_Items.clear(); }

    // The entries in their current order, for the language walk that replaces
    // values in place.
    const std::vector<std::shared_ptr<STR_ITEM>>& GetItems() const { return m_Items; }

private:
    STR_ITEM* Find(const wchar_t* key) const;

    std::vector<std::shared_ptr<STR_ITEM>> m_Items;
};
