#pragma once
#include <wx/gdicmn.h>

#include "AlgorithmDialog.h"
#include "QuorinImage16.h"
#include "QuorinImage8.h"
#include "SOverlay.h"
#include "SPicView.h"
#include "SStaticText.h"
#include "SliderSprite.h"

// A comparison of the current layer with three variants of it in a grid of
// four views, on the plain layout "IDD_DLG_OKCANCEL": one amount slider
// drives all three; a click on a view chooses it (the check mark); zooming
// one view zooms all four. Previews work on copies no larger than
// kPreviewSide a side, computed one after another on the algorithm thread
// (steps 1 to 3); OK runs the chosen variant on the full layer (step 5).
// A subclass supplies the variants (StartPreview) and the step (OnRealOK).
class CCompareDlg : public CAlgorithmDialog {
public:
    enum : unsigned { kFirstViewId = 9990, kCheckId = 9995, kSliderId = 9996, kLabelId = 9997 };
    static constexpr int kViews = 4;
    static constexpr int kPreviewSide = 1280;
    static constexpr int kFinalStep = 5;
    static constexpr int kCheckSide = 64;

    CCompareDlg();
    ~CCompareDlg() override;

    bool OnInitDialog() override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    void OnPreview() override;
    void OnStepEnd(int step, int ok) override;
    // Starts the full-size run of the chosen variant; the dialog closes
    // when it has reached the layer.
    bool OnOK() override;
    void Free(bool all) override;

    // Steps 1 to 3 make variant `step` from the reduced copy; step 5 runs
    // the chosen variant on the full layer into the result.
    virtual void StartPreview(int) {}
    // The full-size result is on the layer: record and close.
    virtual void OnRealOK() {}

    // Fills the four working images from the current layer and shows them.
    bool PrepareImage();
    void UpdateSelect();
    int Amount() const;
    // The size of the working copies for a layer: the longer side brought
    // to kPreviewSide when it is longer.
    static wxSize PreviewSize(int width, int height);
    // The view rectangles inside a dialog of that size.
    static void ViewRects(wxSize dialog, wxRect (&views)[kViews]);

    CSPicView m_views[kViews];
    CQuorinImage16 m_images[kViews];
    CQuorinImage16 m_result;
    CSOverlay m_check;
    CQuorinImage8 m_checkImage;
    CSliderSprite m_slider;
    CSStaticText m_label;
    int m_nSelect = 0;
    // Set once OK has started the full-size run: no further preview step.
    bool m_bFinal = false;

protected:
    // Ends a full-size run that failed: the layer stays, the dialog stays.
    void FinalFailed();
};
