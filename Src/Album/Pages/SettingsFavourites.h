#pragma once
#include "FavouriteFolders.h"

// The favourite folders kept in the program's settings ("config-pro.dat").
class CSettingsFavourites : public IFavouriteFolders {
public:
    size_t GetCount() const override;
    wxString GetName(size_t index) const override;
    wxString GetPath(size_t index) const override;
    void SetName(size_t index, const wxString& name) override;
    void Remove(size_t index) override;
    // Nothing beyond kMaxCount, which the settings file could not keep.
    void Append(const wxString& name, const wxString& path) override;
};
