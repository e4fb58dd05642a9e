/*
 * Turns, mirrors, crops and enlarges images, 8-bit channels and whole documents, and straightens a
 * four-cornered area of an image. The templates at the top do the pixel work for both plane types:
 * Turn, Mirror and CropPlane fill a local plane and swap it into the target as their last step.
 * The document turns and flips give WalkDocument such an operation and a rule for moving
 * positions, and it works under the document's lock; the other document methods take that lock
 * themselves. The four-corner crop passes its state through members, so maps and size must both be
 * fitted before the image is resampled.
 */
#include "SimpleTransform.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Channel8.h"
#include "HelpPool.h"
#include "OVDoc.h"
#include "QuorinImage16.h"

namespace {

// Side of the square tiles in which quarter turns walk the source, so that
// both the rows read and the rows written stay in the cache.
constexpr int kTurnTile = 64;

template <class Plane>
auto* Row(const Plane* p, int y)
{
    // y must not be negative: the cast would turn -1 into a huge row number. The same helper
    // serves the rows read and the rows written.
    return p->GetRow(unsigned(y));
}

// Refuses a null plane as well as one without a buffer, so the templates can test their target
// once before they read its size.
template <class Plane>
bool HasSamples(const Plane* p)
{
    return p && p->GetBuffer();
}

// Result pixel (x', y') of a quarter turn reads the source at
// clockwise: (y', H - 1 - x'), counter-clockwise: (W - 1 - y', x').
template <class Plane>
bool Turn(Plane* plane, bool bClockwise)
{
    if (!HasSamples(plane))
        return false;
    const int W = int(plane->m_nWidth);
    const int H = int(plane->m_nHeight);
    // The result needs a plane of its own, because a turn changes the row length and source pixels
    // are still read after the first result rows are written.
    Plane out;
    if (!out.Create(unsigned(H), unsigned(W)))
        return false;
    // Bands of destination rows in whole tiles.
    const int tileRows = (W + kTurnTile - 1) / kTurnTile;
    // The pool counts in rows of tiles, not pixel rows, so two bands never share a tile. With W =
    // 130 there are (130 + 63) / 64 = 3 tile rows, and the last covers result rows 128 and 129
    // because std::min stops it at W.
    CHelpPool::RunRowBands(tileRows, size_t(W) * size_t(H), [&](int from, int to) {
        for (int ty = from * kTurnTile; ty < std::min(W, to * kTurnTile); ty += kTurnTile) {
            const int yEnd = std::min(W, ty + kTurnTile);
            for (int tx = 0; tx < H; tx += kTurnTile) {
                const int xEnd = std::min(H, tx + kTurnTile);
                for (int y = ty; y < yEnd; ++y) {
                    auto* o = Row(&out, y);
                    // The test stays outside the pixel loops. For a source 3 wide and 2 high, the
                    // clockwise result pixel (0, 0) comes from row 1, column 0, the bottom-left
                    // corner; counter-clockwise it comes from row 0, column 2, the top-right one.
                    if (bClockwise) {
                        for (int x = tx; x < xEnd; ++x)
                            o[x] = Row(plane, H - 1 - x)[y];
                    } else {
                        for (int x = tx; x < xEnd; ++x)
                            o[x] = Row(plane, x)[W - 1 - y];
                    }
                }
            }
        }
        return true;
    });
    // Reached once the whole result is written; until here the target has kept its samples and
    // size.
    plane->Swap(out);
    return true;
}

// Horizontal mirroring reverses each row, vertical mirroring copies whole rows in reverse order.
// The size stays the same, but the result still goes to a second plane, since bands may not read
// rows that another band has already overwritten.
template <class Plane>
bool Mirror(Plane* plane, bool bHorizontal)
{
    if (!HasSamples(plane))
        return false;
    const int W = int(plane->m_nWidth);
    const int H = int(plane->m_nHeight);
    Plane out;
    if (!out.Create(unsigned(W), unsigned(H)))
        return false;
    CHelpPool::RunRowBands(H, size_t(W) * size_t(H), [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            auto* o = Row(&out, y);
            if (bHorizontal) {
                const auto* in = Row(plane, y);
                // Column x goes to W - 1 - x. The ranges of std::reverse_copy must not overlap,
                // which holds because o belongs to the other plane.
                std::reverse_copy(in, in + W, o);
            } else {
                std::memcpy(o, Row(plane, H - 1 - y), size_t(W) * sizeof(*o));
            }
        }
        return true;
    });
    plane->Swap(out);
    return true;
}

