/*
 * Builds a grid of toggle buttons from a strip of shapes and keeps track of the chosen one. Create
 * must succeed first; after that TakeClick changes m_nShape and Mark shows it, while TakeShape
 * hands out the mask. A button's id is also its shape's index in the strip.
 */
#include "ShapeChooser.h"

#include <algorithm>

#include "BasicImageResource.h"
#include "Channel8.h"
#include "DialogControls.h"
#include "DialogSprite.h"
#include "FastResample.h"
#include "MessageCodes.h"

namespace {

constexpr unsigned char kToggleKind = 2;
constexpr int kMargin = 4;
constexpr int kSamples = 3;
constexpr int kGreen = 1;

} // namespace

bool CShapeChooser::Create(CDialogSprite* dlg, CMessageSprite* area, unsigned panelId, const char* strip, int count,
                           int rows)
{
    if (rows < 1 || !CreatePanelOver(dlg, area, panelId, &m_panel)
        || !m_shapes.Create(CBasicImageResource::GetSkinPath(strip).wc_str(), kShapeCell)
        || m_shapes.m_images.size() != size_t(count))
        return false;
    // Rounded up, so that the rows hold all shapes: 12 in 2 rows make 6 per row, 13 would make 7.
    // A count of at least 1 is needed, as the next line divides by this.
    const int perRow = (count + rows - 1) / rows;
    // A panel of 320 x 90 with 6 per row and 2 rows gives min(53, 45) = 45, and icons of 41. Shape
    // 7 then sits at (45, 45).
    m_nCell = std::min(m_panel.m_rect.width / perRow, m_panel.m_rect.height / rows);
    if (m_nCell <= kMargin)
        return false;
    m_icons.Free();
    for (int i = 0; i < count; ++i) {
        CQuorinImage8 icon;
        if (!FastSubSampleResize(m_shapes.m_images[size_t(i)], &icon, m_nCell - kMargin, m_nCell - kMargin, kSamples,
                                 wxRect())
            || !m_icons.Add(&icon)
            || !m_panel.AddItem(unsigned(i), wxRect(m_nCell * (i % perRow), m_nCell * (i / perRow), m_nCell, m_nCell),
                                kToggleKind, nullptr, nullptr, m_icons.m_images.back()))
            return false;
    }
    Mark();
    return true;
}

void CShapeChooser::Mark()
{
    for (size_t i = 0; i < m_shapes.m_images.size(); ++i)
        m_panel.CheckItem(unsigned(i), int(i) == m_nShape);
    m_panel.SetRedrawFlag();
}

// Comparing the sender keeps out other panels whose items use the same ids. Starting a preview is
// left to the caller.
bool CShapeChooser::TakeClick(unsigned code, const void* sender, unsigned id)
{
    if (code != SMES_PANEL_CLICK || sender != &m_panel || id >= m_shapes.m_images.size())
        return false;
    m_nShape = int(id);
    Mark();
    return true;
}

bool CShapeChooser::TakeShape(CChannel8* shape) const
{
    // The mask comes from the full-size shape, not from the reduced icon. An index out of range
    // gives false.
    return m_nShape >= 0 && size_t(m_nShape) < m_shapes.m_images.size()
           && shape->DuplicateFrom(m_shapes.m_images[size_t(m_nShape)], kGreen);
}
