#pragma once
#include <cstddef>
#include <cstdint>

#include <wx/gdicmn.h>

#include "Algorithm.h"
#include "ParamRecord.h"
#include "Pixel.h"

class COVDoc;

// Parameter record of the image resizers (48 bytes). The document pointer is
// meaningful only in memory: it is cleared when a record is stored and never
// read back from a file.
struct IMAGESIZE_PARAM {
    uint16_t nSize = 48;
    int32_t nWidth = 0;
    int32_t nHeight = 0;
    // 1 nearest neighbour, 2 fast bilinear, 3 bicubic, 4 advanced, 5 twofold
    // enlargement; any other number fails.
    int32_t nMethod = 1;
    COVDoc* pDoc = nullptr;  // null: resize the run's source image
    int32_t bDetail = 1;     // detail enhancement after advanced enlargement
    // Widens the averaging window of shrinking by (100 - value) / 400 of a
    // target pixel on each side; sample spacing 0.666666 - 0.00333333 * value
    // in the sharpened shrink.
    int32_t nWindow = 100;
    int32_t nSharpen = 0;  // sharpening amount of shrinking
    int32_t nReserved36 = 0;
    int32_t nReserved40 = 0;

    // Sizes and method are checked by the resizers (an unknown method fails
    // rather than being moved into range).
    static constexpr auto Fields()
    {
        return std::make_tuple(ParamField(&IMAGESIZE_PARAM::nWidth), ParamField(&IMAGESIZE_PARAM::nHeight),
                               ParamField(&IMAGESIZE_PARAM::nMethod), ParamField(&IMAGESIZE_PARAM::pDoc),
                               ParamField(&IMAGESIZE_PARAM::bDetail), ParamField(&IMAGESIZE_PARAM::nWindow, 0, 200),
                               ParamField(&IMAGESIZE_PARAM::nSharpen, 0, 1000),
                               ParamField(&IMAGESIZE_PARAM::nReserved36), ParamField(&IMAGESIZE_PARAM::nReserved40));
    }
};
static_assert(sizeof(IMAGESIZE_PARAM) == 48, "the image-size record is 48 bytes");
static_assert(offsetof(IMAGESIZE_PARAM, nMethod) == 12, "method at 12");
static_assert(offsetof(IMAGESIZE_PARAM, pDoc) == 16, "document pointer at 16");
static_assert(offsetof(IMAGESIZE_PARAM, bDetail) == 24, "detail enhancement at 24");
static_assert(offsetof(IMAGESIZE_PARAM, nSharpen) == 32, "sharpening at 32");

// The resizers of 16-bit images. A target pixel (i, j) corresponds to the
// source position (i * source width / width, j * source height / height),
// without a half-pixel shift. Every resizer creates dst at the target size
// and leaves src unchanged (src and dst must differ); false when memory runs
// out, an argument is unusable or the run is aborted.
//
// As an algorithm (m_pParam: an IMAGESIZE_PARAM) it resizes the run's source
// image into its destination image by the record's method, or, when the
// record names a document, the whole document: every layer (the background
// to the new size, the others and their positions by the same factors) with
// its mask, the selection channel and the saved selections. The twofold
// enlargement doubles the document whatever size the record asks for. A
// document resize that fails or is aborted leaves the document as it was.
class CImageSize : public CAlgorithm {
public:
    // B and C of the cubic kernel the program uses.
    static constexpr float kCubicB = 0.33f;
    static constexpr float kCubicC = 0.73f;

    bool DoAlgorithm() override;

    // Dispatch by m_param.nMethod; the twofold enlargement ignores width and
    // height.
    bool ResizeImage(const CQuorinImage16* src, CQuorinImage16* dst, int width, int height);
    bool NearResize(const CQuorinImage16* src, CQuorinImage16* dst, int width, int height);
    // 8-bit weights between the four nearest pixels; only when enlarging in
    // both directions, else BilinearResize. Rows run on the helpers.
    bool FastBilinearResize(const CQuorinImage16* src, CQuorinImage16* dst, int width, int height);
    // The average of nine bilinear samples half a target pixel apart.
    bool BilinearResize(const CQuorinImage16* src, CQuorinImage16* dst, int width, int height);
    // The same of the part `from` of src, read in place (a crop of a large
    // photo is never copied); false when the part is empty or reaches
    // outside src.
    bool BilinearResize(const CQuorinImage16* src, const wxRect& from, CQuorinImage16* dst, int width, int height);
    // Mitchell-Netravali cubic with B and C, columns first, then rows.
    bool BicubicResize(const CQuorinImage16* src, CQuorinImage16* dst, int width, int height, float B, float C);
    // Enlarging: the threefold fractal enlargement in bands of 100 rows,
    // brought to size and, with detail enhancement, sharpened; to half size
    // or less: area average; between: a sharpened filtered sample.
    bool AdvancedResize(const CQuorinImage16* src, CQuorinImage16* dst, int width, int height);
    // Area average with the record's window, then its sharpening; the target
    // must be smaller in both directions.
    bool AverageScaleDown(const CQuorinImage16* src, CQuorinImage16* dst, int width, int height);
    // Twice the source's size whatever the record asks for.
    bool X2Enlarge(const CQuorinImage16* src, CQuorinImage16* dst);

    // Resamples the columns of `source` (sourceHeight rows of rowLength
    // pixels, the first width of them used) to targetHeight rows, on the
    // helpers.
    static void CubicZoomOnHeight(CPixel16* target, const CPixel16* source, int width, int rowLength,
                                  int sourceHeight, int targetHeight, float B, float C);
    // The filtered sample at target position (x, y) of a targetWidth x
    // targetHeight resize: 5 x 5 bilinear samples `spacing` target pixels
    // apart, weighted by the matrix.
    static CPixel16 GetPixelByMatrix(const CQuorinImage16* src, int targetWidth, int targetHeight,
                                     const double matrix[5][5], double x, double y, double spacing);

    // Part of this algorithm's progress the resizers report into; a start of
    // -1 also stops them from giving up on an abort request. 0..0 (silent)
    // until DoAlgorithm sets 0..100.
    void SetResizeProgress(int from, int to);

    IMAGESIZE_PARAM m_param;

private:
    bool ResizeDocument(COVDoc& doc);
    bool Usable(const CQuorinImage16* src, CQuorinImage16* dst, int width, int height) const;
    // Reports `done` of `total` into the resize progress; false when the
    // run is to stop.
    bool Progress(int64_t done, int64_t total);
    // Resizes the part `from` of src.
    bool MatrixResize(const CQuorinImage16* src, const wxRect& from, CQuorinImage16* dst, int width, int height,
                      const double matrix[5][5], double spacing);

    int32_t m_nResizeProgFrom = 0;
    int32_t m_nResizeProgTo = 0;
};