// Negative extents count from the other corner; the inclusive rectangle
// must lie inside a W x H plane.
bool NormaliseCrop(wxRect& r, int W, int H)
{
    // 64-bit copies keep the negation and the sums below from overflowing, whatever extents the
    // caller passes.
    int64_t x = r.x, y = r.y, w = r.width, h = r.height;
    // A rectangle with x = 10 and width = -4 becomes x = 6 and width = 4, which names columns 6 to
    // 10 either way.
    if (w < 0) {
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
    // The last column kept is x + w itself, so it may equal W - 1 but not W. On refusal r is still
    // as the caller passed it.
    if (x < 0 || y < 0 || x + w > W - 1 || y + h > H - 1)
        return false;
    r = wxRect(int(x), int(y), int(w), int(h));
    return true;
}

// Here width and height are pixel counts, unlike the inclusive extents of the Crop methods. The
// source is not changed; dst is given its new size before the rows are copied, so the two must be
// different planes.
template <class Plane>
bool CopyPlaneRect(const Plane* src, Plane* dst, const wxRect& rect)
{
    // The order matters: Create comes last, so a bad rectangle is refused before dst is touched,
    // and the size casts see positive numbers only. The sums are 64-bit so that a large x plus
    // width cannot wrap round and pass.
    if (!HasSamples(src) || rect.width <= 0 || rect.height <= 0 || rect.x < 0 || rect.y < 0 ||
        int64_t(rect.x) + rect.width > src->m_nWidth || int64_t(rect.y) + rect.height > src->m_nHeight ||
        !dst->Create(unsigned(rect.width), unsigned(rect.height)))
        return false;
    for (int y = 0; y < rect.height; ++y) {
        const auto* in = Row(src, rect.y + y) + rect.x;
        std::memcpy(Row(dst, y), in, size_t(rect.width) * sizeof(*in));
    }
    return true;
}

// Takes rect by value, so the normalised form stays local and the caller's rectangle is not
// altered.
template <class Plane>
bool CropPlane(Plane* plane, wxRect rect)
{
    if (!HasSamples(plane) || !NormaliseCrop(rect, int(plane->m_nWidth), int(plane->m_nHeight)))
        return false;
    Plane out;
    // Adding 1 turns inclusive extents into pixel counts: x = 6, width = 4 copies 5 columns. An
    // extent of 0 therefore keeps a single column or row.
    if (!CopyPlaneRect(plane, &out, wxRect(rect.x, rect.y, rect.width + 1, rect.height + 1)))
        return false;
    plane->Swap(out);
    return true;
}

// Transforms every plane of a document with op (layers bottom first, then
// the selection channel, then the saved selections) and moves each floating
// layer and saved selection with move(x, y, width before, height before).
template <class PlaneOp, class Move>
bool WalkDocument(COVDoc* doc, PlaneOp op, Move move, bool exchangeSides)
{
    if (!doc)
        return false;
    // Held until the return, so the planes, positions and canvas size change together for others
    // who take this lock.
    wxMutexLocker lock(doc->m_Lock);
    for (size_t i = 0; i < doc->m_rgpLayers.size(); ++i) {
        COVLayer* layer = doc->m_rgpLayers[i].get();
        if (!layer || !layer->m_Bmp.GetBuffer())
            continue;
        // Read before op runs, because a quarter turn exchanges the sides of the plane while move
        // needs the old ones.
        const int lw = int(layer->m_Bmp.m_nWidth), lh = int(layer->m_Bmp.m_nHeight);
        if (!op(&layer->m_Bmp))
            return false;
        // The background stays at the origin.
        if (i > 0)
            move(layer->m_x, layer->m_y, lw, lh);
    }
    if (doc->m_Channel.GetBuffer() && !op(&doc->m_Channel))
        return false;
    for (const wxSharedPtr<SEL_MASK>& sel : doc->m_rgpSelMasks) {
        if (!sel || !sel->mask.GetBuffer())
            continue;
        const int lw = int(sel->mask.m_nWidth), lh = int(sel->mask.m_nHeight);
        if (!op(&sel->mask))
            return false;
        move(sel->x, sel->y, lw, lh);
    }
    // Done after the planes have been turned, and before the loop below, which copies the new
    // canvas size into the selections.
    if (exchangeSides)
        doc->m_sizeCavas = wxSize(doc->m_sizeCavas.y, doc->m_sizeCavas.x);
    // A separate pass, so that selections without mask samples, skipped above, also receive the
    // canvas size.
    for (const wxSharedPtr<SEL_MASK>& sel : doc->m_rgpSelMasks) {
        if (sel) {
            sel->nCanvasWidth = doc->m_sizeCavas.x;
            sel->nCanvasHeight = doc->m_sizeCavas.y;
        }
    }
    return true;
}

// The inclusive part of the plane at (px, py) of pw x ph that lies in the
// inclusive rectangle, in the plane's own coordinates; false when the overlap
// is not more than one column and one row.
bool Overlap(const wxRect& r, int px, int py, int pw, int ph, wxRect& part)
{
    // The right end is the smaller of two inclusive last columns. A rectangle over columns 10 to
    // 30 and a plane over 25 to 34 give left = 25 and right = 30.
    const int64_t left = std::max<int64_t>(r.x, px), right = std::min<int64_t>(int64_t(r.x) + r.width, int64_t(px) + pw - 1);
    const int64_t top = std::max<int64_t>(r.y, py), bottom = std::min<int64_t>(int64_t(r.y) + r.height, int64_t(py) + ph - 1);
    if (!(right > left && bottom > top))
        return false;
    // Subtracting the plane's position gives its own coordinates, and the extents stay inclusive,
    // ready for Crop. In the example above, part gets x = 0 and width = 5, which is six columns.
    part = wxRect(int(left - px), int(top - py), int(right - left), int(bottom - top));
    return true;
}

double Length(const wxPoint& a, const wxPoint& b)
{
    // Converting before subtracting keeps distant corners from overflowing an int.
    return std::hypot(double(a.x) - b.x, double(a.y) - b.y);
}

// Sum of the x and y misses of a fitted map at corner (u, v).
double Miss(const wxPoint& p, double u, double v, double a, double b, double c, double d, double e, double f)
{
    // Zero when the map meets the corner exactly, so four corners that form a parallelogram give
    // zero for each of the fits below.
    return std::fabs(a * u + b * v + c - p.x) + std::fabs(d * u + e * v + f - p.y);
}

} // namespace

