#pragma once
#include <cstdint>

#include <wx/gdicmn.h>

#include "ColorPickerDlg.h"
#include "DialogSprite.h"
#include "PanelSprite.h"
#include "Pixel.h"
#include "QuorinImageList.h"

class COVDoc;
class COVHistory;

// The canvas size dialog, layout "IDD_DLG_CAVAS": a larger canvas for the
// document without scaling anything. The user types the new width and
// height (at least the present ones), anchors the old picture on a 3 x 3
// grid and picks the colour of the new area of the bottom layer. OK changes
// the document at once and records one whole-document step; when the step
// cannot be written the document is brought back to the last step.
//
// Use: Create, then set m_nWidth, m_nHeight (the document's size), m_pDoc
// and m_pHistory, then DoModal.
class CCavasSizeDlg : public CDialogSprite {
public:
    enum : unsigned {
        kWidthEdit = 1001,
        kHeightEdit = 1002,
        kAnchorArea = 1057,
        kColourLabel = 1063,
        kAnchorPanelId = 9999,
        kColourPanelId = 9998,
        kColourItem = 100,
    };
    static constexpr int kMaxSide = 32768;
    // Cells of the image list: the arrows left, up, right, down, the empty
    // frame, the colour swatch.
    enum : size_t { kArrowLeft = 0, kArrowUp = 1, kArrowRight = 2, kArrowDown = 3, kEmptyFrame = 4, kSwatch = 5 };

    CCavasSizeDlg();
    ~CCavasSizeDlg() override;

    bool OnInitDialog() override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    bool OnOK() override;

    // Where the old picture of size old goes on a canvas of size now for an
    // anchor 0 to 8 (0 the centre); halves are floored.
    static wxPoint AnchorOffset(int anchor, wxSize old, wxSize now);
    // The grid cell (column, row) of an anchor id.
    static wxPoint AnchorCell(int anchor);
    void SetPanelIcons();
    void UpdateColor();

    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nAnchor = 0;
    CPixel16 m_color{0, 0, 0, 65535};
    COVDoc* m_pDoc = nullptr;
    COVHistory* m_pHistory = nullptr;
    CPanelSprite m_anchorPanel;
    CPanelSprite m_colourPanel;
    CQuorinImageList m_images;
    // Tests answer for the picker and the message box.
    ColourChooser m_pChooseColour;
    int (*m_pMessageBox)(const wxString& text, int icon, int buttons, bool check);
};
