/*
 * Asks for a new layer's name and fill colour and shows the colour, with its transparency, in a
 * swatch. OnInitDialog binds the name and creates the swatch bitmap; a colour change then repaints
 * that bitmap through UpdateBmpIcon, and RenderBaseLayer blends it over the dialog's base layer.
 * The bitmap is shared with rendering, so creating and repainting it happen under m_mutex.
 */
#include "NewLayerDlg.h"

#include "BasicImageResource.h"
#include "ColorSpace.h"
#include "MessageCodes.h"
#include "RenderWindow.h"

namespace {

constexpr int kCheckerBit = 8;
constexpr int kCheckerGrey = 128;
constexpr int kCheckerWhite = 255;

} // namespace

void CNewLayerDlg::PaintSwatch(CPixel16 colour, CQuorinImage8* swatch)
{
    CPixel8 c;
    CColorSpace::PixelToSRGB8(&colour, &c, 1);
    const int a = c.a;
    for (unsigned i = 0; i < swatch->m_nHeight; ++i) {
        CPixel8* row = swatch->GetRow(i);
        for (unsigned j = 0; j < swatch->m_nWidth; ++j) {
            // The bit flips every 8 pixels in either direction. Row 3, column 9 gives 3 ^ 9 = 10,
            // which has the bit, so grey; row 9, column 9 gives 0, so white.
            const int k = ((i ^ j) & kCheckerBit) ? kCheckerGrey : kCheckerWhite;
            // Ordinary alpha mixing in 8-bit sRGB: blue 200 with alpha 128 over white gives (25600
            // + 127 * 255) / 255 = 227. Alpha 0 leaves the bare board, 255 the bare colour.
            row[j].b = uint8_t((c.b * a + (255 - a) * k) / 255);
            row[j].g = uint8_t((c.g * a + (255 - a) * k) / 255);
            row[j].r = uint8_t((c.r * a + (255 - a) * k) / 255);
            row[j].a = 255;
        }
    }
}

bool CNewLayerDlg::OnInitDialog()
{
    const _CTRL_INFO_* swatch = nullptr;
    for (const auto& control : m_controls)
        if (control->id == kSwatchID)
            swatch = control.get();
    // The size must be positive because it is cast to unsigned for the bitmap below.
    if (!swatch || swatch->rect.width <= 0 || swatch->rect.height <= 0 || !GetDlgItem(kNameID))
        return false;
    AddUpdateDataPair(kNameID, &m_strName, DATA_STRING, 0, 0);
    if (!UpdateData(false))
        return false;
    // Each opening starts from this colour, so one set by the opener beforehand is lost.
    m_color = CPixel16{0, 0, 0, 0};
    m_rcSwatch = swatch->rect;
    {
        // The lock ends with this block because UpdateBmpIcon takes the same mutex itself.
        wxMutexLocker lock(m_mutex);
        if (!m_swatch.Create(unsigned(m_rcSwatch.width), unsigned(m_rcSwatch.height)))
            return false;
    }
    UpdateBmpIcon();
    return CDialogSprite::OnInitDialog();
}

void CNewLayerDlg::OnSetDefaultFocus()
{
    if (CMessageSprite* name = GetDlgItem(kNameID)) {
        if (m_pTopWnd)
            m_pTopWnd->Focus(name, false);
    }
}

void CNewLayerDlg::UpdateBmpIcon()
{
    wxMutexLocker lock(m_mutex);
    // Without a bitmap there is nothing to paint, as before OnInitDialog has created it.
    if (m_swatch.GetBuffer())
        PaintSwatch(m_color, &m_swatch);
}

bool CNewLayerDlg::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->code == SMES_BUTTON && mes->wparam == kColourButtonID && m_pChooseColour) {
        // A cancelled picker answers alpha 0: the colour stays as it was.
        const CPixel16 chosen = m_pChooseColour(m_color);
        if (chosen.a != 0) {
            m_color = chosen;
            UpdateBmpIcon();
            SetRedrawFlag();
            UpdateRectangle(wxRect(), true);
        }
    }
    return CDialogSprite::ProcessMessage(mes);
}

bool CNewLayerDlg::RenderBaseLayer(unsigned now)
{
    if (!CDialogSprite::RenderBaseLayer(now))
        return false;
    if (m_swatch.GetBuffer())
        CBasicImageResource::BlendImage(&m_canvas, &m_swatch, m_rcSwatch.x, m_rcSwatch.y, true, wxRect(), 256);
    return true;
}
