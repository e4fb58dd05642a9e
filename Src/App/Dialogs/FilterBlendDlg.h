#pragma once
#include "DialogSprite.h"
#include "SMenu.h"

class CSButton;

// How a filter's result is laid over the unfiltered pixels, layout
// "IDD_DLG_BLEND": the opacity in percent (1118, 0 to 100, checked by the
// dialog's data exchange) and the mode button (1207), whose drop-down menu
// lists the blend modes. The caller sets both before DoModal and reads them
// after OK; a mode the menu does not list is kept until another is chosen.
class CFilterBlendDlg : public CDialogSprite {
public:
    static constexpr unsigned kOpacityId = 1118;
    static constexpr unsigned kModeButtonId = 1207;
    static constexpr unsigned kMenuId = 2;
    // Menu items are this plus the mode number.
    static constexpr unsigned kFirstModeItem = 23000;
    static constexpr unsigned kLastModeItem = 23099;

    bool OnInitDialog() override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    void Free(bool all) override;

    // The mode button's caption names the mode.
    void UpdateInterface();
    // Fills the menu with the modes and opens it at the button's top right.
    void PopupBlendMenu();

    int m_nMode = 0;
    int m_nOpacity = 100;
    CSMenu m_menu;

private:
    CSButton* m_pModeButton = nullptr;
};
