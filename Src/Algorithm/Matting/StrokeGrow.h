#pragma once
#include <cstdint>
#include <deque>
#include <memory>

#include "Algorithm.h"
#include "Channel8.h"
#include "QuorinImage8.h"

class CChannel16;
class CQuorinImage16;

// A border pixel of the kept area and the mean step cost around it.
struct EXPAND_POINT {
    uint16_t x, y;
    uint16_t nDif;
};

// Turns the rough strokes of the stroke mode (stroke channel: 0 none,
// 1 drop, 2 unsure, 3 keep) into the two region channels of the
// inside/outside matting: inner (255 surely object) and outer (255 object or
// unknown band, 0 background). GrowStroke grows the strokes over the photo
// along weak colour edges; GrowStrokeByDrop drops every region of the image
// segmentation that a drop stroke touches. Called directly on the calling
// thread; no progress.
class CStrokeGrow : public CAlgorithm {
public:
    static constexpr int kWorkSide = 1024;     // longer side grown on
    static constexpr int kFullSizeSide = 2000;  // longer sides grown at full size
    static constexpr uint8_t kLabelStep = 80;  // label = stroke value x 80
    static constexpr uint8_t kKeepLabel = 200;  // labels above this are kept

    // Outputs are overwritten at the photo's size. False when a channel is
    // missing, the strokes do not have the photo's size, or memory runs out;
    // the outputs may then be partly written.
    bool GrowStroke(const std::shared_ptr<CChannel8>& strokes, const std::shared_ptr<CChannel8>& inner,
                    const std::shared_ptr<CChannel8>& outer, const CQuorinImage16* photo);
    // regions = the region map of the image segmentation (false when missing,
    // empty or of another size than the strokes).
    bool GrowStrokeByDrop(const std::shared_ptr<CChannel8>& strokes, const std::shared_ptr<CChannel8>& inner,
                          const std::shared_ptr<CChannel8>& outer, const CChannel16* regions);

    // The step costs of an 8-bit sRGB image (0 to 255 per direction: byte 3
    // up, 2 down, 1 left, 0 right; zero on the outermost rows and columns)
    // into m_imgDif.
    bool BuildDifMap(const CQuorinImage8* image8);
    // Grows the labels of m_chLabel over m_imgDif, thresholds 4 to 260.
    void Grow();
    // Both outputs from the 0/255 label map, with an unknown band around every
    // border pixel of the kept area, narrow on sharp edges and wide on soft
    // ones.
    bool MakeTrimap(CChannel8* inner, CChannel8* outer);

    CQuorinImage8 m_imgDif;
    struct GROW_POINT {
        int x, y;
    };
    std::deque<GROW_POINT> m_queue;
    CChannel8 m_chLabel;

private:
    // Queues, in row order, every unlabelled interior pixel that a labelled
    // neighbour could reach at threshold t.
    void InitLookupTable(int t);
};
