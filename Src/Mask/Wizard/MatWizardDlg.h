#pragma once
#include "DialogSprite.h"
#include "MetroPanel.h"

// The chooser of the extraction method (layout "IDD_DLG_MATWIZARD"): three
// stacked tiles in the area of control 1215, each with a caption, an
// explanation and a picture (stroke, inside/outside, chroma key). Clicking a
// tile ends the dialog with OK and the tile's choice; the caller then opens
// the photo in that mode.
class CMatWizardDlg : public CDialogSprite {
public:
    static constexpr unsigned kAreaID = 1215;
    static constexpr unsigned kPanelID = 101;
    static constexpr int kIconCell = 100;
    enum : int { kStroke = 0, kInOut = 1, kChromaKey = 2, kChoices = 3 };

    bool OnInitDialog() override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    // The three tiles on the panel.
    bool CreatePanel();
    // The tiles of a panel w x h: d = h / 3 and t = 2h / 3 split it, one
    // pixel between tiles.
    static void TileRects(int w, int h, wxRect (&tiles)[kChoices]);

    int GetChoice() const { return m_nChoice; }

    CMetroPanel m_tiles;

private:
    int m_nChoice = kStroke;
};
