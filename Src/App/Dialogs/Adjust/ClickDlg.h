#pragma once
#include <wx/gdicmn.h>

#include "FilterDialog.h"
#include "Pixel.h"

// The base of the dialogs driven by one click on the source picture: a tip
// line (item 1002), the source shown alone until the first result, and each
// click in the source view handed to OnSourceClick with its picture point.
// The sample (B, G, R, A) is the 8-byte parameter of the algorithm. OK
// records a plain layer step without parameters.
class CClickDlg : public CFilterDialog {
public:
    enum : unsigned { kTipText = 1002 };
    static constexpr int kTipCapacity = 1024;
    // The tool cursor shown over the source picture while picking.
    static constexpr int kPickCursor = 19;

    bool OnInitDialog() override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    void OnStepEnd(int step, int ok) override;
    virtual void OnSourceClick(wxPoint) {}

    // The mean pixel of the source in a disc around the point.
    CPixel16 GetSourceSample(wxPoint point, int radius);
    // A disc of `screen` pixels on the source view at its zoom, in picture
    // pixels: truncated, at least 1.
    int PickRadius(int screen) const;
    static int PickRadius(int screen, double zoom);

    wchar_t m_szTip[kTipCapacity] = {};
    CPixel16 m_sample{0, 0, 0, 0};

protected:
    // Copies the string-table text of the key into the tip.
    void SetTip(const char* key);
    // Before OK keeps the layer: a preview asked for must have reached it.
    bool KeepPicked(CAlgorithm* algorithm);
    // OK with the plain layer step, captioned by the text of the key,
    // written before the dialog closes; false while it stays open.
    bool CloseWithPlainStep(const char* key);
    // The sample of the last preview request.
    CPixel16 m_previewed{0, 0, 0, 0};
    bool m_bPicked = false;
};
