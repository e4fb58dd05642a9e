/*
 * Toggle lends the dialog's before view to the picker by changing its mode, cursor and click
 * reporting, and End undoes this. A click arrives as a message, which Take turns into m_colour
 * after calling End itself. m_bOn ties these together, so calling End while off changes nothing.
 * The drawing methods keep no state and can be called whether or not picking is on.
 */
#include "SourceColourPick.h"

#include <algorithm>
#include <cstdlib>

#include <wx/cursor.h>

#include "BasicImageResource.h"
#include "ColorSpace.h"
#include "CurveBox.h"
#include "FilterDialog.h"
#include "MessageCodes.h"
#include "PanelSprite.h"
#include "QuorinApplication.h"
#include "QuorinImage8.h"

CSourceColourPick::CSourceColourPick(CFilterDialog& dlg, CPanelSprite& strip, unsigned item)
    : m_dlg(dlg), m_strip(strip), m_nItem(item)
{
}

void CSourceColourPick::Toggle()
{
    if (m_bOn) {
        End();
        return;
    }
    m_bOn = true;
    m_strip.CheckItem(m_nItem, true);
    // Read before SetViewMode replaces it, because End has nothing else to restore from.
    m_nSavedViewMode = m_dlg.GetViewMode();
    m_dlg.SetViewMode(CFilterDialog::kModeBefore);
    m_dlg.m_viewBefore.m_bReportClicks = true;
    m_dlg.m_viewBefore.m_cursor = wxCursor(wxCURSOR_CROSS);
    m_strip.SetRedrawFlag();
}

void CSourceColourPick::End()
{
    // Without this test, a second End would force the view back to a stale saved mode.
    if (!m_bOn)
        return;
    m_bOn = false;
    m_strip.CheckItem(m_nItem, false);
    m_dlg.m_viewBefore.m_bReportClicks = false;
    m_dlg.m_viewBefore.m_cursor = wxCursor();
    m_dlg.SetViewMode(m_nSavedViewMode);
    m_strip.SetRedrawFlag();
}

bool CSourceColourPick::Take(const SpriteMesPtr& mes, int radius)
{
    if (mes->code != SMES_PICTURE_VIEW || mes->wparam != CSPicView::kStatusClick || !m_bOn
        || mes->sender != &m_dlg.m_viewBefore)
        return false;
    const long long at = mes->lparam;
    // The position is packed with x in the low 16 bits and y in the next 16, so 0x00200010 means
    // (16, 32).
    const wxPoint point(int(at & 0xFFFF), int((at >> 16) & 0xFFFF));
    End();
    m_colour = GetSample(m_dlg.GetSource(), point, radius);
    return true;
}

void CSourceColourPick::ShowOnIcon(const CQuorinImage8* icon)
{
    // The division is integral, so a nearly black colour such as (r 3, g 0, b 0) gives 9 / 10 = 0
    // and also counts as none.
    if (Luminance(m_colour) == 0 || !icon)
        return;
    // The swatch is painted on a copy, so the caller's icon stays clean for the next colour.
    CQuorinImage8 marked;
    if (!marked.DuplicateFrom(icon))
        return;
    CPixel8 swatch;
    CColorSpace::PixelToSRGB8(&m_colour, &swatch, 1);
    swatch.a = 255;
    CBasicImageResource::FillSolidRect(&marked, wxRect(0, 0, 8, 8), swatch, 255);
    m_strip.SetItemIcon(m_nItem, &marked);
}

void CSourceColourPick::DrawMarker(CQuorinImage8* canvas, wxPoint marker, int guideX, int guideTop, int middle,
                                   int pickX, int stripTop)
{
    // The marker: a cell of the toolkit's shared icons.
    constexpr size_t kMarkerCell = 12;
    const auto& cells = g_App.m_ImageResource.GetIconList().m_images;
    if (cells.size() > kMarkerCell)
        CBasicImageResource::BlendImage(canvas, cells[kMarkerCell], marker.x, marker.y, true, wxRect(), 256);
    const CPixel8 grey{230, 230, 230, 255};
    CBasicImageResource::FillSolidRect(canvas, wxRect(guideX, guideTop, 1, std::max(1, middle - guideTop)), grey, 255);
    // The extra pixel includes both ends: from 10 to 14 the line is 5 wide.
    CBasicImageResource::FillSolidRect(canvas, wxRect(std::min(guideX, pickX), middle, std::abs(pickX - guideX) + 1, 1),
                                       grey, 255);
    CBasicImageResource::FillSolidRect(canvas, wxRect(pickX, middle, 1, std::max(1, stripTop - middle)), grey, 255);
}
