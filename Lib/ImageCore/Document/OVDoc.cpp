/*
 * Keeps a document as a stack of layers, from the background at index 0 upwards, with a canvas
 * size, a current selection, a list of named selections and a current layer index. m_Lock guards
 * the stack, and some methods call others that lock it again, so it has to be recursive. Loading,
 * copying, merging and resizing build their results beside the document and put them in place at
 * the end, which keeps the old content when a step fails. Flattening draws the layers in stack
 * order onto a filled canvas.
 */
#include "OVDoc.h"

#include <wx/filename.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "BlendMode.h"
#include "HelpPool.h"
#include "ImageCodec.h"
#include "LayerFactory.h"
#include "MetaData.h"
#include "QuorinImage16.h"
#include "QuorinImage8.h"
#include "QuorinMemory.h"
#include "RAW.h"

namespace {

// floor(v / 256) for negative v too.
inline int FloorDiv256(int v)
{
    // Plain division rounds towards zero; this rounds down: -1 gives -1 instead of 0, and -256
    // gives -1.
    return v >= 0 ? v / 256 : -((-v + 255) / 256);
}

// Samples (x, y) of the U or V byte of a luma/chroma picture.
struct ChromaPlane {
    // After ToYUV the two chroma bytes lie in green and blue. The member pointer picks one of
    // them, so a single loop can smooth both.
    CQuorinImage8* image;
    uint8_t CPixel8::*field;
    uint8_t& at(unsigned x, unsigned y) const { return image->GetRow(y)[x].*field; }
};

} // namespace

COVDoc::COVDoc() = default;

COVDoc::~COVDoc()
{
    Free();
}

void COVDoc::Free()
{
    wxMutexLocker lock(m_Lock);
    // pop_back releases the layers from the top down, an order that clear() does not promise.
    while (!m_rgpLayers.empty())
        m_rgpLayers.pop_back();
    m_rgpSelMasks.clear();
    m_Channel.Free();
    // Canvas size, name and current index keep their old values. LoadFromFlatFile and
    // DuplicateFrom set them after Free, and GetCurLayer checks the index before using it.
    m_bModified = false;
}

void COVDoc::FreeLayers()
{
    // Unlike Free, this keeps the current selection and the named ones.
    wxMutexLocker lock(m_Lock);
    while (!m_rgpLayers.empty())
        m_rgpLayers.pop_back();
    m_bModified = false;
}

// Returns 0 on failure, 1 on success and 2 for a JPEG whose metadata gives -1 as colour space,
// which was then converted as space 1. The layer is finished before Free is called, so a file that
// cannot be read leaves the document as it was.
int COVDoc::LoadFromFlatFile(const wchar_t* path)
{
    if (!path || !*path)
        return 0;
    wxSharedPtr<COVLayer> layer = CreateLayerByClassID(LAYER_CLASS_IMAGE);
    if (!layer)
        return 0;
    sscpy(layer->m_szName, COVLayer::kNameLength, wxFileName(path).GetFullName().wc_str());
    layer->m_bFloating = 0;
    const int kind = CImageCodec::GetImageType(path);
    int result = 1;
    if (kind == IMAGE_TYPE_RAW) {
        CRAW::LockDCRaw(true);
        // The result is held in a variable so that the lock is released before the early return.
        const bool developed = CRAW::DevelopRAW(path, &layer->m_Bmp);
        CRAW::LockDCRaw(false);
        if (!developed)
            return 0;
    } else {
        CQuorinImage8 picture;
        if (!CImageCodec::LoadImagePreview(path, &picture))
            return 0;
        // The picture's size spares the metadata reader a second decode.
        CMetaData meta(uint16_t(std::min(picture.m_nHeight, 65535u)), uint16_t(std::min(picture.m_nWidth, 65535u)));
        meta.FromFile(path);
        // GIF and PNG pictures keep the alpha they were loaded with; for other kinds it is
        // overwritten as opaque.
        if (kind != IMAGE_TYPE_GIF && kind != IMAGE_TYPE_PNG) {
            CPixel8* p = picture.GetBuffer();
            for (uint32_t i = 0; i < picture.m_nTotalPixel; ++i)
                p[i].a = 255;
        }
        // Has to run on the 8-bit picture, before From8Bit makes the 16-bit layer from it.
        if (kind == IMAGE_TYPE_JPEG)
            UVSmooth(&picture);
        // Any value other than 2, including -1, is treated as space 1.
        const int space = meta.m_Info.nColorSpace == 2 ? 2 : 1;
        if (!layer->m_Bmp.From8Bit(&picture, space))
            return 0;
        if (kind == IMAGE_TYPE_JPEG && meta.m_Info.nColorSpace == -1)
            result = 2;
    }
    Free();
    wxMutexLocker lock(m_Lock);
    m_sizeCavas = wxSize(int(layer->m_Bmp.m_nWidth), int(layer->m_Bmp.m_nHeight));
    sscpy(m_szName, kNameLength, path);
    m_rgpLayers.push_back(layer);
    m_nCurLayer = 0;
    return result;
}

