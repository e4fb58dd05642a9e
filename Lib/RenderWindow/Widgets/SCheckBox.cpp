/*
 * Draws a check box and flips its value on a click or a toggle key. The label is rendered to a
 * bitmap when it is set, and DrawMark combines it with the right icon cell whenever m_bRedrawAll
 * asks for it. User input goes through ChangeTo, which also tells the parent, while SetValue
 * changes the value without a message.
 */
#include "SCheckBox.h"

#include <cstring>
#include <cwchar>

#include "BasicImageResource.h"
#include "QuorinApplication.h"

namespace {
constexpr int kCreateLabelMargin = 20;
constexpr int kSetLabelMargin = 35;
// Cells of a disabled mark follow the enabled pair.
constexpr int kDisabledCellOffset = 2;
constexpr int kEnabledColour = 0;
constexpr int kDisabledColour = 3;
} // namespace

bool CSCheckBox::Create(CSprite* parent, CRenderWindow* window, unsigned id, wxRect rect, int z, const wchar_t* label)
{
    if (!CSprite::Create(parent, window, id, rect, z))
        return false;
    if (label)
        m_strLabel = label;
    return RenderLabel(label, rect.width - kCreateLabelMargin);
}

bool CSCheckBox::SetText(const wchar_t* label)
{
    if (!label)
        return false;
    m_strLabel = label;
    return RenderLabel(label, m_rect.width - kSetLabelMargin);
}

bool CSCheckBox::RenderLabel(const wchar_t* label, int width)
{
    CQuorinImage8 bmp;
    if (!g_App.m_ImageResource.MultiLineStringToBitmap(&bmp, label, width))
        return false;
    // The lock covers just the copy, since the render thread draws from m_labelBmp.
    wxMutexLocker lock(m_mutex);
    return m_labelBmp.DuplicateFrom(&bmp);
}

bool CSCheckBox::DrawMark(int firstCell)
{
    if (!m_bRedrawAll || !m_canvas.GetBuffer())
        return false;
    // Mark and label are blended over the canvas, so without clearing it the previous state would
    // show through.
    std::memset(m_canvas.GetBuffer(), 0, m_canvas.m_nbyteSize);
    const bool enabled = m_bEnabled;
    // A checked, disabled box with firstCell 0 takes cell 0 + 1 + 2 = 3.
    const int cell = firstCell + (m_bValue ? 1 : 0) + (enabled ? 0 : kDisabledCellOffset);
    const auto& cells = g_App.m_ImageResource.GetIconList().m_images;
    if (size_t(cell) < cells.size())
        CBasicImageResource::BlendImage(&m_canvas, cells[size_t(cell)], kMarkX, kMarkY, true, wxRect(), 256);
    if (m_labelBmp.GetBuffer())
        CBasicImageResource::BlendText(&m_canvas, &m_labelBmp, kLabelX, kLabelY,
                                       g_App.m_Skin.GetColor(enabled ? kEnabledColour : kDisabledColour), wxRect());
    UpdateRectangle(wxRect(), true);
    return true;
}

bool CSCheckBox::RenderBaseLayer(unsigned) { return DrawMark(kFirstCell); }

void CSCheckBox::ChangeTo(bool value)
{
    // Stored before posting, so a receiver that asks GetCheck gets the new value.
    m_bValue = value;
    m_bRedrawAll = true;
    PostToParent(SMES_CHECK, m_nID, value ? 1 : 0, this);
}

bool CSCheckBox::IsToggleKey(const wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    return key == WXK_SPACE || key == WXK_RETURN;
}

void CSCheckBox::OnLButtonDown(wxPoint, wxMouseEvent&)
{
    if (m_bEnabled)
        ChangeTo(!m_bValue);
}

void CSCheckBox::OnKeyDown(wxKeyEvent& event)
{
    if (m_bEnabled && IsToggleKey(event))
        ChangeTo(!m_bValue);
}

void CSCheckBox::GetValueString(wchar_t* buffer, int size, int)
{
    if (!buffer || size <= 0)
        return;
    // One character has room for the terminator alone.
    if (size < 2) {
        buffer[0] = 0;
        return;
    }
    buffer[0] = m_bValue ? L'1' : L'0';
    buffer[1] = 0;
}

void CSCheckBox::SetValue(wchar_t* text)
{
    // Null, an empty text and "abc" all uncheck the box; "2" and "-1" check it.
    m_bValue = text && std::wcstol(text, nullptr, 10) != 0;
    m_bRedrawAll = true;
}
