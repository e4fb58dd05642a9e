/*
 * Renders the visible part of a mask document at destination size. Build first fills the column
 * and row maps, samples and composes the image through them, then lets Tint colour the marks and
 * BuildOutline trace their edges through the same maps, which keeps the three layers aligned.
 * BlendOutline is separate: it draws a finished outline map into a canvas and needs nothing but
 * its arguments. Build reads the document's channels without locking, so the caller holds the
 * document's mutex.
 */
#include "MaskPicture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ColorSpace.h"
#include "MaskDoc.h"

namespace {

// Checkerboard squares of 8 destination pixels.
constexpr int kSquare = 8;
constexpr uint8_t kGreyDark = 160;
constexpr uint8_t kGreyLight = 240;

// Gives two source positions per destination pixel, the second half a destination pixel further
// on. With count 4, visible 8, origin 0 and ratio 0.5, pixel 1 has s = 2.5 and maps to 2 and 3, so
// a reduced picture covers both source pixels. The clamp holds positions inside the source when
// the visible part reaches past its end.
std::vector<int> Axis(int count, int visible, int origin, int sourceSize, double ratio)
{
    std::vector<int> map(size_t(count) * 2, 0);
    const int last = std::max(sourceSize - 1, 0);
    for (int i = 0; i < count; ++i) {
        const double s = double(i) * visible / count + origin + 0.5;
        map[size_t(2 * i)] = std::clamp(int(s), 0, last);
        map[size_t(2 * i + 1)] = std::clamp(int(s + 0.5 / ratio), 0, last);
    }
    return map;
}

// Straight alpha over an opaque ground, rounded down: c 200 at alpha 51 over t 100 gives (10200 +
// 20400) / 255 = 120.
uint8_t Over(int c, int a, int t) { return uint8_t((c * a + t * (255 - a)) / 255); }

bool HasPixels(const CMaskDoc& doc, int index)
{
    // The count is tested first because it guards the index into the channel array.
    return index < doc.GetChannelCount() && doc.m_rgpChannels[size_t(index)]->GetBuffer();
}

} // namespace

wxSize CMaskPicture::DestinationSize(wxSize visible, double ratio)
{
    int w = visible.x;
    int h = visible.y;
    // A ratio of 1 up to rounding noise keeps the size exactly. Otherwise it rounds to nearest:
    // 101 pixels at 0.5 give 51.
    if (std::fabs(ratio - 1.0) > 1e-10) {
        w = int(visible.x * ratio + 0.5);
        h = int(visible.y * ratio + 0.5);
    }
    return wxSize(std::max(w, 1), std::max(h, 1));
}

bool CMaskPicture::BuildMaps(int width, int height, wxPoint origin, wxSize visible, wxSize source, double ratio)
{
    if (width <= 0 || height <= 0 || ratio <= 0)
        return false;
    m_columns = Axis(width, visible.x, origin.x, source.x, ratio);
    m_rows = Axis(height, visible.y, origin.y, source.y, ratio);
    return true;
}