// The size starts at zero, so FreeCrop on an image refuses to run until FCCaculateSize has set one
// above 4 x 4.
CSimpleTransform::CSimpleTransform()
    : m_A(), m_B(), m_C(), m_D(), m_E(), m_F(), m_nWidth(0), m_nHeight(0)
{
}

bool CSimpleTransform::RotateRight(CQuorinImage16* image)
{
    return Turn(image, true);
}

bool CSimpleTransform::RotateRight(CChannel8* channel)
{
    return Turn(channel, true);
}

bool CSimpleTransform::RotateLeft(CQuorinImage16* image)
{
    return Turn(image, false);
}

bool CSimpleTransform::RotateLeft(CChannel8* channel)
{
    return Turn(channel, false);
}

bool CSimpleTransform::FlipHorizon(CQuorinImage16* image)
{
    return Mirror(image, true);
}

bool CSimpleTransform::FlipHorizon(CChannel8* channel)
{
    return Mirror(channel, true);
}

bool CSimpleTransform::FlipVertical(CQuorinImage16* image)
{
    return Mirror(image, false);
}

bool CSimpleTransform::FlipVertical(CChannel8* channel)
{
    return Mirror(channel, false);
}

bool CSimpleTransform::Crop(CQuorinImage16* image, wxRect rect)
{
    return CropPlane(image, rect);
}

bool CSimpleTransform::Crop(CChannel8* channel, wxRect rect)
{
    return CropPlane(channel, rect);
}

