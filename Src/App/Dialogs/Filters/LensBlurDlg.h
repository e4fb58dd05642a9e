#pragma once
#include <wx/gdicmn.h>

#include "AlgorithmFilterDlg.h"
#include "Channel8.h"
#include "LensBlur.h"
#include "SMenu.h"
#include "ShapeChooser.h"

class CSButton;
class CSliderSprite;

// The lens blur, layout "IDD_DLG_LENBLUR": the out-of-focus blur of a lens
// with one of twelve aperture shapes from "aperture.png", turned, with a
// radius and a highlight boost; the blur is even, or grows with a depth
// (a tunnel around a focus point, or below a horizon) that the user places
// by clicking a small picture of the document, where the focus slider
// chooses the depth that stays sharp. The step it records is never replayed:
// type 12 without a record.
class CLensBlurDlg : public CAlgorithmFilterDlg {
public:
    enum : unsigned {
        kShapeArea = 1121,
        kRadiusSlider = 1130,
        kHighlightSlider = 1140,
        kDepthButton = 1145,
        kDepthArea = 1146,
        kFocusSlider = 1147,
        kHiddenControl = 1148,
        kRotateSlider = 1149,
        kDepthMenuId = 100,
        kShapePanelId = 9990,
        // Depth-mode menu commands: the mode plus this.
        kFirstDepthCommand = 200,
    };
    enum : int { kPlain = 0, kTunnel = 1, kHorizon = 2, kDepthModes = 3 };
    static constexpr int kShapes = 12;
    static constexpr int kThousand = 1000;

    bool OnInitDialog() override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    bool OnOK() override;
    // After an Apply: radius 1, rotation 0, highlight 0 (shape, depth mode,
    // focus, focus point and horizon stay).
    void ResetParameters() override;
    bool RenderBaseLayer(unsigned now) override;
    void OnLButtonDown(wxPoint p, wxMouseEvent& event) override;
    bool OnSetCursor(wxPoint p) override;

    // The depth button's caption, the aperture's mark, the focus slider
    // enabled in the tunnel and horizon modes.
    void UpdateInterface();
    // Pops the depth-mode menu up at the depth button's top right corner.
    void OnDepthMode();
    void SetDepthMode(int mode);
    // A click on the depth picture: the focus point (tunnel) or the
    // horizon; false in the plain mode or outside the picture.
    bool ClickDepth(wxPoint p);

    // The blur of every pixel of a width x height layer in the tunnel or
    // horizon mode: the depth of the pixel (0 at the focus point or above
    // the horizon, 255 at the edges), turned into a diameter by how far it
    // lies from the depth the focus chooses. Focus point and horizon in
    // thousandths of the picture.
    static bool CreateDepthMask(int mode, wxPoint focusPoint, int horizon, int focus, double radius, unsigned width,
                                unsigned height, CChannel8* mask);

    void* FillRecord() override;
    const LENSBLUR_PARAM& Record() const { return m_param; }
    const wxRect& DepthRect() const { return m_rcDepth; }

    int m_nDepthMode = kPlain;
    wxPoint m_focusPoint{kThousand / 2, kThousand / 2};
    int m_nHorizon = kThousand / 2;
    CSliderSprite* m_pRadius = nullptr;
    CSliderSprite* m_pHighlight = nullptr;
    CSliderSprite* m_pFocus = nullptr;
    CSliderSprite* m_pRotate = nullptr;
    CSButton* m_pDepth = nullptr;
    CShapeChooser m_chooser;
    CSMenu m_menuDepth;

protected:
    CAlgorithm& Algorithm() override { return m_lens; }

private:
    // The flattened document over white, reduced to the depth picture.
    bool MakeDepthPicture();
    void DrawPlane(const wxRect& r);
    void DrawTunnel(const wxRect& r);
    void DrawHorizontal(const wxRect& r);
    void Line(wxPoint from, wxPoint to, CPixel8 colour);

    CLensBlur m_lens;
    LENSBLUR_PARAM m_param;
    CChannel8 m_kernel;
    CChannel8 m_depthMask;
    CQuorinImage8 m_depthPicture;
    wxRect m_rcDepth;
};
