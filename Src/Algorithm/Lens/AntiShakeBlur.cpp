/*
 * Estimates how a picture was blurred by camera movement from its own small spots, then
 * strengthens the frequencies that blur weakened. Spots are found at a sixth of the size and
 * refined at half size, always stored in full-size coordinates in m_rgPoints; BuildMask adds up
 * their surroundings into a kernel, and SetKernel turns it into the magnitudes in m_rgMagnitude.
 * These steps must finish before SharpenImage starts the tasks, because DoProcess divides each
 * panel's spectrum by those magnitudes.
 */
#include "AntiShakeBlur.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "ColorSpace.h"
#include "ImageSize.h"
#include "QuorinImage16.h"
#include "SampleClamp.h"

namespace {

// Two to the power 7 is 128, which is the step of 96 plus a margin of 16 on both sides. kPanelSide
// has to agree with it, as buffers sized by one are transformed with the other.
constexpr int kPanelLog2 = 7;
// Panels lie this far apart and read this many columns (or rows) of context
// on either side.
constexpr int kPanelStep = 96;
constexpr int kPanelMargin = 16;
// The kernel sits at rows and columns 40 to 87 of its panel.
constexpr int kKernelAt = 40;
// Frequencies where the kernel passes less than this are left alone.
constexpr double kMinMagnitude = 0.3;
// Spots closer to an edge than this (full-size pixels) are dropped.
constexpr int kEdgeMargin = 26;
// A cap is needed because equal cells cross the threshold together: the count can jump past the
// wanted number and never match it.
constexpr int kMaxBisections = 33;

// The eight neighbours of a 3 x 3 window in row order, `spacing` apart.
template <class Visit>
void Neighbours(int spacing, Visit visit)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx || dy)
                visit(dx * spacing, dy * spacing);
}

} // namespace

// small and gray are reused from stage to stage. The destination is not written before
// SharpenImage, so a picture without usable spots returns false and leaves it alone.
bool CAntiShakeBlur::DoAlgorithm()
{
    const CQuorinImage16* src = m_pSrcImage;
    if (!src || !src->GetBuffer() || !m_pDstImage || m_pDstImage == src)
        return false;
    const int W = int(src->m_nWidth);
    const int H = int(src->m_nHeight);
    m_rgPoints.clear();
    CImageSize size;
    CQuorinImage16 small;
    CChannel8 gray;
    if (!size.AverageScaleDown(src, &small, W / 6, H / 6) || !small.BuildGrayChannel(&gray))
        return false;
    SetProgress(3);
    FindSamplePoints(&gray);
    if (m_rgPoints.empty())
        return false;
    if (!size.AverageScaleDown(src, &small, W / 2, H / 2) || !small.BuildGrayChannel(&gray))
        return false;
    // The half-size colour picture has served its purpose once its gray channel exists, so its
    // memory is returned before the full-size channel is built.
    small.Free();
    RefineSamples(&gray);
    if (m_rgPoints.empty())
        return false;
    SetProgress(5);
    if (!src->BuildGrayChannel(&gray) || !BuildMask(&gray))
        return false;
    SetProgress(8);
    return SharpenImage();
}

// Looks for a pixel that stands out from its ring of eight neighbours, brighter or darker. The
// outermost rows and columns are left out so that the 3 x 3 window stays inside.
void CAntiShakeBlur::FindSamplePoints(const CChannel8* gray)
{
    const int w = int(gray->m_nWidth);
    const int h = int(gray->m_nHeight);
    for (int y = 1; y < h - 1; ++y) {
        for (int x = 1; x < w - 1; ++x) {
            auto at = [&](int dx, int dy) { return int(gray->GetRow(unsigned(y + dy))[x + dx]); };
            int d = 255, e = 0, sum = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    d = std::min(d, at(dx, dy));
                    e = std::max(e, at(dx, dy));
                    sum += at(dx, dy);
                }
            // The contrast demanded grows with the mean brightness: a mean of 128 asks for 128 *
            // 80 / 512 + 10 = 30 levels, a black window for 10.
            if (e - d < sum / 9 * 80 / 512 + 10)
                continue;
            // g and hi bound a middle band between darkest and brightest. With d = 40 and e = 200
            // they are 100 and 140, so a centre above 140 is bright, one below 100 is dark and the
            // rest are passed over.
            const int g = (5 * d + 3 * e) / 8;
            const int hi = (3 * d + 5 * e) / 8;
            const int c = at(0, 0);
            const bool bright = c > hi;
            if (!bright && !(c < g))
                continue;
            // Every neighbour must lie clearly on one side; most on the
            // other side from the centre.
            bool mixed = false;
            int opposite = 0;
            Neighbours(1, [&](int dx, int dy) {
                const int n = at(dx, dy);
                mixed |= n >= g && n <= hi;
                opposite += bright ? n < g : n > hi;
            });
            if (mixed || opposite < 5)
                continue;
            // Each small pixel stands for a 6 x 6 block, so 6 * x + 3 is near its middle: x = 10
            // covers columns 60 to 65 and gives 63. The spot's own extreme is stored first, the
            // opposite one second.
            m_rgPoints.push_back(SAMPLE_POINT{6 * x + 3, 6 * y + 3, uint8_t(bright ? e : d), uint8_t(bright ? d : e),
                                              uint8_t(bright)});
        }
    }
}