// Smooths the chroma of a picture that seems to store it at half resolution. It looks at cells of
// 2 x 2 pixels, and if few of them change inside, it interpolates the odd columns and rows from
// the even ones. Luma is not changed by the smoothing.
void COVDoc::UVSmooth(CQuorinImage8* image)
{
    if (!image || !image->GetBuffer())
        return;
    image->ToYUV();
    const unsigned w = image->m_nWidth, h = image->m_nHeight;
    if (h >= 3) {
        const ChromaPlane u{image, &CPixel8::g}, v{image, &CPixel8::b};
        // Cells whose chroma changes inside show full-resolution chroma.
        uint64_t busy = 0;
        // Written as y + 2 < h because h - 2 would wrap for small unsigned sides. A picture
        // narrower than 3 pixels simply has no cells.
        for (unsigned y = 0; y + 2 < h; y += 2)
            for (unsigned x = 0; x + 2 < w; x += 2)
                if (std::abs(u.at(x, y) - u.at(x + 1, y)) > 2 || std::abs(u.at(x, y) - u.at(x, y + 1)) > 2)
                    ++busy;
        // A 100 x 100 picture has 49 x 49 = 2401 cells and is smoothed while fewer than 1000 of
        // them are busy. The count uses U alone, but the outcome applies to V as well.
        if (busy < uint64_t(image->m_nTotalPixel) / 10) {
            for (const ChromaPlane& c : {u, v})
                for (unsigned y = 0; y + 2 < h; y += 2)
                    for (unsigned x = 0; x + 2 < w; x += 2) {
                        // The four corners lie at even coordinates, and the writes below go to
                        // positions with at least one odd coordinate. The loop therefore never
                        // reads a value it has already replaced.
                        const int a = c.at(x, y), b = c.at(x + 2, y), d = c.at(x, y + 2), e = c.at(x + 2, y + 2);
                        c.at(x + 1, y) = uint8_t((a + b) / 2);
                        c.at(x, y + 1) = uint8_t((a + d) / 2);
                        c.at(x + 1, y + 1) = uint8_t((a + b + d + e) / 4);
                    }
        }
    }
    image->ToRGB();
}

