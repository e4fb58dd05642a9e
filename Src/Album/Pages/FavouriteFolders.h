#pragma once
#include <cstddef>

#include <wx/string.h>

// The user's favourite folders as the program's settings keep them: each a
// shown name and a folder path, in the user's order. The folder page and
// the favourites dialog change them in place; the settings file keeps them
// when it is next written.
class IFavouriteFolders {
public:
    // As many as the settings file reads back.
    static constexpr size_t kMaxCount = 256;
    static constexpr int kNameChars = 31;

    virtual ~IFavouriteFolders() = default;
    virtual size_t GetCount() const = 0;
    virtual wxString GetName(size_t index) const = 0;
    virtual wxString GetPath(size_t index) const = 0;
    virtual void SetName(size_t index, const wxString& name) = 0;
    virtual void Remove(size_t index) = 0;
    virtual void Append(const wxString& name, const wxString& path) = 0;
};
