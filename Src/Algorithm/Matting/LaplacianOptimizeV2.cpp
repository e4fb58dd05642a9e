/*
 * Finds an alpha that follows the reference colours by solving one sparse linear system with
 * conjugate gradients. PrepareSmallCopy picks the working size, CreateLaplacionMatrix fills 25
 * weights per working pixel, and InitCGVectors adds the pull towards the given alpha at fixed
 * pixels; PerformCGIteractive then improves m_vx0, and WriteBack carries it to the caller's plane.
 * The order matters, since the later steps use sizes and arrays set by the earlier ones. The
 * solver reads m_smallparam, while m_param keeps the caller's planes for the way back.
 */
#include "LaplacianOptimizeV2.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "HelpPool.h"
#include "ImageSize.h"
#include "LaplacianTerms.h"
#include "SampleClamp.h"

namespace {

// Writes the mean of each c x c block, for either channel depth. Columns and rows past the last
// whole block are dropped: 10 columns at c = 3 give 3, and the tenth is not read. The target must
// be another channel, as it is sized before the source is read.
template <class Channel>
bool ResizeBlocks(const Channel* source, Channel* target, int c)
{
    if (!source || !source->GetBuffer() || !target || target == source || c < 1)
        return false;
    const unsigned w = source->m_nWidth / unsigned(c), h = source->m_nHeight / unsigned(c);
    if (w == 0 || h == 0 || !target->Create(w, h))
        return false;
    const uint64_t area = uint64_t(c) * uint64_t(c);
    std::vector<uint64_t> sums(w);
    for (unsigned y = 0; y < h; ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        for (int j = 0; j < c; ++j) {
            const auto* in = source->GetRow(y * unsigned(c) + unsigned(j));
            for (unsigned x = 0; x < w; ++x)
                for (int i = 0; i < c; ++i)
                    sums[x] += in[x * unsigned(c) + unsigned(i)];
        }
        auto* out = target->GetRow(y);
        // The division truncates, and the unknown map relies on it: a 2 x 2 block of 255, 255, 255
        // and 254 sums to 1019 and gives 254, so a single free pixel keeps the reduced pixel free.
        // Rounding would give 255 and fix it.
        for (unsigned x = 0; x < w; ++x)
            out[x] = decltype(+out[x])(sums[x] / area);
    }
    return true;
}

}  // namespace

CLaplacianOptimizeV2::CLaplacianOptimizeV2() = default;

bool CLaplacianOptimizeV2::ResizeMask(const CChannel8* source, CChannel8* target, int c)
{
    return ResizeBlocks(source, target, c);
}

bool CLaplacianOptimizeV2::ResizeMask(const CChannel16* source, CChannel16* target, int c)
{
    return ResizeBlocks(source, target, c);
}

bool CLaplacianOptimizeV2::PrepareSmallCopy()
{
    const CChannel16* alpha = m_param.pAlpha;
    const CChannel8* unknown = m_param.pchUnknown;
    const CQuorinImage16* ref = m_param.pRefImage;
    // Every plane is read at the alpha's coordinates.
    if (!alpha || !alpha->GetBuffer() || !unknown || !unknown->GetBuffer() || !ref || !ref->GetBuffer() ||
        unknown->m_nWidth != alpha->m_nWidth || unknown->m_nHeight != alpha->m_nHeight ||
        ref->m_nWidth != alpha->m_nWidth || ref->m_nHeight != alpha->m_nHeight)
        return false;
    const uint64_t n = uint64_t(alpha->m_nWidth) * alpha->m_nHeight;
    m_nFactor = 1;
    m_smallparam = m_param;
    if (n <= kFullSizeLimit) {
        m_nWidth = int(alpha->m_nWidth);
        m_nHeight = int(alpha->m_nHeight);
        m_dwVecSize = uint32_t(n);
        return true;
    }
    int c = 1;
    // Finds the smallest c that brings the plane down to kReducedPixels or fewer. Were that limit
    // 1000 and n 5000, c = 2 would still leave 1250 pixels, and c = 3 leaves about 555.
    while (uint64_t(c) * uint64_t(c) * kReducedPixels < n)
        ++c;
    const int w = int(alpha->m_nWidth) / c, h = int(alpha->m_nHeight) / c;
    // The reference by the resizer's bilinear reduction, silent but giving
    // up on an abort. The unknown map is reduced by block means like the
    // alpha, so that a reduced pixel stays fixed exactly when its whole block
    // is fixed.
    CImageSize reduce;
    reduce.SetProgressInfo(this, 0, 0);
    if (w < 1 || h < 1 || !reduce.BilinearResize(ref, &m_imgSmallRef, w, h) ||
        !ResizeMask(alpha, &m_chSmallAlpha, c) || !ResizeMask(unknown, &m_chSmallUnknown, c))
        return false;
    m_nFactor = c;
    m_nWidth = w;
    m_nHeight = h;
    m_smallparam.pRefImage = &m_imgSmallRef;
    m_smallparam.pRefCh = nullptr;  // never read: a grey reference is not supported
    m_smallparam.pAlpha = &m_chSmallAlpha;
    m_smallparam.pchUnknown = &m_chSmallUnknown;
    m_dwVecSize = uint32_t(w) * uint32_t(h);
    return true;
}