bool COVDoc::DuplicateFrom(const COVDoc* other)
{
    if (!other)
        return false;
    // Tested before any locking: the Free further down would otherwise empty the source as well.
    if (other == this)
        return true;
    // Held until the end, so the other document cannot change between the copies and the final
    // fields.
    wxMutexLocker otherLock(other->m_Lock);
    // Everything is copied aside first, so that running out of memory
    // leaves this document as it was.
    CChannel8 channel;
    if (other->m_Channel.GetBuffer() && !channel.DuplicateFrom(&other->m_Channel))
        return false;
    std::vector<wxSharedPtr<SEL_MASK>> masks;
    for (const wxSharedPtr<SEL_MASK>& from : other->m_rgpSelMasks) {
        wxSharedPtr<SEL_MASK> mask(new (std::nothrow) SEL_MASK);
        if (!mask || !from || !mask->mask.DuplicateFrom(&from->mask))
            return false;
        mask->x = from->x;
        mask->y = from->y;
        std::memcpy(mask->szName, from->szName, sizeof mask->szName);
        mask->nCanvasWidth = from->nCanvasWidth;
        mask->nCanvasHeight = from->nCanvasHeight;
        // The thumbnail is optional; a mask without one is copied without one.
        if (from->thumbnail.GetBuffer() && !mask->thumbnail.DuplicateFrom(&from->thumbnail))
            return false;
        masks.push_back(mask);
    }
    std::vector<wxSharedPtr<COVLayer>> layers;
    for (const wxSharedPtr<COVLayer>& from : other->m_rgpLayers) {
        if (!from)
            return false;
        // Creating by class id gives the copy the same kind of layer as the source.
        wxSharedPtr<COVLayer> layer = CreateLayerByClassID(from->m_nClassID);
        if (!layer || !layer->DuplicateFrom(from.get()))
            return false;
        layers.push_back(layer);
    }
    // What remains are swaps and plain copies, which need no memory. Free has also cleared
    // m_bModified, so the copy starts as unmodified.
    Free();
    wxMutexLocker lock(m_Lock);
    m_sizeCavas = other->m_sizeCavas;
    m_Channel.Swap(channel);
    m_rgpSelMasks.swap(masks);
    m_rgpLayers.swap(layers);
    m_nCurLayer = other->m_nCurLayer;
    std::memcpy(m_szName, other->m_szName, sizeof m_szName);
    return true;
}

bool COVDoc::GetFlatImage(CQuorinImage16* out, bool visibleOnly, CPixel16 background) const
{
    if (!out || m_sizeCavas.x <= 0 || m_sizeCavas.y <= 0 ||
        !out->Create(unsigned(m_sizeCavas.x), unsigned(m_sizeCavas.y)))
        return false;
    // The background also decides the alpha of the result, because MergeLayerToBitmap writes only
    // the colour words.
    std::fill(out->GetBuffer(), out->GetBuffer() + out->m_nTotalPixel, background);
    wxMutexLocker lock(m_Lock);
    // Stack order is drawing order: each layer is blended with what the layers below it have left
    // on the canvas.
    for (const wxSharedPtr<COVLayer>& layer : m_rgpLayers)
        if (layer && (layer->m_bVisible || !visibleOnly))
            MergeLayerToBitmap(out, layer.get());
    return true;
}

