#pragma once
#include <memory>
#include <mutex>
#include <vector>

#include "AlgorithmDialog.h"
#include "PanelSprite.h"
#include "QuorinImage16.h"
#include "QuorinImage8.h"
#include "QuorinImageList.h"
#include "SStaticText.h"
#include "SliderSprite.h"
#include "VisualLattice.h"

// The variations dialog, on the layout "IDD_DLG_OKCANCEL" with its own
// controls: a crop of the current layer is shown in the middle of a large
// view with its neighbouring variants (exposure mode: less or more contrast
// left and right, less or more exposure below and above; colour mode: more
// or less red, green or blue on a hexagon). A click on a variant glides it
// into the centre; OK applies the centre's steps to the whole layer and
// records one whole-document step. Variants are made lazily while drawing,
// on the crop scaled to the cell, and kept until the crop, the amount or the
// mode changes.
class CVisualDlg : public CAlgorithmDialog {
public:
    enum : unsigned {
        kPanelId = 9991,
        kAmountLabelId = 9992,
        kAmountSliderId = 9993,
        kExposureItem = 1,
        kColourItem = 2,
        kIllustrationItem = 3,
        kZoomInItem = 4,
        kZoomOutItem = 5,
        kResetItem = 6,
    };
    enum : int { kExposureMode = 0, kColourMode = 1 };
    enum : int { kStill = 0, kMoving = 101, kToExposure = 201, kToColour = 202 };
    enum : int { kHoverNone = -1, kHoverPan = -2 };
    static constexpr int kSideWidth = 160;
    static constexpr int kDefaultAmount = 50;

    // A variant of the small bitmap, keyed by its steps in the mode.
    struct _PIC_NODE_ {
        int key[3] = {};
        CQuorinImage8 image;
    };
    struct _CLICK_MAP_ {
        int steps[CVisualLattice::kValues] = {};
        wxRect rect;
    };

    CVisualDlg();
    ~CVisualDlg() override;

    bool OnInitDialog() override;
    bool RenderBaseLayer(unsigned now) override;
    void Free(bool all) override;
    void OnTrackZoom(wxPoint p, double magnification) override;
    void OnMouseWheel(wxPoint p, short delta) override;
    void OnMouseMove(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonDown(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonUp(wxPoint p, wxMouseEvent& event) override;
    bool OnSetCursor(wxPoint p) override;
    void OnLossMouseCapture() override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    // Applies the centre's steps to the layer and records the step; a
    // failed run keeps the layer, records nothing, tells the user and keeps
    // the dialog open.
    bool OnOK() override;

    // Before OnInitDialog: 0 exposure, 1 colour.
    void SetMode(int mode) { m_nMode = mode; }
    int GetMode() const { return m_nMode; }
    void ZoomIn();
    void ZoomOut();
    // The centre back to the unchanged picture (the target stays).
    void ResetPosition();
    // Glides towards the variant with these steps.
    void OnClickSample(const int* steps);

    CVisualLattice::POSITION GetPosition();
    CVisualLattice::POSITION GetTarget();
    int GetAnimation() const { return m_nAnimation; }
    int GetAmount() const;
    wxRect GetCrop() const { return m_crop; }
    wxRect GetView() const { return m_rcView; }
    int GetPitch() const { return m_nPitch; }
    const CQuorinImage16& SmallBitmap() const { return m_small; }
    // The click map of the last drawing.
    std::vector<_CLICK_MAP_> ClickMap();
    // The node of a variant in the mode's cache (null when not made yet).
    const _PIC_NODE_* FindInCache(int mode, int a, int b, int c);

    CPanelSprite m_panel;
    CSStaticText m_amountLabel;
    CSliderSprite m_amount;
    CQuorinImageList m_icons;

private:
    void DecideSize();
    bool PrepareSmallBitmap();
    std::unique_ptr<_PIC_NODE_> PrepareNode(int mode, const int* steps);
    void ClearCache();
    // Crop or amount changed: a new small bitmap, every variant anew.
    void Refresh();
    void StepAnimation();
    void DrawVariants();
    void ShowModeItems();
    int HitTest(wxPoint p);

    int m_nPitch = 1;
    wxRect m_rcView;
    CQuorinImage16 m_small;
    std::vector<std::unique_ptr<_PIC_NODE_>> m_cache[2];
    wxRect m_crop;
    std::recursive_mutex m_lock;
    CVisualLattice::POSITION m_position;
    CVisualLattice::POSITION m_target;
    std::vector<_CLICK_MAP_> m_clickMap;
    int m_nHover = kHoverNone;
    bool m_bPanning = false;
    wxPoint m_ptPress{-1000, -1000};
    wxRect m_cropAtPress;
    bool m_bRedrawAllVariants = true;
    int m_nAnimation = kStill;
    double m_dZoom = 1.0;
    double m_dFade = 1.0;
    int m_nMode = kExposureMode;
};
