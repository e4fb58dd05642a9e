/*
 * Keeps a document's undo steps: payloads in a temporary file, headers in m_rgSteps, and long
 * parameter records in m_rgOutsideParams at the same indexes. Backup checks a request and locks
 * the document; Record writes the payload and only then drops the redo steps and adds the header.
 * Restore moves forward by replaying the steps after the current one, and backward by replaying
 * from the nearest whole document. m_nCurStep is the step the document stands at, or -1 for none.
 * Methods that fail leave the reason in m_strError.
 */
#include "OVHistory.h"

#include <wx/ffile.h>
#include <wx/filefn.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "ByteOrder.h"
#include "EditWorkspace.h"
#include "GlobalData.h"
#include "LosslessCodec.h"
#include "OVDoc.h"
#include "OVLayer.h"
#include "RecordFile.h"
#include "RenderLock.h"
#include "RenderWindow.h"
#include "WaitCursor.h"

namespace {

constexpr uint16_t kPropertyTag = 0x8E01;

uint64_t StepEnd(const HIS_HEAD& head)
{
    // The first byte after the payload. The sum is made in 64 bits because an offset near 4 GiB
    // plus a size would wrap in 32.
    return uint64_t(head.nOffset) + head.nSize;
}

wxRect RectFromRecord(const unsigned char* p)
{
    return wxRect(int32_t(GetLE32(p)), int32_t(GetLE32(p + 4)), int32_t(GetLE32(p + 8)), int32_t(GetLE32(p + 12)));
}

// A rectangle drawn from its far corner has negative extents. One that
// cannot be turned round within int stays negative and is refused later.
wxRect Normalised(wxRect r)
{
    // A rectangle with x 50 and width -20 becomes x 30 and width 20. The smallest int is left out
    // because it has no positive counterpart.
    if (r.width < 0 && r.width != std::numeric_limits<int>::min()
        && int64_t(r.x) + r.width >= std::numeric_limits<int>::min()) {
        r.x += r.width;
        r.width = -r.width;
    }
    if (r.height < 0 && r.height != std::numeric_limits<int>::min()
        && int64_t(r.y) + r.height >= std::numeric_limits<int>::min()) {
        r.y += r.height;
        r.height = -r.height;
    }
    return r;
}

// Whether the rectangle lies within a bitmap of that size (64-bit sums, so
// that stored values near the limits cannot wrap).
bool RectInside(const wxRect& r, unsigned width, unsigned height)
{
    return r.x >= 0 && r.y >= 0 && r.width >= 0 && r.height >= 0 && int64_t(r.x) + r.width <= int64_t(width)
           && int64_t(r.y) + r.height <= int64_t(height);
}

bool FitsInt16(int v)
{
    return v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max();
}

uint64_t Written(wxFFile* file, wxFileOffset start, bool ok)
{
    // A size of 0 means failure to the callers, so a payload that wrote nothing counts as failed
    // too.
    if (!ok)
        return 0;
    const wxFileOffset end = file->Tell();
    return end > start ? uint64_t(end - start) : 0;
}

} // namespace

COVHistory::~COVHistory()
{
    // Only the lists are cleared; the file stays on disk until RemoveFile is called.
    Free();
}

bool COVHistory::Fail(const wxString& reason)
{
    // The constant false lets callers write a condition followed by || Fail(...), which sets the
    // reason only when the condition does not hold.
    m_strError = reason;
    return false;
}

bool COVHistory::Create(COVDoc* doc)
{
    m_pDoc = doc;
    g_Data.GetTempFileName(m_szPath, kPathLength, L"his");
    if (!m_szPath[0])
        return Fail("the history file cannot be made");
    // The store made the file empty and exclusively; it only has to open.
    wxFFile file(m_szPath, "rb+");
    return file.IsOpened() || Fail("the history file cannot be opened");
}

void COVHistory::Free()
{
    // m_nCurStep is not touched here; RemoveFile and LoadSteps reset it themselves.
    m_rgSteps.clear();
    m_rgOutsideParams.clear();
}

void COVHistory::RemoveFile()
{
    if (m_szPath[0])
        wxRemoveFile(m_szPath);
    m_szPath[0] = 0;
    Free();
    m_nCurStep = -1;
}