void COVDoc::MergeLayerToBitmap(CQuorinImage16* canvas, const COVLayer* layer)
{
    if (!canvas || !canvas->GetBuffer() || !layer || !layer->m_Bmp.GetBuffer())
        return;
    const CQuorinImage16& bmp = layer->m_Bmp;
    // The part of the bitmap that lies on the canvas.
    const int x0 = std::max(0, -layer->m_x), y0 = std::max(0, -layer->m_y);
    // x0 to x1 are columns of the bitmap, not of the canvas. A 50 wide layer at m_x = -10 on a 30
    // wide canvas gives 10 to 40. The subtraction is done in 64 bits because a far negative
    // position could overflow an int.
    const int x1 = int(std::min<int64_t>(bmp.m_nWidth, int64_t(canvas->m_nWidth) - layer->m_x));
    const int y1 = int(std::min<int64_t>(bmp.m_nHeight, int64_t(canvas->m_nHeight) - layer->m_y));
    if (x0 >= x1 || y0 >= y1)
        return;
    const int opacity = layer->m_nOpacity, mode = layer->m_nBlendMode;
    // Bands cover separate canvas rows, so the threads do not write to the same pixels.
    CHelpPool::RunRowBands(y1 - y0, size_t(x1 - x0) * size_t(y1 - y0), [&](int from, int to) {
        for (int y = y0 + from; y < y0 + to; ++y) {
            const CPixel16* in = bmp.GetRow(unsigned(y));
            // The row pointer is shifted by m_x so that one x indexes both bitmap and canvas;
            // starting at x0 keeps it inside the row.
            CPixel16* out = canvas->GetRow(unsigned(y + layer->m_y)) + layer->m_x;
            for (int x = x0; x < x1; ++x) {
                CPixel16 blended{0, 0, 0, 0};
                BlendPixel(&out[x], &in[x], &blended, mode);
                // The weight h counts in 256ths. Opacity 128 with full alpha gives 128 * 255 / 255
                // = 128, which moves the canvas halfway to the blended colour. The alpha in
                // blended is not used.
                const int h = opacity * (in[x].a >> 8) / 255;
                CPixel16& c = out[x];
                c.b = uint16_t(c.b + FloorDiv256((int(blended.b) - c.b) * h));
                c.g = uint16_t(c.g + FloorDiv256((int(blended.g) - c.g) * h));
                c.r = uint16_t(c.r + FloorDiv256((int(blended.r) - c.r) * h));
            }
        }
        return true;
    });
}

bool COVDoc::AddImageLayer(const CQuorinImage16* image, const wchar_t* name, int index)
{
    if (!image || !image->GetBuffer())
        return false;
    wxSharedPtr<COVLayer> layer = CreateLayerByClassID(LAYER_CLASS_IMAGE);
    if (!layer || !layer->m_Bmp.DuplicateFrom(image))
        return false;
    sscpy(layer->m_szName, COVLayer::kNameLength, name ? name : L"");
    wxMutexLocker lock(m_Lock);
    if (m_rgpLayers.empty()) {
        // The first layer becomes the background: it does not float, lies at the origin and sets
        // the canvas size. The document's name is cleared with it.
        layer->m_bFloating = 0;
        layer->m_x = layer->m_y = 0;
        m_sizeCavas = wxSize(int(image->m_nWidth), int(image->m_nHeight));
        m_szName[0] = 0;
        m_rgpLayers.push_back(layer);
        m_nCurLayer = 0;
        return true;
    }
    layer->m_bFloating = 1;
    layer->m_bVisible = 1;
    // Arithmetic shifts: a larger image sits at negative positions rounded down.
    layer->m_x = (m_sizeCavas.x - int(image->m_nWidth)) >> 1;
    // An image 103 high on a canvas of 100 gives -3 >> 1 = -2, where a division would give -1.
    layer->m_y = (m_sizeCavas.y - int(image->m_nHeight)) >> 1;
    // -1 puts the layer on top. Other values are clamped, so with three layers 99 also means the
    // top and -5 the bottom. The new layer becomes the current one.
    if (index == -1) {
        m_rgpLayers.push_back(layer);
        m_nCurLayer = int(m_rgpLayers.size()) - 1;
    } else {
        index = std::clamp(index, 0, int(m_rgpLayers.size()));
        m_rgpLayers.insert(m_rgpLayers.begin() + index, layer);
        m_nCurLayer = index;
    }
    m_bModified = true;
    return true;
}

void COVDoc::DeleteLayer(int index)
{
    wxMutexLocker lock(m_Lock);
    if (index < 0 || index >= int(m_rgpLayers.size()))
        return;
    // Freed explicitly because another shared pointer may still hold the layer, in which case
    // erasing the entry would not destroy it.
    if (m_rgpLayers[size_t(index)])
        m_rgpLayers[size_t(index)]->Free();
    m_rgpLayers.erase(m_rgpLayers.begin() + index);
    // Keeps the same layer current when one below it goes: with current 2, deleting 0 gives 1. If
    // the current layer itself goes, the one that moves into its place follows, or the new top
    // one, or -1 when the stack is empty.
    if (m_nCurLayer > index)
        --m_nCurLayer;
    else if (m_nCurLayer == index)
        m_nCurLayer = std::min(m_nCurLayer, int(m_rgpLayers.size()) - 1);
    m_bModified = true;
}