bool CMaskPicture::Build(const CMaskDoc& doc, int mode, double ratio, wxPoint origin, wxSize visible,
                         CPixel16 background, const MASK_DISPLAY& display)
{
    // The source mode shows the untouched source image, the other modes the working image.
    const CQuorinImage16& image = mode == kSource ? doc.m_SrcImage : doc.m_Image;
    if (visible.x <= 0 || visible.y <= 0 || !image.GetBuffer())
        return false;
    const wxSize size = DestinationSize(visible, ratio);
    const int W = size.x;
    const int H = size.y;
    if (!m_Picture.Create(unsigned(W), unsigned(H)) ||
        !BuildMaps(W, H, origin, visible, wxSize(int(image.m_nWidth), int(image.m_nHeight)), ratio))
        return false;
    std::memset(m_Picture.GetBuffer(), 0, m_Picture.m_nbyteSize);

    CPixel8 back{};
    CColorSpace::PixelToSRGB8(&background, &back, 1);
    std::vector<CPixel16> row16(static_cast<size_t>(W));
    // Below ratio 1 several source pixels fall on one destination pixel, so four samples are
    // averaged; from 1 upwards one sample is enough and keeps pixels sharp.
    const bool average = ratio < 1;
    for (int i = 0; i < H; ++i) {
        const CPixel16* r0 = image.GetRow(unsigned(m_rows[size_t(2 * i)]));
        const CPixel16* r1 = image.GetRow(unsigned(m_rows[size_t(2 * i + 1)]));
        for (int j = 0; j < W; ++j) {
            const int x0 = m_columns[size_t(2 * j)];
            const int x1 = m_columns[size_t(2 * j + 1)];
            if (!average) {
                row16[size_t(j)] = r0[x0];
                continue;
            }
            const CPixel16 a = r0[x0], b = r0[x1], c = r1[x0], d = r1[x1];
            // The sums are computed as int, so four values of 65535 add up to 262140 without
            // wrapping before the division.
            row16[size_t(j)] = CPixel16{uint16_t((a.b + b.b + c.b + d.b) / 4), uint16_t((a.g + b.g + c.g + d.g) / 4),
                                        uint16_t((a.r + b.r + c.r + d.r) / 4), uint16_t((a.a + b.a + c.a + d.a) / 4)};
        }
        CPixel8* out = m_Picture.GetRow(unsigned(i));
        CColorSpace::PixelToSRGB8(row16.data(), out, W);
        for (int j = 0; j < W; ++j) {
            CPixel8& p = out[j];
            if (mode == kAlpha) {
                p = CPixel8{p.a, p.a, p.a, 255};
                continue;
            }
            // Squares are counted in destination pixels and so keep their size at every zoom. At
            // row 0, columns 0 to 7 are light and 8 to 15 dark.
            const bool odd = ((j / kSquare) & 1) != ((i / kSquare) & 1);
            // Opaque pixels hide the ground and stay as converted. The source mode shares the grey
            // checkerboard with kGreyChecker.
            if (p.a < 255) {
                CPixel8 t;
                if (mode == kBackground)
                    t = back;
                else if (mode == kBlackWhiteChecker)
                    t = odd ? CPixel8{0, 0, 0, 255} : CPixel8{255, 255, 255, 255};
                else
                    t = odd ? CPixel8{kGreyDark, kGreyDark, kGreyDark, 255}
                            : CPixel8{kGreyLight, kGreyLight, kGreyLight, 255};
                p = CPixel8{Over(p.b, p.a, t.b), Over(p.g, p.a, t.g), Over(p.r, p.a, t.r), 255};
            }
        }
    }
    Tint(doc, display);
    return BuildOutline(doc, display);
}

void CMaskPicture::Tint(const CMaskDoc& doc, const MASK_DISPLAY& display)
{
    // The three channels are indexed directly below, so a document with fewer gets no tint, not
    // even for segments.
    if (doc.GetChannelCount() < 3)
        return;
    const bool trimap = display.trimap && HasPixels(doc, 0) && HasPixels(doc, 1);
    const bool strokes = display.strokes && HasPixels(doc, 2);
    const bool segments = display.segments != nullptr;
    if (!trimap && !strokes && !segments)
        return;
    const CChannel8* inside = doc.m_rgpChannels[0].get();
    const CChannel8* outside = doc.m_rgpChannels[1].get();
    const CChannel8* stroke = doc.m_rgpChannels[2].get();
    const size_t sourceWidth = doc.m_Image.m_nWidth;
    for (unsigned i = 0; i < m_Picture.m_nHeight; ++i) {
        const unsigned y = unsigned(m_rows[2 * i]);
        CPixel8* row = m_Picture.GetRow(i);
        for (unsigned j = 0; j < m_Picture.m_nWidth; ++j) {
            const unsigned x = unsigned(m_columns[2 * j]);
            CPixel8& p = row[j];
            // The segment map is addressed row by row with the working image's width and no
            // padding. A border pixel is darkened instead of taking the trimap tint, but a stroke
            // can still colour it.
            if (segments && display.segments[y * sourceWidth + x] == 0xFFFF) {
                p.b /= 2;
                p.g /= 2;
                p.r /= 2;
            } else if (trimap) {
                // Surely object green, undecided red, surely background blue.
                uint8_t* lit = &p.b;
                if (inside->GetRow(y)[x] >= 129)
                    lit = &p.g;
                else if (outside->GetRow(y)[x] >= 127)
                    lit = &p.r;
                // One part in six of the tint colour is mixed in: a component of 100 becomes 125
                // when lit and 83 otherwise.
                for (uint8_t* c : {&p.b, &p.g, &p.r})
                    *c = c == lit ? uint8_t((5 * *c + 255) / 6) : uint8_t(5 * *c / 6);
            }
            if (strokes) {
                const uint8_t s = stroke->GetRow(y)[x];
                if (s == 3) {
                    p.r /= 2;
                    p.b /= 2;
                    p.g = uint8_t((p.g + 255) / 2);
                } else if (s == 1) {
                    p.r /= 2;
                    p.g /= 2;
                    p.b = uint8_t((p.b + 255) / 2);
                }
            }
        }
    }
}