const unsigned char* COVHistory::GetStepParam(int index) const
{
    const HIS_HEAD& head = GetStep(index);
    // Rectangle steps give null as well, although Param holds their rectangle, because they are
    // not automatable. A record of 1024 bytes is still inline, one of 1025 lies outside. The
    // outside bytes belong to the history and go when their step is dropped.
    if (head.nParamLen <= 0 || !head.bAutomation)
        return nullptr;
    if (head.nParamLen <= HIS_HEAD::kInlineParam)
        return head.Param;
    return m_rgOutsideParams[size_t(index)].data();
}

int COVHistory::BaseStep(int index) const
{
    // Walks back to the latest whole document at or before the index. If steps 0 and 3 are whole
    // documents, step 5 gives 3 and step 2 gives 0.
    while (index > 0 && m_rgSteps[size_t(index)].nType != HIS_DOCUMENT)
        --index;
    return std::max(index, 0);
}

bool COVHistory::Backup(int type, int layerIndex, const wchar_t* caption, bool bAutomation, unsigned short stepId,
                        const unsigned char* pParam, int paramLen)
{
    m_strError.clear();
    if (!m_pDoc)
        return Fail("the history has no document");
    if (type != HIS_LAYER && type != HIS_RECT && type != HIS_PROPERTIES && type != HIS_DOCUMENT)
        return Fail(wxString::Format("unknown step type %d", type));
    // The rectangle is kept in Param, the same place an automation record would need.
    if (type == HIS_RECT && (bAutomation || !pParam))
        return Fail("a rectangle step needs its rectangle and cannot be automatable");
    if (bAutomation && (paramLen < 0 || (paramLen > 0 && !pParam)))
        return Fail("the step's parameter record is missing");
    {
        // Whoever takes the document meanwhile waits until the step is on
        // disk.
        wxMutexLocker lock(m_pDoc->m_Lock);
        if (!Record(type, layerIndex, caption, bAutomation, stepId, pParam, paramLen))
            return false;
    }
    // Page and observer are told after the lock is released. The workspace hears nothing of the
    // first step, which has index 0.
    if (m_nCurStep > 0 && m_pWorkspace)
        m_pWorkspace->OnEditPageChanged();
    if (m_observer)
        m_observer();
    return true;
}