// Replaces a layer and the one below it by a single new layer. An index without a layer beneath
// it, or outside the stack, counts as nothing to do and gives true. The stack is changed only
// after the merged bitmap is complete, so a false result leaves it as it was.
bool COVDoc::MergeDownLayer(int index)
{
    wxMutexLocker lock(m_Lock);
    if (index <= 0 || index >= int(m_rgpLayers.size()))
        return true;
    // These are copies of the shared pointers, so both layers outlive their removal from the stack
    // and can be freed at the end.
    const wxSharedPtr<COVLayer> upper = m_rgpLayers[size_t(index)];
    const wxSharedPtr<COVLayer> lower = m_rgpLayers[size_t(index) - 1];
    if (!upper || !lower)
        return false;
    const wxRect upperBox = upper->GetBoundingBox();
    // An upper layer with an empty box adds nothing and is just removed. If the lower one is
    // empty, it is removed instead and the upper layer moves down into its place.
    if (upperBox.width <= 0 || upperBox.height <= 0) {
        DeleteLayer(index);
        return true;
    }
    // On the background the result keeps the background's area, and parts of the upper layer
    // beyond it are cut off. Otherwise the area grows to hold both layers.
    const bool onBackground = index == 1;
    const wxRect lowerBox = onBackground ? wxRect(0, 0, int(lower->m_Bmp.m_nWidth), int(lower->m_Bmp.m_nHeight))
                                         : lower->GetBoundingBox();
    if (lowerBox.width <= 0 || lowerBox.height <= 0) {
        DeleteLayer(index - 1);
        return true;
    }
    wxRect rect = lowerBox;
    if (!onBackground) {
        // Bounding boxes are relative to their bitmaps and are moved to canvas coordinates first.
        // A 20 x 20 box at 10, 10 and a 10 x 10 box at 25, 5 unite to 25 x 25 at 10, 5.
        rect.Offset(lower->m_x, lower->m_y);
        wxRect upperOnCanvas = upperBox;
        upperOnCanvas.Offset(upper->m_x, upper->m_y);
        rect.Union(upperOnCanvas);
    }

    wxSharedPtr<COVLayer> merged = CreateLayerByClassID(LAYER_CLASS_IMAGE);
    if (!merged)
        return false;
    merged->m_bFloating = lower->m_bFloating;
    merged->m_bVisible = lower->m_bVisible;
    if (lower->m_Mask.GetBuffer() && !merged->m_Mask.DuplicateFrom(&lower->m_Mask))
        return false;
    merged->m_nOpacity = lower->m_nOpacity;
    merged->m_nBlendMode = lower->m_nBlendMode;
    std::memcpy(merged->m_szName, lower->m_szName, sizeof merged->m_szName);
    merged->m_x = rect.x;
    merged->m_y = rect.y;
    if (!merged->m_Bmp.Create(unsigned(rect.width), unsigned(rect.height)))
        return false;

    const COVLayer& u = *upper;
    const COVLayer& b = *lower;
    // Takes canvas coordinates and gives the layer's pixel there, or null where its bitmap does
    // not reach.
    const auto covered = [](const COVLayer& layer, int x, int y) -> const CPixel16* {
        const int lx = x - layer.m_x, ly = y - layer.m_y;
        if (lx < 0 || ly < 0 || lx >= int(layer.m_Bmp.m_nWidth) || ly >= int(layer.m_Bmp.m_nHeight))
            return nullptr;
        return layer.m_Bmp.GetRow(unsigned(ly)) + lx;
    };
    CHelpPool::RunRowBands(rect.height, size_t(rect.width) * size_t(rect.height), [&](int from, int to) {
        for (int row = from; row < to; ++row) {
            CPixel16* out = merged->m_Bmp.GetRow(unsigned(row));
            for (int col = 0; col < rect.width; ++col) {
                const int x = rect.x + col, y = rect.y + row;
                const CPixel16* pu = covered(u, x, y);
                const CPixel16* pb = covered(b, x, y);
                // Where only one layer has a pixel, it is copied unchanged; where neither has, the
                // result is transparent.
                if (!pu || !pb) {
                    out[col] = pb ? *pb : pu ? *pu : CPixel16{0, 0, 0, 0};
                    continue;
                }
                const uint64_t weightU = uint64_t(u.m_nOpacity) * pu->a;
                // Below 255 the upper alpha would round to 0. Leaving here also protects the
                // division by a further down: from 255 on, aU is at least 1 and a is not smaller
                // than aU.
                if (weightU < 255) {
                    out[col] = *pb;
                    continue;
                }
                CPixel16 blended{0, 0, 0, 0};
                BlendPixel(pb, pu, &blended, u.m_nBlendMode);
                const uint64_t aU = weightU / 255;
                const uint64_t aB = uint64_t(b.m_nOpacity) * pb->a / 255;
                // The combined alpha of one pixel over another, with y16 as the upper one's share
                // of the colour. Opacity 128 on full alpha gives aU = 32896; over an opaque lower
                // pixel of opacity 255, a is 65535 and y16 is 32896, about half.
                const uint64_t a = ((65535 - aU) * aB + aU * 65535) / 65535;
                const uint64_t y16 = aU * 65535 / a;
                const auto mix = [y16](uint16_t top, uint16_t back) {
                    // y16 cannot exceed 65535 because a is at least aU, so the unsigned
                    // subtraction does not wrap. Adding 32767 rounds the quotient.
                    return uint16_t((y16 * top + (65535 - y16) * back + 32767) / 65535);
                };
                out[col] = {mix(blended.b, pb->b), mix(blended.g, pb->g), mix(blended.r, pb->r), uint16_t(a)};
            }
        }
        return true;
    });
    // The history finds the merged layer under the lower one's id.
    merged->m_nLayerID = lower->m_nLayerID;
    m_rgpLayers[size_t(index) - 1] = merged;
    m_rgpLayers.erase(m_rgpLayers.begin() + index);
    // The layers are emptied only now, after the threads have finished reading their bitmaps and
    // the stack no longer refers to them.
    lower->Free();
    upper->Free();
    SetCurLayer(index - 1);
    return true;
}

