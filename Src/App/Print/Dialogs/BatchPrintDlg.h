#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include <wx/string.h>

#include "AlgorithmDialog.h"
#include "OpenFileChooser.h"
#include "PanelSprite.h"
#include "PaperPresets.h"
#include "PrintCopy.h"
#include "PrintDialog.h"
#include "PrintManage.h"
#include "PrintPrepare.h"
#include "QuorinImageList.h"
#include "SMenu.h"
#include "SheetPrinter.h"

class CFlatSimpleList;
class CSheetPreview;

// Prints many photos as copies of chosen sizes packed onto sheets, layout
// "IDD_DLG_BATCH_PRINT". The opener adds the photos (AddPhoto) before
// Create; the dialog asks for the paper in the page setup, then the user
// gives each photo copies (a size of the list or typed in inches), packs
// them onto sheets (arrange), looks at the sheets in the preview and
// prints: every distinct copy is prepared at 300 pixels per inch on the
// algorithm thread, then the sheets print one a page. A print that was
// cancelled or failed is told and the dialog closes as cancelled.
//
// Any change to the photos or copies drops the arrangement: the sheets hold
// pointers into the photos' copy lists.
class CBatchPrintDlg : public CAlgorithmDialog, public CPrintDialog {
public:
    enum : unsigned {
        kWidthId = 1001,
        kHeightId = 1002,
        kSizeListId = 1004,
        kPreviewId = 1099,
        kPanelPlaceId = 1121,
        kArrangeId = 1193,
        kCropId = 1194,
        kCopyListId = 1195,
        kPrevId = 1196,
        kNextId = 1197,
        kPagesTextId = 1198,
        kPanelId = 9990,
        kAddPhotoItem = 201,
        kRemoveItem = 202,
        kAddCopyItem = 203,
        kAddCopyAllItem = 204,
        kSavePresetItem = 205,
        kDeletePresetItem = 206,
        kFullSheetItem = 207,
        kCropCommand = 200,  // + crop mode
        kMenuId = 100,
    };
    enum { STATE_IDLE = 0, STATE_PREPARING = 1, STATE_PRINTING = 2 };
    // What one row of the copy list stands for.
    struct COPY_ITEM {
        bool bPhoto;      // the photo's own row
        int nPreset;      // the preset of the row's copies; -1 photo row or custom
        int nPhoto;       // index in m_rgPhotos
        double dWidth;    // inches, 0 for a photo row
        double dHeight;
    };
    // Asks for the paper; false when the user cancelled.
    using PageSetup = std::function<bool(CPrintManage&)>;
    // Prints the pages through the print manager.
    using PrintRun = std::function<CPrintManage::PrintResult(CPrintManage&)>;

    CBatchPrintDlg();
    ~CBatchPrintDlg() override;

    // A photo from the opener: a known, printable kind (not camera raw)
    // whose thumbnail can be made; its name without folder and extension.
    bool AddPhoto(const wchar_t* path);

    bool OnInitDialog() override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    void OnBtnClicked(unsigned id) override;
    void OnSetDefaultFocus() override;
    // Print: prepares the copies on the algorithm thread.
    bool OnOK() override;
    void OnStepEnd(int step, int ok) override;
    bool RenderBaseLayer(unsigned now) override;
    void Free(bool all) override;

    // CPrintDialog: sheets as pages.
    bool OnPrintPage(int page, wxDC* dc) override;
    bool HasPage(int page) override;

    void UpdateSizeList();
    void UpdateCopyList();
    void UpdateInterface();
    void AddPhotos();
    void RemoveItem();
    void AddCopy(bool all);
    void OnSavePreset();
    void RemovePreset();
    void AddFullSheetCopy();
    void PopupCropMenu();
    // Packs every copy onto sheets.
    void Arrangement();
    void ShowSheets(int firstPage);

    // Index in the presets of size-list row `row` (from 1); -1 for none.
    int PresetOfRow(int row) const;
    int GetSheetCount() const { return m_nSheets; }
    int GetFirstPage() const { return m_nFirstPage; }
    int GetPagesInView() const;
    int GetState() const { return m_nState; }
    const std::vector<std::unique_ptr<SINGLE_PHOTO>>& Photos() const { return m_rgPhotos; }
    const std::vector<COPY_ITEM>& CopyItems() const { return m_rgCopyItems; }
    const std::vector<ONE_COPY*>& Copies() const { return m_rgCopies; }
    int GetCopyCount() const { return m_nCopyCount; }
    CPrintManage& PrintManage() { return m_Print; }
    const CPrintPrepare& Prepared() const { return m_Algorithm; }

    int m_nCropMode = 2;
    CPaperPresets m_presets;
    CPanelSprite m_Panel;
    CSMenu m_Menu;
    CFlatSimpleList* m_pSizeList = nullptr;
    CFlatSimpleList* m_pCopyList = nullptr;
    // Where the presets are kept; empty: the usual place.
    wxString m_strPresetPath;
    wxString m_strFactoryPresetPath;
    PageSetup m_pageSetup;
    PrintRun m_runPrint;
    OpenFileChooser m_chooseFiles;
    // The prompt for a preset's name; the toolkit's unless a test answers.
    std::function<bool(wxString* name)> m_askName;

private:
    bool AddOne(const wxString& path, const wxString& name, int thumbSide);
    bool ReadSize(double& width, double& height) const;
    void SetField(unsigned id, double value);
    // Drops the sheets: the copies they point at may move.
    void DiscardArrangement();
    void SavePresets();
    int Say(const wxString& text, int icon);
    void EnableCtrl(unsigned id, bool enabled);

    std::vector<std::unique_ptr<SINGLE_PHOTO>> m_rgPhotos;
    std::vector<COPY_ITEM> m_rgCopyItems;
    // The packed copies, read by the render thread under the sprite's mutex.
    std::vector<ONE_COPY*> m_rgCopies;
    std::atomic<int> m_nSheets{0};
    int m_nCopyCount = 0;
    // Icons of the copy list's photo rows live in the photos; these are the
    // strip's cells.
    CQuorinImageList m_Icons;
    double m_dPaperW = 0;
    double m_dPaperH = 0;
    std::unique_ptr<CSheetPreview> m_pPreview;
    // Shared with the render thread.
    std::atomic<int> m_nFirstPage{0};
    std::atomic<int> m_nPrintingPage{-1};
    std::atomic<int> m_nState{STATE_IDLE};
    std::atomic<bool> m_bRedrawPreview{false};
    // Written by the render thread only.
    double m_dScrollPos = 0;
    CPrintPrepare m_Algorithm;
    CSheetPrinter m_printer;
    CPrintManage m_Print;
};
