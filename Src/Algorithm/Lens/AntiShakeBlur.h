#pragma once
#include <cstdint>
#include <vector>

#include "Algorithm.h"
#include "Channel8.h"
#include "Transform.h"

// A small isolated bright or dark spot of the picture, whose smeared shape
// is the blur of the camera's shake.
struct SAMPLE_POINT {
    int32_t x;  // full-size pixels
    int32_t y;
    uint8_t nSpot;      // gray level of the spot
    uint8_t nSurround;  // gray level around it
    uint8_t nPolarity;  // 1 a bright spot on a darker surround, 0 a dark spot
};

// Sharpens a picture blurred by camera shake. The blur kernel is estimated
// from small isolated spots (found at a sixth of the size, placed at half
// size, measured at full size), then the picture is sharpened panel by panel
// (128 x 128 panels, 96 apart) in the frequency domain by dividing out the
// kernel's magnitude response where it is above 0.3. Panel samples are 8-bit
// sRGB codes, so the sharpened channels come back in 256 levels.
//
// m_pSrcImage: the picture; m_pDstImage: the result, at the source's size;
// no parameter record: the settings are members.
class CAntiShakeBlur : public CAlgorithm {
public:
    static constexpr int kKernelSide = 48;
    static constexpr int kPanelSide = 128;
    // Kernel cells kept above the estimate's threshold.
    static constexpr int kKernelCells = 76;

    bool DoAlgorithm() override;
    // One band of 128 source rows (96 written, 16 of context above and
    // below); a shorter band is padded with its last row.
    bool DoProcess(ALGORITHM_TASK* task) override;

    // The spots of the gray picture at a sixth of the size.
    void FindSamplePoints(const CChannel8* gray);
    // Each spot placed on the half-size gray picture; spots without a clear
    // centre or within 26 pixels of an edge are dropped.
    void RefineSamples(const CChannel8* gray);
    // The kernel estimated from the spots on the full-size gray picture;
    // false when the spots give no kernel or memory runs out.
    bool BuildMask(const CChannel8* gray);
    // Makes a 48 x 48 kernel (row by row, summing to 1) the one the panels
    // divide out, with its spectrum.
    bool SetKernel(const std::vector<double>& kernel);
    // Sharpens the source into the destination with the kernel set.
    bool SharpenImage();
    // Forward transform of the panel, division by the kernel's magnitude,
    // inverse; spectrum is work space of the panel's size.
    bool ProcessPanel(CTransform* panel, std::vector<Complex>& spectrum) const;

    // 1: only the luma of a luma/chroma copy is sharpened; 0: red, green and
    // blue apart.
    int32_t m_bLumaOnly = 1;

    std::vector<SAMPLE_POINT> m_rgPoints;
    // The kernel scaled to 0..255, and its cells summing to 1.
    CChannel8 m_Kernel;
    std::vector<double> m_rgKernel;

private:
    // The kernel in its panel, its spectrum and the magnitude of that.
    CTransform m_KernelPanel;
    std::vector<Complex> m_rgKernelSpectrum;
    std::vector<double> m_rgMagnitude;
};
