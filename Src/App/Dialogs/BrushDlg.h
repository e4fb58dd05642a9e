#pragma once
#include "DialogSprite.h"
#include "PaintBrush.h"
#include "SliderSprite.h"

// The brush settings dialog (layout "IDD_DLG_BRUSH"): size, softness and
// opacity sliders over a working copy of a brush, whose picture above the
// sliders follows every change. The opener fills the brush before DoModal
// and copies size, softness and opacity back after OK.
class CBrushDlg : public CDialogSprite {
public:
    static constexpr unsigned kSizeID = 1060;
    static constexpr unsigned kSoftnessID = 1061;
    static constexpr unsigned kOpacityID = 1062;
    // The control whose top edge is the bottom of the preview.
    static constexpr unsigned kPreviewBottomID = 1057;
    // The largest size any opener may offer.
    static constexpr int kSizeLimit = 512;

    // The largest centred square inside the preview area of a dialog that
    // wide, above a control whose top edge is at bottom (dialog coordinates).
    static wxRect PreviewSquare(int dialogWidth, int bottom);

    bool OnInitDialog() override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    bool RenderBaseLayer(unsigned now) override;

    CPaintBrush m_brush;
    int m_nMaxSize = 256;
    // (-1, -1) keeps the layout's place.
    wxPoint m_ptPos{-1, -1};
    // Only the size can be changed.
    bool m_bSizeOnly = false;
    CSliderSprite* m_pSize = nullptr;
    CSliderSprite* m_pSoftness = nullptr;
    CSliderSprite* m_pOpacity = nullptr;
    wxRect m_rcPreview;

private:
    // Rebuilds the brush's mask and picture under the sprite's lock, which
    // the render thread holds while it draws the picture.
    void RebuildBrush();
};
