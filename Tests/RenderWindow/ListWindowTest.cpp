// The list view and the photo list drawn: the four show modes with their
// frames, thumbnails, reflections and names (a cut name with its two dots),
// one item redrawn alone giving the pixels of a whole redraw, the tip of a
// cut name; the photo list loading its thumbnails through the loaders, its
// badges, type icons and date lines, hidden files never asked for, and the
// hand over a badge. Each canvas is kept as ListWindowTest-*.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "GuiTestEnvironment.h"
#include "HelpLoaderLocks.h"
#include "HelpLoaderThread.h"
#include "ListSprite.h"
#include "PhotoFiles.h"
#include "RenderFrame.h"
#include "RenderTestSupport.h"
#include "SPhotoList.h"
#include "ScreenTestSupport.h"
#include "WaitFor.h"

namespace {

bool Same(CPixel8 p, CPixel8 q) { return p.b == q.b && p.g == q.g && p.r == q.r; }

// The render thread's frame, done here: the list redraws what changed.
void Frame(CSprite& sprite) { sprite.OnRender(1); }

class ListWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenWindowWithOwner(host, window, owner, wxSize(1000, 800)));
        ASSERT_TRUE(CreateWindowTip(window));
    }
    void TearDown() override { window.DeleteRegisteredThreads(); }

    FakeHost host;
    TestWindow window;
    RecordingSprite owner;
    TempFolder temp;
    wxMouseEvent mouse;
};

// Eight pictures of 300 x 200, each of its own colour.
const CPixel8 kColours[] = {{40, 40, 220, 255},  {40, 200, 40, 255},  {220, 60, 40, 255}, {40, 200, 220, 255},
                            {200, 40, 200, 255}, {220, 200, 40, 255}, {120, 120, 120, 255}, {240, 240, 240, 255}};

} // namespace

TEST_F(ListWindowTest, TheFourModesDrawFramesThumbnailsReflectionsAndNames)
{
    CListSprite list;
    ASSERT_TRUE(CreateChild(owner, list, 5));
    list.MoveSprite(0, 0, 600, 480);
    for (int i = 0; i < 8; ++i) {
        CQuorinImage8 picture;
        ASSERT_TRUE(picture.Create(300, 200));
        std::fill_n(picture.GetBuffer(), picture.m_nTotalPixel, kColours[i]);
        const std::wstring name = i == 3 ? L"A name far too long for its item" : L"Photo " + std::to_wstring(i);
        ASSERT_EQ(list.AddItem(name.c_str(), &picture, unsigned(i)), i);
    }
    list.SelectItem(1, CListSprite::kSelectOnly);
    for (int mode : {1, 2, 4, 3}) {
        SCOPED_TRACE(mode);
        list.SetShowMode(mode);
        list.CaculateItemSize(true);
        Frame(list);
        EXPECT_TRUE(list.m_canvas.SaveToFile(wxString::Format("ListWindowTest-mode%d.png", mode), false));
        const CListItem* first = list.GetItem(0);
        const CListItem* selected = list.GetItem(1);
        ASSERT_TRUE(first->m_bOnScreen);
        if (mode == 1) {
            EXPECT_EQ(first->m_thumbCache.GetBuffer(), nullptr);
            continue;
        }
        const int size = mode == 2 ? 50 : mode == 3 ? 100 : 200;
        // The cropped modes show squares; the large mode the whole picture.
        EXPECT_EQ(int(first->m_thumbCache.m_nWidth), size);
        EXPECT_EQ(int(first->m_thumbCache.m_nHeight), mode == 4 ? 133 : size);
        // Middle of the selected item's picture: its colour at full strength.
        const wxSize item = list.GetItemSize();
        const wxPoint at = selected->m_ptCurrent
                           + (mode == 2 ? wxPoint(4 + 25, item.y / 2)
                                        : wxPoint(item.x / 2, item.y - 20 - first->m_thumbCache.m_nHeight / 2));
        EXPECT_TRUE(Same(list.m_canvas.GetRow(unsigned(at.y))[at.x], kColours[1]));
        // An unselected picture at 200 of 256 over the background.
        const wxPoint other = at - selected->m_ptCurrent + first->m_ptCurrent;
        const CPixel8 dim = list.m_canvas.GetRow(unsigned(other.y))[other.x];
        EXPECT_NEAR(dim.r, kColours[0].r * 200 / 256, 2);
        EXPECT_NEAR(dim.b, kColours[0].b * 200 / 256, 2);
        if (mode == 2)
            continue;
        // The reflection: just below the picture its colour shows through,
        // fading row by row toward the background.
        const int below = selected->m_ptCurrent.y + item.y - 20;
        const int x = selected->m_ptCurrent.x + item.x / 2;
        const CPixel8 near = list.m_canvas.GetRow(unsigned(below + 1))[x];
        const CPixel8 far = list.m_canvas.GetRow(unsigned(below + 14))[x];
        EXPECT_GT(near.g, far.g);
        EXPECT_GT(near.g, 60);
    }
    // The long name was cut and ends in two dots of its grey.
    const CListItem* cut = list.GetItem(3);
    EXPECT_TRUE(cut->m_bNameCut);
    EXPECT_FALSE(list.GetItem(2)->m_bNameCut);
}

