#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "Algorithm.h"
#include "BandRandom.h"
#include "Channel8.h"
#include "ParamRecord.h"
#include "QuorinImage8.h"

// Parameter record of the pencil sketch, 16 bytes, stored as it is.
struct SKETCH_PARAM {
    uint16_t nSize = 16;
    uint8_t rgReserved[2] = {};
    int32_t nToneStep = 8;     // width of each band of darkness that gets its own layer of strokes
    int32_t nColor = 0;        // low byte not 0: the photo's colours under the drawing
    int32_t nSmoothLevel = 2;  // 1 to 4 smooth the grey image (1 the most); 5 does not

    static constexpr auto Fields()
    {
        using P = SKETCH_PARAM;
        return std::make_tuple(ParamField(&P::rgReserved), ParamField(&P::nToneStep, 1, 256),
                               ParamField(&P::nColor), ParamField(&P::nSmoothLevel, 1, 5));
    }
};
static_assert(sizeof(SKETCH_PARAM) == 16, "the stored record is 16 bytes");
static_assert(offsetof(SKETCH_PARAM, nToneStep) == 4 && offsetof(SKETCH_PARAM, nColor) == 8 &&
                  offsetof(SKETCH_PARAM, nSmoothLevel) == 12,
              "stored offsets");

// Renders a photograph as a pencil drawing: the grey image is smoothed while
// keeping edges, the local stroke direction measured, layers of textured
// strokes drawn in four directions (one layer per band of darkness), the deep
// shadows darkened and, on request, the photo's colours put back under the
// drawing. The stroke texture comes from a fixed seed, so a picture and a
// record always give the same drawing. Rows run on the helper threads.
//
// m_pSrcImage: the photo; m_pDstImage: the drawing; m_pParam: a SKETCH_PARAM.
class CSketchSim : public CAlgorithm {
public:
    bool DoAlgorithm() override;

    // The square stroke texture.
    bool PrepareStrechBase();
    // The grey channel of the photo, smoothed by the level.
    bool PrepareGray();
    // One weight per stroke direction and pixel.
    bool PrepareDirMap();
    void InitDirMap();
    void ExtendByDir();
    // Every layer of strokes into the destination.
    bool DrawSketch();
    // Black level, shadows and colour.
    bool PostProcess();

    // The bands of darkness [lo, hi) of a tone step, darkest layer last.
    static std::vector<std::pair<int, int>> ToneBands(int step);

    SKETCH_PARAM m_param;
    // Kept from one run to the next.
    CChannel8 m_chGray;
    CQuorinImage8 m_DirMap;  // bytes 0 to 3: weights of directions 0 to 3
    CChannel8 m_chTexture;

private:
    // Makes every pixel's four weights sum to 255.
    void NormalizeDirMap();

    CBandRandom m_rng{0};
};