void COVDoc::SetCurLayer(int index)
{
    wxMutexLocker lock(m_Lock);
    // An index outside the stack moves to the nearest layer, and an empty stack gives -1. The
    // document is marked as modified only when the index really changes.
    index = m_rgpLayers.empty() ? -1 : std::clamp(index, 0, int(m_rgpLayers.size()) - 1);
    if (index != m_nCurLayer) {
        m_nCurLayer = index;
        m_bModified = true;
    }
}

wxSharedPtr<COVLayer> COVDoc::GetCurLayer() const
{
    wxMutexLocker lock(m_Lock);
    // The index can be out of date, as Free and FreeLayers leave it alone. The returned pointer
    // keeps the layer alive after the lock is released.
    if (m_nCurLayer < 0 || m_nCurLayer >= int(m_rgpLayers.size()))
        return wxSharedPtr<COVLayer>();
    return m_rgpLayers[size_t(m_nCurLayer)];
}

int COVDoc::GetLayerIndexByImage(const CQuorinImage16* image) const
{
    wxMutexLocker lock(m_Lock);
    // Compares addresses, not pixels: image must be the m_Bmp member of a layer in this document.
    // Null gives -1.
    for (size_t i = 0; image && i < m_rgpLayers.size(); ++i)
        if (m_rgpLayers[i] && &m_rgpLayers[i]->m_Bmp == image)
            return int(i);
    return -1;
}