// Searches around each rough spot for the best centre at half size and replaces the list with the
// results. Spots that settle on the same place are all kept, and each then adds to the sum in
// BuildMask.
void CAntiShakeBlur::RefineSamples(const CChannel8* gray)
{
    const int W2 = int(gray->m_nWidth);
    const int H2 = int(gray->m_nHeight);
    const int W = int(m_pSrcImage->m_nWidth);
    const int H = int(m_pSrcImage->m_nHeight);
    std::vector<SAMPLE_POINT> refined;
    for (const SAMPLE_POINT& p : m_rgPoints) {
        const int cx = p.x / 2, cy = p.y / 2;
        // The neighbours read below lie 2 away, so the search starts at column 2 or later and ends
        // before W2 - 2. Away from the edges, cx = 31 searches columns 25 to 36.
        const int colFrom = cx < 8 ? 2 : cx - 6, colTo = std::min(W2 - 2, cx + 6);
        const int rowFrom = cy < 8 ? 2 : cy - 6, rowTo = std::min(H2 - 2, cy + 6);
        int best = 0, bestCol = 0, bestRow = 0;
        bool bestBright = false;
        int largest = 0, smallest = 255;
        for (int row = rowFrom; row < rowTo; ++row) {
            for (int col = colFrom; col < colTo; ++col) {
                auto at = [&](int dx, int dy) { return int(gray->GetRow(unsigned(row + dy))[col + dx]); };
                int M = at(0, 0), m = at(0, 0);
                Neighbours(2, [&](int dx, int dy) {
                    M = std::max(M, at(dx, dy));
                    m = std::min(m, at(dx, dy));
                });
                if (M - m < 80)
                    continue;
                // These extremes cover all windows with enough contrast in the search area, not
                // just the winning one.
                largest = std::max(largest, M);
                smallest = std::min(smallest, m);
                const int u = (M + m) / 2;
                const bool bright = at(0, 0) > u;
                int n = 0;
                Neighbours(2, [&](int dx, int dy) { n += bright ? at(dx, dy) < u : at(dx, dy) >= u; });
                // Contrast times the number of neighbours on the other side of the midpoint, with
                // fewer than 3 counting as nothing. M = 200, m = 100 and n = 5 score 500; on a tie
                // the first position found stays.
                const int score = n >= 3 ? (M - m) * n : 0;
                if (score > best) {
                    best = score;
                    bestCol = col;
                    bestRow = row;
                    bestBright = bright;
                }
            }
        }
        if (best <= 0)
            continue;
        // Converts back to full-size coordinates, at the second pixel of each pair.
        const SAMPLE_POINT q{2 * bestCol + 1, 2 * bestRow + 1, uint8_t(bestBright ? largest : smallest),
                             uint8_t(bestBright ? smallest : largest), uint8_t(bestBright)};
        if (q.x > kEdgeMargin && q.x < W - kEdgeMargin && q.y > kEdgeMargin && q.y < H - kEdgeMargin)
            refined.push_back(q);
    }
    m_rgPoints.swap(refined);
}

