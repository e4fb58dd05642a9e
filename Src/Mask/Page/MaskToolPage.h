#pragma once
#include "PanelSprite.h"
#include "QuorinImageList.h"
#include "STabPage.h"

class CMaskPage;

// The lower pane of an extraction page's right column: the five show modes of
// the mask view (holding the first item shows the source), and undo and redo
// of the mask history. Double clicking the colour mode's item chooses the
// background colour, kept in the profile.
class CMaskToolPage : public CSTabPage {
public:
    enum : unsigned {
        kPanelID = 1,
        kShowSource = 3000,
        kShowGrey = 3001,
        kShowBlackWhite = 3002,
        kShowAlpha = 3003,
        kShowColour = 3004,
        kUndo = 3101,
        kRedo = 3102,
    };
    static constexpr int kItemSide = 35;
    static constexpr int kIconCell = 24;
    // The colour mode's icon cell; its opaque black shows the colour.
    static constexpr int kColourIcon = 4;

    explicit CMaskToolPage(const wchar_t* title) : CSTabPage(title) {}

    void SetOwner(CMaskPage* page) { m_pOwner = page; }
    bool OnCreate() override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    // Ticks the current show mode, paints the colour item, enables undo and
    // redo, and enables the finish button once the result differs.
    void UpdateInterface();

    CPanelSprite m_panel;
    CQuorinImageList m_icons;

private:
    void ShowMode(int mode);
    // Chooses the background colour of show mode 4 and keeps it.
    void ChooseBackground();

    CMaskPage* m_pOwner = nullptr;
    int m_nSavedMode = 1;
};
