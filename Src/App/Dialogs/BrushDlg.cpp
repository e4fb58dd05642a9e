/*
 * Edits a working copy of a brush through three sliders and shows its picture. OnInitDialog puts
 * the brush's values on the sliders; from then on a slider message copies all three back, rebuilds
 * mask and icon and asks for a redraw, in which RenderBaseLayer blends the icon over a black
 * square.
 */
#include "BrushDlg.h"

#include <algorithm>

#include "BasicImageResource.h"
#include "MessageCodes.h"

namespace {

constexpr int kPreviewLeft = 10;
constexpr int kPreviewTop = 40;
constexpr CPixel8 kPreviewBack{0, 0, 0, 255};

} // namespace

// For width 220 and bottom 300 the area is 200 x 250 at (10, 40); the spare 50 in height is split,
// which gives a 200 x 200 square at (10, 65).
wxRect CBrushDlg::PreviewSquare(int dialogWidth, int bottom)
{
    wxRect r(kPreviewLeft, kPreviewTop, dialogWidth - 2 * kPreviewLeft, bottom - kPreviewTop - 10);
    if (r.width > r.height) {
        r.x += (r.width - r.height) / 2;
        r.width = r.height;
    } else {
        r.y += (r.height - r.width) / 2;
        r.height = r.width;
    }
    return r;
}

bool CBrushDlg::OnInitDialog()
{
    m_pSize = dynamic_cast<CSliderSprite*>(GetDlgItem(kSizeID));
    m_pSoftness = dynamic_cast<CSliderSprite*>(GetDlgItem(kSoftnessID));
    m_pOpacity = dynamic_cast<CSliderSprite*>(GetDlgItem(kOpacityID));
    int bottom = -1;
    for (const auto& control : m_controls)
        if (control->id == kPreviewBottomID)
            bottom = control->rect.y;
    if (!m_pSize || !m_pSoftness || !m_pOpacity || bottom < 0)
        return false;

    m_pSize->SetRange(1, std::min(m_nMaxSize, kSizeLimit), m_brush.m_nSize, 1, nullptr);
    // With notification, so the brush is rebuilt from all three at once.
    m_pSoftness->SetValue(m_brush.m_nSoftness, true);
    m_pOpacity->SetRange(1, 100, m_brush.m_nOpacity, 1, nullptr);
    if (m_bSizeOnly) {
        m_pSoftness->m_bEnabled = false;
        m_pOpacity->m_bEnabled = false;
    }
    if (m_ptPos != wxPoint(-1, -1))
        MoveSprite(m_ptPos.x, m_ptPos.y, m_rect.width, m_rect.height);

    // The square must be known before RebuildBrush, which builds the icon at its width.
    m_rcPreview = PreviewSquare(m_rect.width, bottom);
    RebuildBrush();
    return CDialogSprite::OnInitDialog();
}

void CBrushDlg::RebuildBrush()
{
    wxMutexLocker lock(m_mutex);
    m_brush.UpdateBrush();
    m_brush.BuildIcon(m_rcPreview.width);
}

bool CBrushDlg::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->code == SMES_SLIDER && m_pSize && m_pSoftness && m_pOpacity) {
        // GetValue counts in steps of the scale, so the division brings each slider back to the
        // brush's own unit.
        m_brush.m_nSize = m_pSize->GetValue() / m_pSize->GetScale();
        m_brush.m_nSoftness = m_pSoftness->GetValue() / m_pSoftness->GetScale();
        m_brush.m_nOpacity = m_pOpacity->GetValue() / m_pOpacity->GetScale();
        RebuildBrush();
        SetRedrawFlag();
        UpdateRectangle(wxRect(), true);
    }
    return CDialogSprite::ProcessMessage(mes);
}

bool CBrushDlg::RenderBaseLayer(unsigned now)
{
    // If the base drew nothing, the canvas still holds the earlier picture and the brush is not
    // blended again.
    if (!CDialogSprite::RenderBaseLayer(now))
        return false;
    if (m_brush.m_Icon.GetBuffer()) {
        CBasicImageResource::FillSolidRect(&m_canvas, m_rcPreview, kPreviewBack, 255);
        CBasicImageResource::BlendImage(&m_canvas, &m_brush.m_Icon, m_rcPreview.x, m_rcPreview.y, true, wxRect(),
                                        256);
    }
    return true;
}