// Bisects e between 0 and the diagonal D. The rectangle reaches W * e / D and H * e / D from the
// centre, so it keeps the picture's proportions. The search relies on coverage shrinking outwards:
// when one size passes, the smaller ones are taken to pass too. img must already hold pixels,
// because they are read before any check.
bool CSimpleTransform::CropToCoveredCentre(CQuorinImage16* img, bool sideMiddles)
{
    const int W = int(img->m_nWidth);
    const int H = int(img->m_nHeight);
    const double D = std::sqrt(double(W) * W + double(H) * H);
    // right and bottom are exclusive and can equal W and H, so they are pulled back to the last
    // column and row before the pixel is read.
    auto covered = [&](int x, int y) { return img->GetRow(unsigned(std::min(y, H - 1)))[std::min(x, W - 1)].a != 0; };
    double low = 0;
    double high = D;
    int left = 0, top = 0, right = W, bottom = H;
    // Bisects the half-diagonal; the rectangle of the last size tried is
    // kept whether it passed or not.
    do {
        // The first try is D / 2, which gives the whole picture. For 400 x 300, D is 500 and e =
        // 250 gives columns 0 to 400; if that fails, e = 125 gives columns 100 to 300 and rows 75
        // to 225. The clamps hold larger values of e at the full picture.
        const double e = (low + high) / 2;
        left = std::clamp(int(std::floor(W / 2 - W * e / D + 0.5)), 0, W);
        right = std::clamp(int(std::floor(W * e / D + W / 2 + 0.5)), 0, W);
        top = std::clamp(int(std::floor(H / 2 - H * e / D + 0.5)), 0, H);
        bottom = std::clamp(int(std::floor(H * e / D + H / 2 + 0.5)), 0, H);
        const int midX = (left + right) / 2;
        const int midY = (top + bottom) / 2;
        bool pass = covered(left, top) && covered(right, top) && covered(left, bottom) && covered(right, bottom);
        if (pass && sideMiddles)
            pass = covered(left, midY) && covered(right, midY) && covered(midX, top) && covered(midX, bottom);
        if (pass)
            low = e;
        else
            high = e;
    } while (high - low > 1);
    CQuorinImage16 out;
    // CopyRect takes sizes, not inclusive extents, which suits the exclusive right and bottom. A
    // rectangle that has shrunk to nothing is refused there and img stays as it was.
    if (!CopyRect(img, &out, wxRect(left, top, right - left, bottom - top)))
        return false;
    img->Swap(out);
    return true;
}

bool CSimpleTransform::CopyRect(const CQuorinImage16* src, CQuorinImage16* dst, const wxRect& rect)
{
    // dst is resized before src is read, so passing one image as both would lose the pixels to be
    // copied.
    return dst && dst != src && CopyPlaneRect(src, dst, rect);
}

bool CSimpleTransform::RotateRight(COVDoc* doc)
{
    const int H = doc ? doc->m_sizeCavas.y : 0;
    // The generic lambda lets overload resolution choose the image or the channel version for each
    // plane; the second lambda moves positions.
    return WalkDocument(
        doc, [this](auto* plane) { return RotateRight(plane); },
        [H](int& x, int& y, int, int lh) {
            // The layer's bottom edge becomes its left edge. With H = 100, y = 10 and lh = 30 the
            // layer fills rows 10 to 39, which turn into columns 60 to 89, so nx = 60. The result
            // is held in nx because y is overwritten before x.
            const int nx = H - y - lh;
            y = x;
            x = nx;
        },
        true);
}

bool CSimpleTransform::RotateLeft(COVDoc* doc)
{
    const int W = doc ? doc->m_sizeCavas.x : 0;
    return WalkDocument(
        doc, [this](auto* plane) { return RotateLeft(plane); },
        [W](int& x, int& y, int lw, int) {
            // The right edge becomes the top edge: with W = 200, x = 20 and lw = 50 the layer's
            // columns 20 to 69 become rows 130 to 179, so ny = 130.
            const int ny = W - x - lw;
            x = y;
            y = ny;
        },
        true);
}

bool CSimpleTransform::FlipHorizon(COVDoc* doc)
{
    const int W = doc ? doc->m_sizeCavas.x : 0;
    // The gap on the right becomes the gap on the left: W = 200, x = 20 and lw = 50 give 130, and
    // a second flip gives 20 again.
    return WalkDocument(
        doc, [this](auto* plane) { return FlipHorizon(plane); }, [W](int& x, int&, int lw, int) { x = W - x - lw; },
        false);
}

