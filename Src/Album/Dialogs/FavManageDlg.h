#pragma once
#include "DialogSprite.h"
#include "TextAsker.h"

class CFlatSimpleList;
class IFavouriteFolders;

// The favourites dialog ("IDD_DLG_FAV"): the favourite folders listed by
// name, renamed (1006) or removed (1007) at once; closing undoes nothing.
class CFavManageDlg : public CDialogSprite {
public:
    static constexpr unsigned kListId = 1004;
    static constexpr unsigned kRenameId = 1006;
    static constexpr unsigned kDeleteId = 1007;
    explicit CFavManageDlg(IFavouriteFolders& favourites);

    // Replaces the text prompt (tests answer it themselves).
    void SetAsk(TextAsker ask) { m_ask = std::move(ask); }
    void UpdateList();

    bool OnInitDialog() override;
    void OnBtnClicked(unsigned id) override;

    CFlatSimpleList* m_pList = nullptr;

private:
    IFavouriteFolders& m_favourites;
    TextAsker m_ask;
};
