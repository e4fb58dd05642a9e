/*
 * Lets a filter dialog pick a colour by a click in its "before" picture. Start switches to that
 * view with a cross cursor and click reports, TakeClick turns the matching message into a point,
 * and End brings back the earlier view mode. SwatchIcon separately marks an icon with a colour.
 */
#include "SourceColourPick.h"

#include "BasicImageResource.h"
#include "ColorSpace.h"
#include "FilterDialog.h"
#include "MessageCodes.h"
#include "QuorinImage8.h"

namespace {

constexpr int kSwatchSide = 8;

} // namespace

void CSourceColourPick::Start(CFilterDialog& dlg)
{
    m_bPicking = true;
    // Read before the switch below, since End returns to this mode.
    m_nSavedViewMode = dlg.GetViewMode();
    dlg.SetViewMode(CFilterDialog::kModeBefore);
    dlg.m_viewBefore.m_bReportClicks = true;
    dlg.m_viewBefore.m_cursor = wxCursor(wxCURSOR_CROSS);
}

void CSourceColourPick::End(CFilterDialog& dlg)
{
    // Keeps an End without a running pick from forcing an old view mode back.
    if (!m_bPicking)
        return;
    m_bPicking = false;
    dlg.m_viewBefore.m_bReportClicks = false;
    dlg.m_viewBefore.m_cursor = wxCursor();
    dlg.SetViewMode(m_nSavedViewMode);
}

bool CSourceColourPick::TakeClick(CFilterDialog& dlg, const SPRITE_MES& mes, wxPoint* point)
{
    if (mes.code != SMES_PICTURE_VIEW || mes.wparam != CSPicView::kStatusClick || !m_bPicking
        || mes.sender != &dlg.m_viewBefore)
        return false;
    // The point is packed with x in the low 16 bits and y in the next 16: 0x00140032 is x 50, y
    // 20.
    const long long at = mes.lparam;
    *point = wxPoint(int(at & 0xFFFF), int((at >> 16) & 0xFFFF));
    End(dlg);
    return true;
}

bool CSourceColourPick::SwatchIcon(const CQuorinImage8* base, const CPixel16& colour, CQuorinImage8* icon)
{
    if (!base || !icon->DuplicateFrom(base))
        return false;
    CPixel8 swatch;
    CColorSpace::PixelToSRGB8(&colour, &swatch, 1);
    // The swatch is opaque whatever the alpha of the colour.
    swatch.a = 255;
    CBasicImageResource::FillSolidRect(icon, wxRect(0, 0, kSwatchSide, kSwatchSide), swatch, 255);
    return true;
}