bool COVHistory::Record(int type, int layerIndex, const wchar_t* caption, bool bAutomation, unsigned short stepId,
                        const unsigned char* pParam, int paramLen)
{
    const auto& layers = m_pDoc->m_rgpLayers;
    // A first step has nothing before it to build on, so it becomes a whole document. A layer step
    // does too when the layer is the only one, or when the steps since the last whole document
    // have covered more than kAreaLimit canvases; later undos then have a nearer base.
    if (m_rgSteps.empty())
        type = HIS_DOCUMENT;
    else if (type == HIS_LAYER && (layers.size() == 1 || m_dArea > kAreaLimit))
        type = HIS_DOCUMENT;
    // The properties record holds 16-bit positions; a layer placed further
    // out is kept by a whole-document step instead of being moved on undo.
    if (type == HIS_PROPERTIES
        && std::any_of(layers.begin(), layers.end(),
                       [](const wxSharedPtr<COVLayer>& l) { return !FitsInt16(l->m_x) || !FitsInt16(l->m_y); }))
        type = HIS_DOCUMENT;

    // A negative layerIndex stands for the current layer.
    const int index = layerIndex < 0 ? m_pDoc->m_nCurLayer : layerIndex;
    COVLayer* layer = nullptr;
    if (type == HIS_LAYER || type == HIS_RECT) {
        if (index < 0 || size_t(index) >= layers.size())
            return Fail("the step names no layer");
        layer = layers[size_t(index)].get();
    }

    HIS_HEAD head{};
    // At most 31 characters are copied into the zeroed header, so the caption stays terminated.
    if (caption)
        for (int i = 0; i < HIS_HEAD::kCaptionLength - 1 && caption[i]; ++i)
            head.szCaption[i] = caption[i];
    head.nType = uint8_t(type);
    // Restoring finds the layer by nLayerID, so the clamped position does not decide which layer
    // is changed.
    head.nLayer = uint8_t(std::clamp(index, 0, 255));
    head.nLayerID = layer ? layer->m_nLayerID : -1;
    std::vector<unsigned char> outside;
    wxRect rect;
    if (bAutomation) {
        head.bAutomation = 1;
        head.nStepID = stepId;
        head.nParamLen = paramLen;
        if (paramLen <= HIS_HEAD::kInlineParam) {
            if (paramLen > 0)
                std::memcpy(head.Param, pParam, size_t(paramLen));
        } else {
            try {
                // Copied before the file is opened, so that running out of memory fails the step
                // with nothing written.
                outside.assign(pParam, pParam + paramLen);
            } catch (const std::bad_alloc&) {
                return Fail("out of memory for the step's parameter record");
            }
        }
    } else if (type == HIS_RECT) {
        head.nStepID = stepId;
        // The 16 bytes are x, y, width and height as 32-bit little-endian values. They are stored
        // as given; RestoreLayer normalises them again. An empty rectangle stands for the whole
        // layer.
        std::memcpy(head.Param, pParam, 16);
        rect = Normalised(RectFromRecord(pParam));
        if (!rect.IsEmpty() && !RectInside(rect, layer->m_Bmp.m_nWidth, layer->m_Bmp.m_nHeight))
            return Fail("the rectangle lies outside the layer");
    }

    // After an undo the new payload goes past every kept one, so that the
    // redo steps stay readable until it is safely written.
    uint64_t position = m_nCurStep >= 0 ? StepEnd(m_rgSteps[size_t(m_nCurStep)]) : 0;
    // If three steps end at 100, 250 and 400 and the user has gone back to the first, the position
    // starts at 100 and is raised to 400.
    for (size_t j = size_t(m_nCurStep + 1); j < m_rgSteps.size(); ++j)
        position = std::max(position, StepEnd(m_rgSteps[j]));

    // This mode keeps the existing content, which the earlier steps still need.
    wxFFile file(m_szPath, "rb+");
    if (!file.IsOpened())
        return Fail("the history file cannot be opened");
    uint64_t size = 0;
    {
        CWaitCursor wait(g_pMainWindow);
        if (file.Seek(wxFileOffset(position))) {
            switch (type) {
            case HIS_DOCUMENT:
                size = BackupAll(&file);
                break;
            case HIS_LAYER:
                size = BackupLayer(&file, layer, wxRect());
                break;
            case HIS_RECT:
                size = BackupLayer(&file, layer, rect);
                break;
            default:
                size = BackupProperties(&file);
                break;
            }
        }
        // Buffered data can fail as late as the flush or the close, for instance on a full disk,
        // so both decide whether the step counts as written.
        if (!file.Flush())
            size = 0;
    }
    if (!file.Close())
        size = 0;
    // Up to here the step lists, m_nCurStep and m_dArea are unchanged, so a failure keeps the redo
    // steps. The bytes already written belong to no step, and the next Record starts at a position
    // worked out from the lists alone.
    if (size == 0)
        return Fail(m_strError.empty() ? wxString("the step cannot be written to the history file") : m_strError);
    // Headers hold the offset in 32 bits; a payload may end at 4294967295 at the latest.
    if (position + size > std::numeric_limits<uint32_t>::max())
        return Fail("the history file is full (4 GiB)");
    head.nOffset = uint32_t(position);
    head.nSize = uint32_t(size);

    // m_dArea counts in canvases: a rectangle of 500 x 500 on a canvas of 1000 x 500 adds 0.5. A
    // whole document starts the count again, and an empty canvas adds nothing, which avoids
    // dividing by zero.
    const double area = double(m_pDoc->m_sizeCavas.x) * m_pDoc->m_sizeCavas.y;
    if (type == HIS_DOCUMENT)
        m_dArea = 0;
    else if (area > 0 && type == HIS_LAYER)
        m_dArea += double(layer->m_Bmp.m_nTotalPixel) / area;
    else if (area > 0 && type == HIS_RECT)
        m_dArea += (rect.IsEmpty() ? double(layer->m_Bmp.m_nTotalPixel) : double(rect.width) * rect.height) / area;

    // The redo steps go only now. With five steps and the current one at index 2, three are kept
    // and the new one gets index 3. Both lists are cut and extended together to keep their indexes
    // equal.
    m_rgSteps.resize(size_t(m_nCurStep + 1));
    m_rgOutsideParams.resize(size_t(m_nCurStep + 1));
    m_rgSteps.push_back(head);
    m_rgOutsideParams.push_back(std::move(outside));
    m_nCurStep = int(m_rgSteps.size()) - 1;
    return true;
}