bool CSimpleTransform::FlipVertical(COVDoc* doc)
{
    const int H = doc ? doc->m_sizeCavas.y : 0;
    return WalkDocument(
        doc, [this](auto* plane) { return FlipVertical(plane); }, [H](int&, int& y, int, int lh) { y = H - y - lh; },
        false);
}

// Works in two stages: it first picks the layers that stay and the part of each, then cuts them.
// The lock is taken once here; the Crop overloads called below work on single planes and take
// none.
bool CSimpleTransform::Crop(COVDoc* doc, wxRect rect)
{
    if (!doc)
        return false;
    wxMutexLocker lock(doc->m_Lock);
    const int W = doc->m_sizeCavas.x, H = doc->m_sizeCavas.y;
    if (!NormaliseCrop(rect, W, H))
        return false;
    // The full canvas counts as success with nothing done, so layers reaching beyond the canvas
    // are not trimmed in this case.
    if (rect == wxRect(0, 0, W - 1, H - 1))
        return true;
    // Which layers stay is decided before anything changes.
    std::vector<wxSharedPtr<COVLayer>> kept;
    // Runs parallel to kept: parts[i] is the piece of kept[i], in that layer's own coordinates.
    std::vector<wxRect> parts;
    int current = -1;
    for (size_t i = 0; i < doc->m_rgpLayers.size(); ++i) {
        const wxSharedPtr<COVLayer>& layer = doc->m_rgpLayers[i];
        wxRect part;
        if (!layer || !layer->m_Bmp.GetBuffer() ||
            !Overlap(rect, layer->m_x, layer->m_y, int(layer->m_Bmp.m_nWidth), int(layer->m_Bmp.m_nHeight), part))
            continue;
        // The current index refers to the old list; kept.size() before the push is the place this
        // layer takes in the new one.
        if (int(i) == doc->m_nCurLayer)
            current = int(kept.size());
        kept.push_back(layer);
        parts.push_back(part);
    }
    // Nothing has been modified yet, so this refusal leaves the document whole.
    if (kept.empty())
        return false;
    for (size_t i = 0; i < kept.size(); ++i) {
        COVLayer* layer = kept[i].get();
        if (!Crop(&layer->m_Bmp, parts[i]))
            return false;
        // A layer that began left of the rectangle has lost those columns and now starts at 0; one
        // further right keeps its distance. With rect.x = 20, a layer at 5 goes to 0 and one at 30
        // goes to 10.
        layer->m_x = std::max(0, layer->m_x - rect.x);
        layer->m_y = std::max(0, layer->m_y - rect.y);
    }
    // From here kept holds the old list, whose references to the dropped layers end when the
    // method returns.
    doc->m_rgpLayers.swap(kept);
    // The current layer stays current when it is kept; else the top one is.
    doc->m_nCurLayer = current >= 0 ? current : int(doc->m_rgpLayers.size()) - 1;

    if (doc->m_Channel.GetBuffer()) {
        // The channel is cut with the canvas rectangle directly, as it has no position of its own.
        // One too small to contain the rectangle makes the crop fail here.
        if (!Crop(&doc->m_Channel, rect))
            return false;
        // The buffer is fetched after the crop, because CropPlane has swapped in new samples and
        // an earlier pointer would be out of date.
        const uint8_t* c = doc->m_Channel.GetBuffer();
        if (std::all_of(c, c + doc->m_Channel.m_nbyteSize, [](uint8_t v) { return v == 0; }))
            doc->m_Channel.Free();
    }
    std::vector<wxSharedPtr<SEL_MASK>> selections;
    for (const wxSharedPtr<SEL_MASK>& sel : doc->m_rgpSelMasks) {
        wxRect part;
        if (!sel || !sel->mask.GetBuffer() ||
            !Overlap(rect, sel->x, sel->y, int(sel->mask.m_nWidth), int(sel->mask.m_nHeight), part))
            continue;
        // part is relative to the mask, so the mask is cut before its position is moved to the new
        // canvas.
        if (!Crop(&sel->mask, part))
            return false;
        sel->x = std::max(0, sel->x - rect.x);
        sel->y = std::max(0, sel->y - rect.y);
        sel->nCanvasWidth = rect.width + 1;
        sel->nCanvasHeight = rect.height + 1;
        selections.push_back(sel);
    }
    doc->m_rgpSelMasks.swap(selections);
    // The inclusive extents plus 1 give the canvas size, the same numbers written into each kept
    // selection above.
    doc->m_sizeCavas = wxSize(rect.width + 1, rect.height + 1);
    return true;
}

