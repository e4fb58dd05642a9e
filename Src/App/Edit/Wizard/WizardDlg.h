#pragma once
#include <vector>

#include "DialogSprite.h"
#include "MetroPanel.h"
#include "QuorinImageList.h"
#include "WizardBoard.h"

// The editing wizard (layout "IDD_DLG_WIZARD"): the board of picture tiles
// in the area of control 1123 lets a user pick a correction by its effect.
// Clicking a tile with choices opens them on the tile's cells (another tile
// switches to its own); clicking a choice, or a tile without choices, ends
// the dialog with OK and that id as the choice. The check box 1011 switches
// "Editor"/"AutoWizard" at once, whatever way the dialog ends.
class CWizardDlg : public CDialogSprite {
public:
    enum : unsigned { kAreaId = 1123, kAutoStartId = 1011, kPanelId = 9990 };
    // "wizard.png" is cut into cells this wide; the board uses this many.
    static constexpr int kIconCell = 50;
    static constexpr size_t kIconCount = 17;

    bool OnInitDialog() override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    // Builds every tile and choice, then shows the tiles only. False when a
    // picture cannot be loaded or made or an item added.
    bool PreparePanel();
    // Opens a group (0: none): its tile gives way to its choices, every
    // other tile shows and every other choice hides; the opened tile's place
    // fades over.
    void ShowHideItem(int group);
    // Ends the dialog with OK and the choice, without the closing fade.
    void Return(int choice);
    int GetChoice() const { return m_nChoice; }

    CMetroPanel m_tiles;
    CQuorinImageList m_icons;
    // The grouped tiles and their choices, in the order they were made.
    std::vector<unsigned> m_rgGroup;
    // The check box's value, bound to the profile setting.
    int m_nAutoStart = 1;
    int m_nChoice = -1;

private:
    // A tile's picture, the size of its cells less 2 pixels each way.
    bool ComposeTile(const CWizardBoard::TILE& tile, wxSize size, CQuorinImage8* picture) const;
    // A choice's picture: its icon with the tip's text below.
    bool ComposeChoice(const CWizardBoard::CHOICE& choice, wxSize size, CQuorinImage8* picture) const;
};
