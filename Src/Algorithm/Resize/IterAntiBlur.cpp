/*
 * Removes a known integer blur from a 16-bit image, band by band. DoAlgorithm validates and copies
 * the parameters, turns the kernel and starts the tasks; DoProcess then converts a band to
 * luma/chroma and sends each colour plane through DeblurringChannel. There an unconstrained
 * deconvolution of the residual gives a start estimate, which later passes correct inside an
 * envelope taken from the observed plane. Signed differences travel in unsigned words around
 * 32768, so whoever adds one must take 32768 off again. The kernels and m_param are written before
 * the tasks start and only read by them.
 */
#include "IterAntiBlur.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "Channel16.h"
#include "Channel8.h"
#include "ChannelOP.h"
#include "PatternProcess.h"
#include "QuorinImage16.h"
#include "SampleClamp.h"

namespace {

constexpr int kBandRows = 128;
// Refinement passes on the luma plane and on the weaker chroma planes.
constexpr int kLumaPasses = 8;
constexpr int kChromaPasses = 4;
// How far the envelope is kept, in percent, for envelope modes 0, 1 and 2.
constexpr int kEnvelopeKeep[3] = {60, 90, 100};
// Share of the pixels that count as edges when the envelope is built.
constexpr int kEdgePercent = 8;
// Contrast is kept in steps of 256 and compared with a strict >, so even in a nearly flat plane a
// pixel needs a step of at least 8 * 256 = 2048 to a neighbour to count as an edge.
constexpr int kMinEdgeThreshold = 7;

// a (-) b and a (+) d: differences carried around 32768.
void OffsetDifference(const CChannel16* a, const CChannel16* b, CChannel16* out)
{
    // For a = 1000 and b = 1500 the stored word is 32268, which stands for -500. Differences
    // beyond the word range saturate instead of wrapping, as a wrap would flip the sign of the
    // correction.
    for (uint32_t i = 0; i < out->m_nTotalPixel; ++i)
        out->GetBuffer()[i] = ClampWord(int(a->GetBuffer()[i]) - b->GetBuffer()[i] + 32768);
}

void OffsetAdd(CChannel16* a, const CChannel16* d)
{
    // Takes off the 32768 that d carries: 1000 plus a stored 32268 gives 500.
    for (uint32_t i = 0; i < a->m_nTotalPixel; ++i)
        a->GetBuffer()[i] = ClampWord(int(a->GetBuffer()[i]) + d->GetBuffer()[i] - 32768);
}

bool SameSize(CChannel16& c, const CChannel16* like)
{
    return c.Create(like->m_nWidth, like->m_nHeight);
}

// Minimum and maximum over the window [x - before, x - before + span) of
// each x of a row, cut at the row's ends: the row is met once per window
// position, which keeps every pass a plain sweep.
void WindowMinMax(const uint8_t* lo, const uint8_t* hi, int n, int before, int span, uint8_t* outLo, uint8_t* outHi)
{
    // 255 and 0 are neutral for minimum and maximum, so a position whose window brings nothing but
    // neutral inputs still holds them afterwards.
    std::fill(outLo, outLo + n, uint8_t(255));
    std::fill(outHi, outHi + n, uint8_t(0));
    for (int d = 0; d < span; ++d) {
        const int off = d - before;
        // Only positions whose partner x + off lies in the row are visited. With before = 1 and
        // span = 3 the first sweep has off = -1 and starts at x = 1, since x = 0 has no left
        // neighbour. An offset larger than the row gives x0 >= x1 and the sweep is empty.
        const int x0 = std::max(0, -off), x1 = std::min(n, n - off);
        for (int x = x0; x < x1; ++x) {
            outLo[x] = std::min(outLo[x], lo[x + off]);
            outHi[x] = std::max(outHi[x], hi[x + off]);
        }
    }
}

} // namespace