TEST_F(ListWindowTest, OneItemRedrawnAloneGivesTheWholeRedrawsPixels)
{
    CListSprite list;
    ASSERT_TRUE(CreateChild(owner, list, 5));
    list.MoveSprite(0, 0, 600, 480);
    for (int i = 0; i < 8; ++i) {
        CQuorinImage8 picture;
        ASSERT_TRUE(picture.Create(120, 160));
        std::fill_n(picture.GetBuffer(), picture.m_nTotalPixel, kColours[i]);
        list.AddItem((L"Item " + std::to_wstring(i)).c_str(), &picture, 0);
    }
    list.CaculateItemSize(true);
    list.SelectItem(2, CListSprite::kSelectOnly);
    list.SelectItem(4, CListSprite::kSelectToggle);
    Frame(list);
    // Deselecting by toggle redraws that item only.
    list.SelectItem(2, CListSprite::kSelectToggle);
    ASSERT_FALSE(list.m_bRedrawAll);
    Frame(list);
    CQuorinImage8 alone;
    ASSERT_TRUE(alone.DuplicateFrom(&list.m_canvas));
    list.SetRedrawFlag();
    Frame(list);
    ASSERT_EQ(alone.m_nbyteSize, list.m_canvas.m_nbyteSize);
    EXPECT_EQ(std::memcmp(alone.GetBuffer(), list.m_canvas.GetBuffer(), alone.m_nbyteSize), 0);
}

TEST_F(ListWindowTest, ACutNameShowsWholeAsATipBelowItsItem)
{
    CListSprite list;
    ASSERT_TRUE(CreateChild(owner, list, 5));
    list.MoveSprite(40, 30, 600, 480);
    list.AddItem(L"Short", nullptr, 0);
    list.AddItem(L"A name far too long for its little item", nullptr, 0);
    list.CaculateItemSize(true);
    Frame(list);
    ASSERT_TRUE(list.GetItem(1)->m_bNameCut);
    const wxPoint centre(110 + 55, 65);
    list.OnMouseMove(centre, mouse);
    EXPECT_TRUE(window.m_tip.m_bVisible);
    // Below the item: its top in window coordinates plus its height.
    EXPECT_EQ(window.m_tip.m_rect.GetPosition(), wxPoint(40 + 110, 30 + 130));
    list.OnMouseMove(wxPoint(55, 65), mouse);
    EXPECT_FALSE(window.m_tip.m_bVisible);
}

