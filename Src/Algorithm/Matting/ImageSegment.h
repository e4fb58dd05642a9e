#pragma once
#include <cstdint>
#include <deque>

#include "Algorithm.h"
#include "Channel8.h"

class CChannel16;
class CQuorinImage8;

// A pixel waiting in a growth queue.
struct LOOK_POINT {
    uint16_t x, y;
};

// Divides a photo into regions of similar colour: a 16-bit region map in
// which every pixel holds the number of its region (1 to 65534; numbers
// freed by merging leave gaps), 65535 on boundaries and the image border.
// Seeds are the flat areas of an edge map; regions then grow over ever
// stronger edges, two regions meeting leave a boundary pixel between them,
// and regions of 63 pixels or fewer are dissolved into their neighbours.
class CImageSegment : public CAlgorithm {
public:
    static constexpr int kThreshold = 12;          // seed threshold of a run
    static constexpr int kFullSizeSeeding = 640;   // longer sides seeded at full size
    static constexpr int kSeedSide = 512;          // longer side of the reduced copy seeded above that
    static constexpr uint32_t kSmallRegion = 63;   // regions of this many pixels or fewer dissolve
    static constexpr uint16_t kBoundary = 65535;
    static constexpr uint16_t kMaxRegion = 65534;

    // m_pSrcImage = the photo, m_pParam = the output CChannel16. False
    // without either, when the photo cannot be converted to 8 bits, or when
    // the segmentation finds no region.
    bool DoAlgorithm() override;

    // Segments the 8-bit sRGB image into map (created at its size); the
    // number of region numbers handed out, 0 when nothing was found, more
    // than 65534 seeds arose or memory ran out.
    int Segment(CQuorinImage8* image8, CChannel16* map, int threshold);

    // The edge map of the image (0 flat to 255 strong edge, 255 on the
    // outermost rows and columns): per interior pixel the larger of the
    // colour distances between the means of its left and right columns and
    // of its top and bottom rows. The image's fourth byte becomes its grey
    // first and counts in the distance.
    static bool BuildEdge(CQuorinImage8* image8, CChannel8* edge);

protected:
    // Numbers the flat runs (edge at most the threshold) of the edge map into
    // map (edge's size), merging runs that touch; the outermost rows and
    // columns become 65535. False when number 65535 would be needed.
    bool InitGroupSeed(const CChannel8& edge, CChannel16* map);
    // Grows the regions of m_pMap over m_chEdge for thresholds from the seed
    // threshold + 1 to 255.
    void GroupGrows();
    // Clears the boundaries and the regions of 63 pixels or fewer inside the
    // border, then grows again.
    void BlockOptimize();

    CChannel8 m_chEdge;
    int m_nThreshold = kThreshold;
    int m_nCount = 0;
    std::deque<LOOK_POINT> m_queue;
    CChannel16* m_pMap = nullptr;

private:
    bool SegmentInit(CQuorinImage8* image8, CChannel16* map);
    // Takes the queued pixels in turn at threshold t.
    void GrowQueue(int t);
};
