/*
 * Lists the favourite folders by name and passes renames and removals straight to the folder
 * store. A row number doubles as the index in the store, so UpdateList must refill the list in
 * store order after each change.
 */
#include "FavManageDlg.h"

#include "FavouriteFolders.h"
#include "FlatSimpleList.h"
#include "QuorinApplication.h"
#include "QuorinMemory.h"

CFavManageDlg::CFavManageDlg(IFavouriteFolders& favourites)
    : m_favourites(favourites), m_ask(PromptTextAsker())
{
}

bool CFavManageDlg::OnInitDialog()
{
    m_pList = dynamic_cast<CFlatSimpleList*>(GetDlgItem(kListId));
    if (m_pList)
        UpdateList();
    return true;
}

void CFavManageDlg::UpdateList()
{
    if (!m_pList)
        return;
    m_pList->ResetContents();
    for (size_t i = 0; i < m_favourites.GetCount(); ++i)
        m_pList->AddItem(m_favourites.GetName(i).wc_str(), nullptr);
    m_pList->UpdateTable();
    // Every refill puts the selection back on the first row, also after a rename further down.
    if (m_favourites.GetCount() > 0)
        m_pList->SelectItem(0, true, false);
}

void CFavManageDlg::OnBtnClicked(unsigned id)
{
    // Without a list or a selection the row is -1 and the button changes nothing; the base class
    // still gets the click.
    const int row = m_pList ? m_pList->GetCurSel() : -1;
    if (row >= 0 && size_t(row) < m_favourites.GetCount()) {
        if (id == kDeleteId) {
            m_favourites.Remove(size_t(row));
            UpdateList();
        } else if (id == kRenameId) {
            wchar_t name[IFavouriteFolders::kNameChars + 1];
            sscpy(name, IFavouriteFolders::kNameChars + 1, m_favourites.GetName(size_t(row)).wc_str());
            CStringTab& table = g_App.m_StringTab;
            if (m_ask(name, IFavouriteFolders::kNameChars + 1, table.Str("AddFav2"), table.Str("AddFavTip"), wxPoint(-1, -1))) {
                m_favourites.SetName(size_t(row), name);
                UpdateList();
            }
        }
    }
    CDialogSprite::OnBtnClicked(id);
}
