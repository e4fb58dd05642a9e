/*
 * Keeps the undo and redo steps of one mask document as blocks in a temporary file, with a small
 * index in memory. Backup picks how much to store, has WriteBlock append it and enters the step in
 * the index only after the write succeeded. Undo and Redo go through Move to GotoStep, which finds
 * the nearest step holding a whole image and calls RecoverStep for it and each step after it up to
 * the target. Create must succeed before the first Backup, and m_nCurStep stays -1 until a step is
 * recorded.
 */
#include "MaskHistory.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/log.h>

#include "GlobalData.h"
#include "LosslessCodec.h"
#include "MaskDoc.h"
#include "RecordFile.h"
#include "SimpleTransform.h"

namespace {

// The buffer starts zeroed, so if no name is written into it the result is an empty string, which
// Create and Backup take as failure.
wxString NewHistoryFile()
{
    wchar_t name[CMaskHistory::kPathChars] = {};
    g_Data.GetTempFileName(name, CMaskHistory::kPathChars, L"mhis");
    return wxString(name);
}

// Checked before a decoded image is swapped in: the mark channels and the stored rectangles rely
// on the picture's size staying the same.
bool HasImageSize(const CMaskDoc& doc, const CQuorinImage16& image)
{
    return image.GetBuffer() && image.m_nWidth == doc.m_Image.m_nWidth && image.m_nHeight == doc.m_Image.m_nHeight;
}

// A mark plane read back is either empty or of the picture's size.
bool FitsDocument(const CMaskDoc& doc, const CChannel8& plane)
{
    return !plane.GetBuffer() || (plane.m_nWidth == doc.m_Image.m_nWidth && plane.m_nHeight == doc.m_Image.m_nHeight);
}

// Stops at the first plane that cannot be decoded or does not fit. The planes read so far stay in
// the vector, but the callers drop it on failure, so the document is not touched.
bool ReadPlanes(const CMaskDoc& doc, wxFFile* file, size_t count, std::vector<std::unique_ptr<CChannel8>>* planes)
{
    for (size_t i = 0; i < count; ++i) {
        auto plane = std::make_unique<CChannel8>();
        if (!CLosslessCodec::DecodeChannel(file, plane.get()) || !FitsDocument(doc, *plane))
            return false;
        planes->push_back(std::move(plane));
    }
    return true;
}

// The document's channel takes the plane's samples; the channel object stays,
// so tools holding it see the change.
void PutPlane(CMaskDoc& doc, size_t index, CChannel8& plane)
{
    // The swap avoids copying samples and leaves the old ones in the plane, which the caller then
    // drops. An empty plane frees the channel, so a mark that was empty when stored becomes empty
    // again.
    CChannel8& channel = *doc.m_rgpChannels[index];
    if (plane.GetBuffer())
        channel.Swap(plane);
    else
        channel.Free();
}

} // namespace

CMaskHistory::~CMaskHistory()
{
    wxLogNull quiet;
    if (!m_strFile.empty())
        wxRemoveFile(m_strFile);
}

bool CMaskHistory::Create(CMaskDoc* doc)
{
    if (!doc)
        return false;
    // The new file is made before the old one is removed, so a failure here leaves the earlier
    // history usable.
    const wxString file = NewHistoryFile();
    if (file.empty())
        return false;
    if (!m_strFile.empty())
        wxRemoveFile(m_strFile);
    m_strFile = file;
    m_pDoc = doc;
    m_rgIndex.clear();
    m_nCurStep = -1;
    return true;
}

// Walks back from the current step, so redo steps do not count. Partial steps count only until the
// first whole-image step is met, whole-image steps until the last full one. With the steps full,
// rect, whole, rect, mark and the last one current, partial is 2 and whole is 1.
void CMaskHistory::CountSinceBase(int* partial, int* whole) const
{
    *partial = 0;
    *whole = 0;
    bool wholeSeen = false;
    for (int i = m_nCurStep; i >= 0; --i) {
        const int type = m_rgIndex[size_t(i)].type;
        if (type == kFull)
            return;
        if (type == kWholeImage) {
            wholeSeen = true;
            ++*whole;
        } else if (!wholeSeen) {
            ++*partial;
        }
    }
}

