/*
 * Runs a list of print tasks one after another, carrying each from a photo file to pixels of the
 * requested size in an output file. PreparePhoto does the work of one task: it loads or reuses the
 * photo, gathers what the fit mode needs, cuts or pads to the target's proportions, and hands the
 * outcome to ResizeAndSave. The loaded photo, its edge profiles and the scaler's state are members
 * that outlive a task, so they must be dropped together when the photo changes. PrepareEdge has to
 * run before SmartCrop, which reads the two profiles it fills.
 */
#include "PrintPrepare.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include <wx/string.h>

#include "Channel8.h"
#include "HelpPool.h"
#include "ImageSize.h"
#include "QuorinImage8.h"
#include "SimpleTransform.h"

CPrintPrepare::CPrintPrepare() = default;

bool CPrintPrepare::DoAlgorithm()
{
    m_nErrorID = -1;
    const int n = int(m_rgPrintTasks.size());
    for (int i = 0; i < n; ++i) {
        // Each task owns an equal slice of 0 to 100; the integer division makes neighbouring
        // slices meet exactly. With three tasks they are 0 to 33, 33 to 66 and 66 to 100.
        m_nTaskProgStart = 100 * i / n;
        m_nTaskProgEnd = 100 * (i + 1) / n;
        if (!PreparePhoto(i)) {
            m_nErrorID = i;
            return false;
        }
        SetProgress(m_nTaskProgEnd);
        // The dialog that asked for the stop knows which files exist.
        if (AssertAbort())
            return true;
    }
    return true;
}

bool CPrintPrepare::PreparePhoto(int index)
{
    if (index < 0 || index >= int(m_rgPrintTasks.size()))
        return false;
    const PRINT_TASK& task = m_rgPrintTasks[size_t(index)];
    const int start = m_nTaskProgStart;
    const int end = m_nTaskProgEnd;
    const int mid = (start + end) / 2;
    // The index alone identifies the loaded photo; the path is not compared. The buffer test
    // forces a load on the first run and again after a failed load, which leaves the index set but
    // the photo empty.
    if (task.nSourceIndex != m_nLoadedIndex || !m_Photo.GetBuffer()) {
        m_nLoadedIndex = task.nSourceIndex;
        // The edge profiles and the scaler's state belong to the previous photo, so they are
        // dropped before loading; a later task would otherwise fit the new photo by the old one's
        // analysis.
        m_bEdgesReady = false;
        m_Scale.Free();
        CQuorinImage8 picture;
        if (!task.pszPath || !picture.LoadFile(wxString(task.pszPath)) || !m_Photo.From8Bit(&picture, 1)) {
            m_Photo.Free();
            return false;
        }
    }
    // What the fit needs of the photo, done once per photo.
    if (task.nFitMode == 3 && !m_Scale.GetHSeamMap()) {
        // The scaler keeps only a pointer to this local block, so m_pParam is set again before its
        // other run below.
        CONTENTSCALE_PARAM analyse;
        analyse.nAnalyse = 1;
        m_Scale.SetProgressInfo(this, start, mid);
        m_Scale.m_pSrcImage = &m_Photo;
        m_Scale.m_pDstImage = nullptr;
        m_Scale.m_pParam = &analyse;
        if (!m_Scale.DoAlgorithm())
            return false;
    }
    if (task.nFitMode == 2 && !m_bEdgesReady) {
        if (!PrepareEdge(&m_Photo))
            return false;
        m_bEdgesReady = true;
    }
    SetProgress(mid);

    // 64-bit sides keep the products below from overflowing: 60000 x 60000 already exceeds a
    // 32-bit int.
    const int64_t W = m_Photo.m_nWidth;
    const int64_t H = m_Photo.m_nHeight;
    int64_t Tw = task.nWidth;
    int64_t Th = task.nHeight;
    if (Tw < 1 || Th < 1)
        return false;
    // The target takes the photo's orientation; squares keep theirs.
    if ((W < H && Tw > Th) || (W > H && Tw < Th))
        std::swap(Tw, Th);
    // Compares the proportions by cross-multiplying, without rounding. True means the photo is at
    // least as tall for its width as the target, so a crop keeps the full width and cuts the
    // height.
    const bool wider = H * Tw >= W * Th;

    CQuorinImage16 fitted;
    const CQuorinImage16* result = &fitted;
    wxRect rect(0, 0, int(W), int(H));
    switch (task.nFitMode) {
    case 0:
        // A negative Inflate shrinks the rectangle equally on both sides. A 3000 x 2000 photo for
        // a square target gives (3000 - 2000) / -2 = -500, hence x = 500 and width 2000. An odd
        // difference leaves one pixel extra, which the final resize absorbs.
        if (wider)
            rect.Inflate(0, int((H - W * Th / Tw) / -2));
        else
            rect.Inflate(int((W - H * Tw / Th) / -2), 0);
        if (!Crop(&m_Photo, &fitted, rect))
            return false;
        break;
    case 1:
        // Here the rectangle grows beyond the photo: the same 3000 x 2000 photo for a square gets
        // y = -500 and height 3000.
        if (wider)
            rect.Inflate(int((H * Tw / Th - W) / 2), 0);
        else
            rect.Inflate(0, int((W * Th / Tw - H) / 2));
        if (!ExpandImage(&m_Photo, &fitted, rect))
            return false;
        break;
    case 2:
    case 3: {
        // One side stays the photo's own and the other can only shrink or stay equal, which is
        // what SmartCrop demands.
        const int w = int(wider ? W : H * Tw / Th);
        const int h = int(wider ? W * Th / Tw : H);
        if (task.nFitMode == 2) {
            if (!SmartCrop(&m_Photo, &fitted, w, h))
                return false;
            break;
        }
        CONTENTSCALE_PARAM scale;
        scale.nWidth = w;
        scale.nHeight = h;
        m_Scale.SetProgressInfo(this, mid, end);
        m_Scale.m_pSrcImage = &m_Photo;
        m_Scale.m_pDstImage = &fitted;
        m_Scale.m_pParam = &scale;
        if (!m_Scale.DoAlgorithm())
            return false;
        break;
    }
    default:
        // No fitting and no copy: the photo goes straight to the resizer, which alone changes its
        // proportions.
        result = &m_Photo;
        break;
    }
    return ResizeAndSave(result, int(Tw), int(Th), task.szOutput, mid, end);
}

