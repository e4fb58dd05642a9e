/*
 * Joins a one-button panel to a colour pick on the dialog's view. The owner calls Create, then
 * offers its messages to TakePress and TakeClick, which return false for those they do not handle.
 * A press toggles picking; a click that is taken redraws the icon.
 */
#include "ColourPickButton.h"

#include "BasicImageResource.h"
#include "DialogControls.h"
#include "FilterDialog.h"
#include "MessageCodes.h"

namespace {

constexpr int kIconCell = 24;
// Of "curvetool.png": the eyedropper.
constexpr size_t kPickerIcon = 4;

} // namespace

// The pick is handed m_panel, which is declared ahead of it and so is already constructed; keep
// that member order.
CColourPickButton::CColourPickButton(CFilterDialog& dlg, unsigned itemId, const CPixel16& colour)
    : m_nItem(itemId), m_pick(dlg, m_panel, itemId)
{
    m_pick.SetColour(colour);
}

bool CColourPickButton::Create(CFilterDialog* dlg, CMessageSprite* area, unsigned panelId, int side,
                               unsigned char kind)
{
    if (!m_tools.Create(CBasicImageResource::GetSkinPath("curvetool.png").wc_str(), kIconCell)
        || m_tools.m_images.size() <= kPickerIcon || !CreatePanelOver(dlg, area, panelId, &m_panel))
        return false;
    const int s = side > 0 ? side : m_panel.m_rect.height;
    return m_panel.AddItem(m_nItem, wxRect(0, 0, s, s), kind, nullptr, nullptr, m_tools.m_images[kPickerIcon]);
}

bool CColourPickButton::TakePress(const SPRITE_MES& mes)
{
    if (mes.code != SMES_PANEL_CLICK || mes.sender != &m_panel || mes.wparam != m_nItem)
        return false;
    m_pick.Toggle();
    return true;
}

bool CColourPickButton::TakeClick(const SpriteMesPtr& mes, int radius)
{
    if (!m_pick.Take(mes, radius))
        return false;
    Show();
    return true;
}

void CColourPickButton::Stop() { m_pick.End(); }

void CColourPickButton::Enable(bool enable) { m_panel.EnableItem(m_nItem, enable ? 1 : 0); }

void CColourPickButton::Show()
{
    // Until Create has loaded the icons there is nothing to draw the colour on.
    if (m_tools.m_images.size() > kPickerIcon)
        m_pick.ShowOnIcon(m_tools.m_images[kPickerIcon]);
}