uint64_t COVHistory::BackupAll(wxFFile* file)
{
    const wxFileOffset start = file->Tell();
    const bool ok = m_pDoc->Serialize(file, false, false);
    if (!ok)
        m_strError = m_pDoc->GetLastError();
    return Written(file, start, ok);
}

uint64_t COVHistory::BackupLayer(wxFFile* file, COVLayer* layer, const wxRect& rect)
{
    if (!layer)
        return 0;
    const wxFileOffset start = file->Tell();
    if (rect.IsEmpty())
        return Written(file, start, layer->Serialize(file, false));
    CQuorinImage16 part;
    {
        // The pixels are copied under the layer's lock and encoded after it is released. The
        // rectangle is tested again because Record tested it without this lock.
        wxMutexLocker lock(layer->m_Lock);
        const CQuorinImage16& bmp = layer->m_Bmp;
        if (!RectInside(rect, bmp.m_nWidth, bmp.m_nHeight) || !bmp.GetBuffer())
            return 0;
        if (!part.Create(unsigned(rect.width), unsigned(rect.height))) {
            m_strError = "out of memory for the rectangle of the step";
            return 0;
        }
        for (int r = 0; r < rect.height; ++r)
            std::memcpy(part.GetRow(unsigned(r)), bmp.GetRow(unsigned(rect.y + r)) + rect.x,
                        size_t(rect.width) * sizeof(CPixel16));
    }
    return Written(file, start, CLosslessCodec::Encode(&part, file));
}

uint64_t COVHistory::BackupProperties(wxFFile* file)
{
    const wxFileOffset start = file->Tell();
    const auto& layers = m_pDoc->m_rgpLayers;
    CRecordFile out(file);
    // RestoreProperties reads the records by fixed offsets that follow from this order: x at 2, y
    // at 4, the name at 8, opacity at 136. A change here needs the same change there.
    out.PutU16(uint16_t(layers.size()));
    out.PutU16(uint16_t(std::max(m_pDoc->m_nCurLayer, 0)));
    for (const auto& layer : layers) {
        out.PutU16(kPropertyTag);
        // Record has made sure that the position fits 16 bits. A position of -5 is written as
        // 65531 and comes back as -5 through int16_t.
        out.PutU16(uint16_t(layer->m_x));
        out.PutU16(uint16_t(layer->m_y));
        out.PutU8(layer->m_Mask.GetBuffer() ? 1 : 0);
        out.PutU8(0);
        // Everything after the name's terminator is written as 0, so leftover characters do not
        // reach the file.
        bool ended = false;
        for (wchar_t c : layer->m_szName) {
            ended = ended || c == 0;
            out.PutU32(ended ? 0 : uint32_t(c));
        }
        out.PutU8(layer->m_nOpacity);
        out.PutU8(layer->m_nBlendMode);
        out.PutU8(layer->m_bVisible);
        out.PutU8(layer->m_bFloating);
        out.PutU32(uint32_t(layer->m_nLayerID));
    }
    return Written(file, start, out.Ok());
}

bool COVHistory::Restore(int index, bool skipIfCurrent)
{
    m_strError.clear();
    if (!m_pDoc || index < 0 || index >= GetStepCount())
        return Fail("no such step");
    const wxSize size = m_pDoc->m_sizeCavas;
    if (index == m_nCurStep && skipIfCurrent)
        return true;
    const int was = m_nCurStep;
    // Going from step 3 to 6 replays 4 to 6. Going from 6 to 3 starts at the whole document at or
    // before 3, because steps hold states and not differences that could be taken back. Asking for
    // the current step again without skipIfCurrent also starts from that base.
    const int start = m_nCurStep < index ? m_nCurStep + 1 : BaseStep(index);
    const int failed = Replay(start, index);
    bool ok = true;
    if (failed >= 0) {
        ok = false;
        // Kept aside because the replay that goes back to the former step may overwrite
        // m_strError. The step numbers in the message count from 1.
        const wxString reason = m_strError;
        const bool back = was >= 0 && Replay(BaseStep(was), was) < 0;
        m_strError = wxString::Format("step %d cannot be read back (%s); ", failed + 1, reason)
                     + (back ? wxString::Format("the document is back at step %d", was + 1)
                             : wxString("the document could not be put back"));
    }
    if (m_pDoc->m_sizeCavas != size)
        m_pDoc->m_Channel.Free();
    // Also done after a failure, since some steps may have changed the document before one failed.
    m_pDoc->m_bModified = true;
    if (m_observer)
        m_observer();
    return ok;
}

