#pragma once
#include <wx/string.h>

#include "DialogSprite.h"
#include "PanelSprite.h"
#include "QuorinImageList.h"
#include "SaveFileChooser.h"
#include "StereoPair.h"

// Makes a stereo picture of two photos of one scene, layout
// "IDD_DLG_3DMAKER": the pair lined up on a block the user clicks, shown
// red-blue or side by side in the preview area (1099), with a button panel
// (in the place of 1121) that swaps the photos and switches the view. OK
// asks for a file and writes the overlaps as a Multi-Picture (MPO) file.
//
// Use: Create, AddImage, DoModal when AddImage succeeded.
class C3DMergeDlg : public CDialogSprite {
public:
    enum : unsigned {
        kPanelId = 999,
        kPreviewId = 1099,
        kPanelPlaceId = 1121,
        kSwapItem = 101,
        kSideBySideItem = 102,
        kRedBlueItem = 103,
        kAlignItem = 104,
    };
    static constexpr int kIconCell = 24;

    C3DMergeDlg();

    // Loads both photos' previews and lines them up; false when either
    // cannot be loaded or their sizes differ. The proposed file is the first
    // photo's, with the extension "mpo", in its folder.
    bool AddImage(const wchar_t* first, const wchar_t* second);

    bool OnInitDialog() override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    // Checks the view item of the current view.
    void UpdateInterface();
    // Makes the shown picture of the current view, fitted into the preview
    // area; the display rectangle is where the clickable picture lies.
    void UpdatePreviewImage();
    // A click inside the display rectangle less a tenth on each side moves
    // the alignment block there and lines the pair up again.
    void OnLButtonDown(wxPoint p, wxMouseEvent& event) override;
    bool OnSetCursor(wxPoint p) override;
    bool RenderBaseLayer(unsigned now) override;
    // Asks for the file and writes it; a write that fails is told. The
    // dialog closes with OK in any case.
    bool OnOK() override;
    void Free(bool all) override;

    // Writes both overlaps into path (through a temporary file).
    bool SaveMPO(const wxString& path);
    // The clickable zone of the display rectangle.
    wxRect ActiveZone() const;

    CStereoPair m_pair;
    CQuorinImage8 m_shown;
    CPanelSprite m_panel;
    CQuorinImageList m_icons;
    wxRect m_rcPreview;
    wxRect m_rcDisplay;
    bool m_bRedBlue = true;
    wxString m_strFolder;
    wxString m_strName;
    SaveFileChooser m_chooseFile;
    // The program's message box; replaced by tests.
    int (*m_pMessageBox)(const wxString& text, int icon, int buttons, bool check) = nullptr;
};
