#pragma once
#include "DialogSprite.h"
#include "LockRatioPresets.h"
#include "SMenu.h"

// The aspect-ratio lock dialog (layout "IDD_DLG_LOCK") behind the crop
// tool's lock button: the lock switch, the ratio as two whole terms and a
// menu of named presets, which also adds the current terms as a preset or
// removes the preset holding them. The opener sets the three values before
// DoModal and reads them back after OK; changes to the presets are saved at
// once, whatever the dialog's end.
class CLockRatioDlg : public CDialogSprite {
public:
    static constexpr unsigned kLockID = 1050;
    static constexpr unsigned kWidthID = 1001;
    static constexpr unsigned kHeightID = 1002;
    static constexpr unsigned kPresetButtonID = 1052;
    static constexpr unsigned kMenuID = 200;
    static constexpr int kMenuZ = 201;
    // The preset menu's own commands.
    static constexpr unsigned kAddCommand = 101;
    static constexpr unsigned kRemoveCommand = 102;

    bool OnInitDialog() override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    // Reading the controls refuses a zero term with the "Valuenotzero"
    // message, so OK keeps the dialog open.
    bool UpdateData(bool save) override;
    void OnBtnClicked(unsigned id) override;
    void Free(bool all) override;

    // The width and height fields are enabled exactly while locked.
    void UpdateInterface();
    // Fills the menu (presets sorted by name, a separator, the two
    // commands) and shows it beside the preset button.
    void PopupPresetMenu();
    // Puts the current terms under a name the user types.
    void OnAddToFile();
    // Removes the first preset holding the current terms.
    void OnDeleteFromFile();
    // Takes the preset a menu command names: its terms, locked.
    bool UsePreset(unsigned commandId);

    // Bound to the controls.
    int m_nLock = 0;
    unsigned m_nWidth = 1;
    unsigned m_nHeight = 1;
    CLockRatioPresets m_presets;
    // Where the presets are read and written; the usual places unless a
    // test points elsewhere.
    wxString m_strUserPath = CLockRatioPresets::GetUserPath();
    wxString m_strFactoryPath = CLockRatioPresets::GetFactoryPath();
    CSMenu m_menu;
};
