#pragma once
#include <array>
#include <cstdint>

#include "Algorithm.h"

struct AUTO_STEP;
class CAutoSchemeSteps;

// Replays an automation scheme: the steps run one after the other, each the
// algorithm its step type names with the step's stored parameters, the
// result of one the source of the next. Progress advances by each step
// type's weight. At the end a strength below 100 blends the result with the
// source.
//
// m_pSrcImage: the image; m_pDstImage: the result; m_pParam: the
// CAutoSchemeSteps, read only during the run.
class CAutomationScheme : public CAlgorithm {
public:
    // Schemes may name other scheme files this deep; a deeper one (a file
    // that names itself, directly or through others) fails its step.
    static constexpr int kMaxNesting = 8;
    // Image-size steps never ask for a side longer than this.
    static constexpr int kMaxSide = 65535;

    // Step types of the history steps and schemes.
    enum : uint16_t {
        STEP_FILM = 1,
        STEP_ROTATE_RIGHT = 2,
        STEP_ROTATE_LEFT = 3,
        STEP_FLIP_HORIZON = 4,
        STEP_FLIP_VERTICAL = 5,
        STEP_ROTATE = 8,
        STEP_BARREL = 10,
        STEP_IMAGE_SIZE = 12,
        STEP_AUTO_LEVEL = 13,
        STEP_AUTO_CONTRAST = 14,
        STEP_WHITE_BALANCE = 15,
        STEP_BRIGHTNESS = 18,
        STEP_COLOR_MIXER = 19,
        STEP_COLOR_ADJUST = 20,
        STEP_TONING = 21,
        STEP_CURVE = 22,
        STEP_HSB_CURVE = 23,
        STEP_BLACK_WHITE = 24,
        STEP_SHARPEN = 25,
        STEP_DETAIL = 26,
        STEP_GAUSS_BLUR = 27,
        STEP_DIFFUSE_GLOW = 28,
        STEP_NOISE_REDUCTION = 29,
        STEP_HAZE = 30,
        STEP_GRADUATED = 31,
        STEP_HALFTONE = 32,
        STEP_PURPLE_FRINGE = 34,
        STEP_DYNAMIC_RANGE = 35,
        STEP_NESTED = 36,
        STEP_SKIN = 37,
        STEP_CHROMAKEY = 38,
        STEP_AGEING = 39,
        STEP_SKETCH = 40,
    };

    // Fit modes of image-size steps (the 32-bit field at offset 40).
    enum : int32_t { FIT_NONE = 0, FIT_WIDTH = 1, FIT_HEIGHT = 2, FIT_LONG_SIDE = 3, FIT_PIXELS = 4 };

    bool DoAlgorithm() override;

    // A step type's share of the progress bar (0 outside 1 to 35).
    static int GetStepRefProg(int type);

    // Runs from now on give the steps with grain or texture (skin smoothing,
    // ageing) this seed, so that a preview and the final application look
    // the same; without it every run draws anew.
    void SetSeed(uint64_t seed)
    {
        m_nSeed = seed;
        m_bSeed = true;
    }

    // 100 keeps the full result; 0 to 99 blend it with the source.
    int m_nStrength = 100;
    // Set for thumbnails: image-size steps then leave the image unchanged.
    bool m_bThumbnail = false;

    bool ProcessImageSize(CQuorinImage16* result, CQuorinImage16* temp, const AUTO_STEP& step);
    bool ProcessCurve(CQuorinImage16* result, CQuorinImage16* temp, const AUTO_STEP& step);
    bool ProcessHSBCurve(CQuorinImage16* result, CQuorinImage16* temp, const AUTO_STEP& step);
    // The stored record followed, at the offset of its size field, by the
    // packed gain curve.
    bool ProcessSharpen(CQuorinImage16* result, CQuorinImage16* temp, const AUTO_STEP& step);

private:
    // A step's data as a record: the first 1,024 bytes, zero beyond the
    // stored length, with a size field no larger than the bytes present.
    using RECORD = std::array<uint64_t, 128>;
    static RECORD StepRecord(const AUTO_STEP& step, bool bSized);

    bool Play(CQuorinImage16* result);
    bool PlayStep(const AUTO_STEP& step, CQuorinImage16* result, CQuorinImage16* temp);
    bool ProcessNested(CQuorinImage16* result, CQuorinImage16* temp, const AUTO_STEP& step);
    template <class Algorithm>
    bool RunStep(Algorithm& algorithm, CQuorinImage16* result, CQuorinImage16* temp, void* param);
    // Runs a new Algorithm on the step's parameter, with the fixed seed when
    // there is one and the algorithm draws from a seed.
    template <class Algorithm>
    bool RunWith(CQuorinImage16* result, CQuorinImage16* temp, void* param);
    void Blend(CQuorinImage16* result) const;

    int m_nNesting = 0;
    int m_nStepStart = 0;
    int m_nStepEnd = 0;
    uint64_t m_nSeed = 0;
    bool m_bSeed = false;
};
