#pragma once
#include "Algorithm.h"

class CQuorinImage16;

// Automatic levels (each colour channel stretched between its own black and
// white points) and automatic contrast (one stretch of all channels found on
// the luma). A point lies where the count of darker (brighter) pixels first
// exceeds the clip share of the pixels, but the black point never above
// 30,000 and the white point never below 40,000, so a nearly uniform image is
// not blown up. The plain forms stretch in sRGB-encoded terms, the 16 forms
// linearly. Called directly; runs no tasks.
class CAutoLevel : public CAlgorithm {
public:
    static constexpr int kHighestBlack = 30000;
    static constexpr int kLowestWhite = 40000;

    // clip in per mille of the pixels. Each makes dst a copy of src mapped
    // through the curves found; false when an image is empty or memory runs
    // out.
    bool AutoLevel(const CQuorinImage16* src, CQuorinImage16* dst, double clip);
    bool AutoLevel16(const CQuorinImage16* src, CQuorinImage16* dst, double clip);
    bool AutoContrast(const CQuorinImage16* src, CQuorinImage16* dst, int clip);
    bool AutoContrast16(const CQuorinImage16* src, CQuorinImage16* dst, int clip);

private:
    bool Levels(const CQuorinImage16* src, CQuorinImage16* dst, double clip, int curveKind);
    bool Contrast(const CQuorinImage16* src, CQuorinImage16* dst, int clip, int curveKind);
};