bool CIterAntiBlur::TakeParam()
{
    ReadParamRecord(m_param, m_pParam);
    const ITERANTIBLUR_PARAM& p = m_param;
    if (!p.pKernel || p.nKernelWidth < 1 || p.nKernelHeight < 1 || p.nKernelWidth > kMaxKernelSide ||
        p.nKernelHeight > kMaxKernelSide || p.nAnchorX < 0 || p.nAnchorX >= p.nKernelWidth || p.nAnchorY < 0 ||
        p.nAnchorY >= p.nKernelHeight || p.nDivisor == 0)
        return false;
    // The weights are copied so that the passes read the object's own vector and not the caller's
    // array. The checks above bound the product at 32 * 32 = 1024 entries.
    m_rgKernel.assign(p.pKernel, p.pKernel + p.nKernelWidth * p.nKernelHeight);
    return true;
}

void CIterAntiBlur::PrepareReverseMask()
{
    const int w = m_param.nKernelWidth;
    const int h = m_param.nKernelHeight;
    const size_t n = size_t(w) * h;
    m_rgReverse.resize(n);
    // Reversing a row-by-row list turns the kernel by 180 degrees, because cell (x, y) moves to (w
    // - 1 - x, h - 1 - y). The row {1, 2, 5} with anchor 0 becomes {5, 2, 1} with anchor 2.
    for (size_t k = 0; k < n; ++k)
        m_rgReverse[k] = m_rgKernel[n - 1 - k];
    // The anchor has to turn with the weights; otherwise each back projection would shift the
    // correction against the image.
    m_nReverseAnchorX = w - 1 - m_param.nAnchorX;
    m_nReverseAnchorY = h - 1 - m_param.nAnchorY;
}

bool CIterAntiBlur::DoAlgorithm()
{
    if (!TakeParam() || !m_pSrcImage || !m_pSrcImage->GetBuffer() || !m_pDstImage)
        return false;
    // Needs the kernel and sizes that TakeParam has just stored, and must finish before the tasks
    // run, because every back projection reads the turned kernel.
    PrepareReverseMask();
    m_nBorderMode = 2;
    const int overlap = std::max(m_param.nAnchorX, m_param.nAnchorY) + 1;
    return SplitToTasks(overlap, m_param.nSplit ? kBandRows : INT_MAX) && RunTasks();
}

bool CIterAntiBlur::DoProcess(ALGORITHM_TASK* task)
{
    const CQuorinImage16* src = task->pSrcBlock;
    CQuorinImage16* dst = task->pDstBlock;
    // The planes are replaced inside this copy, so whatever is not written back below, alpha
    // included, comes from the source.
    if (!dst->DuplicateFrom(src))
        return false;
    dst->ToYUV();
    CChannel16 plane, result;
    // Luma (word 2) with the full strength, then the two chroma planes.
    for (int component : {2, 1, 0}) {
        // Chroma gets a third of the iterations in integer division: strength 10 means 10 for luma
        // and 3 for each chroma plane.
        const int n = component == 2 ? m_param.nStrength : m_param.nStrength / 3;
        if (!plane.DuplicateFrom(dst, component) || !DeblurringChannel(&plane, &result, n))
            return false;
        if (component == 0 && !RemoveRingArtifacts(&result))
            return false;
        uint16_t* words = reinterpret_cast<uint16_t*>(dst->GetBuffer()) + component;
        // Pixels are four interleaved words, so a stride of 4 touches this component alone. Planes
        // not yet handled are still unchanged when their turn comes.
        for (uint32_t i = 0; i < result.m_nTotalPixel; ++i)
            words[size_t(i) * 4] = result.GetBuffer()[i];
    }
    dst->ToRGB();
    return true;
}

bool CIterAntiBlur::Blur(const CChannel16* src, CChannel16* dst, bool bReverse) const
{
    // The pattern object is local, so tasks running at the same time share no changing state here.
    // dst must already have the size of src, which is why callers create their work planes first.
    CPatternProcess p;
    const ITERANTIBLUR_PARAM& k = m_param;
    const bool set = bReverse ? p.SetPattern(m_rgReverse.data(), k.nDivisor, k.nKernelWidth, k.nKernelHeight,
                                             m_nReverseAnchorX, m_nReverseAnchorY)
                              : p.SetPattern(m_rgKernel.data(), k.nDivisor, k.nKernelWidth, k.nKernelHeight,
                                             k.nAnchorX, k.nAnchorY);
    return set && p.Apply(src, dst);
}

