#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Algorithm.h"
#include "ParamRecord.h"

class CChannel16;

// Parameter record of the iterative deblurring (56 bytes). The kernel
// pointer is meaningful only in memory: it is cleared when a record is stored
// and never read back from a file.
struct ITERANTIBLUR_PARAM {
    uint16_t nSize = 56;
    const int32_t* pKernel = nullptr;  // weights row by row: the blur to remove
    int32_t nKernelWidth = 0;          // 1 .. 32
    int32_t nKernelHeight = 0;         // 1 .. 32
    int32_t nAnchorX = 0;              // the kernel's centre
    int32_t nAnchorY = 0;
    int32_t nDivisor = 1;              // the kernel is weight / divisor
    int32_t nStrength = 0;             // deconvolution iterations on luma
    int32_t nSplit = 1;                // non-zero: bands of 128 rows
    int32_t nEnvelope = 1;             // 0, 1 or 2: how tightly values are held
    int64_t nReserved = 0;

    // The kernel's size, anchor and divisor are checked before a run: a
    // kernel that does not fit is refused, not cut to fit.
    static constexpr auto Fields()
    {
        return std::make_tuple(ParamField(&ITERANTIBLUR_PARAM::pKernel), ParamField(&ITERANTIBLUR_PARAM::nKernelWidth),
                               ParamField(&ITERANTIBLUR_PARAM::nKernelHeight), ParamField(&ITERANTIBLUR_PARAM::nAnchorX),
                               ParamField(&ITERANTIBLUR_PARAM::nAnchorY), ParamField(&ITERANTIBLUR_PARAM::nDivisor),
                               ParamField(&ITERANTIBLUR_PARAM::nStrength, 0, 1000),
                               ParamField(&ITERANTIBLUR_PARAM::nSplit), ParamField(&ITERANTIBLUR_PARAM::nEnvelope, 0, 2),
                               ParamField(&ITERANTIBLUR_PARAM::nReserved));
    }
};
static_assert(sizeof(ITERANTIBLUR_PARAM) == 56, "the deblurring record is 56 bytes");
static_assert(offsetof(ITERANTIBLUR_PARAM, pKernel) == 8, "kernel pointer at 8");
static_assert(offsetof(ITERANTIBLUR_PARAM, nEnvelope) == 44, "envelope mode at 44");

// Removes a known blur (a small integer kernel) from a 16-bit image by
// iterative deconvolution in luma/chroma form. Each plane's estimate is held
// between local minimum and maximum envelopes so that it does not overshoot,
// and ringing is suppressed in one chroma plane at the end. Alpha is kept.
// Bands of 128 rows (split flag) run on the helper threads; the bands depend
// only on the image, never on the number of helpers.
class CIterAntiBlur : public CAlgorithm {
public:
    static constexpr int kMaxKernelSide = 32;

    bool DoAlgorithm() override;
    bool DoProcess(ALGORITHM_TASK* task) override;

    // The kernel turned by 180 degrees, with its anchor.
    void PrepareReverseMask();
    // result: observed deblurred with `iterations` plain iterations, then
    // refined within the envelope of observed.
    bool DeblurringChannel(const CChannel16* observed, CChannel16* result, int iterations);
    // Landweber iterations: t = P f; e = g (-) t; f = f (+) P' e.
    bool PlainDeblurringChannel(const CChannel16* observed, CChannel16* estimate, int iterations);
    // One word per pixel: the local maximum >> 8 in the high byte, the
    // minimum >> 8 in the low byte, over the kernel's window; edge pixels
    // take the whole window, others only its non-edge pixels.
    bool CreateMinMaxMap(const CChannel16* s, CChannel16* map) const;
    // f = f + t - 32768 held inside the envelope of the map.
    void AddDifImage(CChannel16* f, const CChannel16* t, const CChannel16* map) const;
    bool RemoveRingArtifacts(CChannel16* f);
    // Prewitt strength; the border holds 32896.
    static bool BuildEdge(const CChannel16* f, CChannel16* edge);
    // The ring around the kernel: (kernel grown twice) - (grown once) by one
    // pixel, in a plane two samples larger on every side. False when the ring
    // is empty.
    bool CreateMaskDif(std::vector<int>& ring, int& divisor) const;
    static void AutoLevelRingMap(CChannel16* map);
    // Blends each inner pixel towards its 3 x 3 average by its ring value.
    static bool BlurChannel(CChannel16* f, const CChannel16* ring);

    ITERANTIBLUR_PARAM m_param;

private:
    bool TakeParam();
    bool Blur(const CChannel16* src, CChannel16* dst, bool bReverse) const;
    // t = P' (g (-) P f), the residual carried back through the kernel; e is
    // work space.
    bool BackProject(const CChannel16* g, const CChannel16* f, CChannel16* t, CChannel16* e) const;

    std::vector<int> m_rgKernel;
    std::vector<int> m_rgReverse;
    int m_nReverseAnchorX = 0;
    int m_nReverseAnchorY = 0;
};
