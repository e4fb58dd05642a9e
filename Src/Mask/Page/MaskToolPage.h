#pragma once
#include "MaskDesatTool.h"
#include "MaskFeatherTool.h"
#include "MaskFreePaint.h"
#include "MaskReMatte.h"
#include "ModifySelectTool.h"
#include "PanelSprite.h"
#include "QuorinImageList.h"
#include "STabPage.h"

class CMaskPage;

// The lower pane of an extraction page's right column: the five show modes of
// the mask view (holding the first item shows the source), the refinement
// brushes both extraction modes share, undo and redo of the mask history, and
// the upload of the extraction as a task for the maker's support. Double clicking the colour mode's item chooses the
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
        kModify = CModifySelectTool::kID,
        kFreePaint = CMaskFreePaint::kID,
        kReMatte = CMaskReMatte::kID,
        kDesaturate = CMaskDesatTool::kID,
        kFeather = CMaskFeatherTool::kID,
        kUndo = 3101,
        kRedo = 3102,
        kSubmitTask = 3103,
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
    CModifySelectTool m_modify;
    CMaskFreePaint m_freePaint;
    CMaskReMatte m_reMatte;
    CMaskDesatTool m_desaturate;
    CMaskFeatherTool m_feather;
    CQuorinImageList m_icons;

private:
    void ShowMode(int mode);
    // Binds each brush to its item, creates it and hands it to the page.
    bool CreateTools();
    // The brush of an item id, null for other items.
    CMaskTool* ToolOfItem(unsigned id);
    // The task upload dialog with the page's source picture.
    void OnSubmitTask();
    // Chooses the background colour of show mode 4 and keeps it.
    void ChooseBackground();

    CMaskPage* m_pOwner = nullptr;
    int m_nSavedMode = 1;
};
