/*
 * Moves four on/off switches between the stored settings, the dialog's fields and its check boxes.
 * One table, kKeys, drives loading, binding and saving, so a further switch needs a field and a
 * row there. The animation switch also lives in g_bAnimation, which takes precedence on loading.
 */
#include "SettingsDlg.h"

#include "AnimationSprite.h"
#include "GlobalData.h"

namespace {

struct SettingKey {
    // A pointer to member, so one loop can reach the matching field of whichever dialog it runs
    // on.
    unsigned CSettingsDlg::*value;
    unsigned control;
    const char* section;
    const char* key;
    unsigned def;
};

// The animation switch lives in the program and is stored under "Program".
constexpr SettingKey kKeys[] = {
    {&CSettingsDlg::m_nAnimation, CSettingsDlg::kAnimationId, "Program", "Animation", 0},
    {&CSettingsDlg::m_nAutoWizard, CSettingsDlg::kAutoWizardId, "Editor", "AutoWizard", 1},
    {&CSettingsDlg::m_nFilmForRaw, CSettingsDlg::kFilmForRawId, "Editor", "FilmForRAW", 1},
    {&CSettingsDlg::m_nDbClickEdit, CSettingsDlg::kDbClickEditId, "Editor", "DbClickForEdit", 0},
};

} // namespace

void CSettingsDlg::Load()
{
    for (const SettingKey& k : kKeys)
        this->*k.value = m_data.GetProfileInt(k.section, k.key, int(k.def)) != 0 ? 1 : 0;
    // Replaces the stored value just read by the loop with the program's live state.
    m_nAnimation = g_bAnimation ? 1 : 0;
}

bool CSettingsDlg::Save() const
{
    g_bAnimation = m_nAnimation != 0;
    bool ok = true;
    // The write stands left of &&, so the remaining keys are still written after one has failed.
    for (const SettingKey& k : kKeys)
        ok = m_data.WriteProfileInt(k.section, k.key, this->*k.value != 0 ? 1 : 0) && ok;
    return ok;
}

bool CSettingsDlg::OnInitDialog()
{
    // The fields must hold the current settings before UpdateData(false) shows them in the boxes.
    Load();
    for (const SettingKey& k : kKeys)
        AddUpdateDataPair(k.control, &(this->*k.value), DATA_UINT, 1, 0);
    return UpdateData(false);
}

bool RunSettingsDialog(CGlobalData& data)
{
    CSettingsDlg dialog(data);
    if (!dialog.Create("IDD_DLG_SETTING", wxRect()) || dialog.DoModal() != CDialogSprite::kIDOK)
        return false;
    return dialog.Save();
}
