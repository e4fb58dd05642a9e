/*
 * Loads the skin's shared pictures and strips and does the software drawing on 32-bit images.
 * Blending first cuts the layer to the base and the clip, then mixes each pixel with two lookup
 * tables, one weighting the old colour and one the new. Text and digits are pictures whose red
 * channel is coverage, so their colour is chosen when they are blended. Outlines share the pen
 * position m_ptCurrent: RectangleFrame and Round set it with MoveTo and then chain LineTo calls,
 * each starting where the last one ended. LoadImages must have filled the digit strips before
 * PutDigi can draw anything.
 */
#include "BasicImageResource.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/display.h>

#include "BlendTable.h"
#include "QuorinApplication.h"
#include "ResourceManifest.h"

namespace {

bool HasPixels(const CQuorinImage8* img)
{
    return img && img->GetBuffer() && img->m_nWidth && img->m_nHeight;
}

// The part of the base that a layer at (x, y) blends into, within the clip
// (an empty clip is the whole base); false when there is none.
bool BlendArea(const CQuorinImage8* base, const CQuorinImage8* layer, int x, int y, wxRect clip, wxRect& area)
{
    // Null or empty images end here, before AdjustRectSize, which reads both without checking.
    if (!HasPixels(base) || !HasPixels(layer))
        return false;
    // A width of 0 alone marks the clip as absent; its height is not looked at.
    if (clip.width == 0)
        clip = wxRect(0, 0, int(base->m_nWidth), int(base->m_nHeight));
    // AdjustRectSize can succeed with a zero or negative size, for a layer that just touches the
    // edge or a clip that misses it, so the size is tested as well.
    return CBasicImageResource::AdjustRectSize(base, layer, x, y, &clip, &area) && area.width > 0 &&
        area.height > 0;
}

// Integer division rounding toward minus infinity, for the gradient's mix.
int FloorDiv256(int v)
{
    // Plain division rounds toward zero, which would treat falling and rising colours differently.
    // Here -1 gives -1, -256 gives -1 and -257 gives -2.
    return v >= 0 ? v / 256 : -((-v + 255) / 256);
}

} // namespace

CBasicImageResource::CBasicImageResource() = default;
CBasicImageResource::~CBasicImageResource() = default;

bool CBasicImageResource::LoadImages()
{
    struct Single {
        const char* name;
        CQuorinImage8* image;
    };
    const Single singles[] = {{"frame.png", &m_FrameImage},
                              {"btn.png", &m_ButtonImage},
                              {"roundframe.png", &m_RoundFrameImage},
                              {"tabtitlebk.png", &m_TabTitleBk}};
    for (const Single& s : singles) {
        // Loading stops at the first failure, so a false answer can leave some of the pictures
        // already loaded.
        if (!s.image->LoadFile(GetResourcePath(s.name)))
            return false;
    }
    // The tab highlight is a shape painted in the accent colour.
    const CPixel8 accent = g_App.m_Skin.GetColor(6);
    for (unsigned i = 0; i < m_TabTitleBk.m_nTotalPixel; ++i) {
        CPixel8& p = m_TabTitleBk.GetBuffer()[i];
        // The alpha is kept, because it holds the shape; the picture's own colours are replaced.
        p = CPixel8{accent.b, accent.g, accent.r, p.a};
    }

    // Strips are cut by the manifest's cell widths; the icon list's order
    // fixes every icon's index.
    auto strip = [](CQuorinImageList& list, const char* name) {
        // A strip that the manifest does not name fails the load, since its cell width would be
        // unknown.
        const RESOURCE_IMAGE* img = FindResourceImage(name);
        return img && list.Create(GetResourcePath(name).wc_str(), img->cellWidth);
    };
    // Emptied first, so that loading again does not add a second set of cells behind the old ones.
    m_LargeDigits.Free();
    m_SmallDigits.Free();
    m_IconList.Free();
    if (!strip(m_LargeDigits, "digi.png") || !strip(m_SmallDigits, "smalldigi.png"))
        return false;
    if (!m_ScrollBarImage.LoadFile(GetResourcePath("scrollbar.png")))
        return false;
    // All six strips go into one list, one after another. Moving or inserting a name here shifts
    // the index of every icon that follows.
    for (const char* name : {"checkbox.png", "expand.png", "ratio.png", "indicator.png", "menuicon.png", "mpanel.png"}) {
        if (!strip(m_IconList, name))
            return false;
    }
    return true;
}

