/*
 * Stores, copies, measures and crops a layer. Serialize holds the lock around Write or Read, which
 * walk the same sequence: header, bitmap, then the wide position and the mask if the extension
 * flags call for them. The Put and Get helpers fix the byte order on disk, and the shared id
 * counter is kept ahead of loaded ids. OptimizeFloat builds on GetBoundingBox, whose rectangle is
 * in bitmap coordinates and not in canvas ones.
 */
#include "OVLayer.h"

#include <algorithm>
#include <cstring>

#include "CoveredBox.h"
#include "LosslessCodec.h"
#include "RecordFile.h"

std::atomic<int32_t> g_LayerID{0};

namespace {

constexpr uint16_t kLayerTag = 0x8E01;

bool FitsInt16(int v)
{
    return v >= INT16_MIN && v <= INT16_MAX;
}

// Field offsets of the 144-byte header.
enum {
    kOffX = 2,
    kOffY = 4,
    kOffHasMask = 6,
    kOffExtension = 7,
    // Each character takes four bytes whatever the size of wchar_t, so the name ends at 8 + 32 * 4
    // = 136, where the opacity follows.
    kOffName = 8,
    kOffOpacity = 136,
    kOffBlend = 137,
    kOffVisible = 138,
    kOffFloating = 139,
    kOffLayerID = 140,
};

void Put16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void Put32(uint8_t* p, uint32_t v)
{
    Put16(p, uint16_t(v));
    Put16(p + 2, uint16_t(v >> 16));
}

uint16_t Get16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

uint32_t Get32(const uint8_t* p)
{
    return uint32_t(Get16(p)) | uint32_t(Get16(p + 2)) << 16;
}

// Raises the counter to at least value.
void RaiseLayerID(int32_t value)
{
    int32_t current = g_LayerID.load();
    // A failed exchange reloads current, so the loop also ends when another thread has raised the
    // counter far enough. The counter is not lowered here.
    while (current < value && !g_LayerID.compare_exchange_weak(current, value)) {
    }
}

} // namespace

// A layer about to be loaded takes an id too; Read then replaces it with the stored one.
COVLayer::COVLayer() : m_nLayerID(g_LayerID.fetch_add(1)) {}

COVLayer::~COVLayer()
{
    Free();
}

void COVLayer::Free()
{
    wxMutexLocker lock(m_Lock);
    m_Mask.Free();
    m_Bmp.Free();
}

bool COVLayer::Serialize(wxFFile* file, bool load)
{
    if (!file)
        return false;
    if (!load) {
        wxMutexLocker lock(m_Lock);
        return Write(file);
    }
    // The old mask must go before reading, because a record without a mask leaves m_Mask
    // untouched.
    Free();
    bool ok;
    {
        wxMutexLocker lock(m_Lock);
        ok = Read(file);
    }
    if (!ok)
        Free();
    return ok;
}

bool COVLayer::Write(wxFFile* file)
{
    const bool hasMask = m_Mask.GetBuffer() != nullptr;
    uint8_t extension = hasMask ? EXT_MASK : 0;
    // An x of 40000 does not fit: the header's 16 bits would read back as 40000 - 65536 = -25536,
    // so the flag makes the full value follow the bitmap.
    if (!FitsInt16(m_x) || !FitsInt16(m_y))
        extension |= EXT_POSITION;

    uint8_t header[kHeaderSize] = {};
    Put16(header, kLayerTag);
    Put16(header + kOffX, uint16_t(m_x));
    Put16(header + kOffY, uint16_t(m_y));
    header[kOffHasMask] = hasMask ? 1 : 0;
    header[kOffExtension] = extension;
    for (int i = 0; i < kNameLength; ++i)
        Put32(header + kOffName + 4 * i, uint32_t(m_szName[i]));
    header[kOffOpacity] = m_nOpacity;
    header[kOffBlend] = m_nBlendMode;
    header[kOffVisible] = m_bVisible;
    header[kOffFloating] = m_bFloating;
    Put32(header + kOffLayerID, uint32_t(m_nLayerID));

    CRecordFile out(file);
    out.PutBytes(header, sizeof header);
    // The encoder writes to the same file, so the header has to be out before it runs and the
    // position has to wait until it is done.
    if (!out.Ok() || !CLosslessCodec::Encode(&m_Bmp, file))
        return false;
    if (extension & EXT_POSITION) {
        out.PutU32(uint32_t(m_x));
        out.PutU32(uint32_t(m_y));
        if (!out.Ok())
            return false;
    }
    return !(extension & EXT_MASK) || CLosslessCodec::EncodeChannel(&m_Mask, file);
}