bool CIterAntiBlur::BackProject(const CChannel16* g, const CChannel16* f, CChannel16* t, CChannel16* e) const
{
    // t serves twice: first as the re-blurred estimate, then as the back-projected difference that
    // the caller adds.
    if (!Blur(f, t, false))
        return false;
    OffsetDifference(g, t, e);
    // The blur also acts on the 32768 offset, which passes through unchanged when the weights add
    // up to the divisor: with {1, 2, 1} / 4 a flat 32768 stays 32768.
    return Blur(e, t, true);
}

bool CIterAntiBlur::PlainDeblurringChannel(const CChannel16* g, CChannel16* f, int iterations)
{
    CChannel16 t, e;
    if (!SameSize(t, g) || !SameSize(e, g))
        return false;
    // f must hold a first guess on entry and is improved in place, limited only to the word range.
    // With 0 iterations it stays as it was.
    for (int i = 0; i < iterations; ++i) {
        if (!BackProject(g, f, &t, &e))
            return false;
        OffsetAdd(f, &t);
    }
    return true;
}

bool CIterAntiBlur::DeblurringChannel(const CChannel16* s, CChannel16* f, int iterations)
{
    CChannel16 map, t, r, e;
    if (!f->DuplicateFrom(s) || !CreateMinMaxMap(s, &map) || !SameSize(t, s) || !SameSize(r, s) ||
        !SameSize(e, s))
        return false;
    // f is still an exact copy of s here, so t becomes the observed plane blurred once more and r
    // below is what that extra blur took away, around 32768.
    if (!Blur(f, &t, false))
        return false;
    OffsetDifference(s, &t, &r);
    // The residual is deconvolved from the blurred plane as its first guess.
    if (!PlainDeblurringChannel(&r, &t, iterations))
        return false;
    // t now holds the deconvolved residual, still around 32768, and is added to the observed
    // plane. From here on t and e are only scratch space for the refinement.
    OffsetAdd(f, &t);
    // The iteration count tells the planes apart: for strength 30 luma arrives with 30 and gets 8
    // passes, chroma arrives with 10 and gets 4.
    const int passes = iterations >= m_param.nStrength ? kLumaPasses : kChromaPasses;
    for (int i = 0; i < passes; ++i) {
        // The comparison is now with the observed plane s and no longer with the residual, so
        // these passes also correct errors left by the start estimate.
        if (!BackProject(s, f, &t, &e))
            return false;
        AddDifImage(f, &t, &map);
    }
    return true;
}

