/*
 * Edits an aspect-ratio lock with its two terms and manages named presets for them. UpdateData
 * carries the values between the members and the controls, and UpdateInterface then enables the
 * term fields from m_nLock, so it has to run second. The preset button builds and opens a menu
 * whose commands arrive in ProcessMessage, which adds, removes or applies a preset.
 */
#include "LockRatioDlg.h"

#include "MessageCodes.h"
#include "QuorinApplication.h"
#include "RenderWindow.h"
#include "SMessageDlg.h"
#include "ToolText.h"
#include "SStringDialog.h"

bool CLockRatioDlg::OnInitDialog()
{
    if (!m_presets.Load(m_strUserPath, m_strFactoryPath))
        return false;
    if (!m_menu.Create(nullptr, m_pTopWnd, kMenuID, wxRect(0, 0, 100, 100), kMenuZ))
        return false;
    m_menu.m_bVisible = false;
    // The pairs have to be registered before UpdateData(false) can show the members' starting
    // values.
    AddUpdateDataPair(kLockID, &m_nLock, DATA_INT, 0, 0);
    AddUpdateDataPair(kWidthID, &m_nWidth, DATA_UINT, 0, 0);
    AddUpdateDataPair(kHeightID, &m_nHeight, DATA_UINT, 0, 0);
    UpdateData(false);
    UpdateInterface();
    return CDialogSprite::OnInitDialog();
}

void CLockRatioDlg::Free(bool all)
{
    m_menu.Free(all);
    CDialogSprite::Free(all);
}

bool CLockRatioDlg::UpdateData(bool save)
{
    const bool exchanged = CDialogSprite::UpdateData(save);
    if (!exchanged || !save)
        return exchanged;
    // Tested after the exchange, so the members already hold the refused zero when this returns
    // false. The test applies with the lock off too.
    if (m_nWidth == 0 || m_nHeight == 0) {
        QuorinMessageBox(ToolText("Valuenotzero"), MSGBOX_ICON_INFORMATION, MSGBOX_OK, false);
        return false;
    }
    return true;
}

void CLockRatioDlg::UpdateInterface()
{
    for (unsigned id : {kWidthID, kHeightID})
        if (CMessageSprite* field = GetDlgItem(id)) {
            field->m_bEnabled = m_nLock != 0;
            field->SetRedrawFlag();
        }
    SetRedrawFlag();
}

void CLockRatioDlg::OnBtnClicked(unsigned id)
{
    if (id == kPresetButtonID)
        PopupPresetMenu();
    else
        CDialogSprite::OnBtnClicked(id);
}

bool CLockRatioDlg::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->code == SMES_MENU_COMMAND) {
        const unsigned id = unsigned(mes->wparam);
        if (id == kAddCommand)
            OnAddToFile();
        else if (id == kRemoveCommand)
            OnDeleteFromFile();
        else
            UsePreset(id);
    } else if (mes->code == SMES_CHECK && mes->wparam == kLockID) {
        // The result is ignored on purpose of order: m_nLock has been read even when a zero term
        // makes this return false.
        UpdateData(true);
        UpdateInterface();
    }
    return CDialogSprite::ProcessMessage(mes);
}

bool CLockRatioDlg::UsePreset(unsigned commandId)
{
    // An id that belongs to no preset gives a negative index and changes nothing.
    const int index = CLockRatioPresets::IndexOfMenuId(commandId, m_presets.Items().size());
    if (index < 0)
        return false;
    const LOCK_RATIO& preset = m_presets.Items()[size_t(index)];
    m_nWidth = unsigned(preset.nWidth);
    m_nHeight = unsigned(preset.nHeight);
    // Choosing a preset also switches the lock on, so UpdateInterface enables the fields.
    m_nLock = 1;
    UpdateData(false);
    UpdateInterface();
    return true;
}

void CLockRatioDlg::PopupPresetMenu()
{
    // The menu is refilled on each opening, so presets stored or removed since the last one are
    // reflected.
    m_menu.Free(false);
    if (m_presets.Items().size() >= 2)
        m_presets.Sort();
    const auto& items = m_presets.Items();
    // Each id stands for a position in the sorted list, which UsePreset turns back into an index;
    // sorting after this point would make the ids pick other presets.
    for (size_t i = 0; i < items.size(); ++i)
        m_menu.AddMenuItemI(nullptr, CLockRatioPresets::MenuId(i), items[i].szName, nullptr, nullptr, nullptr,
                            wxITEM_NORMAL);
    if (!items.empty())
        m_menu.AddMenuItemI(nullptr, 0, nullptr, nullptr, nullptr, nullptr, wxITEM_SEPARATOR);
    m_menu.AddMenuItemI(L"A", kAddCommand, ToolText("dlgAdd to preset"), nullptr, nullptr, nullptr, wxITEM_NORMAL);
    m_menu.AddMenuItemI(L"D", kRemoveCommand, ToolText("Remove current"), nullptr, nullptr, nullptr, wxITEM_NORMAL);
    m_menu.m_pOwner = this;
    CMessageSprite* button = GetDlgItem(kPresetButtonID);
    if (!m_pTopWnd || !button)
        return;
    // GetRight is the last column inside the button, so adding 1 opens the menu just beside it: x
    // 10 and width 80 give 89, then 90.
    const wxRect r = button->m_rect;
    m_pTopWnd->PopupMenu(&m_menu, ClientToTop(wxPoint(r.GetRight() + 1, r.y)), true, true, this);
}

void CLockRatioDlg::OnAddToFile()
{
    // Reads the typed terms first and stops on a zero, so no such preset is stored.
    if (!UpdateData(true))
        return;
    // The extra element holds the terminating null, and the size passed below counts it.
    wchar_t name[CLockRatioPresets::kMaxNameLength + 1] = {};
    if (!GetStringFromUser(name, int(CLockRatioPresets::kMaxNameLength) + 1, ToolText("dlgPreset"), ToolText("Give a name"),
                           wxPoint(-1, -1)))
        return;
    m_presets.Store(name, int(m_nWidth), int(m_nHeight));
    m_presets.Save(m_strUserPath);
}

void CLockRatioDlg::OnDeleteFromFile()
{
    if (!UpdateData(true))
        return;
    // The preset is looked up by its terms, not by name, and the user's file is rewritten just
    // when one was removed.
    if (m_presets.RemoveTerms(int(m_nWidth), int(m_nHeight)) >= 0)
        m_presets.Save(m_strUserPath);
}