int COVHistory::Replay(int from, int to)
{
    // Stops at the first step that fails and returns its index; -1 means that all were restored.
    for (int i = from; i <= to; ++i)
        if (!RestoreStep(i))
            return i;
    return -1;
}

bool COVHistory::RestoreStep(int index)
{
    if (!m_pDoc || index < 0 || index >= GetStepCount())
        return Fail("no such step");
    const HIS_HEAD& head = m_rgSteps[size_t(index)];
    wxFFile file(m_szPath, "rb");
    if (!file.IsOpened())
        return Fail("the history file cannot be opened");
    const wxFileOffset length = file.Length();
    // Tested before the document is touched, so a shortened file changes nothing in this step.
    if (length < 0 || StepEnd(head) > uint64_t(length))
        return Fail("the step lies past the end of the history file");
    if (!file.Seek(wxFileOffset(head.nOffset)))
        return Fail("the history file cannot be read");
    bool ok;
    {
        // Keeps the render thread from composing a half-restored document.
        CRenderLock lock(g_pMainWindow);
        switch (head.nType) {
        case HIS_LAYER:
            ok = RestoreLayer(&file, head.nLayerID, wxRect());
            break;
        case HIS_RECT:
            ok = RestoreLayer(&file, head.nLayerID, RectFromRecord(head.Param));
            break;
        case HIS_PROPERTIES:
            ok = RestoreProperties(&file);
            break;
        case HIS_DOCUMENT:
            ok = RestoreAll(&file);
            break;
        default:
            ok = Fail("unknown step type");
            break;
        }
    }
    // A reader that went beyond the step's end has taken in bytes of something else. This shows
    // only after the document was changed, so the step is refused, m_nCurStep stays, and Restore
    // replays the former state.
    if (ok && uint64_t(file.Tell()) > StepEnd(head))
        ok = Fail("the step reads past its own payload");
    if (ok)
        m_nCurStep = index;
    return ok;
}

bool COVHistory::RestoreAll(wxFFile* file)
{
    return m_pDoc->Serialize(file, true, false) || Fail(m_pDoc->GetLastError());
}

bool COVHistory::RestoreLayer(wxFFile* file, int32_t layerId, wxRect rect)
{
    rect = Normalised(rect);
    COVLayer* layer = nullptr;
    {
        wxMutexLocker lock(m_pDoc->m_Lock);
        // Searched by id because the layer may have another position by now than when the step was
        // recorded.
        for (const auto& l : m_pDoc->m_rgpLayers)
            if (l->m_nLayerID == layerId) {
                layer = l.get();
                break;
            }
    }
    if (!layer)
        return Fail("the step's layer is gone");
    if (rect.IsEmpty()) {
        if (!layer->Serialize(file, true))
            return Fail("the layer cannot be read back");
        // The id is compared once more after reading, in case the record has brought a different
        // one.
        return layer->m_nLayerID == layerId || Fail("the stored layer is another layer");
    }
    CQuorinImage16 part;
    // Decoded into a picture of its own and compared in size before any pixel is copied, so a
    // payload that does not fit leaves the layer as it is.
    if (!CLosslessCodec::Decode(file, &part))
        return Fail("the rectangle cannot be read back");
    wxMutexLocker lock(layer->m_Lock);
    CQuorinImage16& bmp = layer->m_Bmp;
    if (part.m_nWidth != unsigned(rect.width) || part.m_nHeight != unsigned(rect.height)
        || !RectInside(rect, bmp.m_nWidth, bmp.m_nHeight) || !bmp.GetBuffer())
        return Fail("the stored rectangle does not fit the layer");
    for (int r = 0; r < rect.height; ++r)
        std::memcpy(bmp.GetRow(unsigned(rect.y + r)) + rect.x, part.GetRow(unsigned(r)),
                    size_t(rect.width) * sizeof(CPixel16));
    return true;
}