bool CLaplacianOptimizeV2::CreateLaplacionMatrix()
{
    // Fixed pixels get weights too, so that a pixel's index in the vectors is also its index in
    // the matrix.
    m_pMatrix.reset(new (std::nothrow) L_MAT[m_dwVecSize]);
    if (!m_pMatrix)
        return false;
    return CreateMatrixByColor();
}

bool CLaplacianOptimizeV2::CreateMatrixByColor()
{
    const CQuorinImage16* ref = m_smallparam.pRefImage;
    const int width = m_nWidth, height = m_nHeight;
    if (!m_chMean.Create(unsigned(width), unsigned(height)) || !m_chStat.Create(unsigned(width), unsigned(height)))
        return false;
    CHelpPool::RunRowBands(height, size_t(m_dwVecSize) * 9, [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            uint16_t* mean = m_chMean.GetRow(unsigned(y));
            uint16_t* stat = m_chStat.GetRow(unsigned(y));
            for (int x = 0; x < width; ++x)
                LaplacianWindowStats(ref, x, y, mean[x], stat[x]);
        }
        return true;
    });
    SetProgress(5);

    const bool small = m_smallparam.bSmallWindow != 0;
    CHelpPool::RunRowBands(height, size_t(m_dwVecSize) * 81, [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            L_MAT* out = m_pMatrix.get() + size_t(y) * size_t(width);
            for (int x = 0; x < width; ++x, ++out) {
                double acc[25] = {};
                LaplacianPairTerms(ref, m_chMean, m_chStat, x, y, small, acc);
                // The centre is minus the sum of the other 24 terms, so the weights of a pixel
                // cancel and a constant alpha gives a product of 0, apart from rounding.
                double centre = 0;
                for (int i = 0; i < 25; ++i) {
                    out->w[i] = acc[i];
                    if (i != 12)
                        centre -= acc[i];
                }
                out->w[12] = centre;
            }
        }
        return true;
    });
    SetProgress(10);
    return true;
}

// Sets up A x = b with the given alpha as the starting x. The penalty is added to the matrix in
// place, so this may run once per CreateLaplacionMatrix; a second run would add it twice.
bool CLaplacianOptimizeV2::InitCGVectors()
{
    if (!m_vr0.Create(m_dwVecSize, L"vr0") || !m_vtemp.Create(m_dwVecSize, L"vtemp") ||
        !m_vp0.Create(m_dwVecSize, L"vp0") || !m_vx0.Create(m_dwVecSize, L"vx0") || !m_vb.Create(m_dwVecSize, L"vb"))
        return false;
    const uint16_t* a = m_smallparam.pAlpha->GetBuffer();
    const uint8_t* u = m_smallparam.pchUnknown->GetBuffer();
    m_dwFree = 0;
    for (uint32_t i = 0; i < m_dwVecSize; ++i) {
        m_vx0[i] = a[i];
        if (u[i] == 255) {
            // With the penalty on both sides, the equation of a fixed pixel is its Laplacian row
            // plus kPenalty * x = kPenalty * a, which draws x towards a. A free pixel has 0 on the
            // right, so its value is settled by its neighbours.
            m_vb[i] = kPenalty * a[i];
            m_pMatrix[i].w[12] += kPenalty;
        } else {
            m_vb[i] = 0;
            ++m_dwFree;
        }
    }
    return true;
}

