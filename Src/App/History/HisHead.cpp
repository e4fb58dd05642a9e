/*
 * Converts a step's header to and from its stored bytes, field by field at the struct's own
 * offsets, so the stored order stays little-endian on any machine. ToBytes and FromBytes mirror
 * each other and must change together. IsSound then judges whether a header read this way can be
 * used.
 */
#include "HisHead.h"

#include <cstring>

#include "ByteOrder.h"

void HIS_HEAD::ToBytes(uint8_t* out) const
{
    // Covers what no line below writes: the reserved bytes, the caption's unused rest and the
    // outside place.
    std::memset(out, 0, kStoredSize);
    for (int i = 0; i < kCaptionLength && szCaption[i]; ++i)
        PutLE32(out + 4 * i, uint32_t(szCaption[i]));
    PutLE32(out + offsetof(HIS_HEAD, nOffset), nOffset);
    PutLE32(out + offsetof(HIS_HEAD, nSize), nSize);
    out[offsetof(HIS_HEAD, nType)] = nType;
    out[offsetof(HIS_HEAD, nLayer)] = nLayer;
    PutLE32(out + offsetof(HIS_HEAD, nLayerID), uint32_t(nLayerID));
    out[offsetof(HIS_HEAD, bAutomation)] = bAutomation;
    PutLE16(out + offsetof(HIS_HEAD, nStepID), nStepID);
    std::memcpy(out + offsetof(HIS_HEAD, Param), Param, sizeof(Param));
    PutLE32(out + offsetof(HIS_HEAD, nParamLen), uint32_t(nParamLen));
}

void HIS_HEAD::FromBytes(const uint8_t* in)
{
    std::memset(this, 0, sizeof(*this));
    for (int i = 0; i < kCaptionLength; ++i)
        szCaption[i] = wchar_t(GetLE32(in + 4 * i));
    // A stored caption may fill all 32 characters without a terminator.
    szCaption[kCaptionLength - 1] = 0;
    nOffset = GetLE32(in + offsetof(HIS_HEAD, nOffset));
    nSize = GetLE32(in + offsetof(HIS_HEAD, nSize));
    nType = in[offsetof(HIS_HEAD, nType)];
    nLayer = in[offsetof(HIS_HEAD, nLayer)];
    nLayerID = int32_t(GetLE32(in + offsetof(HIS_HEAD, nLayerID)));
    bAutomation = in[offsetof(HIS_HEAD, bAutomation)];
    nStepID = GetLE16(in + offsetof(HIS_HEAD, nStepID));
    std::memcpy(Param, in + offsetof(HIS_HEAD, Param), sizeof(Param));
    nParamLen = int32_t(GetLE32(in + offsetof(HIS_HEAD, nParamLen)));
}

bool HIS_HEAD::IsSound() const
{
    // The known types are no continuous range, so each is named.
    switch (nType) {
    case HIS_LAYER:
    case HIS_RECT:
    case HIS_PROPERTIES:
    case HIS_DOCUMENT:
        break;
    default:
        return false;
    }
    return nSize != 0 && nParamLen >= 0;
}