bool COVDoc::ResizeByLayer(int width, int height, const LayerResizer& resize, const ResizeProgress& progress)
{
    if (width <= 0 || height <= 0 || !resize)
        return false;
    wxMutexLocker lock(m_Lock);
    // An unchanged size succeeds at once, without resampling or marking the document as modified.
    if (m_sizeCavas == wxSize(width, height))
        return true;
    if (m_sizeCavas.x <= 0 || m_sizeCavas.y <= 0)
        return false;
    const double sx = double(width) / m_sizeCavas.x, sy = double(height) / m_sizeCavas.y;
    // Rounds to the nearest whole pixel: 101 at factor 0.5 gives 51.
    const auto scaled = [](double v, double s) { return int(v * s + 0.5); };
    const auto report = [&progress](int percent) {
        if (progress)
            progress(percent);
    };
    // Every result is made beside the document first; it changes only when
    // all of them exist, so a failure leaves it whole.
    const size_t count = m_rgpLayers.size();
    // The layers share the first 80 percent in whole steps. Three layers report 0, 26 and 52
    // before the fixed 80.
    const int step = count ? 80 / int(count) : 0;
    std::vector<std::unique_ptr<CQuorinImage16>> bitmaps(count);
    std::vector<CChannel8> layerMasks(count);
    for (size_t i = 0; i < count; ++i) {
        report(int(i) * step);
        const COVLayer* layer = m_rgpLayers[i].get();
        // The null entry left in bitmaps tells the loop that applies the results to skip this
        // layer.
        if (!layer || !layer->m_Bmp.GetBuffer())
            continue;
        const CQuorinImage16& bmp = layer->m_Bmp;
        // Layer 0 gets exactly the new canvas size, free of rounding. Others keep at least one
        // pixel: 3 at factor 0.1 would round to 0.
        const int w = i == 0 ? width : std::max(1, scaled(bmp.m_nWidth, sx));
        const int h = i == 0 ? height : std::max(1, scaled(bmp.m_nHeight, sy));
        bitmaps[i].reset(new (std::nothrow) CQuorinImage16);
        // A result of another size than asked for would leave the canvas and
        // the layers disagreeing.
        if (!bitmaps[i] || !resize(&bmp, bitmaps[i].get(), w, h) || !bitmaps[i]->GetBuffer() ||
            bitmaps[i]->m_nWidth != unsigned(w) || bitmaps[i]->m_nHeight != unsigned(h))
            return false;
        // The mask covers the bitmap and keeps covering it; a mask of another
        // size is scaled by the document's factors.
        const CChannel8& mask = layer->m_Mask;
        if (!mask.GetBuffer())
            continue;
        const bool covers = mask.m_nWidth == bmp.m_nWidth && mask.m_nHeight == bmp.m_nHeight;
        if (!ChannelFastResample(&mask, &layerMasks[i], covers ? w : std::max(1, scaled(mask.m_nWidth, sx)),
                                 covers ? h : std::max(1, scaled(mask.m_nHeight, sy)), 0, 0, -1, -1))
            return false;
    }
    report(80);
    CChannel8 channel;
    // The current selection is scaled to the exact canvas size, while the named ones below are
    // cropped pieces and follow the factors.
    if (m_Channel.GetBuffer() && !ChannelFastResample(&m_Channel, &channel, width, height, 0, 0, -1, -1))
        return false;
    report(90);
    std::vector<CChannel8> masks(m_rgpSelMasks.size());
    for (size_t i = 0; i < masks.size(); ++i) {
        const CChannel8& mask = m_rgpSelMasks[i]->mask;
        if (mask.GetBuffer() &&
            !ChannelFastResample(&mask, &masks[i], std::max(1, scaled(mask.m_nWidth, sx)),
                                 std::max(1, scaled(mask.m_nHeight, sy)), 0, 0, -1, -1))
            return false;
    }
    // From here on there are only swaps and assignments, so the document cannot be left half
    // resized.
    for (size_t i = 0; i < count; ++i) {
        if (!bitmaps[i])
            continue;
        COVLayer& layer = *m_rgpLayers[i];
        // The layer's lock is taken while the document's is held; code that needs both must keep
        // this order.
        wxMutexLocker layerLock(layer.m_Lock);
        layer.m_Bmp.Swap(*bitmaps[i]);
        if (layerMasks[i].GetBuffer())
            layer.m_Mask.Swap(layerMasks[i]);
        // The background stays where it is; the other layers move with the scale.
        if (i != 0) {
            layer.m_x = scaled(layer.m_x, sx);
            layer.m_y = scaled(layer.m_y, sy);
        }
    }
    m_sizeCavas = wxSize(width, height);
    if (channel.GetBuffer())
        m_Channel.Swap(channel);
    for (size_t i = 0; i < masks.size(); ++i) {
        SEL_MASK& mask = *m_rgpSelMasks[i];
        if (masks[i].GetBuffer())
            mask.mask.Swap(masks[i]);
        mask.x = scaled(mask.x, sx);
        mask.y = scaled(mask.y, sy);
    }
    m_bModified = true;
    return true;
}