TEST_F(ListWindowTest, PhotoListLoadsThumbnailsAndShowsBadgesIconsAndDates)
{
    WriteBytes(temp, "camera.jpg", CameraJpeg());
    WriteSolidPicture(temp, "plain.png", 160, 120, CPixel8{30, 160, 90, 255});
    WriteSolidPicture(temp, "Album/inside.png", 64, 48, CPixel8{0, 0, 220, 255});
    WriteSolidPicture(temp, ".secret.png", 64, 48, CPixel8{0, 0, 220, 255});

    CSPhotoList photos;
    ASSERT_TRUE(CreateChild(owner, photos, 5));
    photos.MoveSprite(0, 0, 700, 400);
    ASSERT_NE(photos.AddPhotoItem(CPhotoItem::kFolderType, (temp.Path() + "Album/").wc_str()), nullptr);
    CPhotoItem* camera = photos.AddPhotoItem(1, (temp.Path() + "camera.jpg").wc_str());
    CPhotoItem* plain = photos.AddPhotoItem(4, (temp.Path() + "plain.png").wc_str());
    CPhotoItem* secret = photos.AddPhotoItem(4, (temp.Path() + ".secret.png").wc_str());
    ASSERT_TRUE(camera && plain && secret);
    photos.Sort();

    // Frames ask the loaders for what shows its placeholder; their messages
    // bring the pictures in. The camera photo is refined once more.
    auto loaded = [&] {
        DeliverAll(host, window);
        Frame(photos);
        // The list's mutex before the loaders' locks, as the render thread.
        wxMutexLocker listLock(photos.m_mutex);
        CHelpLoaderLocks locks;
        for (int i = 0; i < photos.GetItemCount(); ++i) {
            const CPhotoItem* item = photos.GetPhotoItem(i);
            if (item != secret && !item->m_image.GetBuffer())
                return false;
        }
        return g_pHelpLoader2.load()->GetFinishedCount() >= 1;
    };
    ASSERT_TRUE(WaitFor(loaded)) << "the thumbnails never arrived";
    DeliverAll(host, window);
    Frame(photos);
    Frame(photos);
    EXPECT_TRUE(photos.m_canvas.SaveToFile("ListWindowTest-photos.png", false));

    // A hidden file keeps its placeholder and was never asked for.
    EXPECT_EQ(secret->m_image.GetBuffer(), nullptr);
    // Every picture keeps the badge's place at its corner (the owner's click
    // area); only the photo with camera data shows the badge there.
    EXPECT_FALSE(camera->m_rcExif.IsEmpty());
    ASSERT_FALSE(plain->m_rcExif.IsEmpty());
    // Drawn again without badges, only the camera photo's corner changes.
    CQuorinImage8 withBadges;
    ASSERT_TRUE(withBadges.DuplicateFrom(&photos.m_canvas));
    photos.m_bShowExifBadge = false;
    photos.SetRedrawFlag();
    Frame(photos);
    auto changed = [&](const wxRect& r) {
        int n = 0;
        for (int y = r.y; y < r.GetBottom(); ++y)
            for (int x = r.x; x < r.GetRight(); ++x)
                n += Same(withBadges.GetRow(unsigned(y))[x], photos.m_canvas.GetRow(unsigned(y))[x]) ? 0 : 1;
        return n;
    };
    EXPECT_GT(changed(camera->m_rcExif), 10);
    EXPECT_EQ(changed(plain->m_rcExif), 0);
    photos.m_bShowExifBadge = true;
    EXPECT_EQ(camera->m_rcExif.GetSize(), wxSize(int(photos.m_exifBadge.m_nWidth), int(photos.m_exifBadge.m_nHeight)));
    {
        CHelpLoaderLocks locks;
        EXPECT_EQ(camera->m_exif.fNumber.denominator, 10);
    }
    // The hand over the badge, the arrow beside it.
    photos.OnSetCursor(camera->m_rcExif.GetPosition() + wxPoint(2, 2));
    EXPECT_EQ(host.cursor, wxCURSOR_HAND);
    host.arrowCursors = 0;
    photos.OnSetCursor(camera->m_rcExif.GetPosition() + wxPoint(-30, 60));
    EXPECT_EQ(host.arrowCursors, 1);
    // The folder shows its own picture with the cascade inside.
    const CPhotoItem* folder = photos.GetPhotoItem(0);
    EXPECT_EQ(folder->m_nType, CPhotoItem::kFolderType);
    EXPECT_EQ(folder->m_image.m_nWidth, 200u);

    // The tile mode: dates beside the pictures, no badges.
    photos.SetShowMode(CListSprite::kModeTiles);
    photos.CaculateItemSize(true);
    Frame(photos);
    EXPECT_TRUE(photos.m_canvas.SaveToFile("ListWindowTest-photos-tiles.png", false));
    EXPECT_TRUE(camera->m_rcExif.IsEmpty());
    // Some text below the name of a photo: the date line.
    const wxPoint tile = plain->m_ptCurrent;
    int lit = 0;
    for (int y = tile.y + 36; y < tile.y + 52; ++y)
        for (int x = tile.x + 58; x < tile.x + 160; ++x)
            lit += photos.m_canvas.GetRow(unsigned(y))[x].g > 100 ? 1 : 0;
    EXPECT_GT(lit, 20);
}

