#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "BlueMaskParamPage.h"
#include "Chromakey.h"
#include "MaskPage.h"

// The extraction page for photos shot before a plain backdrop: the user picks
// the backdrop colour with the panel's picker, adjusts the keying on the
// panel, and the page runs the chroma key on the algorithm thread. Every good
// run becomes the only step of the history. A key too grey to key on is
// reported once per page.
class CBlueMaskPage : public CMaskPage {
public:
    struct SAMPLE_POINT {
        int32_t x = 0;
        int32_t y = 0;
        CPixel16 colour{};
    };
    static constexpr int kPanelPriority = 5;
    static constexpr int kPanelHeight = 390;
    static constexpr int kSampleRadius = 5;
    static constexpr size_t kMaxSamples = 10;
    // Tells the user the text of a string-table key.
    using Say = std::function<void(const char* key)>;

    explicit CBlueMaskPage(const wchar_t* title);

    void OnAddPage() override;
    void OnPreview() override;
    void OnStepEnd(int step, int result) override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    void UpdateInterface() override { m_panel.UpdateInterface(); }

    // Samples the source's mean colour around the point (radius 5) as the
    // only backdrop sample and runs the key; a point off the picture is
    // ignored.
    void OnPickColor(wxPoint point);
    // The apply button follows whether a sample exists.
    void EnableMatting();

    const std::vector<SAMPLE_POINT>& GetSamples() const { return m_samples; }
    const CHROMAKEY_PARAM& GetParam() const { return m_param; }
    bool WarnedGreyKey() const { return !m_bWarnOnce; }

    CChromakey m_engine;
    CBlueMaskParamPage m_panel;
    Say m_say;

private:
    std::vector<SAMPLE_POINT> m_samples;
    CHROMAKEY_PARAM m_param;
    bool m_bWarnOnce = true;
};
