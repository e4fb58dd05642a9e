#include "QuorinImage16.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
#include <thread>

#include "Channel8.h"
#include "ColorSpace.h"
#include "HelpJob.h"
#include "HelpPool.h"
#include "QuorinImage8.h"
#include "SampleClamp.h"

bool CQuorinImage16::From8Bit(const CQuorinImage8* source, int space)
{
    if (!source || !source->GetBuffer())
        return false;
    if (space != COLORSPACE_SRGB && space != COLORSPACE_ADOBERGB)
        return false;
    if (!Create(source->m_nWidth, source->m_nHeight))
        return false;
    return CColorSpace::ToARGB16(source, this, space);
}

bool CQuorinImage16::To8Bit(CQuorinImage8* destination, int space) const
{
    if (!GetBuffer() || !destination)
        return false;
    if (space != COLORSPACE_SRGB && space != COLORSPACE_ADOBERGB)
        return false;
    if (!destination->Create(m_nWidth, m_nHeight))
        return false;
    if (space == COLORSPACE_ADOBERGB)
        return CColorSpace::ToAdobeRGB(this, destination);
    return CColorSpace::ToSRGB(this, destination);
}

namespace {

// Error diffusion over an image, scanned row by row from the top and each row
// from the left; each pixel's error goes 2/5 to the right, 2/5 below and 1/5
// below-right, every sum clamped. Rows are handed to the working threads in
// order; a row proceeds only where the row above has already passed on all
// its error, so every working sample receives its shares in the order of a
// single scan and the bytes do not depend on the number of threads. A thread
// waits only for rows taken before its own, which are being worked on, so
// the run always ends. Working samples live in a ring of row buffers instead
// of a copy of the image.
class CDitherRun : public CHelpJob {
public:
    CDitherRun(const CQuorinImage16* src, CQuorinImage8* dst, bool toSRGBPrimaries, unsigned threads)
        : m_pSrc(src), m_pDst(dst), m_bToSRGB(toSRGBPrimaries), m_nWidth(src->m_nWidth),
          m_nHeight(src->m_nHeight), m_nRing(threads + 2)
    {
    }

    bool Allocate()
    {
        m_Ring.reset(new (std::nothrow) int[size_t(m_nRing) * m_nWidth * 3]);
        m_Progress.reset(new (std::nothrow) std::atomic<unsigned>[m_nHeight]);
        if (!m_Ring || !m_Progress)
            return false;
        for (unsigned y = 0; y < m_nHeight; ++y)
            m_Progress[y].store(0, std::memory_order_relaxed);
        Load(0);
        return true;
    }

    // Takes rows in order until none is left.
    void Work() override
    {
        for (;;) {
            const unsigned y = m_NextRow.fetch_add(1);
            if (y >= m_nHeight)
                return;
            Row(y);
        }
    }

private:
    static constexpr unsigned kSpan = 64;

    int* Line(unsigned y) const { return m_Ring.get() + size_t(y % m_nRing) * m_nWidth * 3; }

    void WaitFor(unsigned y, unsigned pixels) const
    {
        for (unsigned spins = 0; m_Progress[y].load(std::memory_order_acquire) < pixels; ++spins) {
            if (spins > 64)
                std::this_thread::yield();
        }
    }

    void Load(unsigned y) const
    {
        const CPixel16* src = m_pSrc->GetRow(y);
        int* line = Line(y);
        for (unsigned x = 0; x < m_nWidth; ++x) {
            CPixel16 p = src[x];
            if (m_bToSRGB)
                CColorSpace::PixelTosRGB16(p);
            line[3 * x] = p.b;
            line[3 * x + 1] = p.g;
            line[3 * x + 2] = p.r;
        }
    }

