#pragma once
#include <wx/gdicmn.h>

#include <vector>

class CQuorinImage8;
struct ONE_COPY;

// The sheet preview of the batch print dialog: packed sheets drawn side by
// side, 4 pixels apart, as high as the preview, starting at a scroll
// position in sheets; each copy is its photo's thumbnail stretched into
// the copy's rectangle. The sheet in print is white with a red bar, the
// others light grey; everything is faint while the copies are prepared.
class CSheetPreview {
public:
    static constexpr int kGap = 4;

    // The paper in dots and the preview area in canvas pixels; the area is
    // narrowed to the whole sheets that fit it, centred.
    CSheetPreview(int paperDotsW, int paperDotsH, const wxRect& area);

    const wxRect& GetRect() const { return m_rcPreview; }
    double GetScale() const { return m_dScale; }
    int GetSheetWidth() const { return m_nSheetW; }
    int GetPagesInView() const { return m_nPagesInView; }

    // One frame of the glide: the position moves half way to the first
    // shown sheet, or onto it within 0.05. False when it was already there.
    static bool EaseScroll(double& position, int firstPage);
    // The first shown sheet while sheet `page` prints, so that it is in view.
    static int FirstPageFor(int page, int pagesInView, int sheets);

    struct STATE {
        double dScrollPos = 0;
        int nFirstPage = 0;
        int nPrintingPage = -1;
        bool bPreparing = false;
    };
    // Draws the preview area of the canvas.
    void Draw(CQuorinImage8* canvas, const std::vector<ONE_COPY*>& copies, int sheets, const STATE& state) const;
    // Draws one copy into the (unclipped) sheet rectangle.
    void DrawCopy(CQuorinImage8* canvas, const wxRect& sheet, const ONE_COPY& copy, int alpha) const;

private:
    wxRect m_rcPreview;
    double m_dScale = 0;
    int m_nSheetW = 0;
    int m_nSheetH = 0;
    int m_nPagesInView = 1;
};
