#pragma once
#include "PanelSprite.h"
#include "QuorinImageList.h"
#include "STabPage.h"
#include "STree.h"

// A pane of the edit page's column made of a strip of buttons along its
// left edge, with icons cut from the skin picture "layertool.png", and a
// list filling the rest.
class CSStripPage : public CSTabPage {
public:
    static constexpr unsigned kListId = 1;
    static constexpr unsigned kStripId = 2;
    static constexpr int kStripWidth = 30;
    static constexpr int kIconCell = 28;

    using CSTabPage::CSTabPage;

    using CSprite::MoveSprite;
    void MoveSprite(int x, int y, int w, int h) override;

    CPanelSprite m_strip;
    CQuorinImageList m_icons;

protected:
    // Creates the list and the strip as children and loads the icons;
    // false when one of them fails.
    bool CreateStripAndList(CSTree& list);

private:
    CSTree* m_pList = nullptr;
};
