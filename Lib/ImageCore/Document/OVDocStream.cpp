// The document stream: the body of project files, undo history files and
// crash-recovery files.
#include <wx/ffile.h>

#include <algorithm>
#include <new>

#include "LayerFactory.h"
#include "LosslessCodec.h"
#include "OVDoc.h"
#include "RecordFile.h"

namespace {

// Stored low byte first as 01 08, so the byte that Read tests is the second one, 0x08.
constexpr uint16_t kDocTag = 0x0801;
constexpr size_t kSelNameSize = 4 * SEL_MASK::kNameLength;

// The field after the name's end is written as zeros, so that no stale
// characters reach the file.
void PutName(CRecordFile& out, const wchar_t* name, int length)
{
    bool ended = false;
    for (int i = 0; i < length; ++i) {
        ended = ended || name[i] == 0;
        // A name that fills the array without a zero is written whole; GetName then drops its last
        // character when it is read back.
        out.PutU32(ended ? 0 : uint32_t(name[i]));
    }
}

// The bytes must hold 4 * length values. Where wchar_t is 16 bits wide the cast keeps only the low
// half of each stored value, which is all that PutName wrote there.
void GetName(const uint8_t* bytes, wchar_t* name, int length)
{
    for (int i = 0; i < length; ++i, bytes += 4)
        name[i] = wchar_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                          uint32_t(bytes[3]) << 24);
    // Whatever the stream holds in the last place, the name ends inside its array.
    name[length - 1] = 0;
}

// A negative int passed in also fails, since -1 converts to 4294967295.
bool SideFits(uint32_t side)
{
    return side <= uint32_t(COVDoc::kMaxSide);
}

} // namespace

// Saving checks the limits and then writes, both under one hold of the lock; loading empties the
// document first, because Read appends to the layer and selection lists.
bool COVDoc::Serialize(wxFFile* file, bool load, bool withSelections)
{
    // Cleared up front, so that an empty text after a failed Read means no specific reason was
    // given and the general one below is used.
    m_strError.clear();
    if (!file || !file->IsOpened()) {
        m_strError = "the document file is not open";
        return false;
    }
    if (!load) {
        wxMutexLocker lock(m_Lock);
        return CheckStreamLimits(withSelections) && Write(file, withSelections);
    }
    if (withSelections)
        Free();
    else
        FreeLayers();
    bool ok;
    {
        wxMutexLocker lock(m_Lock);
        ok = Read(file, withSelections);
    }
    // Read fills the members as it goes, so a failure midway leaves a partial document. Free drops
    // that part, along with the selections that a load without selections had kept until then.
    if (!ok) {
        Free();
        if (m_strError.empty())
            m_strError = "the document stream is damaged";
    }
    return ok;
}

// Guards the narrowing casts in Write: counts go into one byte and sides into two, so 256 layers
// would otherwise be stored as a count of 0.
bool COVDoc::CheckStreamLimits(bool withSelections)
{
    if (m_rgpLayers.size() > size_t(kMaxCount)) {
        m_strError.Printf("the document has %zu layers; a document file holds at most %d", m_rgpLayers.size(),
                          kMaxCount);
        return false;
    }
    if (withSelections && m_rgpSelMasks.size() > size_t(kMaxCount)) {
        m_strError.Printf("the document has %zu saved selections; a document file holds at most %d",
                          m_rgpSelMasks.size(), kMaxCount);
        return false;
    }
    if (m_sizeCavas.x < 0 || m_sizeCavas.y < 0 || m_sizeCavas.x > kMaxSide || m_sizeCavas.y > kMaxSide) {
        m_strError.Printf("the canvas of %d x %d pixels is larger than a document file holds (%d a side)",
                          m_sizeCavas.x, m_sizeCavas.y, kMaxSide);
        return false;
    }
    for (size_t i = 0; i < m_rgpLayers.size(); ++i) {
        const COVLayer* layer = m_rgpLayers[i].get();
        // Write follows every layer pointer without testing it, so an empty entry has to be caught
        // here.
        if (!layer) {
            m_strError.Printf("layer %zu is missing", i + 1);
            return false;
        }
        if (!SideFits(layer->m_Bmp.m_nWidth) || !SideFits(layer->m_Bmp.m_nHeight) ||
            !SideFits(layer->m_Mask.m_nWidth) || !SideFits(layer->m_Mask.m_nHeight)) {
            m_strError.Printf("layer %zu is larger than a document file holds (%d pixels a side)", i + 1, kMaxSide);
            return false;
        }
    }
    // Without selections Write touches neither the channel nor the saved selections, so their
    // sizes cannot stop the save.
    if (withSelections) {
        if (!SideFits(m_Channel.m_nWidth) || !SideFits(m_Channel.m_nHeight)) {
            m_strError = "the selection is larger than a document file holds";
            return false;
        }
        for (const wxSharedPtr<SEL_MASK>& mask : m_rgpSelMasks)
            if (!mask || !SideFits(mask->mask.m_nWidth) || !SideFits(mask->mask.m_nHeight)) {
                m_strError = "a saved selection is missing or larger than a document file holds";
                return false;
            }
    }
    return true;
}