bool CMaskHistory::WriteBlock(const wxString& path, int stored, unsigned channel, const wxRect& rect,
                              INDEX* index) const
{
    // Failures are answered by the return value, not by a log window.
    wxLogNull quiet;
    // This mode opens an existing file without truncating it, so the blocks of earlier steps
    // survive and the new one goes to the end.
    wxFFile file(path, "r+b");
    if (!file.IsOpened() || !file.SeekEnd())
        return false;
    const wxFileOffset start = file.Tell();
    if (start < 0)
        return false;
    CMaskDoc& doc = *m_pDoc;
    const size_t count = doc.m_rgpChannels.size();
    bool ok = true;
    switch (stored) {
    case kFull: {
        CRecordFile out(&file);
        out.PutU16(uint16_t(count));
        // The count is written as 16 bits, so a larger one must fail here rather than be stored
        // cut off.
        ok = out.Ok() && count <= std::numeric_limits<uint16_t>::max() && CLosslessCodec::Encode(&doc.m_Image, &file);
        for (size_t i = 0; ok && i < count; ++i)
            ok = CLosslessCodec::EncodeChannel(doc.m_rgpChannels[i].get(), &file);
        break;
    }
    case kRect:
    case kWholeImage: {
        CRecordFile out(&file);
        out.PutU32(uint32_t(rect.x));
        out.PutU32(uint32_t(rect.y));
        out.PutU32(uint32_t(rect.width));
        out.PutU32(uint32_t(rect.height));
        if (!out.Ok())
            return false;
        // An empty rectangle stands for the whole image. Its four zeros are already in the file,
        // and RecoverStep recognises the case by a zero width or height.
        if (rect.width > 0 && rect.height > 0) {
            CQuorinImage16 part;
            ok = CSimpleTransform::CopyRect(&doc.m_Image, &part, rect) && CLosslessCodec::Encode(&part, &file);
        } else {
            ok = CLosslessCodec::Encode(&doc.m_Image, &file);
        }
        break;
    }
    case kMark:
        // Any channel number past the last one, such as kAllChannels, stores a plane for each
        // channel.
        if (channel < count) {
            ok = CLosslessCodec::EncodeChannel(doc.m_rgpChannels[channel].get(), &file);
        } else {
            for (size_t i = 0; ok && i < count; ++i)
                ok = CLosslessCodec::EncodeChannel(doc.m_rgpChannels[i].get(), &file);
        }
        break;
    default:
        return false;
    }
    const wxFileOffset end = ok ? file.Tell() : -1;
    // Closing flushes buffered data, so its result counts as part of the write. The end must fit
    // 32 bits because the index keeps offset and length in that width. After a failure, bytes may
    // remain at the end of the file, but no index entry refers to them.
    if (!file.Close() || !ok || end <= start || uint64_t(end) > std::numeric_limits<uint32_t>::max())
        return false;
    index->type = uint8_t(stored);
    index->channel = channel;
    index->offset = uint32_t(start);
    index->length = uint32_t(end - start);
    return true;
}

// The type asked for is not always the type stored. The first step must hold a whole image, or
// later steps would have no base to replay from. After seven partial steps an eighth rectangle is
// stored as a whole image and an eighth mark as a full step; after three whole-image steps a
// fourth request for one becomes full.
bool CMaskHistory::Backup(int type, const wchar_t* /*caption*/, unsigned channel, const wxRect* rect)
{
    if (!m_pDoc || m_strFile.empty())
        return false;
    int partial = 0;
    int whole = 0;
    CountSinceBase(&partial, &whole);
    const bool none = m_nCurStep < 0;
    int stored = kFull;
    switch (type) {
    case kReset:
    case kFull:
        break;
    case kRect:
        stored = none || partial >= kMaxPartial ? kWholeImage : kRect;
        break;
    case kMark:
        stored = none || partial >= kMaxPartial ? kFull : kMark;
        break;
    case kWholeImage:
        stored = !none && whole >= kMaxWhole ? kFull : kWholeImage;
        break;
    default:
        return false;
    }

    // The stored rectangle: turned around when its extents are negative,
    // clipped to the picture; an empty one stores the whole image.
    wxRect area;
    // For example, x 50 with width -20 becomes x 30 with width 20, and x -10 with width 30 is
    // clipped to x 0 with width 20. A rectangle step promoted to a whole image skips this and
    // keeps the empty area.
    if (stored == kRect && rect) {
        wxRect r = *rect;
        if (r.width < 0) {
            r.x += r.width;
            r.width = -r.width;
        }
        if (r.height < 0) {
            r.y += r.height;
            r.height = -r.height;
        }
        area = r.Intersect(wxRect(0, 0, int(m_pDoc->m_Image.m_nWidth), int(m_pDoc->m_Image.m_nHeight)));
        if (area.width <= 0 || area.height <= 0)
            area = wxRect();
    }

    // A reset starts a new file, so that a failure keeps the old steps and
    // the file does not grow from one matting result to the next.
    const bool reset = type == kReset;
    const wxString path = reset ? NewHistoryFile() : m_strFile;
    if (path.empty())
        return false;
    INDEX index{};
    wxLogNull quiet;
    if (!WriteBlock(path, stored, channel, area, &index)) {
        if (reset)
            wxRemoveFile(path);
        return false;
    }
    if (reset) {
        // The old file goes only now that the new one holds a complete block.
        wxRemoveFile(m_strFile);
        m_strFile = path;
        m_rgIndex.clear();
    } else {
        // Recording after an undo drops the redo steps: with five steps and step 2 current, three
        // remain and the new one becomes step 3. Only the index shrinks; their blocks stay in the
        // file until a reset replaces it.
        m_rgIndex.resize(size_t(m_nCurStep + 1));
    }
    m_rgIndex.push_back(index);
    m_nCurStep = GetTotalStep() - 1;
    Changed();
    return true;
}

