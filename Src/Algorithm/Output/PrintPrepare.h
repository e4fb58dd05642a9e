#pragma once
#include <cstdint>
#include <vector>

#include <wx/gdicmn.h>

#include "Algorithm.h"
#include "ContentAwareScale.h"
#include "QuorinImage16.h"

// One photo to prepare for printing, filled by the batch-print dialog.
struct PRINT_TASK {
    const wchar_t* pszPath;   // the dialog's, alive for the run
    wchar_t szOutput[1024];   // where the print-ready file goes
    int32_t nWidth;           // target size in pixels
    int32_t nHeight;
    // 0 crop to the target's proportions, 1 pad to them with white, 2 crop
    // where the edges are strongest, 3 content-aware narrowing or
    // shortening; any other value stretches the photo to the size.
    int32_t nFitMode;
    int32_t nSourceIndex;  // tasks with the same index share one loaded photo
};

// Turns a list of photo files into print-ready raw files of exact pixel
// sizes: each photo is loaded, turned to the orientation of its target,
// fitted to the target's proportions by its fit mode, resized to the exact
// size and written as 8-bit rows (CQuorinImage8::SaveAsData). Consecutive
// tasks of one photo load and analyse it once. Runs as one job; the source
// and destination images of the algorithm are not used.
class CPrintPrepare : public CAlgorithm {
public:
    CPrintPrepare();

    // All tasks in order; false at the first task that fails, whose index is
    // then in m_nErrorID. An abort ends the job early with true.
    bool DoAlgorithm() override;
    bool PreparePhoto(int task);
    // The mean edge strength of every row and column of the photo.
    bool PrepareEdge(const CQuorinImage16* photo);

    // dst becomes the width x height pixels of src from (x, y); false for an
    // empty source, a rectangle without pixels or reaching outside src, or
    // when memory runs out.
    static bool Crop(const CQuorinImage16* src, CQuorinImage16* dst, const wxRect& rect);
    // dst becomes width x height white pixels showing src pixel
    // (x + i, y + j) at (i, j) wherever that lies inside src.
    static bool ExpandImage(const CQuorinImage16* src, CQuorinImage16* dst, const wxRect& rect);
    // The w x h window (one side equal to the photo's) whose columns or rows
    // hold the most edge strength, the first of equals.
    bool SmartCrop(const CQuorinImage16* src, CQuorinImage16* dst, int w, int h);
    // The output of the first task for that photo (the same string, or the
    // same path) and that size in either orientation; null when none.
    const wchar_t* FindFileInCache(const wchar_t* path, int width, int height) const;

    std::vector<PRINT_TASK> m_rgPrintTasks;
    int m_nErrorID = -1;

    // Mean edge strength of every row and every column of the loaded photo.
    std::vector<uint8_t> m_rgRowEdge;
    std::vector<uint8_t> m_rgColumnEdge;

protected:
    // Brings the fitted photo to the exact size with the advanced resizer,
    // its progress in progFrom .. progTo, and writes the task's file.
    bool ResizeAndSave(const CQuorinImage16* fitted, int width, int height, const wchar_t* output, int progFrom,
                       int progTo);

    CContentAwareScale m_Scale;
    CQuorinImage16 m_Photo;
    int m_nLoadedIndex = -1;
    bool m_bEdgesReady = false;
    int m_nTaskProgStart = 0;
    int m_nTaskProgEnd = 0;
};