namespace {

// (A v)_i of pixel x of a row over offsets -reach..reach; edge pixels pass
// their cut ranges, inner ones the whole square (same order, same sums).
template <int reach>
inline double RowProduct(const double* w, const double* v, int width, int x, int j0, int j1, int i0, int i1)
{
    double sum = 0;
    for (int j = j0; j <= j1; ++j) {
        // v is the start of the pixel's own row inside the whole vector, since j steps into the
        // rows above and below. The weights are addressed from the centre: j = 0, i = 0 is index
        // 12, and j = -1, i = 1 is index 8.
        const double* vr = v + ptrdiff_t(j) * width + x;
        const double* wr = w + (j + 2) * 5 + 2;
        for (int i = i0; i <= i1; ++i)
            sum += wr[i] * vr[i];
    }
    return sum;
}

// Writes A v for the rows from `from` up to but not including `to`, and returns their share of the
// product v . A v, which saves a second walk. out must not be v, because later pixels still read
// the old values around them.
template <int reach>
double MultiplyRowsOf(const CLaplacianOptimizeV2::L_MAT* matrix, const double* v, double* out, int width,
                      int height, int from, int to)
{
    double vAv = 0;
    for (int y = from; y < to; ++y) {
        // The window is cut at the border to keep reads inside v: with reach 2, row 1 starts at j
        // = -1 and the last row ends at j = 0. Columns are cut likewise below, or an edge pixel
        // would pick up values from the far end of a neighbouring row.
        const int j0 = std::max(-reach, -y), j1 = std::min(reach, height - 1 - y);
        const size_t base = size_t(y) * size_t(width);
        const CLaplacianOptimizeV2::L_MAT* row = matrix + base;
        const double* vy = v + base;
        const bool innerRow = j0 == -reach && j1 == reach;
        for (int x = 0; x < width; ++x) {
            double sum;
            if (innerRow && x >= reach && x < width - reach)
                sum = RowProduct<reach>(row[x].w, vy, width, x, -reach, reach, -reach, reach);
            else
                sum = RowProduct<reach>(row[x].w, vy, width, x, j0, j1, std::max(-reach, -x),
                                        std::min(reach, width - 1 - x));
            out[base + size_t(x)] = sum;
            vAv += vy[x] * sum;
        }
    }
    return vAv;
}

}  // namespace

double CLaplacianOptimizeV2::MultiplyRows(const double* v, double* out, int from, int to) const
{
    // With the window centred on the pixel only the inner 3 x 3 carries
    // weights; the outer ring is zero and skipped.
    if (m_smallparam.bSmallWindow)
        return MultiplyRowsOf<1>(m_pMatrix.get(), v, out, m_nWidth, m_nHeight, from, to);
    return MultiplyRowsOf<2>(m_pMatrix.get(), v, out, m_nWidth, m_nHeight, from, to);
}

// Keeps one sum per row and adds them in row order afterwards, so that the rounding of the total
// does not depend on how the rows were split into bands.
template <class Sum, class RowFn>
Sum CLaplacianOptimizeV2::SumRows(RowFn fn, size_t work)
{
    std::vector<Sum> rows(size_t(m_nHeight), Sum(0));
    CHelpPool::RunRowBands(m_nHeight, work, [&](int from, int to) {
        for (int y = from; y < to; ++y)
            rows[size_t(y)] = fn(y);
        return true;
    });
    Sum total = 0;
    for (Sum s : rows)
        total += s;
    return total;
}

