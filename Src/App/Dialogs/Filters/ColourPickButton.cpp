#include "ColourPickButton.h"

#include "BasicImageResource.h"
#include "CurveBox.h"
#include "DialogControls.h"
#include "FilterDialog.h"
#include "MessageCodes.h"

namespace {

constexpr int kIconCell = 24;
// Of "curvetool.png": the eyedropper.
constexpr size_t kPickerIcon = 4;

int Grey(const CPixel16& c) { return (c.b + 6 * c.g + 3 * c.r) / 10; }

} // namespace

bool CColourPickButton::Create(CFilterDialog* dlg, CMessageSprite* area, unsigned panelId, unsigned itemId, int side,
                               unsigned char kind)
{
    if (!m_tools.Create(CBasicImageResource::GetSkinPath("curvetool.png").wc_str(), kIconCell)
        || m_tools.m_images.size() <= kPickerIcon || !CreatePanelOver(dlg, area, panelId, &m_panel))
        return false;
    m_nItem = itemId;
    const int s = side > 0 ? side : m_panel.m_rect.height;
    return m_panel.AddItem(itemId, wxRect(0, 0, s, s), kind, nullptr, nullptr, m_tools.m_images[kPickerIcon]);
}

bool CColourPickButton::TakePress(CFilterDialog& dlg, const SPRITE_MES& mes)
{
    if (mes.code != SMES_PANEL_CLICK || mes.sender != &m_panel || mes.wparam != m_nItem)
        return false;
    if (m_pick.IsPicking())
        m_pick.End(dlg);
    else
        m_pick.Start(dlg);
    Show();
    return true;
}

bool CColourPickButton::TakeClick(CFilterDialog& dlg, const SPRITE_MES& mes, int radius)
{
    wxPoint picked;
    if (!m_pick.TakeClick(dlg, mes, &picked))
        return false;
    m_colour = GetSample(dlg.GetSource(), picked, radius);
    Show();
    return true;
}

void CColourPickButton::Stop(CFilterDialog& dlg)
{
    m_pick.End(dlg);
    Show();
}

void CColourPickButton::Enable(bool enable) { m_panel.EnableItem(m_nItem, enable ? 1 : 0); }

void CColourPickButton::Show()
{
    CQuorinImage8 icon;
    if (Grey(m_colour) != 0 && m_tools.m_images.size() > kPickerIcon
        && CSourceColourPick::SwatchIcon(m_tools.m_images[kPickerIcon], m_colour, &icon))
        m_panel.SetItemIcon(m_nItem, &icon);
    m_panel.CheckItem(m_nItem, m_pick.IsPicking());
    m_panel.SetRedrawFlag();
}