bool CBasicImageResource::LoadResource()
{
    if (!LoadImages() || !PrepareTextContext())
        return false;
    // Reset before the union, so a display that has since gone does not linger. Two client areas
    // of 1920 x 1040 side by side give one rectangle of 3840 x 1040.
    m_rcDesktop = wxRect();
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i)
        m_rcDesktop.Union(wxDisplay(i).GetClientArea());
    return true;
}

void CBasicImageResource::PutDigi(CQuorinImage8* bmp, const wchar_t* digits, int x, int y, CPixel8 colour,
                                  bool large) const
{
    wxASSERT(bmp && digits);
    const CQuorinImageList& strip = large ? m_LargeDigits : m_SmallDigits;
    // The step is fixed for each size and does not depend on the width of the cell.
    const int advance = large ? 20 : 5;
    for (const wchar_t* p = digits; p && *p; ++p) {
        size_t cell;
        // Cells 0 to 9 are the digits and cell 10 is the plus sign. Other characters are skipped
        // without moving x, so "1:2" draws the 2 right after the 1.
        if (*p >= L'0' && *p <= L'9')
            cell = size_t(*p - L'0');
        else if (*p == L'+')
            cell = 10;
        else
            continue;
        // A cell the strip lacks is left blank but still takes its step, which keeps later digits
        // in place.
        if (cell < strip.m_images.size())
            BlendText(bmp, strip.m_images[cell], x, y, colour, wxRect());
        x += advance;
    }
}

wxString CBasicImageResource::GetResourcePath(const wxString& name)
{
    return g_App.m_Skin.BasicFile(name);
}

wxString CBasicImageResource::GetSkinPath(const wxString& name)
{
    return g_App.m_Skin.SkinFile(name);
}

wxString CBasicImageResource::GetSchemePath(const wxString& name)
{
    return g_App.GetResourceRoot() + "Schemes/" + name;
}

bool CBasicImageResource::LoadSkinImage(const wxString& name, CQuorinImage8& out)
{
    // The skin's own picture wins; the basic one is the fallback when the skin's cannot be loaded.
    return out.LoadFile(GetSkinPath(name)) || out.LoadFile(GetResourcePath(name));
}

// Works out the overlap in base coordinates. A base 100 wide with a layer 40 wide gives x = 0 and
// width 30 for a layer at -10, and x = 80 and width 20 for one at 80. Both images must be
// non-null.
bool CBasicImageResource::AdjustRectSize(const CQuorinImage8* base, const CQuorinImage8* layer, int x, int y,
                                         const wxRect* clip, wxRect* out)
{
    const long bw = base->m_nWidth, bh = base->m_nHeight;
    const long lw = layer->m_nWidth, lh = layer->m_nHeight;
    if (x >= bw || y >= bh || x + lw < 0 || y + lh < 0)
        return false;
    out->x = std::max(x, 0);
    out->y = std::max(y, 0);
    out->width = int(std::min(bw, x + lw) - out->x);
    out->height = int(std::min(bh, y + lh) - out->y);
    if (clip) {
        // Moving the left edge in must shorten the width by the same amount, or the right edge
        // would move too: x = 0 and width 30 with a clip from 10 become x = 10 and width 20.
        if (out->x < clip->x) {
            out->width -= clip->x - out->x;
            out->x = clip->x;
        }
        if (out->y < clip->y) {
            out->height -= clip->y - out->y;
            out->y = clip->y;
        }
        out->width = std::min(out->width, clip->x + clip->width - out->x);
        out->height = std::min(out->height, clip->y + clip->height - out->y);
    }
    return true;
}

