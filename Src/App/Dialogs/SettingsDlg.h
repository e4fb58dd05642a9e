#pragma once
#include "DialogSprite.h"

class CGlobalData;

// The program settings dialog over a settings object, layout "IDD_DLG_SETTING": four switches, each
// 0 or 1, bound to the check boxes 1219 (animation), 1220 (open the editing
// wizard automatically), 1221 (open raw files in the film editor) and 1229
// (double click opens the editor).
class CSettingsDlg : public CDialogSprite {
public:
    static constexpr unsigned kAnimationId = 1219;
    static constexpr unsigned kAutoWizardId = 1220;
    static constexpr unsigned kFilmForRawId = 1221;
    static constexpr unsigned kDbClickEditId = 1229;

    explicit CSettingsDlg(CGlobalData& data) : m_data(data) {}

    // Reads the switches (the animation switch from the program, the rest
    // from the per-user profile) and binds them to the check boxes.
    bool OnInitDialog() override;

    // Takes the current settings: the animation switch and the "Editor" keys
    // of the per-user profile (a missing key gives its default; any value
    // other than 0 counts as on).
    void Load();
    // Sets the animation switch and writes all four keys to the per-user
    // profile; false when a key could not be written.
    bool Save() const;

    unsigned m_nAnimation = 0;
    unsigned m_nAutoWizard = 1;
    unsigned m_nFilmForRaw = 1;
    unsigned m_nDbClickEdit = 0;

private:
    CGlobalData& m_data;
};

// The settings command: runs the dialog and, on OK, keeps the answers.
// True when the user confirmed and everything was stored.
bool RunSettingsDialog(CGlobalData& data);