bool COVLayer::Read(wxFFile* file)
{
    CRecordFile in(file);
    uint8_t header[kHeaderSize];
    // Only the tag's distinguishing byte is checked.
    if (!in.Bytes(header, sizeof header) || header[1] != (kLayerTag >> 8))
        return false;
    const uint8_t extension = header[kOffExtension];
    if (extension & ~(EXT_MASK | EXT_POSITION))
        return false; // written by a later version that stores more
    m_bFloating = header[kOffFloating] != 0;
    m_bVisible = header[kOffVisible];
    m_nOpacity = header[kOffOpacity];
    m_nBlendMode = header[kOffBlend];
    // The cast restores the sign: a stored 65534 becomes -2.
    m_x = int16_t(Get16(header + kOffX));
    m_y = int16_t(Get16(header + kOffY));
    m_nLayerID = int32_t(Get32(header + kOffLayerID));
    // A stored id of 41 raises the counter to at least 42. INT32_MAX has no successor, and adding
    // 1 would overflow.
    if (m_nLayerID < INT32_MAX)
        RaiseLayerID(m_nLayerID + 1);
    for (int i = 0; i < kNameLength; ++i)
        m_szName[i] = wchar_t(Get32(header + kOffName + 4 * i));
    // The record may fill all 32 places, so the last is forced to the terminator and at most 31
    // characters remain.
    m_szName[kNameLength - 1] = 0;

    if (!CLosslessCodec::Decode(file, &m_Bmp))
        return false;
    if (extension & EXT_POSITION) {
        m_x = int32_t(in.U32());
        m_y = int32_t(in.U32());
        if (!in.Ok())
            return false;
    }
    // A plain record may say it had a mask; only the extension stores one.
    return !(extension & EXT_MASK) || (CLosslessCodec::DecodeChannel(file, &m_Mask) && m_Mask.GetBuffer());
}

bool COVLayer::DuplicateFrom(const COVLayer* other)
{
    if (!other)
        return false;
    if (other == this)
        return true;
    // The bitmap goes first: if its copy fails, the flags, position and name are still the old
    // ones.
    if (other->m_Bmp.GetBuffer()) {
        if (!m_Bmp.DuplicateFrom(&other->m_Bmp))
            return false;
    } else {
        m_Bmp.Free();
    }
    m_bFloating = other->m_bFloating;
    m_bVisible = other->m_bVisible;
    if (other->m_Mask.GetBuffer() && !m_Mask.DuplicateFrom(&other->m_Mask))
        return false;
    m_nOpacity = other->m_nOpacity;
    m_nBlendMode = other->m_nBlendMode;
    m_x = other->m_x;
    m_y = other->m_y;
    std::memcpy(m_szName, other->m_szName, sizeof m_szName);
    return true;
}

wxRect COVLayer::GetRangeRect() const
{
    if (!m_Bmp.GetBuffer())
        return wxRect(0, 0, 0, 0);
    return wxRect(m_x, m_y, int(m_Bmp.m_nWidth), int(m_Bmp.m_nHeight));
}

// The size tells the empty cases apart: -1 x -1 without a bitmap, -100 x -80 for a fully
// transparent bitmap of 100 x 80.
wxRect COVLayer::GetBoundingBox() const
{
    if (!m_Bmp.GetBuffer())
        return wxRect(0, 0, -1, -1);
    const int w = int(m_Bmp.m_nWidth), h = int(m_Bmp.m_nHeight);
    wxRect box;
    if (!CoveredBox(
            w, h, [this](int y) { return m_Bmp.GetRow(unsigned(y)); }, [](const CPixel16& p) { return p.a != 0; }, box))
        return wxRect(0, 0, -w, -h);
    return box;
}

bool COVLayer::OptimizeFloat()
{
    if (!m_bFloating)
        return true;
    if (!m_Bmp.GetBuffer())
        return false;
    const wxRect box = GetBoundingBox();
    // A fully transparent layer and one that is already tight stay as they are and count as
    // success.
    if (box.width <= 0 || box.height <= 0 ||
        (box.width == int(m_Bmp.m_nWidth) && box.height == int(m_Bmp.m_nHeight)))
        return true;
    CQuorinImage16 cropped;
    if (!cropped.Create(unsigned(box.width), unsigned(box.height)))
        return false;
    for (int y = 0; y < box.height; ++y)
        std::memcpy(cropped.GetRow(unsigned(y)), m_Bmp.GetRow(unsigned(box.y + y)) + box.x,
                    size_t(box.width) * sizeof(CPixel16));
    // The crop is built before locking. The lock covers the exchange and the shift together, so a
    // Serialize on another thread cannot store the new bitmap with the old position.
    wxMutexLocker lock(m_Lock);
    m_Bmp.Swap(cropped);
    // The box is relative to the bitmap: a layer at 10, 20 with its box at 5, 8 moves to 15, 28.
    m_x += box.x;
    m_y += box.y;
    return true;
}