void CBasicImageResource::BlendImage(CQuorinImage8* base, const CQuorinImage8* layer, int x, int y, bool withAlpha,
                                     wxRect clip, int alpha)
{
    wxASSERT(base && layer);
    wxRect r;
    if (!BlendArea(base, layer, x, y, clip, r))
        return;
    // The weight indexes the tables, so it must stay within 0..255.
    alpha = std::clamp(alpha, 0, 256);
    const uint8_t(*fwd)[256] = g_pFwdBlendTab;
    const uint8_t(*bk)[256] = g_pBkBlendTab;
    for (int by = r.y; by < r.y + r.height; ++by) {
        CPixel8* d = base->GetRow(unsigned(by)) + r.x;
        // Starts inside the layer when its left part is cut off: a layer at x = -10 is read from
        // its column 10.
        const CPixel8* s = layer->GetRow(unsigned(by - y)) + (r.x - x);
        for (int i = 0; i < r.width; ++i, ++d, ++s) {
            // Full strength is 256, not 255: the shift then returns the layer's alpha unchanged,
            // while 255 would turn an alpha of 255 into 254.
            const int k = (s->a * alpha) >> 8;
            if (k == 0)
                continue;
            d->r = uint8_t(bk[k][d->r] + fwd[k][s->r]);
            d->g = uint8_t(bk[k][d->g] + fwd[k][s->g]);
            d->b = uint8_t(bk[k][d->b] + fwd[k][s->b]);
            // Without withAlpha the base keeps its own alpha and just its colours change.
            if (withAlpha)
                d->a = uint8_t(bk[k][d->a] + fwd[k][255]);
        }
    }
}

void CBasicImageResource::BlendText(CQuorinImage8* base, const CQuorinImage8* text, int x, int y, CPixel8 colour,
                                    wxRect clip)
{
    wxASSERT(base && text);
    wxRect r;
    if (!BlendArea(base, text, x, y, clip, r))
        return;
    const uint8_t(*fwd)[256] = g_pFwdBlendTab;
    const uint8_t(*bk)[256] = g_pBkBlendTab;
    for (int by = r.y; by < r.y + r.height; ++by) {
        CPixel8* d = base->GetRow(unsigned(by)) + r.x;
        const CPixel8* s = text->GetRow(unsigned(by - y)) + (r.x - x);
        for (int i = 0; i < r.width; ++i, ++d, ++s) {
            // Coverage comes from the red channel; the other channels of the text picture are not
            // read.
            const int c = s->r;
            if (c == 0)
                continue;
            // A fully transparent base pixel has no meaningful colour to mix with, so it takes the
            // text colour outright and the coverage becomes its alpha. The alpha of the colour
            // passed in is not used in either case.
            if (d->a != 0) {
                d->r = uint8_t(bk[c][d->r] + fwd[c][colour.r]);
                d->g = uint8_t(bk[c][d->g] + fwd[c][colour.g]);
                d->b = uint8_t(bk[c][d->b] + fwd[c][colour.b]);
                d->a = uint8_t(bk[c][d->a] + fwd[c][255]);
            } else {
                *d = colour;
                d->a = uint8_t(c);
            }
        }
    }
}

// Places the pictures under one another, left-aligned: 30 x 10 and 50 x 20 give 50 x 30. The
// entries are read without a null check.
bool CBasicImageResource::StackImages(const std::vector<std::unique_ptr<CQuorinImage8>>& images,
                                      CQuorinImage8* out)
{
    wxASSERT(out && !images.empty());
    unsigned width = 0, height = 0;
    for (const auto& image : images) {
        width = std::max(width, image->m_nWidth);
        height += image->m_nHeight;
    }
    if (!out->Create(width, height))
        return false;
    // The cleared background stays transparent to the right of pictures narrower than the widest.
    std::memset(out->GetBuffer(), 0, out->m_nbyteSize);
    unsigned top = 0;
    for (const auto& image : images) {
        for (unsigned y = 0; y < image->m_nHeight; ++y)
            std::memcpy(out->GetRow(top + y), image->GetRow(y), size_t(image->m_nWidth) * sizeof(CPixel8));
        top += image->m_nHeight;
    }
    return true;
}