// Fits maps and size from the corners, resamples the current layer and then makes the canvas that
// size. The corners are in the layer's own pixel coordinates, since the fitted positions are used
// directly as source columns and rows.
bool CSimpleTransform::FreeCrop(COVDoc* doc, const wxPoint corners[4])
{
    if (!doc)
        return false;
    wxMutexLocker lock(doc->m_Lock);
    const wxSharedPtr<COVLayer> layer = doc->GetCurLayer();
    if (!layer || !layer->m_Bmp.GetBuffer())
        return false;
    FCCaculateParam(corners);
    FCCaculateSize(corners);
    // Tested before the document is touched: when the image is refused, canvas, channel and
    // selections stay as they were. The member maps and size have been overwritten by then.
    if (!FreeCrop(&layer->m_Bmp))
        return false;
    doc->m_sizeCavas = wxSize(m_nWidth, m_nHeight);
    // The channel and the saved selections were laid out on the old canvas and would not match the
    // straightened picture.
    doc->m_Channel.Free();
    doc->m_rgpSelMasks.clear();
    doc->m_bModified = true;
    return true;
}

bool CSimpleTransform::CavasSize(COVDoc* doc, wxSize newSize, wxPoint offset, CPixel16 fill)
{
    if (!doc)
        return false;
    wxMutexLocker lock(doc->m_Lock);
    const int W = doc->m_sizeCavas.x, H = doc->m_sizeCavas.y;
    // An unchanged size returns at once, so offset has no effect in that case.
    if (newSize == doc->m_sizeCavas)
        return true;
    if (newSize.x < W || newSize.y < H || doc->m_rgpLayers.empty() || !doc->m_rgpLayers[0])
        return false;
    CQuorinImage16& background = doc->m_rgpLayers[0]->m_Bmp;
    if (!background.GetBuffer() || int(background.m_nWidth) != W || int(background.m_nHeight) != H)
        return false;
    // Both new planes are made before either replaces the old one.
    CQuorinImage16 canvas;
    CChannel8 channel;
    const bool hasChannel = doc->m_Channel.GetBuffer() != nullptr;
    if (!canvas.Create(unsigned(newSize.x), unsigned(newSize.y)) ||
        (hasChannel && !channel.Create(unsigned(newSize.x), unsigned(newSize.y))))
        return false;
    std::fill(canvas.GetBuffer(), canvas.GetBuffer() + canvas.m_nTotalPixel, fill);
    if (hasChannel)
        std::memset(channel.GetBuffer(), 0, channel.m_nbyteSize);
    // Old columns and rows that land on the new canvas.
    const int x0 = std::max(0, -offset.x), x1 = std::min(W, newSize.x - offset.x);
    // With H = 100, a new height of 150 and offset.y = -10, old rows 10 to 99 land on new rows 0
    // to 89. With offset.y = 80 the copy stops at old row 70, since later rows would fall below
    // the canvas.
    const int y0 = std::max(0, -offset.y), y1 = std::min(H, newSize.y - offset.y);
    // An offset that pushes the background off the side leaves x0 at or beyond x1. The second test
    // then skips the copy, as std::copy needs a range that does not run backwards.
    for (int y = y0; y < y1 && x0 < x1; ++y) {
        std::copy(background.GetRow(unsigned(y)) + x0, background.GetRow(unsigned(y)) + x1,
                  canvas.GetRow(unsigned(y + offset.y)) + offset.x + x0);
        // A channel whose size differs from the old canvas is not copied; its replacement stays
        // all zero.
        if (hasChannel && int(doc->m_Channel.m_nWidth) == W && int(doc->m_Channel.m_nHeight) == H)
            std::copy(doc->m_Channel.GetRow(unsigned(y)) + x0, doc->m_Channel.GetRow(unsigned(y)) + x1,
                      channel.GetRow(unsigned(y + offset.y)) + offset.x + x0);
    }
    background.Swap(canvas);
    if (hasChannel)
        doc->m_Channel.Swap(channel);
    // Starts at 1 because the offset of the background is already part of its new pixels; moving
    // its position too would count the offset twice.
    for (size_t i = 1; i < doc->m_rgpLayers.size(); ++i) {
        if (doc->m_rgpLayers[i]) {
            doc->m_rgpLayers[i]->m_x += offset.x;
            doc->m_rgpLayers[i]->m_y += offset.y;
        }
    }
    for (const wxSharedPtr<SEL_MASK>& sel : doc->m_rgpSelMasks) {
        if (sel) {
            sel->x += offset.x;
            sel->y += offset.y;
            sel->nCanvasWidth = newSize.x;
            sel->nCanvasHeight = newSize.y;
        }
    }
    doc->m_sizeCavas = newSize;
    doc->m_bModified = true;
    return true;
}