bool CIterAntiBlur::CreateMinMaxMap(const CChannel16* s, CChannel16* map) const
{
    if (!SameSize(*map, s))
        return false;
    uint16_t* out = map->GetBuffer();
    const uint32_t N = s->m_nTotalPixel;
    if (m_param.nEnvelope == 0) {
        // High byte 255 and low byte 0 describe the widest envelope, so the contrast scan is not
        // needed. With 60 percent kept, AddDifImage turns it into the limits 0 and 65382.
        std::fill(out, out + N, uint16_t(0xFF00));
        return true;
    }
    const int W = int(s->m_nWidth);
    const int H = int(s->m_nHeight);
    const uint16_t* p = s->GetBuffer();

    // Local contrast: the largest step to a direct neighbour, in 256ths.
    std::vector<uint8_t> contrast(N, 0);
    // Only inner pixels are counted. Border pixels keep contrast 0 and are therefore never edges,
    // the threshold being at least 7.
    int64_t histogram[256] = {};
    for (int y = 1; y < H - 1; ++y)
        for (int x = 1; x < W - 1; ++x) {
            const size_t i = size_t(y) * W + x;
            const int c = p[i];
            const int d = std::max({std::abs(c - p[i - 1]), std::abs(c - p[i + 1]), std::abs(c - p[i - W]),
                                    std::abs(c - p[i + W])});
            contrast[i] = uint8_t(d >> 8);
            ++histogram[d >> 8];
        }
    // Counted against the whole area: a 100 x 100 plane asks for 800 pixels. A 3 x 3 plane asks
    // for 0, which the first level already meets, so the threshold is 255 and no pixel is an edge.
    const int64_t wanted = int64_t(W) * H * kEdgePercent / 100;
    int threshold = 0;
    int64_t count = 0;
    // Walks from the strongest contrast down until enough pixels are collected. The level reached
    // becomes the threshold, and pixels exactly on it are not edges because the later test is a
    // strict >.
    for (int level = 255; level >= 0; --level) {
        count += histogram[level];
        if (count >= wanted) {
            threshold = level;
            break;
        }
    }
    threshold = std::max(threshold, kMinEdgeThreshold);

    // Separable minimum and maximum over the kernel's window, in high bytes
    // (only they are kept): over every pixel (for edge pixels) and over the
    // non-edge pixels only (for the others). First along the rows ...
    const int kw = m_param.nKernelWidth, kh = m_param.nKernelHeight;
    const int ax = m_param.nAnchorX, ay = m_param.nAnchorY;
    std::vector<uint8_t> rowLo(N), rowHi(N), rowCalmLo(N), rowCalmHi(N);
    std::vector<uint8_t> high(static_cast<size_t>(W)), calmLo(static_cast<size_t>(W)), calmHi(static_cast<size_t>(W));
    for (int y = 0; y < H; ++y) {
        const size_t o = size_t(y) * W;
        for (int x = 0; x < W; ++x) {
            const bool edge = contrast[o + x] > threshold;
            high[size_t(x)] = uint8_t(p[o + x] >> 8);
            // An edge pixel enters the calm planes as the neutral pair 255 and 0, so it cannot
            // widen the range of the non-edge pixels around it.
            calmLo[size_t(x)] = edge ? 255 : high[size_t(x)];
            calmHi[size_t(x)] = edge ? 0 : high[size_t(x)];
        }
        WindowMinMax(high.data(), high.data(), W, ax, kw, rowLo.data() + o, rowHi.data() + o);
        WindowMinMax(calmLo.data(), calmHi.data(), W, ax, kw, rowCalmLo.data() + o, rowCalmHi.data() + o);
    }
    // ... then across the rows of the window, choosing by the pixel's kind.
    std::vector<uint8_t> lo(static_cast<size_t>(W)), hi(static_cast<size_t>(W));
    for (int y = 0; y < H; ++y) {
        // The window covers the rows under the kernel, cut to the plane: for ay = 2, kh = 5 and y
        // = 1 it is rows 0 to 3.
        const int r0 = std::max(0, y - ay), r1 = std::min(H, y - ay + kh);
        std::fill(lo.begin(), lo.end(), uint8_t(255));
        std::fill(hi.begin(), hi.end(), uint8_t(0));
        std::fill(calmLo.begin(), calmLo.end(), uint8_t(255));
        std::fill(calmHi.begin(), calmHi.end(), uint8_t(0));
        for (int r = r0; r < r1; ++r) {
            const size_t o = size_t(r) * W;
            for (int x = 0; x < W; ++x) {
                lo[size_t(x)] = std::min(lo[size_t(x)], rowLo[o + x]);
                hi[size_t(x)] = std::max(hi[size_t(x)], rowHi[o + x]);
                calmLo[size_t(x)] = std::min(calmLo[size_t(x)], rowCalmLo[o + x]);
                calmHi[size_t(x)] = std::max(calmHi[size_t(x)], rowCalmHi[o + x]);
            }
        }
        const size_t o = size_t(y) * W;
        for (int x = 0; x < W; ++x) {
            const bool edge = contrast[o + x] > threshold;
            // The anchor lies inside the kernel, so each window contains its own pixel. A non-edge
            // pixel thus always contributes to its calm range, which cannot remain at the neutral
            // 255 and 0. A maximum of 0x90 and a minimum of 0x40 pack to 0x9040.
            out[o + x] = edge ? uint16_t(hi[size_t(x)] << 8 | lo[size_t(x)])
                              : uint16_t(calmHi[size_t(x)] << 8 | calmLo[size_t(x)]);
        }
    }
    return true;
}