// Enlarges a frame picture without scaling it: the corners are copied as they are and a middle
// piece is repeated to fill the space between.
bool CBasicImageResource::ExpandImage(CQuorinImage8* dst, const CQuorinImage8* src, int cornerX, int cornerY)
{
    wxASSERT(dst && src);
    if (!HasPixels(dst) || !HasPixels(src))
        return true;
    const int w = int(src->m_nWidth), h = int(src->m_nHeight);
    const int W = int(dst->m_nWidth), H = int(dst->m_nHeight);
    // The size of the repeated piece depends on the corner as passed in, so it is computed before
    // a corner of 0 is replaced below. It is at least 10, which also keeps the modulo further down
    // from dividing by zero.
    const int mw = (w - cornerX - 30 >= 20) ? (w - cornerX - 30) / 2 : 10;
    const int mh = (h - cornerY - 30 >= 20) ? (h - cornerY - 30) / 2 : 10;
    // A corner of 0 asks for one that centres the repeated piece: width 40 with a piece of 10
    // gives 15.
    if (cornerX == 0)
        cornerX = (w - mw) / 2;
    if (cornerY == 0)
        cornerY = (h - mh) / 2;
    const int R = W - w + mw + cornerX;
    const int B = H - h + mh + cornerY;
    // A picture smaller than its corners plus the default middle would read
    // outside itself; such positions take the nearest edge pixel.
    std::vector<int> sx(size_t(W), 0);
    for (int X = 0; X < W; ++X) {
        const int v = X < cornerX ? X : (X <= R ? cornerX + (X - cornerX) % mw : X + w - W);
        sx[size_t(X)] = std::clamp(v, 0, w - 1);
    }
    for (int Y = 0; Y < H; ++Y) {
        // For a source 40 high, a target 100 high and corner 0, the piece is 10, the corner 15 and
        // B is 85. Rows 0 to 14 are copied, 15 to 84 repeat source rows 15 to 24, and 85 to 99
        // take rows 25 to 39.
        const int v = Y < cornerY ? Y : (Y < B ? cornerY + (Y - cornerY) % mh : Y + h - H);
        const CPixel8* s = src->GetRow(unsigned(std::clamp(v, 0, h - 1)));
        CPixel8* d = dst->GetRow(unsigned(Y));
        for (int X = 0; X < W; ++X)
            d[X] = s[sx[size_t(X)]];
    }
    return true;
}

void CBasicImageResource::FillSolidRect(CQuorinImage8* bmp, const wxRect& rect, CPixel8 colour, int alpha)
{
    wxASSERT(bmp);
    if (!HasPixels(bmp))
        return;
    const int W = int(bmp->m_nWidth), H = int(bmp->m_nHeight);
    // The image's first and last columns are never painted.
    const int x0 = std::max(rect.x, 1), x1 = std::min(rect.x + rect.width, W - 1);
    const int y0 = std::max(rect.y, 0), y1 = std::min(rect.y + rect.height, H);
    for (int y = y0; y < y1; ++y) {
        CPixel8* p = bmp->GetRow(unsigned(y));
        for (int x = x0; x < x1; ++x) {
            CPixel8& d = p[x];
            // Without this the weight below would be 0 and an opaque fill would leave transparent
            // pixels unpainted. Translucent fills do leave them untouched.
            if (alpha == 255 && d.a == 0)
                d.a = 255;
            // The pixel's own alpha scales the weight: alpha 128 over a pixel of alpha 128 gives
            // 64.
            const int g = alpha * d.a / 255;
            d.r = uint8_t(d.r + g * (colour.r - d.r) / 255);
            d.g = uint8_t(d.g + g * (colour.g - d.g) / 255);
            d.b = uint8_t(d.b + g * (colour.b - d.b) / 255);
        }
    }
}

void CBasicImageResource::Rectangle(CQuorinImage8* bmp, wxRect rect, CPixel8 colour, int alpha)
{
    wxASSERT(bmp);
    if (rect.width <= 0 || rect.height <= 0)
        return;
    CQuorinImage8 temp;
    if (!temp.Create(unsigned(rect.width), unsigned(rect.height)))
        return;
    std::fill_n(temp.GetBuffer(), temp.m_nTotalPixel, CPixel8{0, 0, 0, 0});
    // The alpha argument replaces the colour's own alpha.
    CPixel8 c = colour;
    c.a = uint8_t(alpha);
    const int w = rect.width, h = rect.height;
    // Both loops leave out the ends, so the four corner pixels stay transparent and the outline
    // looks slightly rounded.
    for (int x = 1; x <= w - 2; ++x) {
        temp.GetRow(0)[x] = c;
        temp.GetRow(unsigned(h - 1))[x] = c;
    }
    for (int y = 1; y <= h - 2; ++y) {
        temp.GetRow(unsigned(y))[0] = c;
        temp.GetRow(unsigned(y))[w - 1] = c;
    }
    BlendImage(bmp, &temp, rect.x, rect.y, true, wxRect(), 256);
}

