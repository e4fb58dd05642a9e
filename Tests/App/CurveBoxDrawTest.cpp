// The curve box drawn with the skin on an off-screen window: bars, grid,
// histogram, the curve and its points, saved for a look.
#include <gtest/gtest.h>

#include <wx/image.h>

#include "../RenderWindow/SkinnedWindowTest.h"
#include "CurveBox.h"
#include "QuorinImage16.h"

class CurveBoxDrawTest : public SkinnedWindowTest {};

TEST_F(CurveBoxDrawTest, DrawsBarsGridHistogramCurveAndPoints)
{
    RecordingSprite owner;
    ASSERT_TRUE(OpenWindowWithOwner(host, window, owner, wxSize(400, 400)));
    CQuorinImage16 source;
    ASSERT_TRUE(source.Create(64, 64));
    for (unsigned y = 0; y < 64; ++y)
        for (unsigned x = 0; x < 64; ++x) {
            const uint16_t v = uint16_t(x * 1024);
            source.GetRow(y)[x] = CPixel16{v, v, v, 65535};
        }
    CCurveBox box;
    CCurveBox::_CTRL_POINT_ first, middle, last;
    first.kind = last.kind = CCurveBox::kPointEnd;
    last.x = last.y = 65535;
    middle.x = 20000;
    middle.y = 40000;
    box.m_points = {first, middle, last};
    box.m_pSourceImage = &source;
    box.UpdateHistogram();
    ASSERT_TRUE(box.Create(&owner, nullptr, 7, wxRect(0, 0, 276, 276), 1));
    owner.m_children.push_back(&box);
    box.UpdateCurve(true);
    ASSERT_TRUE(box.RenderBaseLayer(1));
    EXPECT_EQ(box.m_rcGraph, wxRect(12, 7, 256, 256));
    // The point was placed where it is drawn.
    const auto& p = box.m_points[1];
    EXPECT_EQ(p.hitX + 5, 12 + 20000 * 256 / 65535);
    EXPECT_EQ(p.hitY + 5, 7 + 256 - 40000 * 256 / 65535);
    // The curve passes through the drawn point's column near its row.
    int lit = 0;
    for (int y = p.hitY - 3; y <= p.hitY + 13; ++y)
        lit += box.m_canvas.GetRow(unsigned(y))[p.hitX + 5].a != 0;
    EXPECT_GT(lit, 0);

    const CQuorinImage8& c = box.m_canvas;
    wxImage shot(int(c.m_nWidth), int(c.m_nHeight));
    for (unsigned y = 0; y < c.m_nHeight; ++y)
        for (unsigned x = 0; x < c.m_nWidth; ++x) {
            const CPixel8 q = c.GetRow(y)[x];
            shot.SetRGB(int(x), int(y), q.r, q.g, q.b);
        }
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    EXPECT_TRUE(shot.Scale(552, 552).SaveFile("CurveBoxDrawTest.png", wxBITMAP_TYPE_PNG));
}
