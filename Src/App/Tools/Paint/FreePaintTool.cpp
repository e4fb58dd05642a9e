/*
 * Blends a 16-bit colour into the layer along the stroke, or lowers the layer's alpha when
 * erasing. The base class runs the stroke and calls OnUpdateImage after each segment; this class
 * supplies the pixel rule, the colour and the Shift state. The colour is read from the profile on
 * entering the tool, changed through the picker and written back on leaving.
 */
#include "FreePaintTool.h"

#include <algorithm>

#include "BasicImageResource.h"
#include "ColorPickerDlg.h"
#include "ColorSpace.h"
#include "GlobalData.h"
#include "OVDoc.h"
#include "PanelSprite.h"
#include "QuorinApplication.h"

namespace {
constexpr const wchar_t* kSettings = L"FreePaintTool";
// The profile keys of the colour's channels.
struct CHANNEL_KEY {
    const char* key;
    uint16_t CPixel16::*channel;
};
constexpr CHANNEL_KEY kColorKeys[] = {{"R", &CPixel16::r}, {"G", &CPixel16::g}, {"B", &CPixel16::b}};
const CPixel8 kFrame{230, 230, 230, 255};
} // namespace

CFreePaintTool::CFreePaintTool() { SetSettingsName(kSettings); }

bool CFreePaintTool::Create(unsigned id, CQuorinImage8* icon, const wchar_t* name)
{
    // The base class makes the panel, so it has to succeed before the colour item is added. The
    // item starts at x 120, where the brush item ends.
    return CPaintTool::Create(id, icon, name)
           && m_pPanel->AddItem(kColorItem, wxRect(120, 2, 35, 36), 1, nullptr, g_App.m_StringTab.Str("toolSetcolor"),
                                nullptr);
}

bool CFreePaintTool::OnEnterTool()
{
    if (!CPaintTool::OnEnterTool())
        return false;
    // A missing channel reads as 65535, so the first colour is white; clamping keeps an
    // out-of-range profile value from wrapping in the 16-bit channel.
    for (const CHANNEL_KEY& k : kColorKeys)
        m_color.*k.channel = uint16_t(std::clamp(g_Data.GetProfileInt(wxString(kSettings), k.key, 65535), 0, 65535));
    m_bErase = false;
    m_nCursor = kCrossCursor;
    UpdateColor();
    return true;
}

void CFreePaintTool::OnLeaveTool()
{
    // The base class goes first, as it ends a stroke still under way.
    CPaintTool::OnLeaveTool();
    for (const CHANNEL_KEY& k : kColorKeys)
        g_Data.WriteProfileInt(wxString(kSettings), k.key, m_color.*k.channel);
}

void CFreePaintTool::UpdateColor()
{
    CQuorinImage8 swatch;
    if (!m_pPanel || !swatch.Create(kSwatchSide, kSwatchSide))
        return;
    CPixel8 colour;
    CColorSpace::PixelToSRGB8(&m_color, &colour, 1);
    // The swatch is shown opaque whatever alpha the conversion gave.
    colour.a = 255;
    std::fill_n(swatch.GetBuffer(), swatch.m_nTotalPixel, colour);
    g_App.m_ImageResource.RectangleFrame(&swatch, wxRect(0, 0, kSwatchSide - 1, kSwatchSide - 1), kFrame, 10, 0,
                                         255);
    m_pPanel->SetItemIcon(kColorItem, &swatch);
    m_pPanel->SetRedrawFlag();
}

void CFreePaintTool::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->code == SMES_PANEL_CLICK && mes->wparam == kColorItem) {
        const CPixel16 picked = QuorinPickAColor(m_color);
        // Alpha 0 is the picker's cancel.
        if (picked.a != 0) {
            m_color = picked;
            UpdateColor();
        }
    }
    CPaintTool::ProcessMessage(mes);
}

bool CFreePaintTool::OnFloatingLayer() const
{
    const COVDoc* doc = GetDocument();
    if (!doc)
        return false;
    // The document's lock covers the look-up, and the shared pointer keeps the layer alive while
    // its flag is read.
    wxMutexLocker lock(doc->m_Lock);
    const wxSharedPtr<COVLayer> layer = doc->GetCurLayer();
    return layer && layer->m_bFloating;
}

bool CFreePaintTool::OnKeyStateChanged(wxKeyEvent& event)
{
    if (OnFloatingLayer()) {
        const bool down = event.GetEventType() == wxEVT_KEY_DOWN;
        // For the Shift key itself the event type tells whether it went down or up; for other keys
        // the modifier state does.
        m_bErase = event.GetKeyCode() == WXK_SHIFT ? down : event.ShiftDown();
    }
    m_nCursor = m_bErase ? kEraseCursor : kCrossCursor;
    SetCursor(m_nCursor);
    return true;
}

void CFreePaintTool::OnUpdateImage()
{
    // The layer is checked again here, since m_bErase keeps its value when the current layer
    // changes.
    const bool erase = m_bErase && OnFloatingLayer();
    ForEachStrokePixel([&](CPixel16& out, const CPixel16& back, int, int, int m) {
        if (erase) {
            // From the present alpha, so that each update of one stroke
            // takes a little more.
            out.a = uint16_t((255 - m) * out.a / 255);
            return;
        }
        // The colour is mixed with the pixel from before the stroke, so repeated updates do not
        // add up: mask 128 of 65535 over 0 gives 32896 each time.
        out.b = uint16_t(((255 - m) * back.b + m * m_color.b) / 255);
        out.g = uint16_t(((255 - m) * back.g + m * m_color.g) / 255);
        out.r = uint16_t(((255 - m) * back.r + m * m_color.r) / 255);
        // Painting can raise the alpha but never lower it; mask 128 lifts a transparent pixel to
        // 32768.
        out.a = uint16_t(std::max(int(out.a), m * 256));
    });
}

void CFreePaintTool::OnPaintEnd() { RecordStroke("hisFreePaint", false); }