// Each case decodes and checks its whole block before it changes the document, so a failing step
// leaves the picture and marks as they were. Neither the current step nor the refresh flag is
// changed here; GotoStep and Move do that.
bool CMaskHistory::RecoverStep(int n)
{
    if (!m_pDoc || n < 0 || n >= GetTotalStep())
        return false;
    const INDEX& index = m_rgIndex[size_t(n)];
    wxLogNull quiet;
    wxFFile file(m_strFile, "rb");
    if (!file.IsOpened() || !file.Seek(wxFileOffset(index.offset)))
        return false;
    CMaskDoc& doc = *m_pDoc;
    const size_t count = doc.m_rgpChannels.size();
    CRecordFile in(&file);
    switch (index.type) {
    case kFull: {
        const size_t stored = in.U16();
        CQuorinImage16 image;
        std::vector<std::unique_ptr<CChannel8>> planes;
        if (!in.Ok() || !CLosslessCodec::Decode(&file, &image) || !HasImageSize(doc, image) ||
            !ReadPlanes(doc, &file, stored, &planes))
            return false;
        doc.m_Image.Swap(image);
        // A document with fewer channels than were stored keeps its own.
        if (stored <= count)
            for (size_t i = 0; i < stored; ++i)
                PutPlane(doc, i, *planes[i]);
        return true;
    }
    case kRect:
    case kWholeImage: {
        const int32_t x = int32_t(in.U32());
        const int32_t y = int32_t(in.U32());
        const int32_t w = int32_t(in.U32());
        const int32_t h = int32_t(in.U32());
        CQuorinImage16 block;
        if (!in.Ok() || !CLosslessCodec::Decode(&file, &block))
            return false;
        if (w == 0 || h == 0) {
            if (!HasImageSize(doc, block))
                return false;
            doc.m_Image.Swap(block);
            return true;
        }
        const int64_t W = doc.m_Image.m_nWidth;
        const int64_t H = doc.m_Image.m_nHeight;
        // The sums are taken in 64 bits because a damaged x near the 32-bit limit plus w would
        // overflow and could pass the test. The block's own size must match too, since the copy
        // below reads h rows of w pixels from it.
        if (x < 0 || y < 0 || w < 0 || h < 0 || int64_t(x) + w > W || int64_t(y) + h > H || !block.GetBuffer() ||
            block.m_nWidth != uint32_t(w) || block.m_nHeight != uint32_t(h))
            return false;
        for (int32_t row = 0; row < h; ++row)
            std::memcpy(doc.m_Image.GetRow(unsigned(y + row)) + x, block.GetRow(unsigned(row)),
                        size_t(w) * sizeof(CPixel16));
        return true;
    }
    case kMark: {
        // The same test as in WriteBlock, so the number of planes read matches the number written
        // as long as the document's channel count has not changed.
        const bool one = index.channel < count;
        std::vector<std::unique_ptr<CChannel8>> planes;
        if (!ReadPlanes(doc, &file, one ? 1 : count, &planes))
            return false;
        if (one)
            PutPlane(doc, index.channel, *planes[0]);
        else
            for (size_t i = 0; i < count; ++i)
                PutPlane(doc, i, *planes[i]);
        return true;
    }
    default:
        return false;
    }
}

// With the steps full, rect, rect, whole, rect, going to step 4 replays 3 and 4, and going to step
// 2 replays 0, 1 and 2. The current step moves only when the whole replay succeeded, though the
// document may by then have taken some of the steps.
bool CMaskHistory::GotoStep(int n)
{
    if (n < 0 || n >= GetTotalStep())
        return false;
    int base = n;
    while (base >= 0 && m_rgIndex[size_t(base)].type != kFull && m_rgIndex[size_t(base)].type != kWholeImage)
        --base;
    if (base < 0)
        return false;
    for (int i = base; i <= n; ++i)
        if (!RecoverStep(i))
            return false;
    m_nCurStep = n;
    return true;
}

// Step 0 is the earliest state recorded, so undo has nothing to do while it is the current one.
bool CMaskHistory::Undo()
{
    if (!CanUndo())
        return false;
    return Move(m_nCurStep - 1);
}

bool CMaskHistory::Redo()
{
    if (!CanRedo())
        return false;
    return Move(m_nCurStep + 1);
}

// The handler runs and the refresh flag is set on failure too, as the document may have changed
// during the replay. The document pointer is set here because steps exist only after a Backup,
// which refuses to run without one.
bool CMaskHistory::Move(int n)
{
    const int before = m_nCurStep;
    const bool ok = GotoStep(n);
    // A replay that failed half-way would leave a mixture of two steps on
    // screen: go back to the step shown before, as far as the file allows.
    if (!ok)
        GotoStep(before);
    m_pDoc->m_bRefresh = 1;
    Changed();
    return ok;
}
