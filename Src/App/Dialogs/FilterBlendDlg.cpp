/*
 * Lets the user pick a blend mode and an opacity, held in public members that the caller sets and
 * reads. The opacity travels through the dialog's data exchange, while the mode comes back as a
 * menu command whose id carries the mode number.
 */
#include "FilterBlendDlg.h"

#include "BlendMode.h"
#include "BlendModeMenu.h"
#include "MessageCodes.h"
#include "QuorinApplication.h"
#include "RenderWindow.h"
#include "SButton.h"

namespace {

constexpr int kMenuZ = 201;

} // namespace

bool CFilterBlendDlg::OnInitDialog()
{
    // The pair must be registered before UpdateData(false) below can put the opacity into its
    // control.
    AddUpdateDataPair(kOpacityId, &m_nOpacity, DATA_RANGE, 100, 0);
    m_pModeButton = dynamic_cast<CSButton*>(GetDlgItem(kModeButtonId));
    if (m_pModeButton)
        m_pModeButton->m_bDropDown = true;
    if (!m_menu.Create(nullptr, m_pTopWnd, kMenuId, wxRect(0, 0, 100, 100), kMenuZ))
        return false;
    if (!UpdateData(false))
        return false;
    UpdateInterface();
    return true;
}

void CFilterBlendDlg::UpdateInterface()
{
    if (m_pModeButton)
        m_pModeButton->SetText(g_App.m_StringTab.Str(BlendModeKey(m_nMode)));
}

void CFilterBlendDlg::PopupBlendMenu()
{
    if (!m_pModeButton || !m_pTopWnd)
        return;
    FillBlendModeMenu(m_menu, kFirstModeItem, m_nMode);
    m_pTopWnd->PopupMenu(&m_menu, m_pModeButton->ClientToTop(wxPoint(m_pModeButton->m_rect.width, 0)), true, true,
                         this);
}

bool CFilterBlendDlg::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->code == SMES_MENU_COMMAND && mes->wparam >= kFirstModeItem && mes->wparam <= kLastModeItem) {
        // Item 23005 stands for mode 5.
        m_nMode = int(mes->wparam - kFirstModeItem);
        UpdateInterface();
    } else if (mes->code == SMES_BUTTON && mes->wparam == kModeButtonId) {
        PopupBlendMenu();
    }
    return CDialogSprite::ProcessMessage(mes);
}

void CFilterBlendDlg::Free(bool all)
{
    m_menu.Free(true);
    // The button belongs to the dialog; once the pointer is null, UpdateInterface and
    // PopupBlendMenu do nothing.
    m_pModeButton = nullptr;
    CDialogSprite::Free(all);
}