void CIterAntiBlur::AddDifImage(CChannel16* f, const CChannel16* t, const CChannel16* map) const
{
    // The limits of each envelope byte, once.
    const int64_t k = kEnvelopeKeep[m_param.nEnvelope];
    int lowest[256], highest[256];
    for (int v = 0; v < 256; ++v) {
        // The lower limit is drawn towards 0 and the upper towards 65535 by the share not kept. At
        // 90 percent a minimum byte of 64 gives 14745 and a maximum byte of 144 gives 39731; at
        // 100 percent the limits are the bytes times 256.
        lowest[v] = int(v * 256 * k / 100);
        highest[v] = int((v * 256 * k + 65535 * (100 - k)) / 100);
    }
    uint16_t* p = f->GetBuffer();
    const uint16_t* d = t->GetBuffer();
    const uint16_t* m = map->GetBuffer();
    for (uint32_t i = 0; i < f->m_nTotalPixel; ++i) {
        const int lo = lowest[m[i] & 0xFF];
        // std::clamp requires its lower limit not to exceed the upper one.
        const int hi = std::max(lo, highest[m[i] >> 8]);
        p[i] = uint16_t(std::clamp(int(p[i]) + d[i] - 32768, lo, hi));
    }
}

bool CIterAntiBlur::BuildEdge(const CChannel16* f, CChannel16* edge)
{
    if (!SameSize(*edge, f))
        return false;
    const int W = int(f->m_nWidth);
    const int H = int(f->m_nHeight);
    // The fill gives the border its value and also defines planes too small to have an inner
    // pixel.
    std::fill(edge->GetBuffer(), edge->GetBuffer() + edge->m_nTotalPixel, uint16_t(32896));
    for (int y = 1; y < H - 1; ++y) {
        const uint16_t* u = f->GetRow(unsigned(y - 1));
        const uint16_t* c = f->GetRow(unsigned(y));
        const uint16_t* d = f->GetRow(unsigned(y + 1));
        uint16_t* out = edge->GetRow(unsigned(y));
        for (int x = 1; x < W - 1; ++x) {
            const int top = u[x - 1] + u[x] + u[x + 1];
            const int bottom = d[x - 1] + d[x] + d[x + 1];
            const int left = u[x - 1] + c[x - 1] + d[x - 1];
            const int right = u[x + 1] + c[x + 1] + d[x + 1];
            // Each sum holds three words, so a difference is at most 3 * 65535 and its third still
            // fits a word.
            out[x] = uint16_t(std::max(std::abs(top - bottom) / 3, std::abs(left - right) / 3));
        }
    }
    return true;
}

bool CIterAntiBlur::CreateMaskDif(std::vector<int>& ring, int& divisor) const
{
    // Two extra cells on every side leave room for growing the kernel twice by one pixel without
    // reaching the plane's end.
    const int w = m_param.nKernelWidth + 4;
    const int h = m_param.nKernelHeight + 4;
    CChannel8 plane, once, twice;
    if (!plane.Create(unsigned(w), unsigned(h)))
        return false;
    std::fill(plane.GetBuffer(), plane.GetBuffer() + plane.m_nbyteSize, uint8_t(0));
    // The plane has 8-bit samples, so weights are limited to 0..255: negative ones count as 0 and
    // larger ones as 255.
    for (int y = 0; y < m_param.nKernelHeight; ++y)
        for (int x = 0; x < m_param.nKernelWidth; ++x)
            plane.GetRow(unsigned(y + 2))[x + 2] =
                uint8_t(std::clamp(m_rgKernel[size_t(y * m_param.nKernelWidth + x)], 0, 255));
    CChannelOP op;
    if (!op.Expand(&plane, &once, 1) || !op.Expand(&once, &twice, 1))
        return false;
    ring.resize(size_t(w) * h);
    divisor = 0;
    for (size_t i = 0; i < ring.size(); ++i) {
        ring[i] = std::max(0, int(twice.GetBuffer()[i]) - int(once.GetBuffer()[i]));
        divisor += ring[i];
    }
    // The sum of the ring becomes the divisor of the next convolution, where 0 is refused. A
    // kernel without positive weights ends here and makes the whole band fail.
    return divisor != 0;
}