void CBasicImageResource::LineTo(CQuorinImage8* bmp, wxPoint to, CPixel8 colour, int width10, int dashed,
                                 int alpha)
{
    wxASSERT(bmp);
    const wxPoint from = m_ptCurrent;
    // A line of no length would also make L zero, and the distance below divides by it.
    if (to == from)
        return;
    // The pen moves even when nothing can be painted, so a chain of lines keeps its course.
    m_ptCurrent = to;
    if (!HasPixels(bmp))
        return;
    const double x0 = from.x, y0 = from.y, x1 = to.x, y1 = to.y;
    // The width comes in tenths of a pixel: 20 means two pixels, so l, the half width, is 1.0. The
    // margin m widens the scanned box by 1 in that case, to take in the soft edge.
    const double l = width10 / 20.0;
    const int m = int((1 + width10 / 10.0) * 0.5);
    const double L = std::hypot(x1 - x0, y1 - y0);
    const int minX = std::min(from.x, to.x), maxX = std::max(from.x, to.x);
    const int minY = std::min(from.y, to.y), maxY = std::max(from.y, to.y);
    const int W = int(bmp->m_nWidth), H = int(bmp->m_nHeight);
    // The line as a * x + b * y = c. Since a and b are the side lengths, dividing by L gives the
    // distance in pixels: for (0,0) to (10,0) the point (5,1) gives 10 / 10 = 1.
    const double a = y1 - y0, b = x0 - x1, c = x0 * (y1 - y0) + y0 * (x0 - x1);
    const CPixel8 black{0, 0, 0, colour.a};
    for (int y = std::max(minY - m, 0); y <= std::min(maxY + m, H - 1); ++y) {
        CPixel8* row = bmp->GetRow(unsigned(y));
        for (int x = std::max(minX - m, 0); x <= std::min(maxX + m, W - 1); ++x) {
            const double E = std::fabs(x * a + y * b - c) / L;
            if (E > l + 0.5)
                continue;
            // Strength falls from full to nearly nothing across one pixel around the line's edge.
            // With a half width of 1.0, a pixel on the axis gets 255 and one at distance 1 gets
            // 128.
            int F = std::clamp(int((l - E) * 255) + 128, 0, 255);
            if ((x < minX && y < minY) || (x > maxX && y > maxY))
                F = 0;
            // Beyond the box of the two end points just the soft pixels are kept, so that thick
            // lines do not run on past their ends at full strength.
            const bool outside = x < minX || x > maxX || y < minY || y > maxY;
            if (outside && F == 255)
                F = 0;
            const int Hw = alpha * F / 255;
            if (Hw == 0)
                continue;
            CPixel8 t = colour;
            // Dashes alternate with black, not with gaps, about every 4 pixels measured from the
            // line's start: black from distance 2 to 6, the colour from 6 to 10.
            if (dashed == 1 && (int(std::hypot(x - x0, y - y0) * 0.25 + 0.5) & 1))
                t = black;
            CPixel8& d = row[x];
            d.r = uint8_t(d.r + (((t.r - d.r) * Hw) >> 8));
            d.g = uint8_t(d.g + (((t.g - d.g) * Hw) >> 8));
            d.b = uint8_t(d.b + (((t.b - d.b) * Hw) >> 8));
            d.a = uint8_t(d.a + (((255 - d.a) * Hw) >> 8));
        }
    }
}

// The right and bottom sides lie at x + w and y + h, so the outline is one pixel larger each way
// than the one Rectangle draws. The pen ends at the top-left corner.
void CBasicImageResource::RectangleFrame(CQuorinImage8* bmp, wxRect rect, CPixel8 colour, int width10, int dashed,
                                         int alpha)
{
    const int x = rect.x, y = rect.y, w = rect.width, h = rect.height;
    MoveTo(wxPoint(x, y));
    LineTo(bmp, wxPoint(x + w, y), colour, width10, dashed, alpha);
    LineTo(bmp, wxPoint(x + w, y + h), colour, width10, dashed, alpha);
    LineTo(bmp, wxPoint(x, y + h), colour, width10, dashed, alpha);
    LineTo(bmp, wxPoint(x, y), colour, width10, dashed, alpha);
}