bool CPrintPrepare::ResizeAndSave(const CQuorinImage16* fitted, int width, int height, const wchar_t* output,
                                  int progFrom, int progTo)
{
    // The print settings: detail enhancement on, kernel shape 90,
    // sharpening 100.
    CImageSize size;
    size.m_param.bDetail = 1;
    size.m_param.nWindow = 90;
    size.m_param.nSharpen = 100;
    size.SetProgressInfo(this, progFrom, progTo);
    size.SetResizeProgress(0, 100);
    CQuorinImage16 sized;
    CQuorinImage8 picture;
    // The chain stops at the first failure, so nothing is saved unless both the resize and the
    // 8-bit conversion succeed.
    return size.AdvancedResize(fitted, &sized, width, height) && sized.To8Bit(&picture, 1) &&
           picture.SaveAsData(output);
}

bool CPrintPrepare::PrepareEdge(const CQuorinImage16* photo)
{
    CChannel8 gray, edge;
    if (!photo->BuildGrayChannel(&gray) || !edge.Create(gray.m_nWidth, gray.m_nHeight))
        return false;
    const int W = int(gray.m_nWidth);
    const int H = int(gray.m_nHeight);
    // The loops below skip the outermost pixels, which have no full set of neighbours; clearing
    // first makes them count as no edge.
    std::memset(edge.GetBuffer(), 0, edge.m_nbyteSize);
    // Bands can run side by side because each writes only its own rows of edge and merely reads
    // gray.
    CHelpPool::RunRowBands(H, size_t(W) * H * 8, [&](int from, int to) {
        for (int y = std::max(1, from); y < std::min(to, H - 1); ++y) {
            const uint8_t* up = gray.GetRow(unsigned(y - 1));
            const uint8_t* mid = gray.GetRow(unsigned(y));
            const uint8_t* down = gray.GetRow(unsigned(y + 1));
            uint8_t* out = edge.GetRow(unsigned(y));
            for (int x = 1; x < W - 1; ++x) {
                // Differences of three-pixel sums across the centre; the stronger direction wins,
                // limited to 255. With 50 in the row above and 10 in the row below, gy is 150 - 30
                // = 120.
                const int gy = up[x - 1] + up[x] + up[x + 1] - down[x - 1] - down[x] - down[x + 1];
                const int gx = up[x - 1] + mid[x - 1] + down[x - 1] - up[x + 1] - mid[x + 1] - down[x + 1];
                out[x] = uint8_t(std::min(255, std::max(std::abs(gy), std::abs(gx))));
            }
        }
        return true;
    });
    m_rgRowEdge.assign(size_t(H), 0);
    m_rgColumnEdge.assign(size_t(W), 0);
    std::vector<uint64_t> columns(size_t(W), 0);
    for (int y = 0; y < H; ++y) {
        const uint8_t* row = edge.GetRow(unsigned(y));
        uint64_t sum = 0;
        for (int x = 0; x < W; ++x) {
            sum += row[x];
            columns[size_t(x)] += row[x];
        }
        // A mean of bytes cannot exceed 255, so it fits the profile's byte; the fraction is
        // dropped.
        m_rgRowEdge[size_t(y)] = uint8_t(sum / uint64_t(W));
    }
    for (int x = 0; x < W; ++x)
        m_rgColumnEdge[size_t(x)] = uint8_t(columns[size_t(x)] / uint64_t(H));
    return true;
}

