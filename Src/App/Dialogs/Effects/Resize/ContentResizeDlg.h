#pragma once
#include <vector>

#include <wx/gdicmn.h>

#include "AlgorithmDialog.h"
#include "Channel8.h"
#include "ContentAwareScale.h"
#include "LockRatioPresets.h"
#include "QuorinImage16.h"
#include "QuorinImage8.h"
#include "SMenu.h"

class COVDoc;

// The content-aware resize, layout "IDD_DLG_CAR": the current layer is
// narrowed or shortened by removing low-energy seams. The user drags the
// corner handle at the picture's bottom-right (one axis at a time) or picks
// an aspect ratio from the presets, and may protect the selection or a saved
// selection from the seams. Opening and every protection change analyse the
// picture; every size change previews on the algorithm thread; OK puts the
// result into the layer as one whole-document step.
class CContentResizeDlg : public CAlgorithmDialog {
public:
    enum : unsigned {
        kNotice = 1002,
        kRatioButton = 1052,
        kDivider = 1057,
        kMaskButton = 1066,
        kMenuId = 200,
        // Menu commands.
        kCustomCommand = 200,
        kFirstPresetCommand = 201,
        kLastLowPresetCommand = 299,
        // Presets after the 99th: far from every other command of the menu.
        kHighPresetBase = 20000,
        kWholeCommand = 100,
        kSelectionCommand = 101,
        kFirstSavedMask = 9001,
        kLastSavedMask = 9098,
    };
    static constexpr int kAnalyseStep = 100;
    static constexpr int kHandleSide = 24;

    CContentResizeDlg();
    ~CContentResizeDlg() override;

    using CAlgorithmDialog::MoveSprite;
    void MoveSprite(const wxRect& r) override;
    bool RenderBaseLayer(unsigned now) override;
    void OnMouseMove(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonDown(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonUp(wxPoint p, wxMouseEvent& event) override;
    bool OnSetCursor(wxPoint p) override;
    void OnLossMouseCapture() override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    bool OnOK() override;
    bool OnInitDialog() override;
    void OnPreview() override;
    void OnStepEnd(int step, int ok) override;

    // Builds the protection mask anew.
    void Analyse();
    void OnSizeChange();
    void OnRatioChange();
    void OnMaskChange();
    void OnPresetRatio();
    void OnAreaSelect();

    bool IsAnalysing() const { return m_bAnalysing; }
    bool IsDragging() const { return m_nDragging != 0; }
    wxSize GetTarget() const { return m_target; }
    wxPoint GetHandle() const { return m_ptHandle; }
    wxRect GetFullRect() const { return m_rcFull; }
    const CChannel8* GetMask() const { return m_pMask; }
    const CQuorinImage16& Destination() const { return m_dest; }
    const std::vector<LOCK_RATIO>& OfferedPresets() const { return m_offered; }
    CSMenu& Menu() { return m_menu; }

    // The presets whose shape suits a document of that size: for a portrait
    // one those at least as high as wide, for a landscape one those at least
    // as wide as high, for a square one all.
    static std::vector<LOCK_RATIO> SuitingPresets(const std::vector<LOCK_RATIO>& all, wxSize document);
    // The menu command of an offered preset, and back (-1 for a command that
    // names none of count presets).
    static unsigned PresetCommand(size_t index);
    static int PresetIndex(unsigned command, size_t count);
    // Where the handle goes for a ratio on the full-size rectangle.
    static wxPoint RatioHandle(const wxRect& full, int ratioWidth, int ratioHeight);
    // Where a drag to the pointer puts the handle: one axis at a time,
    // never beyond the full-size rectangle, never closer than one pixel to
    // its left or top edge.
    static wxPoint DragHandle(wxPoint pointer, const wxRect& full);
    // The target size the handle gives (rounded, at least 1 x 1).
    static wxSize TargetSize(wxPoint handle, const wxRect& full, wxSize source);
    // After the document shrank with its masks kept: the selection cut to
    // the new size and the saved selections moved onto the new canvas, so
    // that nothing is read outside the document.
    static bool CutMasks(COVDoc& doc, wxSize size);

private:
    void PreparePreset();
    // Gives up the running job (its end is ignored) and waits for the
    // thread.
    void StopRun();
    void DrawResult();
    void EnableButtons(bool enable);
    void SetButtonText(unsigned id, const wchar_t* text);
    bool Tell(const char* key, int icon, int buttons);

    CLockRatioPresets m_presets;
    std::vector<LOCK_RATIO> m_offered;
    CSMenu m_menu;
    const CChannel8* m_pMask = nullptr;
    CChannel8 m_ownMask;
    int m_nSavedMask = -1;
    int m_nRatio[2] = {0, 0};
    CQuorinImage16 m_dest;
    CQuorinImage8 m_display;
    CQuorinImage16* m_pSource = nullptr;
    CContentAwareScale m_scale;
    CONTENTSCALE_PARAM m_param;
    // The chosen size, which every preview and OK make.
    wxSize m_target;
    bool m_bAnalysing = false;
    wxRect m_rcPreview;
    wxRect m_rcPicture;
    wxRect m_rcFull;
    wxPoint m_ptHandle{-1, -1};
    int m_nDragging = 0;
    int m_nHover = 0;
    CQuorinImage8 m_corner;
    // Ends of runs given up for a new analysis, still to come.
    int m_nAbandoned = 0;
};
