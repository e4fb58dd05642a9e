/*
 * Turns a selection's samples into an outline at display size and paints a moving black and white
 * pattern along it. Build reads the selection through a column and a row table, marks which
 * display pixels lie inside, and keeps those on the edge. DrawAnts works only from the kept
 * outline and strength, so it can be repeated step after step without the selection. It paints
 * nothing until a Build has succeeded for a display of the same size.
 */
#include "SelectionOutline.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "BlendTable.h"
#include "QuorinImage8.h"

namespace {

// The selection row or column a display position reads.
std::vector<int> SampleTable(int display, double ratio, int origin, int size)
{
    std::vector<int> table(static_cast<size_t>(display));
    // At ratio 2 and origin 10, display position 3 reads floor(1.5 + 0.5) + 10 = 12. The clamp
    // keeps a display that reaches past the picture on its last row or column.
    for (int d = 0; d < display; ++d)
        table[size_t(d)] = int(std::clamp(std::floor(d / ratio + 0.5) + origin, 0.0, double(size - 1)));
    return table;
}

} // namespace

bool CSelectionOutline::Build(const CChannel8& selection, wxSize display, double ratio, wxPoint origin)
{
    const uint8_t* samples = selection.GetBuffer();
    if (!samples || display.x <= 0 || display.y <= 0 || ratio <= 0)
        return false;
    const size_t count = size_t(selection.m_nWidth) * selection.m_nHeight;
    const int m = *std::max_element(samples, samples + count);
    // A maximum of 255 gives the threshold 127. A maximum of 1 would give 0, which unselected
    // samples reach too, hence the refusal.
    const int t = m / 2;
    if (t == 0)
        return false;
    m_nStrength = m;

    const std::vector<int> cols = SampleTable(display.x, ratio, origin.x, int(selection.m_nWidth));
    const std::vector<int> rows = SampleTable(display.y, ratio, origin.y, int(selection.m_nHeight));
    // Inside or not, per display pixel.
    std::vector<uint8_t> inside(size_t(display.x) * size_t(display.y));
    for (int y = 0; y < display.y; ++y) {
        const uint8_t* row = selection.GetRow(unsigned(rows[size_t(y)]));
        for (int x = 0; x < display.x; ++x)
            inside[size_t(y) * size_t(display.x) + size_t(x)] = row[cols[size_t(x)]] >= t;
    }
    CChannel8 outline;
    if (!outline.Create(unsigned(display.x), unsigned(display.y)))
        return false;
    const auto in = [&](int x, int y) { return inside[size_t(y) * size_t(display.x) + size_t(x)] != 0; };
    for (int y = 0; y < display.y; ++y) {
        uint8_t* out = outline.GetRow(unsigned(y));
        for (int x = 0; x < display.x; ++x) {
            // Tested before the neighbours, so that the lookups never leave the map.
            const bool border = x == 0 || y == 0 || x == display.x - 1 || y == display.y - 1;
            out[x] = in(x, y) && (border || !in(x - 1, y) || !in(x + 1, y) || !in(x, y - 1) || !in(x, y + 1));
        }
    }
    m_Outline.Swap(outline);
    return true;
}

void CSelectionOutline::DrawAnts(CQuorinImage8* canvas, const wxRect& display, unsigned n) const
{
    if (!canvas || !canvas->GetBuffer() || !m_Outline.GetBuffer() || !g_pFwdBlendTab
        || int(m_Outline.m_nWidth) != display.width || int(m_Outline.m_nHeight) != display.height)
        return;
    const int k = m_nStrength;
    const unsigned phase = (n / 4) % 2;
    for (int i = 0; i < display.height; ++i) {
        const int cy = display.y + i;
        if (cy < 0 || cy >= int(canvas->m_nHeight))
            continue;
        const uint8_t* line = m_Outline.GetRow(unsigned(i));
        CPixel8* row = canvas->GetRow(unsigned(cy));
        for (int j = 0; j < display.width; ++j) {
            const int cx = display.x + j;
            if (!line[j] || cx < 0 || cx >= int(canvas->m_nWidth))
                continue;
            // Along i + j the colours change every four pixels. At step 0 sums 0 to 3 are white
            // and 4 to 7 black; at step 1 white ends at 2. The phase flips when n % 4 wraps, so
            // the movement goes on without a jump and repeats after eight steps.
            const unsigned e = n % 4 + unsigned(i) + unsigned(j);
            const uint8_t colour = ((e >> 2) & 1) == phase ? 255 : 0;
            CPixel8& p = row[cx];
            p.b = uint8_t(g_pBkBlendTab[k][p.b] + g_pFwdBlendTab[k][colour]);
            p.g = uint8_t(g_pBkBlendTab[k][p.g] + g_pFwdBlendTab[k][colour]);
            p.r = uint8_t(g_pBkBlendTab[k][p.r] + g_pFwdBlendTab[k][colour]);
        }
    }
}
