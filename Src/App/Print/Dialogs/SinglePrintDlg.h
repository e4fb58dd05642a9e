#pragma once
#include <functional>

#include <wx/gdicmn.h>

#include "AlgorithmDialog.h"
#include "PrintDialog.h"
#include "PrintManage.h"
#include "QuorinImage8.h"
#include "SMenu.h"

class CQuorinImage16;

// Prints the current document as one picture on one page, layout
// "IDD_DLG_PRINT": the print size in inches with the picture's proportions
// locked and limited to the paper, the alignment on the paper, a drawn
// sheet showing the result, and the print at 300 pixels per inch. The opener
// hands over the flattened picture (16-bit) and its 8-bit form before
// DoModal. A print that was cancelled or failed is told and the dialog
// stays open.
class CSinglePrintDlg : public CAlgorithmDialog, public CPrintDialog {
public:
    enum : unsigned {
        kWidthId = 1001,
        kHeightId = 1002,
        kPreviewId = 1099,
        kAlignHId = 1192,
        kAlignVId = 1193,
        kMenuId = 9990,
        kAlignHCommand = 200,  // + left, centre, right
        kAlignVCommand = 300,  // + top, centre, bottom
    };
    using PageSetup = std::function<bool(CPrintManage&)>;
    using PrintRun = std::function<CPrintManage::PrintResult(CPrintManage&)>;

    CSinglePrintDlg();
    ~CSinglePrintDlg() override;

    bool OnInitDialog() override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    void OnBtnClicked(unsigned id) override;
    void OnSetDefaultFocus() override;
    // Prints; closes with OK once the pages went to the printer.
    bool OnOK() override;
    bool RenderBaseLayer(unsigned now) override;
    void Free(bool all) override;

    bool OnPrintPage(int page, wxDC* dc) override;
    bool HasPage(int page) override { return page == 1; }

    // Limits the size to the paper and rewrites the fields: 0 after the
    // height was typed, 1 after the width, 2 both.
    void CheckAndUpdateSize(int which);
    void UpdateInterface();
    void PopAlignMenu(bool horizontal);
    // The sheet inside the preview and the picture on it, in dialog pixels.
    wxRect SheetRect() const;
    wxRect PictureRect(const wxRect& sheet) const;
    // Where the picture prints, in printer pixels.
    wxRect PrintRect() const;
    CPrintManage::PrintResult PrintNow();

    double GetWidth() const { return m_dWidth; }
    double GetHeight() const { return m_dHeight; }
    double GetMaxWidth() const { return m_dMaxW; }
    double GetMaxHeight() const { return m_dMaxH; }
    CPrintManage& PrintManage() { return m_Print; }

    // Filled by the opener.
    CQuorinImage8 m_Image;
    const CQuorinImage16* m_pSource = nullptr;
    int m_nAlignH = 1;
    int m_nAlignV = 1;
    CSMenu m_Menu;
    PageSetup m_pageSetup;
    PrintRun m_runPrint;
    // The size of the last resampled page (0 when printed unchanged).
    wxSize m_szResampled;

private:
    void OnFieldChanged(unsigned id);
    void SetField(unsigned id, double value);

    CPrintManage m_Print;
    // Guarded by the sprite's mutex: the render thread draws with them.
    double m_dWidth = 0;
    double m_dHeight = 0;
    double m_dPaperW = 0;
    double m_dPaperH = 0;
    double m_dMaxW = 0;
    double m_dMaxH = 0;
    wxRect m_rcPreview;
};