// Adds up the outlines around all spots. What they share, the shape of the blur, builds up, while
// the details of single spots count for less. The strongest cells, scaled to a sum of 1, become
// the kernel.
bool CAntiShakeBlur::BuildMask(const CChannel8* gray)
{
    const int side = kKernelSide;
    const int half = side / 2;
    const int W = int(gray->m_nWidth);
    const int H = int(gray->m_nHeight);
    std::vector<double> cells(size_t(side) * side, 0.0);
    for (const SAMPLE_POINT& p : m_rgPoints) {
        // The window and its ring of samples 2 away stay inside the picture.
        if (p.x - half - 2 < 0 || p.y - half - 2 < 0 || p.x + half + 1 >= W || p.y + half + 1 >= H)
            continue;
        for (int dy = -half; dy < half; ++dy) {
            for (int dx = -half; dx < half; ++dx) {
                const int x = p.x + dx, y = p.y + dy;
                auto at = [&](int ox, int oy) { return int(gray->GetRow(unsigned(y + oy))[x + ox]); };
                // Eight times the centre less its neighbours is positive where a pixel is brighter
                // than its ring: 200 among 120s gives 640. The sign is turned for dark spots, so
                // both kinds add up, and the wrong side counts as zero.
                int L = 8 * at(0, 0);
                Neighbours(2, [&](int ox, int oy) { L -= at(ox, oy); });
                cells[size_t(dy + half) * side + size_t(dx + half)] += std::max(0, p.nPolarity ? L : -L);
            }
        }
    }
    const double a = *std::max_element(cells.begin(), cells.end());
    // No positive cell means that no spot contributed, so there is no kernel to build.
    if (!(a > 0) || !m_Kernel.Create(unsigned(side), unsigned(side)))
        return false;
    // The threshold that leaves 76 cells above it.
    double low = 0, high = a, t = 0;
    for (int round = 0; round < kMaxBisections; ++round) {
        t = (low + high) / 2;
        const auto above = std::count_if(cells.begin(), cells.end(), [t](double c) { return c > t; });
        if (above == kKernelCells)
            break;
        // Too few cells above t means the threshold is too high, so the search goes on in the
        // lower half.
        if (above < kKernelCells)
            high = t;
        else
            low = t;
    }
    if (!(a - t > 0))
        return false;
    double sum = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        // The strongest cell becomes 1 and a cell at the threshold 0. With a = 1000 and t = 400, a
        // cell of 700 becomes 0.5, stored as byte 127.
        cells[i] = cells[i] >= t ? (cells[i] - t) / (a - t) : 0;
        m_Kernel.GetBuffer()[i] = uint8_t(255 * cells[i]);
        sum += cells[i];
    }
    // sum is at least 1, since the strongest cell maps to 1. Weights that add up to 1 describe a
    // blur that leaves flat areas at their brightness.
    for (double& c : cells)
        c /= sum;
    return SetKernel(cells);
}

bool CAntiShakeBlur::SetKernel(const std::vector<double>& kernel)
{
    const int side = kKernelSide;
    const size_t cells = size_t(kPanelSide) * kPanelSide;
    if (kernel.size() != size_t(side) * side)
        return false;
    m_KernelPanel.Free();
    if (!m_KernelPanel.Create(kPanelLog2))
        return false;
    double* panel = m_KernelPanel.GetBuffer();
    std::fill_n(panel, cells, 0.0);
    // The rest of the panel stays zero. Where the kernel sits affects just the phase of its
    // spectrum, not the magnitudes taken below.
    for (int r = 0; r < side; ++r)
        std::copy_n(&kernel[size_t(r) * side], side, panel + size_t(kKernelAt + r) * kPanelSide + kKernelAt);
    try {
        m_rgKernelSpectrum.assign(cells, Complex());
        m_rgMagnitude.resize(cells);
        m_rgKernel = kernel;
    } catch (const std::bad_alloc&) {
        // An empty m_rgMagnitude is what SharpenImage tests, so a failed allocation cannot lead to
        // sharpening with half-prepared data.
        m_rgMagnitude.clear();
        return false;
    }
    if (!m_KernelPanel.FFT(m_rgKernelSpectrum))
        return false;
    for (size_t i = 0; i < cells; ++i)
        m_rgMagnitude[i] = std::abs(m_rgKernelSpectrum[i]);
    return true;
}

bool CAntiShakeBlur::SharpenImage()
{
    if (m_rgMagnitude.empty() || !m_pDstImage->DuplicateFrom(m_pSrcImage))
        return false;
    TempModifyProgressRange(8, 100);
    // The outcome is stored first so that the progress range is restored after a failure too.
    const bool ok = SplitToTasks(kPanelMargin, kPanelSide) && RunTasks();
    RecoverPreviousProg();
    return ok;
}