    void Row(unsigned y)
    {
        const bool passOn = y + 1 < m_nHeight;
        if (passOn) {
            // The ring slot of the row below must be free again.
            if (y + 1 >= m_nRing)
                WaitFor(y + 1 - m_nRing, m_nWidth);
            Load(y + 1);
        }
        const int* cur = Line(y);
        int* next = passOn ? Line(y + 1) : nullptr;
        const CPixel16* src = m_pSrc->GetRow(y);
        CPixel8* out = m_pDst->GetRow(y);
        // The share each colour of the current pixel gets from its left
        // neighbour; the working row itself only holds shares from above.
        int right[3] = {0, 0, 0};
        for (unsigned x0 = 0; x0 < m_nWidth; x0 += kSpan) {
            const unsigned x1 = std::min(m_nWidth, x0 + kSpan);
            // A pixel may take its left share only after all the shares from
            // the row above, which is done up to the pixel after it.
            if (y > 0)
                WaitFor(y - 1, std::min(x1 + 1, m_nWidth));
            for (unsigned x = x0; x < x1; ++x) {
                const int* here = cur + 3 * x;
                uint8_t codes[3];
                const bool spread = passOn && x + 1 < m_nWidth;
                for (int c = 0; c < 3; ++c) {
                    const int word = ClampWord(here[c] + right[c]);
                    codes[c] = g_sRGBTab[word];
                    if (!spread)
                        continue;
                    const int e = word - g_sRGB[codes[c]];
                    int* below = next + 3 * x + c;
                    right[c] = 2 * e / 5;
                    below[0] = ClampWord(below[0] + 2 * e / 5);
                    below[3] = ClampWord(below[3] + e / 5);
                }
                out[x] = {codes[0], codes[1], codes[2], uint8_t(src[x].a >> 8)};
            }
            m_Progress[y].store(x1, std::memory_order_release);
        }
    }

    const CQuorinImage16* m_pSrc;
    CQuorinImage8* m_pDst;
    const bool m_bToSRGB;
    const unsigned m_nWidth;
    const unsigned m_nHeight;
    const unsigned m_nRing;
    std::unique_ptr<int[]> m_Ring;
    std::unique_ptr<std::atomic<unsigned>[]> m_Progress;
    std::atomic<unsigned> m_NextRow{0};
};

// Below this many pixels the helpers cost more than they save.
constexpr uint32_t kDitherMinParallelPixels = 1 << 18;

} // namespace

bool CQuorinImage16::To8BitWithDither(CQuorinImage8* destination, int space) const
{
    if (!GetBuffer() || !destination)
        return false;
    if (!destination->Create(m_nWidth, m_nHeight))
        return false;
    CHelpPool& pool = CHelpPool::Get();
    const bool parallel = m_nTotalPixel >= kDitherMinParallelPixels && m_nHeight > 1;
    // The ring holds a row for each thread that may work at once.
    const unsigned threads = parallel ? unsigned(pool.GetHelperCount()) + 1 : 1;
    CDitherRun run(this, destination, space == COLORSPACE_SRGB, threads);
    if (!run.Allocate())
        return false;
    if (parallel)
        pool.RunJob(run);
    else
        run.Work();
    return true;
}

void CQuorinImage16::ToYUV()
{
    CPixel16* p = GetBuffer();
    CHelpPool::RunRowBands(int(m_nHeight), m_nTotalPixel, [&](int from, int to) {
        for (size_t i = size_t(from) * m_nWidth; i < size_t(to) * m_nWidth; ++i)
            PixelToYUV(p[i]);
        return true;
    });
}

void CQuorinImage16::ToRGB()
{
    CPixel16* p = GetBuffer();
    CHelpPool::RunRowBands(int(m_nHeight), m_nTotalPixel, [&](int from, int to) {
        for (size_t i = size_t(from) * m_nWidth; i < size_t(to) * m_nWidth; ++i)
            PixelToRGB(p[i]);
        return true;
    });
}

bool CQuorinImage16::BuildGrayChannel(CChannel8* gray) const
{
    if (!GetBuffer() || !gray || !gray->Create(m_nWidth, m_nHeight))
        return false;
    const CPixel16* p = GetBuffer();
    uint8_t* out = gray->GetBuffer();
    for (uint32_t i = 0; i < m_nTotalPixel; ++i)
        out[i] = g_sRGBTab[(p[i].b + 3 * p[i].r + 6 * p[i].g) / 10];
    return true;
}