// Map k leaves out corner 3 - k and passes through corner k. FreeCrop relies on this, as its
// weight k is 1 at corner k and the other weights are 0 there. The misses returned by the fits are
// not used here.
void CSimpleTransform::FCCaculateParam(const wxPoint corners[4])
{
    CaculatePerspective012(corners, m_A[0], m_B[0], m_C[0], m_D[0], m_E[0], m_F[0]);
    CaculatePerspective013(corners, m_A[1], m_B[1], m_C[1], m_D[1], m_E[1], m_F[1]);
    CaculatePerspective023(corners, m_A[2], m_B[2], m_C[2], m_D[2], m_E[2], m_F[2]);
    CaculatePerspective123(corners, m_A[3], m_B[3], m_C[3], m_D[3], m_E[3], m_F[3]);
}

void CSimpleTransform::FCCaculateSize(const wxPoint corners[4])
{
    // Averages the bottom and top edges and rounds to the nearest pixel: lengths 301 and 310 give
    // 305.5, hence 306.
    m_nWidth = int(std::floor((Length(corners[2], corners[3]) + Length(corners[0], corners[1])) / 2 + 0.5));
    m_nHeight = int(std::floor((Length(corners[1], corners[3]) + Length(corners[0], corners[2])) / 2 + 0.5));
}

// Needs FCCaculateParam and FCCaculateSize to have run for the same corners. For each result pixel
// it blends the four maps into a source position, then mixes the 2 x 2 pixels found there. The
// bands only read the source and the maps, and each writes its own rows.
bool CSimpleTransform::FreeCrop(CQuorinImage16* image)
{
    if (!HasSamples(image) || m_nWidth <= 4 || m_nHeight <= 4)
        return false;
    const int Ws = int(image->m_nWidth);
    const int Hs = int(image->m_nHeight);
    // The 2 x 2 block needs two columns and two rows.
    if (Ws < 2 || Hs < 2)
        return false;
    const int Wo = m_nWidth;
    const int Ho = m_nHeight;
    CQuorinImage16 out;
    if (!out.Create(unsigned(Wo), unsigned(Ho)))
        return false;
    CHelpPool::RunRowBands(Ho, size_t(Wo) * size_t(Ho) * 8, [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            CPixel16* o = out.GetRow(unsigned(i));
            // i stops at Ho - 1, so V starts at 0 and stays below 1; U behaves the same across the
            // columns.
            const double V = double(i) / Ho;
            for (int j = 0; j < Wo; ++j) {
                const double U = double(j) / Wo;
                // Bilinear weights that add up to 1. At U = V = 0 map 0 acts alone and the centre
                // of the result uses a quarter of each. The blended maps bend the grid smoothly,
                // so each edge agrees with the corners at its ends.
                const double w0 = (1 - U) * (1 - V), w1 = U * (1 - V), w2 = (1 - U) * V, w3 = U * V;
                auto blend = [&](const double* K) { return w0 * K[0] + w1 * K[1] + w2 * K[2] + w3 * K[3]; };
                // Positions left of or above the source are pulled to 0, so the floors below
                // cannot be negative.
                const double X = std::max(0.0, U * blend(m_A) + V * blend(m_B) + blend(m_C));
                const double Y = std::max(0.0, U * blend(m_D) + V * blend(m_E) + blend(m_F));
                // Floors stay doubles: a corner far outside the source only
                // moves the block to the last two columns or rows.
                const double fx = std::floor(X);
                const double fy = std::floor(Y);
                // The comparison is made on doubles because converting a value too large for int
                // is undefined; only a floor that fits is cast. Stopping at Ws - 2 keeps column c0
                // + 1 inside the row.
                const int c0 = fx > Ws - 2 ? Ws - 2 : int(fx);
                const int r0 = fy > Hs - 2 ? Hs - 2 : int(fy);
                // Weights in 256ths that add up to 256: X = 10.25 gives left = 192 and right = 64.
                const int left = int((fx + 1 - X) * 256);
                const int right = 256 - left;
                const int top = int((fy + 1 - Y) * 256);
                const int bottom = 256 - top;
                const CPixel16* p0 = image->GetRow(unsigned(r0)) + c0;
                const CPixel16* p1 = image->GetRow(unsigned(r0 + 1)) + c0;
                // Mixes along both rows, then between them. Values 1000 and 2000 with weights 192
                // and 64 give 320000 >> 8 = 1250. Each sum is at most 256 * 65535, which fits an
                // int.
                auto word = [&](uint16_t a00, uint16_t a01, uint16_t a10, uint16_t a11) {
                    return uint16_t((((left * a00 + right * a01) >> 8) * top +
                                     ((left * a10 + right * a11) >> 8) * bottom) >>
                                    8);
                };
                o[j].b = word(p0[0].b, p0[1].b, p1[0].b, p1[1].b);
                o[j].g = word(p0[0].g, p0[1].g, p1[0].g, p1[1].g);
                o[j].r = word(p0[0].r, p0[1].r, p1[0].r, p1[1].r);
                o[j].a = 65535;
            }
        }
        return true;
    });
    image->Swap(out);
    return true;
}