// Stores the current selection under a name, cropped to the box of its nonzero samples. Names are
// compared without case, and an existing entry is reused in its place in the list. When there is
// nothing to store or memory runs out for the crop, an existing entry of that name is removed and
// the result is false.
bool COVDoc::KeepSelectionAs(const wchar_t* name)
{
    wxMutexLocker lock(m_Lock);
    auto same = std::find_if(m_rgpSelMasks.begin(), m_rgpSelMasks.end(), [&](const wxSharedPtr<SEL_MASK>& m) {
        return WideCompareNoCase(m->szName, name) == 0;
    });
    wxSharedPtr<SEL_MASK> mask(same != m_rgpSelMasks.end() ? *same : wxSharedPtr<SEL_MASK>(new (std::nothrow) SEL_MASK));
    if (!mask)
        return false;
    const auto drop = [&] {
        // The erase makes same invalid, so callers have to return right after this.
        if (same != m_rgpSelMasks.end())
            m_rgpSelMasks.erase(same);
        return false;
    };
    const uint8_t* samples = m_Channel.GetBuffer();
    if (!samples)
        return drop();
    const int w = int(m_Channel.m_nWidth);
    const int h = int(m_Channel.m_nHeight);
    // The box starts inside out, so right stays -1 if no sample is set. Samples at 3, 2 and 7, 5
    // give columns 3 to 7 and rows 2 to 5, a crop of 5 x 4.
    int left = w, top = h, right = -1, bottom = -1;
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = m_Channel.GetRow(unsigned(y));
        for (int x = 0; x < w; ++x) {
            if (!row[x])
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    CChannel8 cropped;
    if (right < 0 || !cropped.Create(unsigned(right - left + 1), unsigned(bottom - top + 1)))
        return drop();
    // Copied row by row because the rows of the crop are shorter than those of the selection.
    for (int y = top; y <= bottom; ++y)
        std::memcpy(cropped.GetRow(unsigned(y - top)), m_Channel.GetRow(unsigned(y)) + left, cropped.m_nWidth);
    sscpy(mask->szName, SEL_MASK::kNameLength, name);
    mask->mask.Swap(cropped);
    // A thumbnail in a reused entry shows the old samples and is dropped with them.
    mask->thumbnail.Free();
    mask->x = left;
    mask->y = top;
    mask->nCanvasWidth = m_sizeCavas.x;
    mask->nCanvasHeight = m_sizeCavas.y;
    // A reused entry is already in the list; adding it again would make two entries share one
    // mask.
    if (same == m_rgpSelMasks.end())
        m_rgpSelMasks.push_back(mask);
    return true;
}