// Leaves b - A x in m_vr0 and returns its squared length over fixed and free pixels alike. Each
// row of r first receives the product and is then overwritten with the difference; x is just read,
// so rows can run side by side.
float CLaplacianOptimizeV2::Residual()
{
    const int width = m_nWidth;
    double* r = m_vr0.Data();
    const double* b = m_vb.Data();
    return SumRows<float>(
        [&](int y) {
            MultiplyRows(m_vx0.Data(), r, y, y + 1);
            float rr = 0;
            for (size_t i = size_t(y) * size_t(width), e = i + size_t(width); i < e; ++i) {
                r[i] = b[i] - r[i];
                rr += float(r[i] * r[i]);
            }
            return rr;
        },
        size_t(m_dwVecSize) * 25);
}

// Starts a new search from the current x. Fixed pixels return to their exact alpha and free ones
// to 0..65536 before the residual is taken; its fixed entries are then cleared ahead of the copy
// to p, so that the first step moves free pixels alone. The sum from Residual is ignored here
// because it still counts those entries.
void CLaplacianOptimizeV2::Restart()
{
    const uint8_t* u = m_smallparam.pchUnknown->GetBuffer();
    const uint16_t* a = m_smallparam.pAlpha->GetBuffer();
    double* x = m_vx0.Data();
    for (uint32_t i = 0; i < m_dwVecSize; ++i)
        x[i] = u[i] == 255 ? double(a[i]) : std::clamp(x[i], 0.0, 65536.0);
    Residual();
    double* r = m_vr0.Data();
    for (uint32_t i = 0; i < m_dwVecSize; ++i)
        if (u[i] == 255)
            r[i] = 0;
    m_vp0.CopyFrom(m_vr0);
}

// The budget counts iterations across restarts. When it runs out, or a step is not finite,
// m_bConverged stays false and x keeps the last completed step, which DoAlgorithm still writes
// back. Leaving early when nothing is free also keeps the later division by m_dwFree defined.
void CLaplacianOptimizeV2::PerformCGIteractive()
{
    m_nIterations = 0;
    m_dResidual = 0;
    m_bConverged = false;
    if (m_dwFree == 0)
        return;
    const int budget = m_smallparam.nPasses;
    const int width = m_nWidth;
    const size_t work = size_t(m_dwVecSize) * 25;
    double* x = m_vx0.Data();
    double* r = m_vr0.Data();
    double* p = m_vp0.Data();
    double* q = m_vtemp.Data();
    while (m_nIterations < budget && !m_bConverged) {
        Restart();
        for (int k = 0; k < kRestartEvery && m_nIterations < budget; ++k) {
            ++m_nIterations;
            const double pAp = SumRows<double>([&](int y) { return MultiplyRows(p, q, y, y + 1); }, work);
            // Summed afresh from r, because after a restart the cleared fixed entries make the
            // previous rr unusable.
            const float rho = SumRows<float>(
                [&](int y) {
                    float rr = 0;
                    for (size_t i = size_t(y) * size_t(width), e = i + size_t(width); i < e; ++i)
                        rr += float(r[i] * r[i]);
                    return rr;
                },
                size_t(m_dwVecSize));
            // A zero residual is solved already; a zero or broken curvature
            // would turn the step into a division by zero.
            if (rho == 0) {
                m_bConverged = true;
                break;
            }
            m_dStep = double(rho) / pAp;
            if (!std::isfinite(m_dStep))
                return;
            const double step = m_dStep;
            CHelpPool::RunRowBands(m_nHeight, m_dwVecSize, [&](int from, int to) {
                for (size_t i = size_t(from) * size_t(width), e = size_t(to) * size_t(width); i < e; ++i)
                    x[i] += step * p[i];
                return true;
            });
            // Computed from b and the new x instead of being updated with q. This costs a second
            // matrix product but keeps rounding errors from piling up in r.
            const float rr = Residual();
            const float e = std::sqrt(rr / float(m_dwFree));
            m_dResidual = e;
            if (e < kTolerance) {
                m_bConverged = true;
                break;
            }
            // If the squared residual falls from rho = 200 to rr = 50, beta is 0.25, and a quarter
            // of the old direction is added to the new residual.
            const float beta = rr / rho;
            CHelpPool::RunRowBands(m_nHeight, m_dwVecSize, [&](int from, int to) {
                for (size_t i = size_t(from) * size_t(width), e = size_t(to) * size_t(width); i < e; ++i)
                    p[i] = beta * p[i] + r[i];
                return true;
            });
        }
    }
}