bool CPrintPrepare::Crop(const CQuorinImage16* src, CQuorinImage16* dst, const wxRect& rect)
{
    return CSimpleTransform::CopyRect(src, dst, rect);
}

bool CPrintPrepare::ExpandImage(const CQuorinImage16* src, CQuorinImage16* dst, const wxRect& rect)
{
    if (!src || !src->GetBuffer() || !dst || rect.width <= 0 || rect.height <= 0 ||
        !dst->Create(unsigned(rect.width), unsigned(rect.height)))
        return false;
    std::memset(dst->GetBuffer(), 0xFF, dst->m_nbyteSize);
    const int W = int(src->m_nWidth);
    const int H = int(src->m_nHeight);
    // The part of the rectangle that the source covers.
    const int i0 = std::max(0, -rect.x), i1 = std::min(rect.width, W - rect.x);
    for (int j = 0; j < rect.height; ++j) {
        const int y = rect.y + j;
        if (y < 0 || y >= H || i1 <= i0)
            continue;
        // Offsets the row so that index i is source column rect.x + i. With rect.x = -500, width
        // 3000 and a source 2000 wide, i runs from 500 to 2499 and reads columns 0 to 1999.
        const CPixel16* in = src->GetRow(unsigned(y)) + rect.x;
        std::copy(in + i0, in + i1, dst->GetRow(unsigned(j)) + i0);
    }
    return true;
}

bool CPrintPrepare::SmartCrop(const CQuorinImage16* src, CQuorinImage16* dst, int w, int h)
{
    const int W = int(src->m_nWidth);
    const int H = int(src->m_nHeight);
    if (w == W && h == H)
        return dst->DuplicateFrom(src);
    const bool columns = w < W;
    // Exactly one side may be smaller than the photo's, and the other must match it.
    if ((columns ? h != H : (w != W || h >= H)) || w < 1 || h < 1)
        return false;
    const std::vector<uint8_t>& profile = columns ? m_rgColumnEdge : m_rgRowEdge;
    const int length = columns ? W : H;
    const int window = columns ? w : h;
    // Rejects profiles that were never built or that come from a photo of another size, before
    // they are indexed.
    if (int(profile.size()) != length)
        return false;
    // Windows start at 0 .. length - window - 1: the one flush with the far
    // edge is not among them.
    int64_t sum = 0;
    for (int i = 0; i < window; ++i)
        sum += profile[size_t(i)];
    int64_t best = sum;
    int at = 0;
    for (int p = 1; p < length - window; ++p) {
        // Slides the window by one: the entering entry is added and the leaving one subtracted, so
        // each position costs the same whatever the window's length. With window 3, p = 1 adds
        // entry 3 and drops entry 0.
        sum += profile[size_t(p + window - 1)] - profile[size_t(p - 1)];
        if (sum > best) {
            best = sum;
            at = p;
        }
    }
    return Crop(src, dst, columns ? wxRect(at, 0, w, H) : wxRect(0, at, W, h));
}

// The result points into the task inside m_rgPrintTasks, so it holds only until that list changes.
// A match says nothing about whether the task has run.
const wchar_t* CPrintPrepare::FindFileInCache(const wchar_t* path, int width, int height) const
{
    if (!path)
        return nullptr;
    for (const PRINT_TASK& t : m_rgPrintTasks) {
        // Paths are compared as they are: on this system two names that
        // differ in case are two files.
        const bool samePhoto = t.pszPath == path || (t.pszPath && std::wcscmp(t.pszPath, path) == 0);
        const bool sameSize =
            (t.nWidth == width && t.nHeight == height) || (t.nWidth == height && t.nHeight == width);
        if (samePhoto && sameSize)
            return t.szOutput;
    }
    return nullptr;
}
