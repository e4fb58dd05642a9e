/*
 * Copies one part of a layer over another through the stroke handling of CPaintTool. Presses set
 * the source and then the offset, both in document pixels; OnUpdateImage adds the offset to each
 * stroke pixel to find what to copy. OnRender shows the state reached: a line from source to
 * pointer before the offset is fixed, a mark travelling with the pointer after it.
 */
#include "CameraTool.h"

#include "BasicImageResource.h"
#include "QuorinApplication.h"

namespace {
const CPixel8 kMarkColour{230, 230, 230, 255};
} // namespace

CCameraTool::CCameraTool() { SetSettingsName(L"CameraTool"); }

bool CCameraTool::OnEnterTool()
{
    if (!CPaintTool::OnEnterTool())
        return false;
    m_offset = wxPoint(0, 0);
    m_ptSource = wxPoint(-1, -1);
    return true;
}

bool CCameraTool::OnButtonDown(bool left, wxPoint p, wxMouseEvent& event)
{
    if (!left) {
        m_offset = wxPoint(0, 0);
        m_ptSource = wxPoint(-1, -1);
        SetRedrawFlag();
        return true;
    }
    if (m_offset == wxPoint(0, 0)) {
        const wxPoint doc = ScreenToLogic(p);
        if (m_ptSource.x < 0) {
            m_ptSource = doc;
            SetRedrawFlag();
            return true;
        }
        // With the source at (100, 80) and the press at (300, 80) the offset is (-200, 0), so
        // painting at x 310 reads x 110.
        m_offset = m_ptSource - doc;
    }
    return CPaintTool::OnButtonDown(left, p, event);
}

bool CCameraTool::OnMouseMove(wxMouseEvent& event, bool drag, wxPoint last, wxPoint p)
{
    // Stored before the base class runs, which may return early and sets its own pointer to (-1,
    // -1) when capture is lost.
    m_ptView = p;
    return CPaintTool::OnMouseMove(event, drag, last, p);
}

bool CCameraTool::OnRender(CQuorinImage8* canvas, unsigned now)
{
    CBasicImageResource& res = g_App.m_ImageResource;
    const auto mark = [&](wxPoint centre) {
        res.Round(canvas, wxRect(centre.x - kMarkSide / 2, centre.y - kMarkSide / 2, kMarkSide, kMarkSide),
                  kMarkColour, 10, 0, 255);
    };
    if (m_offset != wxPoint(0, 0)) {
        if (!CPaintTool::OnRender(canvas, now))
            return false;
        // The offset counts document pixels, so it is added in document coordinates and converted
        // back, which holds at any zoom.
        mark(LogicToScreen(ScreenToLogic(m_ptView) + m_offset));
        return true;
    }
    if (!canvas || !canvas->GetBuffer() || m_ptSource.x < 0)
        return false;
    const wxPoint source = LogicToScreen(m_ptSource);
    mark(source);
    res.MoveTo(source);
    res.LineTo(canvas, m_ptView, kMarkColour, 10, 0, 255);
    return true;
}

void CCameraTool::OnUpdateImage()
{
    const int bw = int(m_backup.m_nWidth), bh = int(m_backup.m_nHeight);
    ForEachStrokePixel([&](CPixel16& out, const CPixel16& back, int lx, int ly, int m) {
        // Reading the backup keeps pixels already painted in this stroke from being copied again.
        const int sx = lx + m_offset.x, sy = ly + m_offset.y;
        const bool inside = sx >= 0 && sx < bw && sy >= 0 && sy < bh;
        // Off the layer the source is transparent black, which copies
        // nothing.
        const CPixel16 source = inside ? m_backup.GetRow(unsigned(sy))[sx] : CPixel16{0, 0, 0, 0};
        // Mask and source alpha together give a weight of 0 to 255: mask 128 with alpha 32768
        // gives 64, leaving 191 for the old pixel. The layer's own alpha is not changed.
        const int64_t d = int64_t(m) * source.a / 65535;
        const int64_t e = 255 - d;
        out.b = uint16_t((back.b * e + source.b * d) / 255);
        out.g = uint16_t((back.g * e + source.g * d) / 255);
        out.r = uint16_t((back.r * e + source.r * d) / 255);
    });
}

// False records the stroke even when its rectangle on the layer is empty.
void CCameraTool::OnPaintEnd() { RecordStroke("hisCamera", false); }