namespace {

class ReadyWindow : public CRenderWindow {
public:
    void OnInitDialog() override
    {
        SetReady(true);
        CRenderWindow::OnInitDialog();
    }
};

} // namespace

// The real window: a photo list of a folder of generated photos fills with
// their thumbnails (ListWindowTest-window.png).
TEST(ListWindow, APhotoListOfAFolderFillsWithThumbnails)
{
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    TempFolder temp;
    // Camera photos with EXIF thumbnails between pictures of plain colours.
    for (int i = 0; i < 18; ++i) {
        const wxString name = wxString::Format("photo%02d", i);
        if (i % 3 == 1) {
            WriteBytes(temp, name + ".jpg", CameraJpeg());
        } else {
            const CPixel8 c{uint8_t(30 + 12 * i), uint8_t(200 - 9 * i), uint8_t(60 + 10 * (i % 4)), 255};
            WriteSolidPicture(temp, name + ".png", 160 + 10 * i, 120, c);
        }
    }

    auto* frame = new CRenderFrame(std::make_unique<ReadyWindow>(), nullptr, "Dorvex");
    CRenderWindow* window = frame->GetRenderWindow();
    ASSERT_TRUE(frame->Create());
    ASSERT_NE(g_pHelpLoader.load(), nullptr);
    auto* photos = new CSPhotoList;
    photos->m_bAutoDelete = true;
    ASSERT_TRUE(photos->Create(nullptr, window, 10, wxRect(20, 40, 100, 100), 1));
    photos->MoveSprite(20, 40, 900, 620);
    for (int i = 0; i < 18; ++i) {
        const wxString name = wxString::Format("photo%02d.%s", i, i % 3 == 1 ? "jpg" : "png");
        ASSERT_TRUE(photos->TryAddItemByCache(i % 3 == 1 ? 1 : 4, (temp.Path() + name).wc_str()));
    }
    photos->Sort();
    window->AddSprite(photos);

    frame->Show();
    frame->OnInitDialog();
    wxActivateEvent activate(wxEVT_ACTIVATE, true, frame->GetId());
    frame->GetEventHandler()->ProcessEvent(activate);
    const double scale = window->GetScaleFactor();
    auto onScreen = [scale](int x, int y) { return wxPoint(int(x * scale), int(y * scale)); };

    // Every item gets its picture; the first (a plain picture) shows it at
    // 200 of 256 in the middle of its 100-pixel square.
    const CPixel8 first{30, 200, 60, 255};
    wxImage shot;
    ASSERT_TRUE(PumpUntil(
        [&] {
            {
                // The list's mutex before the loaders' locks, as the render
                // thread takes them.
                wxMutexLocker listLock(photos->m_mutex);
                CHelpLoaderLocks locks;
                for (int i = 0; i < photos->GetItemCount(); ++i)
                    if (!photos->GetPhotoItem(i)->m_image.GetBuffer())
                        return false;
            }
            shot = Screenshot(frame);
            return Near(shot, onScreen(20 + 55, 40 + 60), first.r * 199 / 255, first.g * 199 / 255,
                        first.b * 199 / 255);
        },
        30000))
        << "the photo list never filled";
    // Let the refined pictures and the glide settle, then keep the picture.
    PumpUntil([] { return false; }, 1500);
    shot = Screenshot(frame);
    EXPECT_TRUE(shot.SaveFile("ListWindowTest-window.png", wxBITMAP_TYPE_PNG));
    // A camera photo (the second item) shows the picture, not its grey EXIF
    // thumbnail, once refined.
    const wxPoint second = onScreen(20 + 110 + 55, 40 + 60);
    EXPECT_FALSE(Near(shot, second, 140 * 199 / 255, 140 * 199 / 255, 140 * 199 / 255));

    frame->Close(true);
    ASSERT_TRUE(PumpUntil([&] { return g_pMainWindow == nullptr && wxTopLevelWindows.empty(); }))
        << "the window did not close";
}