bool COVDoc::Write(wxFFile* file, bool withSelections)
{
    // The flag in the header and the plane record after the name must agree, because Read decides
    // from the flag alone whether to decode a channel.
    const bool hasChannel = withSelections && m_Channel.GetBuffer();
    CRecordFile out(file);
    out.PutU16(kDocTag);
    out.PutU8(uint8_t(m_rgpLayers.size()));
    out.PutU8(withSelections ? uint8_t(m_rgpSelMasks.size()) : 0);
    out.PutU8(hasChannel ? 1 : 0);
    // An index of -1 becomes 255 here.
    out.PutU8(uint8_t(m_nCurLayer));
    out.PutU16(uint16_t(m_sizeCavas.x));
    out.PutU16(uint16_t(m_sizeCavas.y));
    PutName(out, m_szName, kNameLength);
    const auto failed = [this](const char* what) {
        m_strError = wxString("cannot write ") + what + " of the document";
        return false;
    };
    // The puts above are not tested one by one; this single check stands for the whole header and
    // the name.
    if (!out.Ok())
        return failed("the header");
    if (hasChannel && !CLosslessCodec::EncodeChannel(&m_Channel, file))
        return failed("the selection");
    if (withSelections)
        for (const wxSharedPtr<SEL_MASK>& mask : m_rgpSelMasks) {
            PutName(out, mask->szName, SEL_MASK::kNameLength);
            // The casts keep the bit pattern, so a negative position survives: -5 is stored as
            // 4294967291 and Read casts it back to -5.
            out.PutU32(uint32_t(mask->x));
            out.PutU32(uint32_t(mask->y));
            out.PutU32(uint32_t(mask->nCanvasWidth));
            out.PutU32(uint32_t(mask->nCanvasHeight));
            PutName(out, mask->szName, SEL_MASK::kNameLength);
            if (!out.Ok() || !CLosslessCodec::EncodeChannel(&mask->mask, file))
                return failed("a saved selection");
        }
    for (const wxSharedPtr<COVLayer>& layer : m_rgpLayers) {
        // The class id goes ahead of the layer's own record because Read has to create the right
        // kind of object before that object can load itself.
        out.PutU32(layer->m_nClassID);
        if (!out.Ok() || !layer->Serialize(file, false))
            return failed("a layer");
    }
    return true;
}

// Takes the fields in exactly the order Write puts them. Returning false without setting
// m_strError leaves the wording to Serialize.
bool COVDoc::Read(wxFFile* file, bool withSelections)
{
    CRecordFile in(file);
    uint8_t header[kHeaderSize];
    // Only the tag's distinguishing byte is checked.
    if (!in.Bytes(header, sizeof header) || header[1] != (kDocTag >> 8)) {
        m_strError = "the file holds no document";
        return false;
    }
    const unsigned layerCount = header[2], selCount = header[3];
    const bool hasChannel = header[4] == 1;
    // With 3 layers a stored 255 ends up as min(255, 2) = 2, and with no layers as -1.
    const int current = header[5];
    uint8_t name[kStreamNameSize];
    if (!in.Bytes(name, sizeof name))
        return false;
    GetName(name, m_szName, kNameLength);
    // The low byte comes first: 0x80 then 0x07 gives 128 + 1792 = 1920.
    m_sizeCavas = wxSize(header[6] | header[7] << 8, header[8] | header[9] << 8);
    if (hasChannel && !CLosslessCodec::DecodeChannel(file, &m_Channel))
        return false;
    for (unsigned i = 0; i < selCount; ++i) {
        uint8_t selName[kSelNameSize];
        if (!in.Bytes(selName, sizeof selName))
            return false;
        // The declarations run left to right, so x is read before y; as arguments of a single call
        // the reads would have no fixed order.
        const int32_t x = int32_t(in.U32()), y = int32_t(in.U32());
        const int32_t canvasWidth = int32_t(in.U32()), canvasHeight = int32_t(in.U32());
        // The name is stored twice; the second copy is the one kept.
        if (!in.Bytes(selName, sizeof selName))
            return false;
        wxSharedPtr<SEL_MASK> mask(new (std::nothrow) SEL_MASK);
        if (!mask || !CLosslessCodec::DecodeChannel(file, &mask->mask))
            return false;
        // The record is decoded even when selections are not wanted, since that is what moves the
        // file on to the next one; the mask is then released with its pointer.
        if (!withSelections)
            continue;
        GetName(selName, mask->szName, SEL_MASK::kNameLength);
        mask->x = x;
        mask->y = y;
        mask->nCanvasWidth = canvasWidth;
        mask->nCanvasHeight = canvasHeight;
        m_rgpSelMasks.push_back(mask);
    }
    for (unsigned i = 0; i < layerCount; ++i) {
        const uint32_t classID = in.U32();
        if (!in.Ok())
            return false;
        wxSharedPtr<COVLayer> layer = CreateLayerByClassID(classID);
        if (!layer) {
            m_strError.Printf("the document holds a layer of unknown kind %u", classID);
            return false;
        }
        if (!layer->Serialize(file, true))
            return false;
        // A layer joins the list only once it has loaded completely, and appending keeps the
        // stored order, bottom first.
        m_rgpLayers.push_back(layer);
    }
    // A current index the layers do not reach (an empty document stores
    // 255 for none) points at the top layer, or none.
    m_nCurLayer = std::min(current, int(m_rgpLayers.size()) - 1);
    // Overrides the cleared flag that Free or FreeLayers left, so a document just loaded counts as
    // modified until the flag is reset.
    m_bModified = true;
    return true;
}