// Corner 0 is the origin and the edges to corners 1 and 2 are the axes. For corners (0, 0), (100,
// 0), (0, 50) and (110, 60) the map puts corner 3 at (100, 50), so the miss is 10 + 10 = 20.
double CaculatePerspective012(const wxPoint corners[4], double& a, double& b, double& c, double& d, double& e,
                              double& f)
{
    const wxPoint* p = corners;
    c = p[0].x;
    f = p[0].y;
    a = double(p[1].x) - p[0].x;
    d = double(p[1].y) - p[0].y;
    b = double(p[2].x) - p[0].x;
    e = double(p[2].y) - p[0].y;
    return Miss(p[3], 1, 1, a, b, c, d, e, f);
}

double CaculatePerspective013(const wxPoint corners[4], double& a, double& b, double& c, double& d, double& e,
                              double& f)
{
    const wxPoint* p = corners;
    c = p[0].x;
    f = p[0].y;
    a = double(p[1].x) - p[0].x;
    d = double(p[1].y) - p[0].y;
    // The v axis is the edge from corner 1 to corner 3, which is corner 3 less c and a, so those
    // two must be set first. With corners (0, 0), (100, 0) and (110, 60), b is 10 and e is 60.
    b = p[3].x - c - a;
    e = p[3].y - f - d;
    return Miss(p[2], 0, 1, a, b, c, d, e, f);
}

double CaculatePerspective023(const wxPoint corners[4], double& a, double& b, double& c, double& d, double& e,
                              double& f)
{
    const wxPoint* p = corners;
    c = p[0].x;
    f = p[0].y;
    b = double(p[2].x) - p[0].x;
    e = double(p[2].y) - p[0].y;
    // The u axis is the edge from corner 2 to corner 3, found by taking c and b away from corner
    // 3, so b and e are set before a and d.
    a = p[3].x - c - b;
    d = p[3].y - f - e;
    return Miss(p[1], 1, 0, a, b, c, d, e, f);
}

double CaculatePerspective123(const wxPoint corners[4], double& a, double& b, double& c, double& d, double& e,
                              double& f)
{
    const wxPoint* p = corners;
    a = double(p[3].x) - p[2].x;
    d = double(p[3].y) - p[2].y;
    b = double(p[3].x) - p[1].x;
    e = double(p[3].y) - p[1].y;
    // Corner 0 is not used, so the origin is worked back from corner 3. With corners (100, 0), (0,
    // 50) and (110, 60), a = 110 and b = 10, which puts c at -10.
    c = p[3].x - a - b;
    f = p[3].y - d - e;
    return Miss(p[0], 0, 0, a, b, c, d, e, f);
}
