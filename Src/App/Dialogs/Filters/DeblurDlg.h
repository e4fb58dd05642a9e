#pragma once
#include <cstdint>

#include "AlgorithmFilterDlg.h"
#include "DeblurForDlg.h"
#include "QuorinImage8.h"

class CSliderSprite;

// The deblurring, layout "IDD_DLG_DEBLUR": iterative deconvolution of the
// part of the layer visible in the 100 % views with a 9 x 9 blur the user
// chooses (Gaussian, lens or camera shake, a size and a shake angle); a
// sample picture blurred the same way shows what is being removed. The
// change is recorded as a step that is never replayed (type 12 without a
// record), so that it can be undone and the page asks before closing.
class CDeblurDlg : public CAlgorithmFilterDlg {
public:
    enum : unsigned {
        kSizeSlider = 1060,
        kSampleCorner = 1215,
        kGaussOption = 1225,
        kShakeOption = 1226,
        kLensOption = 1227,
        kAngleSlider = 1228,
    };
    enum : int { kGauss = 0, kLens = 1, kShake = 2 };
    static constexpr int kSide = 9;
    static constexpr int kCells = kSide * kSide;
    static constexpr int kIterations = 30;
    static constexpr int kStrengthMode = 2;

    bool OnInitDialog() override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    bool OnOK() override;
    bool RenderBaseLayer(unsigned now) override;
    // The kind's marks; the angle only for shake.
    void UpdateInterface();
    void SetKind(int kind);
    // Builds the kernel, shows the sample blurred by it and previews.
    void PrepareMaskAndPreview();

    // The 9 x 9 weights of a kernel of the kind for a size in pixels and an
    // angle in degrees (shake); returns their sum.
    static int32_t MakeKernel(int kind, double size, double angle, int32_t* weights);

    void* FillRecord() override;
    const ITERANTIBLUR_PARAM& Record() const { return m_param; }
    // The region the last record was made for (source pixels; empty: all).
    wxRect Region() const;

    int m_nKind = kGauss;
    int32_t m_rgKernel[kCells] = {};
    int32_t m_nKernelSum = 1;
    CSliderSprite* m_pSize = nullptr;
    CSliderSprite* m_pAngle = nullptr;
    CDeblurForDlg m_deblur;

protected:
    CAlgorithm& Algorithm() override { return m_deblur; }

private:
    // Blurs the sample picture by the current kernel for its corner.
    void ShowBlurredSample();

    CQuorinImage8 m_sample;
    CQuorinImage8 m_blurredSample;
    ITERANTIBLUR_PARAM m_param;
};
