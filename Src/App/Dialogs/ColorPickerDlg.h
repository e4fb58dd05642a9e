#pragma once
#include "ColorWheel.h"
#include "DialogSprite.h"
#include "PanelSprite.h"

// The program-wide modal colour chooser (layout "IDD_DLG_COLOR"): a hue and
// saturation wheel, a lightness bar, sixteen preset swatches, the current
// colour and a button that opens the platform's colour dialog. Control 1057
// marks with its top edge the bottom of the wheel area.
class CColorPickerDlg : public CDialogSprite {
public:
    static constexpr unsigned kWheelBottomID = 1057;
    static constexpr unsigned kSystemDialogID = 1064;
    static constexpr unsigned kSwatchPanelID = 9999;

    explicit CColorPickerDlg(CPixel16 colour) { m_wheel.SetColor(colour); }
    CPixel16 GetColor() const { return m_wheel.GetColor(); }
    const CColorWheel& GetWheel() const { return m_wheel; }

    bool RenderBaseLayer(unsigned now) override;
    void OnLButtonDown(wxPoint p, wxMouseEvent& event) override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    bool OnInitDialog() override;

private:
    // Asks the platform's colour dialog, starting from the current colour.
    void PickFromSystemDialog();
    void Changed();

    CColorWheel m_wheel;
    CPanelSprite m_swatches;
};

// Runs the colour picker from colour. OK gives the chosen colour, opaque;
// cancel (or a picker that cannot open) gives colour with alpha 0, which is
// how callers tell that the user cancelled.
CPixel16 QuorinPickAColor(CPixel16 colour);
// A colour chooser as the dialogs call it (tests answer in its place).
using ColourChooser = CPixel16 (*)(CPixel16 colour);
