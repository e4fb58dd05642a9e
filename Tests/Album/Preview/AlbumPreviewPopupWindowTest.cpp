// The album preview's popup on the real window: while the GUI thread is held
// by the animation, each frame must reach the screen, showing the photo (red
// left half, blue right half) inside that frame's rectangle and the darkened
// page around it. The frames are read back from the X server as they are put
// up; a middle one is saved as AlbumPreviewPopupWindowTest.png in the working
// folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "AlbumWindowSupport.h"
#include "GuiTestEnvironment.h"
#include "RecordingFrame.h"
#include "RenderFrame.h"
#include "SAlbumPreview.h"
#include "TempFolder.h"

namespace {

struct Rgb {
    int r, g, b;
};

Rgb Pixel(const wxImage& shot, wxPoint p)
{
    return {shot.GetRed(p.x, p.y), shot.GetGreen(p.x, p.y), shot.GetBlue(p.x, p.y)};
}
bool Reddish(Rgb c) { return c.r > c.g + 40 && c.r > c.b + 40; }
bool Bluish(Rgb c) { return c.b > c.g + 40 && c.b > c.r + 40; }

// 800 x 500: red on the left half, blue on the right.
wxString WriteHalvesPhoto(const TempFolder& temp)
{
    CQuorinImage8 image;
    EXPECT_TRUE(image.Create(800, 500));
    for (unsigned y = 0; y < 500; ++y)
        for (unsigned x = 0; x < 800; ++x)
            image.GetRow(y)[x] = x < 400 ? CPixel8{0, 0, 255, 255} : CPixel8{255, 0, 0, 255};
    const wxString path = temp.Path() + "halves.png";
    EXPECT_TRUE(image.SaveToFile(path, false));
    return path;
}

// Whether the shot shows the photo in rectangle r of the page and not
// beside it; scale turns page pixels into window pixels.
bool ShowsPhotoIn(const wxImage& shot, wxRect r, wxRect area, double scale)
{
    auto at = [&](int x, int y) { return Pixel(shot, wxPoint(int(x * scale), int(y * scale))); };
    const int midY = r.y + r.height / 2;
    if (!Reddish(at(r.x + r.width / 4, midY)) || !Bluish(at(r.x + r.width * 3 / 4, midY)))
        return false;
    if (!Reddish(at(r.x + r.width / 4, r.y + 3)) || !Bluish(at(r.GetRight() - 3, r.GetBottom() - 3)))
        return false;
    // Four pixels outside each side, where that is still on the page: no photo.
    const wxPoint outside[] = {{r.x - 4, midY}, {r.GetRight() + 4, midY}, {r.x + r.width / 4, r.y - 4},
                               {r.x + r.width * 3 / 4, r.GetBottom() + 4}};
    for (const wxPoint& p : outside)
        if (area.Contains(p) && (Reddish(at(p.x, p.y)) || Bluish(at(p.x, p.y))))
            return false;
    return true;
}

} // namespace

TEST(AlbumPreviewPopupWindow, EveryFrameShowsThePhotoInItsRectangle)
{
    TempFolder temp;
    const wxString photo = WriteHalvesPhoto(temp);
    RecordingFrame* recorder = nullptr;
    AlbumFrame album([&](std::unique_ptr<CRenderWindow> window) {
        recorder = new RecordingFrame(std::move(window), nullptr, "Dorvex");
        return recorder;
    });
    ASSERT_TRUE(album.created);
    const wxRect area(0, 0, 1000, 680);
    auto* preview = new CSAlbumPreview;
    preview->m_bAutoDelete = true;
    ASSERT_TRUE(preview->Create(nullptr, album.window, 109, area, 1));
    album.window->AddSprite(preview);
    preview->ShowSprite(false);
    preview->AddItem(photo.wc_str());
    album.Show();
    PumpUntil([] { return false; }, 500);

    preview->SetCurItem(photo.wc_str());
    ASSERT_EQ(preview->GetPicture().m_nWidth, 800u);
    wxRect to = preview->CaculateBestFitRect(area);
    to.Inflate(1, 1);
    const wxRect from(60, 80, 150, 110); // a grid cell
    recorder->recording = true;
    preview->PopupAnimation(from, to, area);
    recorder->recording = false;

    // Each shot shows one of the frames, in order; the render thread may
    // lag a frame behind, and may not have drawn the first one when the
    // first shot is taken.
    const double scale = album.window->GetScaleFactor();
    ASSERT_GE(recorder->shots.size(), size_t(CSAlbumPreview::kPopupFrames)) << "the frames never reached the screen";
    std::vector<int> seen;
    size_t before = 0;
    for (size_t i = 0; i < recorder->shots.size(); ++i) {
        int frame = -1;
        for (int t = seen.empty() ? 0 : seen.back(); t < CSAlbumPreview::kPopupFrames && frame < 0; ++t)
            if (ShowsPhotoIn(recorder->shots[i], CSAlbumPreview::PopupFrameRect(t, from, to, nullptr), area, scale))
                frame = t;
        if (frame >= 0)
            seen.push_back(frame);
        else if (seen.empty())
            ++before;
        else
            ADD_FAILURE() << "shot " << i << " shows no popup frame after frame " << seen.back();
    }
    EXPECT_LE(before, 3u) << "the popup began late";
    ASSERT_FALSE(seen.empty());
    EXPECT_GE(std::set<int>(seen.begin(), seen.end()).size(), size_t(CSAlbumPreview::kPopupFrames - 4));
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](int t) { return t >= 3 && t <= 6; }))
        << "no frame from the middle of the popup";
    EXPECT_GE(seen.back(), CSAlbumPreview::kPopupFrames - 2);
    const auto late = std::find_if(seen.begin(), seen.end(), [](int t) { return t >= 6; });
    const size_t middle = before + size_t(late - seen.begin());
    EXPECT_TRUE(recorder->shots[std::min(middle, recorder->shots.size() - 1)].SaveFile(
        "AlbumPreviewPopupWindowTest.png", wxBITMAP_TYPE_PNG));
    preview->HideMe();
}
