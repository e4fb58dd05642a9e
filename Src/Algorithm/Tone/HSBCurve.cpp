/*
 * Pixels are converted to HSL a row at a time, changed by the tables at their own hue and
 * converted back. DoAlgorithm must take the table pointer from m_pParam before it starts the
 * tasks, since DoProcess reads it; both conversions work in place on the destination row.
 */
#include "HSBCurve.h"

#include <algorithm>

#include "AlgorithmThread.h"
#include "ColorSpace.h"
#include "PixelPass.h"
#include "QuorinImage16.h"

namespace {

constexpr int kTable = 65536;
// The lightness change starts at this saturation and reaches full weight
// 40,000 higher.
constexpr int kGreySaturation = 5000;
constexpr int kSaturationSpan = 40000;

// A factor entry as whole percent.
int Percent(uint16_t entry)
{
    return (entry * 100) >> 15;
}

} // namespace

bool CHSBCurve::DoAlgorithm()
{
    m_pTables = static_cast<const uint16_t*>(m_pParam);
    if (!m_pTables || !g_AThread || !SplitToTasks(0, 0))
        return false;
    return g_AThread->ProcessAllTasks(this);
}

void CHSBCurve::ChangePixel(CPixel16& hsl, const uint16_t* tables)
{
    const int h = hsl.r;
    int s = hsl.g;
    int l = hsl.b;
    const int shift = tables[h];
    // Hue wraps round the circle: 60,000 with entry 42,768 gives 70,000, stored as 4,464. The
    // lookups below still use the old hue.
    if (shift != kNoChange)
        hsl.r = uint16_t((h + shift - kNoChange) & 0xffff);
    const int fs = Percent(tables[kTable + h]);
    if (fs != 100) {
        s = std::min(s * fs / 100, 65535);
        hsl.g = uint16_t(s);
    }
    const int fl = Percent(tables[2 * kTable + h]);
    if (fl != 100) {
        const int target = std::min(l * fl / 100, 65535);
        // The weight follows the saturation already scaled above: 5,000 gives 0, 25,000 gives 128,
        // and 45,000 would give 256, hence the limit.
        const int w = std::clamp((256 * s - kGreySaturation * 256) / kSaturationSpan, 0, 255);
        l += (target - l) * w / 255;
        hsl.b = uint16_t(l);
    }
}

bool CHSBCurve::DoProcess(ALGORITHM_TASK* task)
{
    const uint16_t* tables = m_pTables;
    return MapRows(task->pSrcBlock, task->pDstBlock, [tables](int, const CPixel16* in, CPixel16* out, int width) {
        if (in != out)
            std::copy(in, in + width, out);
        CColorSpace::RGBToHSL(out, width);
        for (int x = 0; x < width; ++x)
            ChangePixel(out[x], tables);
        CColorSpace::HSLToRGB(out, width);
    });
}
