/*
 * Copies source pixels to fixed places in a larger output and fills the gaps between them with
 * means of their neighbours, using integer arithmetic only. Both enlargers check the rectangle
 * first and create the output next, so the loops run without bounds tests.
 */
#include "CanvasScaler.h"

namespace {

inline CPixel8 Mean(CPixel8 a, CPixel8 b)
{
    return CPixel8{uint8_t((a.b + b.b) >> 1), uint8_t((a.g + b.g) >> 1), uint8_t((a.r + b.r) >> 1),
                   0};
}

inline CPixel8 Mean4(CPixel8 a, CPixel8 b, CPixel8 c, CPixel8 d)
{
    // The bytes are promoted to int before adding, so a sum of up to 1020 does not wrap.
    return CPixel8{uint8_t((a.b + b.b + c.b + d.b) >> 2), uint8_t((a.g + b.g + c.g + d.g) >> 2),
                   uint8_t((a.r + b.r + c.r + d.r) >> 2), 0};
}

bool Inside(const CQuorinImage8& src, const wxRect& r)
{
    // The sums are taken in 64 bits, so a large x plus width cannot overflow and pass the test.
    return src.GetBuffer() && r.width > 0 && r.height > 0 && r.x >= 0 && r.y >= 0
           && int64_t(r.x) + r.width <= src.m_nWidth && int64_t(r.y) + r.height <= src.m_nHeight;
}

} // namespace

bool EnlargeOneAndHalf(const CQuorinImage8& src, const wxRect& r, CQuorinImage8& out)
{
    if (!Inside(src, r) || r.width < 2 || r.height < 2)
        return false;
    // An odd last column or row is dropped: a width of 7 gives 3 blocks and 9 output pixels.
    const int blocksX = r.width / 2;
    const int blocksY = r.height / 2;
    if (!out.Create(unsigned(3 * blocksX), unsigned(3 * blocksY)))
        return false;
    for (int by = 0; by < blocksY; ++by) {
        const CPixel8* upper = src.GetRow(unsigned(r.y + 2 * by)) + r.x;
        const CPixel8* lower = src.GetRow(unsigned(r.y + 2 * by + 1)) + r.x;
        CPixel8* o0 = out.GetRow(unsigned(3 * by));
        CPixel8* o1 = out.GetRow(unsigned(3 * by + 1));
        CPixel8* o2 = out.GetRow(unsigned(3 * by + 2));
        for (int bx = 0; bx < blocksX; ++bx) {
            const CPixel8 a = upper[2 * bx], b = upper[2 * bx + 1];
            const CPixel8 c = lower[2 * bx], d = lower[2 * bx + 1];
            const CPixel8 ac = Mean(a, c), bd = Mean(b, d);
            CPixel8* p0 = o0 + 3 * bx;
            CPixel8* p1 = o1 + 3 * bx;
            CPixel8* p2 = o2 + 3 * bx;
            p0[0] = a;
            p0[1] = Mean(a, b);
            p0[2] = b;
            p1[0] = ac;
            // Rounding down twice can fall below the mean of four: a = 1, b = 1, c = 2, d = 0
            // gives ac = 1, bd = 0 and a centre of 0, not 1.
            p1[1] = Mean(ac, bd);
            p1[2] = bd;
            p2[0] = c;
            p2[1] = Mean(c, d);
            p2[2] = d;
        }
    }
    return true;
}

bool EnlargeDouble(const CQuorinImage8& src, const wxRect& r, CQuorinImage8& out)
{
    if (!Inside(src, r))
        return false;
    if (!out.Create(unsigned(2 * r.width), unsigned(2 * r.height)))
        return false;
    for (int y = 0; y < r.height; ++y) {
        const CPixel8* row = src.GetRow(unsigned(r.y + y)) + r.x;
        // The first row serves as its own upper neighbour, which keeps the reads inside the
        // rectangle even where the image continues above it.
        const CPixel8* above = y > 0 ? src.GetRow(unsigned(r.y + y - 1)) + r.x : row;
        CPixel8* top = out.GetRow(unsigned(2 * y));
        CPixel8* bottom = out.GetRow(unsigned(2 * y + 1));
        for (int x = 0; x < r.width; ++x) {
            const int left = x > 0 ? x - 1 : x;
            const CPixel8 g = row[x], f = row[left], e = above[x], h = above[left];
            top[2 * x] = Mean4(g, f, e, h);
            top[2 * x + 1] = Mean(e, g);
            bottom[2 * x] = Mean(f, g);
            bottom[2 * x + 1] = g;
        }
    }
    return true;
}
