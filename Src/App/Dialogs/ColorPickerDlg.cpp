/*
 * Lets the user pick one colour, which lives in the wheel object alone. A click on the wheel or
 * bar, a preset swatch and the platform's dialog each change it there and then call Changed() to
 * have the dialog redrawn. OnInitDialog needs the layout's controls first, because one of them
 * fixes the wheel's height and with it the place of the swatch panel. QuorinPickAColor wraps
 * creation, the modal loop and the alpha value that tells OK from cancel.
 */
#include "ColorPickerDlg.h"

#include <wx/colordlg.h>

#include "BasicImageResource.h"
#include "ColorSpace.h"
#include "MessageCodes.h"
#include "QuorinApplication.h"
#include "RenderWindow.h"

namespace {

constexpr int kSwatchPanelZ = 2;
constexpr int kSwatchCell = 16;
constexpr int kSwatchPicture = 12;
constexpr CPixel8 kSwatchFrame{230, 230, 230, 255};
// The skin marker drawn on the wheel and the bar, centred by this offset.
constexpr size_t kMarkerCell = 14;
constexpr int kMarkerOffset = 5;

bool MakeSwatchPicture(CPixel16 colour, CQuorinImage8* picture)
{
    if (!picture->Create(kSwatchPicture, kSwatchPicture))
        return false;
    CPixel8 fill;
    CColorSpace::PixelToSRGB8(&colour, &fill, 1);
    // The preset's own alpha is overridden, so a swatch is opaque whatever the conversion put
    // there.
    fill.a = 255;
    for (int y = 0; y < kSwatchPicture; ++y)
        for (int x = 0; x < kSwatchPicture; ++x) {
            const bool edge = x == 0 || y == 0 || x == kSwatchPicture - 1 || y == kSwatchPicture - 1;
            picture->GetRow(unsigned(y))[x] = edge ? kSwatchFrame : fill;
        }
    return true;
}

} // namespace

bool CColorPickerDlg::OnInitDialog()
{
    // -1 means that the control was not found; without it the wheel has no height and the dialog
    // refuses to open.
    int wheelBottom = -1;
    for (const auto& control : m_controls)
        if (control->id == kWheelBottomID)
            wheelBottom = control->rect.y;
    if (wheelBottom < 0)
        return false;
    const int width = int(m_nClientWidth);
    m_wheel.Layout(width, wheelBottom);
    // The constructor set the colour before the wheel had a size, so it is set once more now that
    // Layout has run.
    m_wheel.SetColor(m_wheel.GetColor());

    const int wd = width - 40;
    // Eight by two cells, 128 x 32 pixels, ending 8 pixels above the wheel's bottom. For a width
    // of 300, wd is 260 and the panel starts at x = 130 - 64 = 66.
    const wxRect panel(wd / 2 - 64, wheelBottom - 40, 8 * kSwatchCell, 2 * kSwatchCell);
    if (!m_swatches.Create(this, nullptr, kSwatchPanelID, panel, kSwatchPanelZ))
        return false;
    m_swatches.m_bOpaque = false;
    for (int i = 0; i < CColorWheel::kPresetCount; ++i) {
        CQuorinImage8 picture;
        // Row by row, eight to a row: preset 10 lands in column 2, row 1, at (32, 16). The index
        // is also the item's id, which ProcessMessage hands to PickPreset.
        const wxRect item(kSwatchCell * (i % 8), kSwatchCell * (i / 8), kSwatchCell, kSwatchCell);
        if (!MakeSwatchPicture(CColorWheel::kPresets[i], &picture) ||
            !m_swatches.AddItem(unsigned(i), item, 0, nullptr, nullptr, &picture))
            return false;
    }
    {
        wxMutexLocker lock(m_mutex);
        m_children.push_back(&m_swatches);
    }
    return CDialogSprite::OnInitDialog();
}

void CColorPickerDlg::Changed()
{
    SetRedrawFlag();
    UpdateRectangle(wxRect(), true);
}

bool CColorPickerDlg::RenderBaseLayer(unsigned now)
{
    if (!CDialogSprite::RenderBaseLayer(now))
        return false;
    m_wheel.DrawHueRound(&m_canvas);
    m_wheel.DrawBright(&m_canvas);
    const auto& cells = g_App.m_ImageResource.GetIconList().m_images;
    // With a skin that has too few icons the wheel and bar still appear, only without their
    // markers.
    if (cells.size() > kMarkerCell) {
        const wxPoint hue = m_wheel.GetHueMarker();
        const wxRect& bar = m_wheel.GetBarRect();
        CBasicImageResource::BlendImage(&m_canvas, cells[kMarkerCell], hue.x - kMarkerOffset, hue.y - kMarkerOffset,
                                        true, wxRect(), 256);
        CBasicImageResource::BlendImage(&m_canvas, cells[kMarkerCell], bar.x + bar.width / 2 - kMarkerOffset,
                                        m_wheel.GetBrightMarkerRow() - kMarkerOffset, true, wxRect(), 256);
    }
    return true;
}

void CColorPickerDlg::OnLButtonDown(wxPoint p, wxMouseEvent& event)
{
    // A click that the wheel takes stops here; the base class sees just the clicks outside it.
    if (m_wheel.Click(p)) {
        Changed();
        return;
    }
    CDialogSprite::OnLButtonDown(p, event);
}

void CColorPickerDlg::PickFromSystemDialog()
{
    // Only red, green and blue are replaced below, so the alpha of the current colour is carried
    // through.
    CPixel16 colour = m_wheel.GetColor();
    CPixel8 screen;
    CColorSpace::PixelToSRGB8(&colour, &screen, 1);
    wxColourData data;
    data.SetColour(wxColour(screen.r, screen.g, screen.b));
    wxColourDialog dialog(nullptr, &data);
    if (dialog.ShowModal() != wxID_OK)
        return;
    const wxColour chosen = dialog.GetColourData().GetColour();
    // The dialog answers in 8-bit sRGB; the table turns each byte back into a 16-bit value, the
    // reverse of the conversion above.
    colour.r = g_sRGB[chosen.Red()];
    colour.g = g_sRGB[chosen.Green()];
    colour.b = g_sRGB[chosen.Blue()];
    m_wheel.SetColor(colour);
    Changed();
}

bool CColorPickerDlg::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->code == SMES_PANEL_CLICK && mes->sender == &m_swatches) {
        if (m_wheel.PickPreset(int(mes->wparam)))
            Changed();
    } else if (mes->code == SMES_BUTTON && mes->wparam == kSystemDialogID) {
        PickFromSystemDialog();
    }
    return CDialogSprite::ProcessMessage(mes);
}

CPixel16 QuorinPickAColor(CPixel16 colour)
{
    CPixel16 result = colour;
    result.a = 0;
    CColorPickerDlg dialog(colour);
    if (!dialog.Create("IDD_DLG_COLOR", wxRect()))
        return result;
    if (dialog.DoModal() != CDialogSprite::kIDOK)
        return result;
    result = dialog.GetColor();
    // Full alpha marks an accepted colour, even when it equals the one passed in.
    result.a = 65535;
    return result;
}