void CLaplacianOptimizeV2::WriteBack()
{
    const double* x = m_vx0.Data();
    CChannel16* alpha = m_param.pAlpha;
    // Rounded to the nearest step: truncation would turn values that the
    // solve leaves where they were, such as a fixed 65535, into one less
    // whenever rounding noise puts them a hair below.
    if (m_nFactor == 1) {
        uint16_t* out = alpha->GetBuffer();
        for (uint32_t i = 0; i < m_dwVecSize; ++i)
            out[i] = ClampWord(x[i] + 0.5);
        return;
    }
    // Each reduced pixel stands for the centre of its c x c block; the full
    // size takes the bilinear blend of the four nearest centres (held at the
    // edge), and only where its own pixel is free.
    const int c = m_nFactor, w = m_nWidth, h = m_nHeight;
    const CChannel8* unknown = m_param.pchUnknown;
    const int width = int(alpha->m_nWidth), height = int(alpha->m_nHeight);
    // Maps a full-size coordinate to its two nearest block centres and the blend between them. At
    // c = 4, X = 5 lies at 5.5 / 4 - 0.5 = 0.875, seven eighths of the way from centre 0 to centre
    // 1; X = 0 would lie at -0.375 and is held at 0. Past the last centre both indices are n - 1
    // and f is 0.
    auto locate = [c](int X, int n, int& i0, int& i1, double& f) {
        const double pos = std::clamp((X + 0.5) / c - 0.5, 0.0, double(n - 1));
        i0 = int(pos);
        i1 = std::min(i0 + 1, n - 1);
        f = pos - i0;
    };
    std::vector<int> xs0(static_cast<size_t>(width)), xs1(static_cast<size_t>(width));
    std::vector<double> fx(static_cast<size_t>(width));
    for (int X = 0; X < width; ++X)
        locate(X, w, xs0[size_t(X)], xs1[size_t(X)], fx[size_t(X)]);
    CHelpPool::RunRowBands(height, size_t(width) * size_t(height), [&](int from, int to) {
        for (int Y = from; Y < to; ++Y) {
            int y0, y1;
            double fy;
            locate(Y, h, y0, y1, fy);
            const double* top = x + size_t(y0) * size_t(w);
            const double* bottom = x + size_t(y1) * size_t(w);
            const uint8_t* u = unknown->GetRow(unsigned(Y));
            uint16_t* out = alpha->GetRow(unsigned(Y));
            for (int X = 0; X < width; ++X) {
                if (u[X] == 255)
                    continue;
                const size_t a = size_t(xs0[size_t(X)]), b = size_t(xs1[size_t(X)]);
                const double f = fx[size_t(X)];
                const double upper = top[a] + (top[b] - top[a]) * f;
                const double lower = bottom[a] + (bottom[b] - bottom[a]) * f;
                out[X] = ClampWord(upper + (lower - upper) * fy + 0.5);
            }
        }
        return true;
    });
}

bool CLaplacianOptimizeV2::DoAlgorithm()
{
    ReadParamRecord(m_param, m_pParam);
    m_nIterations = 0;
    m_dResidual = 0;
    m_bConverged = false;
    if (m_param.nPasses == 0)
        return true;
    if (!PrepareSmallCopy() || !CreateLaplacionMatrix() || !InitCGVectors())
        return false;
    PerformCGIteractive();
    // Without a free pixel the solver has returned at once, so the alpha is left untouched and the
    // run still succeeds.
    if (m_dwFree > 0)
        WriteBack();
    return true;
}
