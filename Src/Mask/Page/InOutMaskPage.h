#pragma once
#include <cstdint>
#include <functional>

#include "Channel16.h"
#include "InOutMatting.h"
#include "InOutParamPage.h"
#include "MaskPage.h"

// The extraction page of the inside/outside mode and of the stroke mode. The
// user marks what surely belongs to the object (mark channel 0) and what
// surely does not (channel 1, inverted), with outlines, seeds and brushes or
// with rough strokes (channel 2) from which the marks are grown; the page then
// runs the inside/outside matting on the algorithm thread, and a result
// becomes the only step of the history, so undo never goes behind it.
class CInOutMaskPage : public CMaskPage {
public:
    // Run mode of the matting button.
    static constexpr uint8_t kFullMatting = 2;
    static constexpr int kPanelPriority = 5;
    static constexpr int kPanelHeight = 400;
    // Runs the segmentation into the map; true when it ended well. The page
    // runs it under the modal progress box.
    using Segmenter = std::function<bool(CInOutMaskPage& page, CChannel16* map)>;

    explicit CInOutMaskPage(const wchar_t* title);

    bool OnCreate() override;
    void OnAddPage() override;
    void OnStepEnd(int step, int result) override;
    void OnPreview() override;
    bool OnSelectTool(CMaskTool* tool) override;
    void UpdateInterface() override;
    void PrepareDisplay(MASK_DISPLAY* display) override;

    // The panel's matting button.
    void OnMatting();
    // Exchanges the inside and outside marks when they look swapped: when
    // no pixel is marked in channel 1 (non-zero) without channel 0 (zero).
    void CheckInOutReverse();
    // Grows the inside and outside marks from the strokes (byDrop: only drop
    // strokes exist, the segmentation decides).
    void GenerateTrimapByStroke(bool byDrop);
    bool BuildSegment();
    // Whether the view draws the segment borders.
    bool NeedShowSegment() const;
    // Bit 0: a keep stroke exists, bit 1: a drop stroke exists.
    uint8_t GetStrokeStatus() const;

    void SetStrokeMode(bool on) { m_nStroke = on ? 1 : 0; }
    bool IsStrokeMode() const { return m_nStroke != 0; }
    const CChannel16& GetSegmentMap() const { return m_segment; }
    const INOUT_PARAM& GetParam() const { return m_param; }
    void SetSegmenter(Segmenter segmenter) { m_segmenter = std::move(segmenter); }

    uint8_t m_nRunMode = 0;
    CInOutMatting m_matting;
    CInOutParamPage m_panel;

private:
    INOUT_PARAM m_param;
    CChannel16 m_segment;
    uint8_t m_nStroke = 0;
    Segmenter m_segmenter;
};
