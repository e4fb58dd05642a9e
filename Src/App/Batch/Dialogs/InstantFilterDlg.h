#pragma once
#include <wx/string.h>

#include "AlgorithmFilterDlg.h"
#include "AutoSchemeSteps.h"
#include "AutomationScheme.h"
#include "ListSprite.h"
#include "QuorinImage16.h"
#include "QuorinImage8.h"
#include "SchemeGallery.h"

class CSliderSprite;

// The instant filter gallery, layout "IDD_DLG_INSTANT_FILTER": the saved
// schemes of the scheme folder as thumbnails played on a small copy of the
// current layer, with their sub-folders. Choosing a scheme previews it on
// the layer at the strength of the slider; OK keeps it and records one step
// that names the scheme's file (type 36), automatable when the scheme alone
// made the result. Without a chosen scheme OK does nothing.
class CInstantFilterDlg : public CAlgorithmFilterDlg {
public:
    enum : unsigned { kTitleId = 1057, kAmountId = 1118, kListId = 9990 };
    static constexpr int kListZ = 2;

    bool OnInitDialog() override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    bool OnOK() override;
    void OnPreview() override;
    void Free(bool all) override;

    // Loads the folder and placeholder pictures and makes the preview source
    // from the layer; false when any of them fails.
    bool PrepareBitmaps();
    // Lists the current folder again with fresh thumbnails; a folder that
    // cannot be opened leaves the list as it was.
    void UpdateList();
    // Makes a scheme node's thumbnail on this thread, with the algorithm
    // thread idle and reporting to no one.
    bool PrepareThumb(size_t index, CQuorinImage8& thumbnail);
    // Makes `folder` the root and the current folder and lists it; an empty
    // one is the scheme folder under the resource root. Before DoModal it
    // only sets where the dialog starts.
    void SetRootFolder(const wxString& folder);

    int Strength() const;
    const CAutoSchemeSteps& Chosen() const { return m_chosen; }
    const CSchemeGallery& Gallery() const { return m_gallery; }
    const wxString& GetFolder() const { return m_strFolder; }
    const CQuorinImage16& PreviewSource() const { return m_previewSource; }

    CSliderSprite* m_pAmount = nullptr;
    CListSprite m_list;

protected:
    CAlgorithm& Algorithm() override { return m_player; }
    // The chosen scheme at the slider's strength; null before a scheme was
    // previewed.
    void* FillRecord() override;

private:
    CSchemeGallery m_gallery;
    wxString m_strFolder;
    wxString m_strRoot;
    CQuorinImage8 m_folderPicture;
    CQuorinImage8 m_unknownPicture;
    CQuorinImage16 m_previewSource;
    // Read by the algorithm thread during a preview; replaced only while it
    // is idle.
    CAutoSchemeSteps m_chosen;
    CAutomationScheme m_player;
};
