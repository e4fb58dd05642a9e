#include "HisHead.h"

#include <cstring>

namespace {

void Put16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void Put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

uint16_t Get16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

uint32_t Get32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

void HIS_HEAD::ToBytes(uint8_t* out) const
{
    std::memset(out, 0, kStoredSize);
    for (int i = 0; i < kCaptionLength && szCaption[i]; ++i)
        Put32(out + 4 * i, uint32_t(szCaption[i]));
    Put32(out + offsetof(HIS_HEAD, nOffset), nOffset);
    Put32(out + offsetof(HIS_HEAD, nSize), nSize);
    out[offsetof(HIS_HEAD, nType)] = nType;
    out[offsetof(HIS_HEAD, nLayer)] = nLayer;
    Put32(out + offsetof(HIS_HEAD, nLayerID), uint32_t(nLayerID));
    out[offsetof(HIS_HEAD, bAutomation)] = bAutomation;
    Put16(out + offsetof(HIS_HEAD, nStepID), nStepID);
    std::memcpy(out + offsetof(HIS_HEAD, Param), Param, sizeof(Param));
    Put32(out + offsetof(HIS_HEAD, nParamLen), uint32_t(nParamLen));
}

void HIS_HEAD::FromBytes(const uint8_t* in)
{
    std::memset(this, 0, sizeof(*this));
    for (int i = 0; i < kCaptionLength; ++i)
        szCaption[i] = wchar_t(Get32(in + 4 * i));
    szCaption[kCaptionLength - 1] = 0;
    nOffset = Get32(in + offsetof(HIS_HEAD, nOffset));
    nSize = Get32(in + offsetof(HIS_HEAD, nSize));
    nType = in[offsetof(HIS_HEAD, nType)];
    nLayer = in[offsetof(HIS_HEAD, nLayer)];
    nLayerID = int32_t(Get32(in + offsetof(HIS_HEAD, nLayerID)));
    bAutomation = in[offsetof(HIS_HEAD, bAutomation)];
    nStepID = Get16(in + offsetof(HIS_HEAD, nStepID));
    std::memcpy(Param, in + offsetof(HIS_HEAD, Param), sizeof(Param));
    nParamLen = int32_t(Get32(in + offsetof(HIS_HEAD, nParamLen)));
}

bool HIS_HEAD::IsSound() const
{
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