bool CMaskPicture::BuildOutline(const CMaskDoc& doc, const MASK_DISPLAY& display)
{
    if (doc.GetChannelCount() < 3)
        return true;
    const bool inside = display.showInside && HasPixels(doc, 0);
    const bool outside = display.showOutside && HasPixels(doc, 1);
    // Frees the map of an earlier build, so hiding both outlines really removes them.
    if (!inside && !outside) {
        m_Outline.Free();
        return true;
    }
    const unsigned W = m_Picture.m_nWidth;
    const unsigned H = m_Picture.m_nHeight;
    CChannel8 plane;
    if (!plane.Create(W, H) || !m_Outline.Create(W, H)) {
        m_Outline.Free();
        return false;
    }
    std::memset(m_Outline.GetBuffer(), 0, size_t(W) * H);
    // Channels from 2 on take part whenever they have pixels; the stroke values 1 and 3 lie below
    // the threshold of 128 and add no outline.
    for (int k = 0; k < doc.GetChannelCount(); ++k) {
        if ((k == 0 && !inside) || (k == 1 && !outside) || !HasPixels(doc, k))
            continue;
        const CChannel8& channel = *doc.m_rgpChannels[size_t(k)];
        for (unsigned i = 0; i < H; ++i) {
            const uint8_t* src = channel.GetRow(unsigned(m_rows[2 * i]));
            uint8_t* dst = plane.GetRow(i);
            // Edges are traced on the scaled plane and not on the source, so the line stays one
            // destination pixel thick at any zoom.
            for (unsigned j = 0; j < W; ++j)
                dst[j] = src[m_columns[2 * j]];
        }
        const uint8_t mark = k == 0 ? kInsideOutline : kOutsideOutline;
        for (unsigned i = 0; i < H; ++i) {
            const uint8_t* p = plane.GetRow(i);
            uint8_t* out = m_Outline.GetRow(i);
            for (unsigned j = 0; j < W; ++j) {
                if (p[j] < 128)
                    continue;
                // Inner pixels, marked on all four sides, are no outline.
                const bool border = i == 0 || j == 0 || i + 1 == H || j + 1 == W;
                const bool inner = !border && p[j - 1] >= 128 && p[j + 1] >= 128 && plane.GetRow(i - 1)[j] >= 128 &&
                                   plane.GetRow(i + 1)[j] >= 128;
                if (!inner)
                    out[j] = std::max(out[j], mark);
            }
        }
    }
    return true;
}

void CMaskPicture::BlendOutline(CQuorinImage8* canvas, wxPoint at, const CChannel8& outline, unsigned step)
{
    if (!canvas || !outline.GetBuffer())
        return;
    // Dashes are 4 pixels long along r + c and move by one per step. At step 0 the sums 0..3 are
    // white and 4..7 coloured; at step 1 white covers 0..2. At step 4 the offset returns to 0 and
    // the phase flips, so the movement goes on without a jump.
    const unsigned phase = (step / 4) % 2;
    for (unsigned r = 0; r < outline.m_nHeight; ++r) {
        const int y = at.y + int(r);
        if (y < 0 || y >= int(canvas->m_nHeight))
            continue;
        const uint8_t* v = outline.GetRow(r);
        CPixel8* row = canvas->GetRow(unsigned(y));
        for (unsigned c = 0; c < outline.m_nWidth; ++c) {
            const int x = at.x + int(c);
            if (v[c] == 0 || x < 0 || x >= int(canvas->m_nWidth))
                continue;
            const unsigned p = (step % 4 + r + c) % 256;
            if ((p / 4) % 2 == phase)
                row[x] = CPixel8{255, 255, 255, 255};
            else
                row[x] = v[c] == kInsideOutline ? CPixel8{0, 255, 0, 255} : CPixel8{255, 0, 0, 255};
        }
    }
}
