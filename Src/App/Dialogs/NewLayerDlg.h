#pragma once
#include <string>

#include "ColorPickerDlg.h"
#include "DialogSprite.h"

// The new blank layer's dialog (layout "IDD_DLG_NEWLAYER"): the layer's
// name in the field 1234 and its fill colour, shown over a checkerboard in
// the swatch area 1063 and chosen with the colour picker behind the button
// 1252. The opener fills the name before DoModal and reads name and colour
// after OK; the colour starts fully transparent.
class CNewLayerDlg : public CDialogSprite {
public:
    static constexpr unsigned kNameID = 1234;
    static constexpr unsigned kColourButtonID = 1252;
    static constexpr unsigned kSwatchID = 1063;

    // The colour chooser: given the current colour, answers the new one, or
    // one with alpha 0 when the user cancelled.
    using ColourChooser = CPixel16 (*)(CPixel16 colour);

    // Paints the swatch: the colour over a grey and white checkerboard of
    // 8-pixel cells.
    static void PaintSwatch(CPixel16 colour, CQuorinImage8* swatch);

    bool OnInitDialog() override;
    void OnSetDefaultFocus() override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    bool RenderBaseLayer(unsigned now) override;
    // Repaints the swatch from the colour, under the sprite's lock that the
    // render thread holds while it draws it.
    void UpdateBmpIcon();

    std::wstring m_strName;
    CPixel16 m_color{0, 0, 0, 0};
    CQuorinImage8 m_swatch;
    // Tests answer for the picker.
    ColourChooser m_pChooseColour = QuorinPickAColor;

private:
    wxRect m_rcSwatch;
};