// Works in place on the panel's buffer. Dividing by the magnitude alone raises weakened
// frequencies without changing their phase: 0.5 doubles a frequency, and the limit of 0.3 keeps
// the gain below about 3.3. The spectrum must have as many entries as m_rgMagnitude.
bool CAntiShakeBlur::ProcessPanel(CTransform* panel, std::vector<Complex>& spectrum) const
{
    if (!panel->FFT(spectrum))
        return false;
    for (size_t i = 0; i < spectrum.size(); ++i) {
        if (m_rgMagnitude[i] > kMinMagnitude)
            spectrum[i] /= m_rgMagnitude[i];
    }
    return panel->IFFT(spectrum);
}

bool CAntiShakeBlur::DoProcess(ALGORITHM_TASK* task)
{
    CQuorinImage16* srcBlock = task->pSrcBlock;
    CQuorinImage16* block = task->pDstBlock;
    // The work is done in the destination block, so the source pixels are brought over first
    // unless both are the same block.
    if (block != srcBlock)
        std::memcpy(block->GetBuffer(), srcBlock->GetBuffer(), srcBlock->m_nbyteSize);
    const int W = int(block->m_nWidth);
    const int rows = int(block->m_nHeight);
    const int n = kPanelSide;
    // One transform for each channel sharpened.
    CTransform transforms[3];
    std::vector<Complex> spectrum;
    std::vector<uint8_t> codes;
    try {
        spectrum.resize(size_t(n) * n);
        codes.resize(size_t(W) * rows);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (m_bLumaOnly)
        block->ToYUV();
    // In luma/chroma form the luma is the red word.
    const int first = m_bLumaOnly ? 2 : 0;
    const int last = 2;
    // Addresses a pixel's channels by number, so one loop can serve all three channels or the luma
    // alone.
    auto word = [&](int x, int y, int c) -> uint16_t& {
        return reinterpret_cast<uint16_t*>(block->GetRow(unsigned(y)) + x)[c];
    };
    for (int c = first; c <= last; ++c) {
        CTransform& transform = transforms[c];
        if (!transform.Create(kPanelLog2))
            return false;
        double* panel = transform.GetBuffer();
        // Every panel reads the band as it came, in 8-bit sRGB codes.
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < W; ++x)
                codes[size_t(y) * W + size_t(x)] = g_sRGBTab[word(x, y, c)];
        // Rounds up, so a band 200 wide gets 3 panels, starting at columns -16, 80 and 176.
        const int panels = (W + kPanelStep - 1) / kPanelStep;
        for (int i = 0; i < panels; ++i) {
            const int left = kPanelStep * i - kPanelMargin;
            for (int r = 0; r < n; ++r) {
                // A band shorter than a panel repeats its last row.
                const uint8_t* line = &codes[size_t(std::min(r, rows - 1)) * W];
                for (int j = 0; j < n; ++j) {
                    // May lie outside the band on either side. With W = 100, column -3 reads
                    // column 3 and column 100 reads column 98.
                    int x = left + j;
                    // Mirrored at the edges, without repeating the edge column.
                    x = x < 0 ? -x : (x >= W ? 2 * W - 2 - x : x);
                    // In a band much narrower than a panel one reflection is not enough: with W =
                    // 40, column 111 reflects to -33 and is held at 0.
                    x = std::clamp(x, 0, W - 1);
                    panel[size_t(r) * n + size_t(j)] = line[x];
                }
            }
            if (!ProcessPanel(&transform, spectrum))
                return false;
            // Later panels overwrite the columns they share with earlier ones.
            for (int j = 0; j < n; ++j) {
                const int x = left + j;
                // Mirrored columns exist just to give the transform context and have no pixel to
                // go back to.
                if (x < 0 || x >= W)
                    continue;
                // Stops at the band's real height, so the repeated rows of a short band are not
                // written back.
                for (int r = 0; r < std::min(rows, n); ++r)
                    word(x, r, c) = g_sRGB[ClampByte(panel[size_t(r) * n + size_t(j)] + 0.5)];
            }
        }
    }
    if (m_bLumaOnly)
        block->ToRGB();
    return true;
}