bool COVHistory::RestoreProperties(wxFFile* file)
{
    CRecordFile in(file);
    const unsigned count = in.U16();
    const unsigned current = in.U16();
    if (!in.Ok())
        return Fail("the layer properties cannot be read back");
    wxMutexLocker lock(m_pDoc->m_Lock);
    auto& layers = m_pDoc->m_rgpLayers;
    // Records are matched to layers by position, so the counts must agree.
    if (count != layers.size())
        return Fail("the layer count has changed");
    if (current >= count)
        return Fail("the stored current layer does not exist");
    // Read every record before applying any, so that a short payload
    // changes nothing.
    std::vector<uint8_t> records(size_t(count) * kPropertyRecord);
    if (!in.Bytes(records.data(), records.size()))
        return Fail("the layer properties are cut short");
    m_pDoc->SetCurLayer(int(current));
    for (unsigned i = 0; i < count; ++i) {
        const uint8_t* r = records.data() + size_t(i) * kPropertyRecord;
        COVLayer& layer = *layers[i];
        layer.m_x = int16_t(GetLE16(r + 2));
        layer.m_y = int16_t(GetLE16(r + 4));
        for (int c = 0; c < COVLayer::kNameLength; ++c)
            layer.m_szName[c] = wchar_t(GetLE32(r + 8 + 4 * c));
        // Ends the name even when all stored characters are in use.
        layer.m_szName[COVLayer::kNameLength - 1] = 0;
        layer.m_nOpacity = r[136];
        layer.m_nBlendMode = r[137];
        layer.m_bVisible = r[138] ? 1 : 0;
        layer.m_bFloating = r[139] ? 1 : 0;
    }
    return true;
}

bool COVHistory::HasAutomatableStep() const
{
    // Looks at every kept step, the redo steps after the current one included.
    return std::any_of(m_rgSteps.begin(), m_rgSteps.end(), [](const HIS_HEAD& step) { return step.bAutomation != 0; });
}

bool COVHistory::RetoreLastToDoc(COVDoc* doc)
{
    if (!doc || m_rgSteps.empty())
        return Fail("nothing to restore");
    m_pDoc = doc;
    // With no current step, Restore replays from step 0 into the new document. A failure then has
    // no former step to go back to.
    m_nCurStep = -1;
    return Restore(GetStepCount() - 1, false);
}

bool COVHistory::LoadSteps(const wxString& path, const std::vector<HIS_HEAD>& steps)
{
    m_strError.clear();
    if (steps.empty() || steps.front().nType != HIS_DOCUMENT)
        return Fail("a history starts with a whole document");
    // Equal length is refused too, as the terminator needs a place.
    if (path.length() >= size_t(kPathLength))
        return Fail("the history file's path is too long");
    wxFFile file(path, "rb");
    if (!file.IsOpened())
        return Fail("the history file cannot be opened");
    const wxFileOffset length = file.Length();
    for (const HIS_HEAD& head : steps)
        if (!head.IsSound() || length < 0 || StepEnd(head) > uint64_t(length))
            return Fail("the history file does not hold its steps");
    // The old history is dropped only after every new step has passed, so a refused call leaves it
    // in place.
    Free();
    m_rgSteps = steps;
    m_rgOutsideParams.resize(steps.size());
    for (HIS_HEAD& head : m_rgSteps) {
        head.szCaption[HIS_HEAD::kCaptionLength - 1] = 0;
        head.nOutsideParam = 0;
        // Parameter records longer than the inline space are not part of the headers given here.
        // Such a step loses its automation mark and length, so GetStepParam gives null for it, but
        // its payload can still be restored.
        if (head.nParamLen > HIS_HEAD::kInlineParam) {
            head.bAutomation = 0;
            head.nParamLen = 0;
        }
    }
    std::copy_n(path.wc_str(), path.length(), m_szPath);
    m_szPath[path.length()] = 0;
    // No document has been changed yet; RetoreLastToDoc brings the loaded steps into one.
    m_nCurStep = -1;
    return true;
}