void CIterAntiBlur::AutoLevelRingMap(CChannel16* map)
{
    uint16_t* p = map->GetBuffer();
    const uint32_t n = map->m_nTotalPixel;
    if (n == 0)
        return;
    const auto [mnIt, mxIt] = std::minmax_element(p, p + n);
    const int64_t mn = *mnIt, mx = *mxIt;
    // A flat map has no range to stretch and would divide by zero below, so it is left unchanged.
    if (mn >= mx)
        return;
    // The stretch has a gain of 4, so about the lowest quarter of the range fills the scale and
    // the rest saturates. For a range of 0 to 1000, 100 becomes 26212 and 300 becomes 65535. The
    // product needs 64 bits.
    for (uint32_t i = 0; i < n; ++i)
        p[i] = uint16_t(std::min<int64_t>(65535, 4 * ((p[i] - mn) * 65535 / (mx - mn))));
}

bool CIterAntiBlur::BlurChannel(CChannel16* f, const CChannel16* ring)
{
    CChannel16 copy;
    // Neighbours are read from a copy because f is overwritten row by row.
    if (!copy.DuplicateFrom(f))
        return false;
    const int W = int(f->m_nWidth);
    const int H = int(f->m_nHeight);
    for (int y = 1; y < H - 1; ++y) {
        const uint16_t* u = copy.GetRow(unsigned(y - 1));
        const uint16_t* c = copy.GetRow(unsigned(y));
        const uint16_t* d = copy.GetRow(unsigned(y + 1));
        const uint16_t* r = ring->GetRow(unsigned(y));
        uint16_t* out = f->GetRow(unsigned(y));
        for (int x = 1; x < W - 1; ++x) {
            // Such a value gives the weight a = 0, which would reproduce the pixel.
            if (r[x] < 256)
                continue;
            const int a = r[x] / 256;
            // The centre and its four direct neighbours count twice and the corners once, 14 in
            // all.
            const int S = (2 * (c[x - 1] + u[x] + c[x] + c[x + 1] + d[x]) + u[x - 1] + u[x + 1] + d[x - 1] + d[x + 1]) /
                          14;
            // A weight of 255 takes the average alone. With a = 51, an average of 1700 and a pixel
            // of 1000, the result is 1140.
            out[x] = uint16_t((a * S + (255 - a) * c[x]) / 255);
        }
    }
    return true;
}

bool CIterAntiBlur::RemoveRingArtifacts(CChannel16* f)
{
    CChannel16 edge, m;
    std::vector<int> ring;
    int divisor = 0;
    if (!BuildEdge(f, &edge) || !CreateMaskDif(ring, divisor) || !SameSize(m, f))
        return false;
    CPatternProcess p;
    // The anchor moves by the two cells of margin, so the ring lies around the same pixel as the
    // kernel. Dividing by its own sum makes m a weighted average of the edge strength around each
    // pixel.
    if (!p.SetPattern(ring.data(), divisor, m_param.nKernelWidth + 4, m_param.nKernelHeight + 4,
                      m_param.nAnchorX + 2, m_param.nAnchorY + 2) ||
        !p.Apply(&edge, &m))
        return false;
    // Without saturation this is m - e / 2, so the map is high where edges lie nearby but the
    // pixel itself is not one. For m = 900 and e = 200 it gives 800; for m = 100 and e = 400 it
    // gives 0.
    for (uint32_t i = 0; i < m.m_nTotalPixel; ++i) {
        const int e = edge.GetBuffer()[i];
        const int v = std::min(65535, m.GetBuffer()[i] + e);
        m.GetBuffer()[i] = uint16_t(std::max(0, v - 3 * e / 2));
    }
    AutoLevelRingMap(&m);
    return BlurChannel(f, &m);
}