void CBasicImageResource::Round(CQuorinImage8* bmp, wxRect rect, CPixel8 colour, int width10, int dashed, int alpha)
{
    if (rect.width == 0 || rect.height == 0)
        return;
    // A rectangle with a negative size is turned round: x = 50 with width -20 becomes x = 30 with
    // width 20.
    if (rect.width < 0) {
        rect.x += rect.width;
        rect.width = -rect.width;
    }
    if (rect.height < 0) {
        rect.y += rect.height;
        rect.height = -rect.height;
    }
    constexpr double kPi = 3.1415926535;
    // There is one more point than steps, so the last angle is a full turn and closes the outline:
    // a 10 x 10 rectangle gives 25 points, 15 degrees apart.
    const int n = rect.width + rect.height + 5;
    for (int i = 0; i < n; ++i) {
        const double theta = 2 * kPi * i / (rect.width + rect.height + 4);
        // Adding 1 and halving maps the cosine from -1..1 to 0..1 of the width; the 0.5 rounds to
        // the nearest pixel for positive coordinates. Neighbours that round to the same pixel cost
        // nothing, as LineTo returns at once.
        const wxPoint p(int((std::cos(theta) + 1) * rect.width / 2 + rect.x + 0.5),
                        int((std::sin(theta) + 1) * rect.height / 2 + rect.y + 0.5));
        if (i == 0)
            MoveTo(p);
        else
            LineTo(bmp, p, colour, width10, dashed, alpha);
    }
}

// Paints one-pixel lines that are vertical or run left to right. When the x values differ, the end
// point's y is ignored and the line stays on the row of the start point.
void CBasicImageResource::GradientLine(CQuorinImage8* bmp, wxPoint from, wxPoint to, CPixel8 c1, CPixel8 c2,
                                       int mode, double power)
{
    wxASSERT(bmp);
    if (from == to || from.x < 0 || to.x < 0 || !HasPixels(bmp))
        return;
    const int W = int(bmp->m_nWidth), H = int(bmp->m_nHeight);
    if (from.y < 0 || from.y >= H || from.x >= W)
        return;
    auto paint = [&](CPixel8& d, double t) {
        // The power bends the fade: t = 0.5 with power 2 gives a weight of 64, so a channel rising
        // by 100 has risen by 25. The cap at 255 keeps the weight below a full 256.
        const int o = std::min(255, int(std::pow(t, power) * 256));
        d.r = uint8_t(c1.r + FloorDiv256((c2.r - c1.r) * o));
        d.g = uint8_t(c1.g + FloorDiv256((c2.g - c1.g) * o));
        d.b = uint8_t(c1.b + FloorDiv256((c2.b - c1.b) * o));
        d.a = 255;
    };
    if (from.x == to.x) {
        // The end point itself is not painted: from y = 0 to y = 10 the rows 0 to 9 are.
        const int n = std::abs(to.y - from.y);
        const int dir = to.y > from.y ? 1 : -1;
        // In mode 1 the line has c1 in the middle and c2 toward both ends. For 10 pixels the half
        // is 5, so t is 1 at the first pixel, 0 at the sixth and 0.8 at the last.
        const int half = n / 2;
        const int middle = from.y + dir * half;
        for (int j = 0; j < n; ++j) {
            const int y = from.y + dir * j;
            // The start is known to be inside, so once the line leaves the image it cannot come
            // back.
            if (y < 0 || y >= H)
                break;
            // A two-pixel line has no half to run over: it starts at c1.
            const double t = mode == 1 ? (half ? double(std::abs(y - middle)) / half : 0.0) : double(j) / n;
            paint(bmp->GetRow(unsigned(y))[from.x], t);
        }
        return;
    }
    if (from.x > to.x)
        return;
    const int length = to.x - from.x;
    const int half = length / 2;
    const int middle = from.x + half;
    CPixel8* row = bmp->GetRow(unsigned(from.y));
    for (int x = from.x; x < to.x && x < W; ++x) {
        // In other modes t grows steadily and stops short of 1: over 10 pixels it goes from 0 to
        // 0.9. It is measured on the full length, so a line cut off at the image's edge keeps its
        // shades.
        const double t = mode == 1 ? (half ? double(std::abs(x - middle)) / half : 0.0)
                                   : double(x - from.x) / length;
        paint(row[x], t);
    }
}
