#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "DialogDocument.h"
#include "FilterDialog.h"
#include "HDRMerge.h"
#include "HDRSliders.h"
#include "ShakeMap.h"

class CSliderSprite;
class IEditWorkspace;

// Merges two or three exposures of one scene, layout "IDD_DLG_HDR". The
// filter frame works on a document of the dialog's own that holds the base
// exposure (the darker of two, the middle of three); every slider change
// merges the exposures into its layer again. After OK the document holds the
// merged picture, which OpenResult hands to the edit pages.
//
// Use: Create, AddPhoto for each exposure, DoModal.
class CHDRDialog : public CFilterDialog {
public:
    enum : unsigned { kShadowId = 1141, kHighId = 1203, kMidId = 1204, kEnhanceId = 1205, kRadiusId = 1130 };
    static constexpr int kPathLength = 1024;
    static constexpr int kNameLength = 256;

    struct PHOTO_ITEM {
        wchar_t szPath[kPathLength] = {};
        wchar_t szName[kNameLength] = {};
        // The full-size preview, 8-bit sRGB.
        std::unique_ptr<CQuorinImage8> pPreview;
        // Mean brightness 0..255, measured by the caller.
        uint8_t nGrey = 0;
        // Where each pixel of the base exposure lies in this one.
        SHAKE_MAP map;
    };

    CHDRDialog();
    ~CHDRDialog() override;

    // Adds an exposure with its preview; false (nothing added) when the
    // preview cannot be loaded.
    bool AddPhoto(const wchar_t* path, const wchar_t* name, unsigned char grey, const SHAKE_MAP& map);

    // Sorts the exposures by brightness, makes the document from the base
    // exposure and starts the first merge. False (the dialog does not open)
    // unless there are two or three exposures.
    bool OnInitDialog() override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    void OnPreview() override;
    IEditedDocument* GetDocument() override { return &m_doc; }
    void Free(bool all) override;

    // The document of one exposure: its preview as the background layer,
    // named after it; the document is named after its path.
    bool CreateDoc(const PHOTO_ITEM& item);
    // After OK: opens the merged document in a new edit page under the base
    // exposure's path with "(mergeText)" added (CMultiShotMerge::MergedPath).
    bool OpenResult(IEditWorkspace* workspace, const wxString& mergeText);

    COVDoc& GetDoc() { return m_doc.m_doc; }
    const std::vector<PHOTO_ITEM>& Items() const { return m_items; }
    // The exposure the document was made from; null before OnInitDialog.
    const PHOTO_ITEM* Base() const { return m_pBase; }
    const HDRMERGE_PARAM& Param() const { return m_param; }
    const CHDRSliders& Sliders() const { return m_sliders; }

private:
    // The sliders show the settings again (without reporting).
    void ShowSliders();

    std::vector<PHOTO_ITEM> m_items;
    CDialogDocument m_doc;
    CHDRMerge m_merge;
    HDRMERGE_PARAM m_param;
    CHDRSliders m_sliders;
    const PHOTO_ITEM* m_pBase = nullptr;
    CSliderSprite* m_pShadow = nullptr;
    CSliderSprite* m_pHigh = nullptr;
    CSliderSprite* m_pMid = nullptr;
    CSliderSprite* m_pEnhance = nullptr;
    CSliderSprite* m_pRadius = nullptr;
};
