#pragma once
#include <atomic>

#include "MessageSprite.h"
#include "Pixel.h"

// The hue range of the chroma-key panel: a band of the hues around the picked
// backdrop colour above a band that turns black where a hue is keyed out, and
// two tags whose distance from the centre sets how far below and above the
// backdrop's hue the key reaches. A tag drag reports 14 (lower spread, upper
// spread) to the panel when it ends. While the backdrop colour is too grey to
// key on (also before any pick) the control is flat grey and ignores the
// mouse.
class CSChromeRange : public CMessageSprite {
public:
    static constexpr int kMinSpread = 500;
    static constexpr int kMaxSpread = 10000;
    static constexpr int kDefaultLower = 5000;
    static constexpr int kDefaultUpper = 3333;
    // The tag marker of the toolkit's icon list.
    static constexpr size_t kTagCell = 13;
    // The tags' strip at the bottom of the control.
    static constexpr int kTagRows = 12;
    enum : int { kNoTag = -1, kLowerTag = 0, kUpperTag = 1 };

    // Keeps the colour (B, G, R, A) and its HSL form and redraws.
    void SetSampleColor(CPixel16 colour);
    bool IsActive() const;

    bool RenderBaseLayer(unsigned now) override;
    void OnMouseMove(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonDown(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonUp(wxPoint p, wxMouseEvent& event) override;
    bool OnSetCursor(wxPoint p) override;
    void OnLossMouseCapture() override;

    // The tag columns of a control w pixels wide.
    static int LowerTagColumn(int w, int spread) { return w / 2 - (w * spread) / 20000; }
    static int UpperTagColumn(int w, int spread) { return w / 2 + (w * spread) / 20000; }
    // The spread a drag to dx pixels from the centre of a control with the
    // given half width gives: |dx| * 10000 / half within 500..10000.
    static int SpreadAt(int dx, int half);

    int GetLowerSpread() const { return m_nLower; }
    int GetUpperSpread() const { return m_nUpper; }
    const CPixel16& GetSampleRGB() const { return m_sampleRGB; }
    int GetHoveredTag() const { return m_nHover; }
    bool IsDragging() const { return m_bDragging; }
    // The tags' hit rectangles as last drawn.
    wxRect GetTagRect(int tag) const;

private:
    // The top and bottom band colours of column i of a control w wide.
    void ColumnColours(int i, int w, CPixel8& top, CPixel8& bottom) const;

    CPixel16 m_sampleHSL{};
    CPixel16 m_sampleRGB{};
    std::atomic<int> m_nLower{kDefaultLower};
    std::atomic<int> m_nUpper{kDefaultUpper};
    wxRect m_rcTag[2];
    int m_nHover = kNoTag;
    bool m_bDragging = false;
};
