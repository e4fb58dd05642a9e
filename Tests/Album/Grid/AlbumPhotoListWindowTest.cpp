// The album photo grid on the real resources: camera data from the photo
// database, keys, the right button's selection, double clicks, dragging
// files out, drops into the shown folder and onto a tag, the hover tip; and
// in the real window a generated folder filling with thumbnails and a photo
// opened full size in the preview (AlbumGridWindowTest-grid.png and
// AlbumGridWindowTest-preview.png in the working folder), and a photo dragged
// out by real pointer events onto another window.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <functional>
#include <vector>

#include <wx/dnd.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "AlbumGridOwner.h"
#include "AlbumWindowSupport.h"
#include "GuiTestEnvironment.h"
#include "HelpLoaderLocks.h"
#include "HelpLoaderThread.h"
#include "ImageCodec.h"
#include "PhotoCache.h"
#include "PhotoFiles.h"
#include "PhotoRecord.h"
#include "RenderFrame.h"
#include "RenderTestSupport.h"
#include "SAlbumPhotoList.h"
#include "SAlbumPreview.h"
#include "ScreenTestSupport.h"
#include "WaitFor.h"

namespace {
namespace fs = std::filesystem;

// The page as the grid sees it, recording what the grid asks.
class FakeGridOwner : public IAlbumGridOwner {
public:
    void Refresh() override { ++refreshes; }
    int GetFolderMode() override { return folderMode; }
    std::wstring GetCurPath() override { return folder; }
    bool DropFilesOnSelectedTag(const wxArrayString& files) override
    {
        if (!tagNode)
            return false;
        tagged.insert(tagged.end(), files.begin(), files.end());
        return true;
    }
    bool IsPreviewVisible() override { return previewVisible; }
    int GetDbClickForEdit() override { return dbClickForEdit; }
    void FillPhotoMenu(CSMenu& menu) override
    {
        ++menus;
        menu.AddMenuItemI(nullptr, CSAlbumPhotoList::kCmdEdit, L"Edit", nullptr, nullptr, nullptr, wxITEM_NORMAL);
    }
    void OnPhotoCommand(unsigned id) override { commands.push_back(id); }
    void ShowExifDetail(const wchar_t* path) override { exifPaths.push_back(path); }

    int folderMode = 0;
    std::wstring folder;
    bool tagNode = false;
    bool previewVisible = false;
    int dbClickForEdit = 0;
    int refreshes = 0;
    int menus = 0;
    std::vector<wxString> tagged;
    std::vector<unsigned> commands;
    std::vector<std::wstring> exifPaths;
};

// The fake frame, keeping the files dragged out of the window.
class DragRecordingHost : public FakeHost {
public:
    bool DragFiles(const wxArrayString& paths) override
    {
        dragged.push_back(paths);
        return !paths.empty();
    }
    std::vector<wxArrayString> dragged;
};

// A database record of a photo at path: 3000 x 2000, f/8, ISO 200, taken
// 5 May 2021.
std::vector<uint8_t> RecordOf(const std::wstring& path)
{
    using namespace PhotoRecord;
    std::vector<uint8_t> rec(kHeaderSize + path.size() * kCharBytes, 0);
    Put<uint32_t>(rec.data(), kOffMarker, kMarker);
    Put<uint16_t>(rec.data(), kOffSize, uint16_t(rec.size() | kValidFlag));
    Put<uint32_t>(rec.data(), kOffHash, CPhotoCache::GetPathVerifyCode(path.c_str()));
    Put<uint16_t>(rec.data(), kOffWidth, 3000);
    Put<uint16_t>(rec.data(), kOffHeight, 2000);
    rec[kOffYearHigh] = uint8_t(2021 / 64);
    Put<uint16_t>(rec.data(), kOffDate, uint16_t(1 | 5 << 1 | 5 << 5 | (2021 % 64) << 10));
    rec[kOffIso] = 4;
    rec[kOffFNumber] = 80;
    Put<uint16_t>(rec.data(), kOffPathLength, uint16_t(path.size() * kCharBytes));
    for (size_t i = 0; i < path.size(); ++i)
        Put<uint32_t>(rec.data(), kHeaderSize + i * kCharBytes, uint32_t(path[i]));
    return rec;
}

void Touch(const fs::path& p, const char* text = "x")
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

std::string Read(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

wxKeyEvent Key(int code, bool control)
{
    wxKeyEvent e(wxEVT_KEY_DOWN);
    e.m_keyCode = code;
    e.SetControlDown(control);
    return e;
}

// A point inside the item's hit area.
wxPoint PointOn(const CSAlbumPhotoList& grid, int index)
{
    for (int y = 0; y < grid.m_rect.height; y += 4)
        for (int x = 0; x < grid.m_rect.width; x += 4)
            if (grid.GetItemUnderPoint(wxPoint(x, y)) == index)
                return wxPoint(x + 8, y + 8);
    ADD_FAILURE() << "item " << index << " is not on the grid";
    return wxPoint(-1, -1);
}

// The grid over a fake window, with a folder item ("..", a sub-folder) and
// three photos, the first of which has a database record.
class AlbumGridTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenWindowWithOwner(host, window, page, wxSize(900, 600)));
        ASSERT_TRUE(CreateWindowTip(window));
        ASSERT_TRUE(CreateChild(page, grid, 102));
        grid.MoveSprite(0, 0, 900, 600);
        grid.m_pPage = &owner;
        owner.folder = temp.Path().ToStdWstring();
        photos[0] = WriteSolidPicture(temp, "a.jpg", 120, 90, CPixel8{0, 0, 200, 255}).ToStdWstring();
        photos[1] = WriteSolidPicture(temp, "b.png", 120, 90, CPixel8{0, 200, 0, 255}).ToStdWstring();
        photos[2] = WriteSolidPicture(temp, "c.png", 120, 90, CPixel8{200, 0, 0, 255}).ToStdWstring();
        fs::create_directories(temp.Dir() / "sub");
        {
            std::lock_guard<std::recursive_mutex> lock(g_PhotoDB.GetMutex());
            g_PhotoDB.Free();
            ASSERT_TRUE(g_PhotoDB.LoadFromBytes(&CPhotoCache::kFileVersion, 1));
            ASSERT_TRUE(g_PhotoDB.PushBack(RecordOf(photos[0]).data()));
        }
        ASSERT_NE(grid.AddPhotoItem(CPhotoItem::kFolderType, (temp.Path() + "sub/../").wc_str()), nullptr);
        ASSERT_NE(grid.AddPhotoItem(CPhotoItem::kFolderType, (temp.Path() + "sub/").wc_str()), nullptr);
        ASSERT_NE(grid.AddPhotoItem(1, photos[0].c_str()), nullptr);
        ASSERT_NE(grid.AddPhotoItem(4, photos[1].c_str()), nullptr);
        ASSERT_NE(grid.AddPhotoItem(4, photos[2].c_str()), nullptr);
        grid.CaculateItemSize(true);
        grid.OnRender(1);
    }
    void TearDown() override
    {
        window.DeleteRegisteredThreads();
        std::lock_guard<std::recursive_mutex> lock(g_PhotoDB.GetMutex());
        g_PhotoDB.Free();
    }
    void Press(int code, bool control = false)
    {
        wxKeyEvent e = Key(code, control);
        grid.OnKeyDown(e);
    }
    std::vector<int> Selected() const
    {
        std::vector<int> out;
        for (int i = 0; i < grid.GetItemCount(); ++i)
            if (grid.GetPhotoItem(i)->m_bSelected)
                out.push_back(i);
        return out;
    }

    TempFolder temp;
    std::wstring photos[3];
    DragRecordingHost host;
    TestWindow window;
    RecordingSprite page;
    FakeGridOwner owner;
    CSAlbumPhotoList grid;
};
} // namespace

TEST_F(AlbumGridTest, PhotosTakeTheirDatabaseRecordAndFileTime)
{
    ASSERT_EQ(grid.GetItemCount(), 5);
    const CPhotoItem* recorded = grid.GetPhotoItem(2);
    ASSERT_EQ(recorded->m_szPath, photos[0]);
    {
        CHelpLoaderLocks locks;
        EXPECT_EQ(recorded->m_exif.nWidth, 3000);
        EXPECT_EQ(recorded->m_exif.nISO, 200);
        EXPECT_EQ(recorded->m_exif.fNumber.numerator, 80);
        EXPECT_EQ(recorded->m_exif.shootTime.wYear, 2021);
        EXPECT_EQ(recorded->m_exif.shootTime.wMonth, 5);
        EXPECT_NE(recorded->m_exif.fileTime.wYear, 0);
    }
    // Without a record only the file time is set.
    const CPhotoItem* plain = grid.GetPhotoItem(3);
    {
        CHelpLoaderLocks locks;
        EXPECT_EQ(plain->m_exif.fNumber.denominator, 0);
        EXPECT_NE(plain->m_exif.fileTime.wYear, 0);
    }
    EXPECT_FALSE(grid.m_watermark.GetBuffer() == nullptr);
    // Each name's type badge is the one of its file type (JPEG blue, PNG
    // violet), read at the badge's left edge.
    for (const auto& [type, rgb] : {std::pair<int, unsigned>{IMAGE_TYPE_JPEG, 0x3f7fbfu}, {IMAGE_TYPE_PNG, 0x8a5fbfu}}) {
        const CPixel8 p = grid.m_typeStrip.m_images.at(size_t(type - 1))->GetRow(10)[2];
        EXPECT_NEAR(p.r, int(rgb >> 16), 3) << type;
        EXPECT_NEAR(p.g, int((rgb >> 8) & 255), 3) << type;
        EXPECT_NEAR(p.b, int(rgb & 255), 3) << type;
    }

    // Listed again: the kept item keeps its data, a new photo takes its
    // record as well.
    const std::wstring fresh = WriteSolidPicture(temp, "d.jpg", 60, 40, CPixel8{9, 9, 9, 255}).ToStdWstring();
    {
        std::lock_guard<std::recursive_mutex> lock(g_PhotoDB.GetMutex());
        ASSERT_TRUE(g_PhotoDB.PushBack(RecordOf(fresh).data()));
    }
    grid.CacheCurrentList();
    ASSERT_TRUE(grid.TryAddItemByCache(1, photos[0].c_str()));
    ASSERT_TRUE(grid.TryAddItemByCache(1, fresh.c_str()));
    grid.FreeCache();
    ASSERT_EQ(grid.GetItemCount(), 2);
    EXPECT_EQ(grid.GetPhotoItem(0), recorded);
    CHelpLoaderLocks locks;
    EXPECT_EQ(grid.GetPhotoItem(0)->m_exif.nISO, 200);
    EXPECT_EQ(grid.GetPhotoItem(1)->m_exif.nISO, 200);
    EXPECT_EQ(grid.GetPhotoItem(1)->m_exif.nWidth, 3000);
}

TEST_F(AlbumGridTest, KeysSelectAndSendTheirCommands)
{
    // A, C, V and X without Command do nothing, not even move the cursor.
    for (int k : {'A', 'C', 'V', 'X'})
        Press(k);
    EXPECT_TRUE(Selected().empty());
    EXPECT_TRUE(owner.commands.empty());
    EXPECT_EQ(grid.GetHoverIndex(), -1);

    // Command+A selects the files, never the folders.
    grid.SelectItem(1, CListSprite::kSelectOnly);
    Press('A', true);
    EXPECT_EQ(Selected(), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(grid.GetSelectedPhotoNumber(CSAlbumPhotoList::kCountFiles), 3);
    EXPECT_EQ(grid.GetSelectedPhotoNumber(CSAlbumPhotoList::kCountFolders), 0);

    struct Case {
        int key;
        bool control;
        unsigned command;
    };
    const Case cases[] = {
        {'C', true, CSAlbumPhotoList::kCmdCopy},  {'V', true, CSAlbumPhotoList::kCmdPaste},
        {'X', true, CSAlbumPhotoList::kCmdCut},   {WXK_DELETE, false, CSAlbumPhotoList::kCmdDelete},
        {WXK_F2, false, CSAlbumPhotoList::kCmdRename},
    };
    for (const Case& c : cases) {
        owner.commands.clear();
        Press(c.key, c.control);
        EXPECT_EQ(owner.commands, std::vector<unsigned>{c.command}) << c.key;
    }
    Press(WXK_F5);
    EXPECT_EQ(owner.refreshes, 1);
    // Other keys are the list's: End moves the cursor to the last item.
    Press(WXK_END);
    EXPECT_EQ(grid.GetHoverIndex(), 4);
}

TEST_F(AlbumGridTest, RightButtonKeepsOrReplacesTheSelectionAndOpensTheMenu)
{
    grid.SelectItem(2, CListSprite::kSelectOnly);
    grid.SelectItem(3, CListSprite::kSelectToggle);
    grid.SelectItem(4, CListSprite::kSelectToggle);
    wxMouseEvent right(wxEVT_RIGHT_DOWN);
    // On one of the selected photos: all three stay.
    grid.OnRButtonDown(PointOn(grid, 3), right);
    EXPECT_EQ(Selected(), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(owner.menus, 1);
    // On an unselected item: that item alone.
    grid.OnRButtonDown(PointOn(grid, 1), right);
    EXPECT_EQ(Selected(), std::vector<int>{1});
    // With Command: toggled into the selection.
    right.SetControlDown(true);
    grid.OnRButtonDown(PointOn(grid, 4), right);
    EXPECT_EQ(Selected(), (std::vector<int>{1, 4}));
    EXPECT_EQ(owner.menus, 3);
}

TEST_F(AlbumGridTest, DoubleClickShowsOrEditsByTheSetting)
{
    wxMouseEvent dbl(wxEVT_LEFT_DCLICK);
    // Setting 0: the page is told to activate the item (94).
    grid.SelectItem(3, CListSprite::kSelectOnly);
    grid.OnLButtonDbClk(PointOn(grid, 3), dbl);
    DeliverAll(host, window);
    auto activations = TakeReceived(page, SMES_LIST_ACTIVATE);
    ASSERT_EQ(activations.size(), 1u);
    EXPECT_EQ(int(activations[0].wparam), 3);

    // Setting 1: two selected photos go to the edit command (the page opens
    // the batch dialog for them).
    owner.dbClickForEdit = 1;
    grid.SelectItem(4, CListSprite::kSelectToggle);
    grid.OnLButtonDbClk(PointOn(grid, 4), dbl);
    DeliverAll(host, window);
    EXPECT_EQ(owner.commands, std::vector<unsigned>{CSAlbumPhotoList::kCmdEdit});
    EXPECT_TRUE(TakeReceived(page, SMES_LIST_ACTIVATE).empty());

    // No selection: nothing. A folder: opened as with setting 0.
    owner.commands.clear();
    grid.SelectItem(-1, CListSprite::kSelectOnly);
    grid.OnLButtonDbClk(wxPoint(890, 590), dbl);
    DeliverAll(host, window);
    EXPECT_TRUE(owner.commands.empty());
    EXPECT_TRUE(TakeReceived(page, SMES_LIST_ACTIVATE).empty());
    grid.SelectItem(1, CListSprite::kSelectOnly);
    grid.OnLButtonDbClk(PointOn(grid, 1), dbl);
    DeliverAll(host, window);
    activations = TakeReceived(page, SMES_LIST_ACTIVATE);
    ASSERT_EQ(activations.size(), 1u);
    EXPECT_EQ(int(activations[0].wparam), 1);
    EXPECT_TRUE(owner.commands.empty());
}

TEST_F(AlbumGridTest, DraggingSelectedItemsOutCarriesFilesAndFoldersButNotTheParent)
{
    grid.SelectItem(0, CListSprite::kSelectOnly);
    grid.SelectItem(1, CListSprite::kSelectToggle);
    grid.SelectItem(3, CListSprite::kSelectToggle);
    const wxArrayString withFolders = grid.BuildSelectedFileList(true);
    ASSERT_EQ(withFolders.size(), 2u);
    EXPECT_EQ(withFolders[0], temp.Path() + "sub/");
    EXPECT_EQ(withFolders[1], wxString(photos[1]));
    EXPECT_EQ(grid.BuildSelectedFileList(false).size(), 1u);

    // Moving over an unselected item with the button down drags nothing.
    wxMouseEvent move(wxEVT_MOTION);
    move.SetLeftDown(true);
    grid.OnMouseMove(PointOn(grid, 2), move);
    EXPECT_TRUE(host.dragged.empty());
    // Over a selected one it drags the list and tells the page.
    TakeReceived(page);
    grid.OnMouseMove(PointOn(grid, 3), move);
    ASSERT_EQ(host.dragged.size(), 1u);
    EXPECT_EQ(host.dragged[0], withFolders);
    DeliverAll(host, window);
    const auto selects = TakeReceived(page, SMES_LIST_SELECT);
    ASSERT_FALSE(selects.empty());
    EXPECT_EQ(int64_t(selects.back().wparam), -1);
}

TEST_F(AlbumGridTest, DroppedPicturesMoveIntoTheShownFolderAndNeverReplaceAFile)
{
    Touch(temp.Dir() / "in" / "new.jpg", "new picture");
    Touch(temp.Dir() / "in" / "a.jpg", "other a");
    Touch(temp.Dir() / "in" / "note.txt");
    fs::create_directories(temp.Dir() / "in" / "folder.jpg");
    wxArrayString files;
    for (const char* name : {"new.jpg", "a.jpg", "note.txt", "folder.jpg"})
        files.Add(wxString::FromUTF8((temp.Dir() / "in" / name).string()));
    files.Add(wxString(photos[1]));
    const std::string before = Read(temp.Dir() / "a.jpg");

    EXPECT_TRUE(grid.OnDropFile(wxPoint(400, 300), files));
    EXPECT_EQ(Read(temp.Dir() / "new.jpg"), "new picture");
    EXPECT_FALSE(fs::exists(temp.Dir() / "in" / "new.jpg"));
    // The same name already in the folder: both files stay as they were.
    EXPECT_EQ(Read(temp.Dir() / "a.jpg"), before);
    EXPECT_EQ(Read(temp.Dir() / "in" / "a.jpg"), "other a");
    // A text file and a folder are left where they are; so is a photo that
    // already lies in the folder.
    EXPECT_TRUE(fs::exists(temp.Dir() / "in" / "note.txt"));
    EXPECT_TRUE(fs::is_directory(temp.Dir() / "in" / "folder.jpg"));
    EXPECT_TRUE(fs::exists(fs::path(wxString(photos[1]).ToStdString())));
    EXPECT_EQ(owner.refreshes, 0) << "the folder watch reports the change";

    // Search view: a tag node takes the pictures (and the grid is listed
    // again), yet the drop itself is refused; without one nothing happens.
    owner.folderMode = 1;
    EXPECT_FALSE(grid.OnDropFile(wxPoint(400, 300), files));
    EXPECT_TRUE(owner.tagged.empty());
    EXPECT_EQ(owner.refreshes, 0);
    owner.tagNode = true;
    EXPECT_FALSE(grid.OnDropFile(wxPoint(400, 300), files));
    EXPECT_EQ(owner.tagged.size(), files.size());
    EXPECT_EQ(owner.refreshes, 1);
}

TEST_F(AlbumGridTest, HoverTipFollowsTheHighlightButNeverForFolders)
{
    CPhotoItem* photo = grid.GetPhotoItem(2);
    CPhotoItem* folder = grid.GetPhotoItem(1);
    ASSERT_FALSE(photo->m_rcExif.IsEmpty()) << "the base records the badge's place";
    auto hover = [&](unsigned shown, CPhotoItem* item) {
        grid.PostMessage(SMES_LIST_HOVER, shown, reinterpret_cast<long long>(item));
        DeliverAll(host, window);
    };
    hover(1, photo);
    EXPECT_TRUE(window.m_tip.IsVisible(false));
    hover(0, photo);
    EXPECT_FALSE(window.m_tip.IsVisible(false));
    // A folder neither shows a tip nor hides one already shown.
    hover(1, folder);
    EXPECT_FALSE(window.m_tip.IsVisible(false));
    hover(1, photo);
    hover(0, folder);
    EXPECT_TRUE(window.m_tip.IsVisible(false));
    // While the preview is shown the tip goes away.
    owner.previewVisible = true;
    hover(1, photo);
    EXPECT_FALSE(window.m_tip.IsVisible(false));
    // The tile mode shows none.
    owner.previewVisible = false;
    grid.SetShowMode(CListSprite::kModeTiles);
    hover(1, photo);
    EXPECT_FALSE(window.m_tip.IsVisible(false));

    // A click on the badge asks for the EXIF record and leaves the
    // selection alone.
    grid.SetShowMode(CListSprite::kModeThumbs);
    grid.CaculateItemSize(true);
    grid.OnRender(1);
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    grid.OnLButtonDown(photo->m_rcExif.GetPosition() + wxPoint(2, 2), down);
    EXPECT_EQ(owner.exifPaths, std::vector<std::wstring>{photos[0]});
    EXPECT_TRUE(Selected().empty());
}

namespace {
// The album page's part in opening a photo: an activated grid item opens
// the preview over the page from the item's cell.
class PreviewPage : public CMessageSprite {
public:
    bool ProcessMessage(SpriteMesPtr mes) override
    {
        if (mes->code == SMES_LIST_ACTIVATE && grid && preview) {
            const int index = int(int64_t(mes->wparam));
            const CPhotoItem* item = grid->GetPhotoItem(index);
            if (item && item->m_nType != CPhotoItem::kFolderType) {
                grid->PrepareViewItems(index, preview);
                const wxRect client(0, 0, m_rect.width, m_rect.height);
                wxRect to = preview->CaculateBestFitRect(client);
                to.Inflate(1, 1);
                const wxRect cell(grid->m_rect.GetPosition() + item->m_ptCurrent - wxPoint(0, grid->GetScrollOffset()),
                                  grid->GetItemSize());
                preview->PopupAnimation(cell, to, client);
            }
        }
        return CMessageSprite::ProcessMessage(mes);
    }
    CSAlbumPhotoList* grid = nullptr;
    CSAlbumPreview* preview = nullptr;
};
} // namespace

// The real window: the grid of a generated folder fills with thumbnails and
// a double click opens the photo full size.
TEST(AlbumGridWindow, AFolderFillsWithThumbnailsAndAPhotoOpensFullSize)
{
    TempFolder temp;
    std::vector<CPixel8> colours;
    std::vector<wxString> paths;
    fs::create_directories(temp.Dir() / "Holidays");
    for (int i = 0; i < 14; ++i) {
        const CPixel8 c{uint8_t(40 + 13 * i), uint8_t(210 - 11 * i), uint8_t(70 + 12 * (i % 5)), 255};
        colours.push_back(c);
        paths.push_back(i % 4 == 1 ? WriteBytes(temp, wxString::Format("photo%02d.jpg", i), CameraJpeg())
                                   : WriteSolidPicture(temp, wxString::Format("photo%02d.png", i), 400 + 20 * i, 300, c));
    }

    AlbumFrame album;
    CRenderFrame* frame = album.frame;
    CRenderWindow* window = album.window;
    ASSERT_TRUE(album.created);
    ASSERT_NE(g_pHelpLoader.load(), nullptr);
    auto* page = new PreviewPage;
    page->m_bAutoDelete = true;
    ASSERT_TRUE(page->Create(nullptr, window, 10, wxRect(0, 0, 1000, 680), 1));
    auto* grid = new CSAlbumPhotoList;
    grid->m_bAutoDelete = true;
    ASSERT_TRUE(grid->Create(page, nullptr, 102, wxRect(0, 0, 100, 100), 2));
    page->m_children.push_back(grid);
    grid->MoveSprite(0, 0, 1000, 680);
    auto* preview = new CSAlbumPreview;
    preview->m_bAutoDelete = true;
    ASSERT_TRUE(preview->Create(page, nullptr, 109, wxRect(0, 0, 100, 100), 4));
    page->m_children.push_back(preview);
    preview->ShowSprite(false);
    page->grid = grid;
    page->preview = preview;
    FakeGridOwner owner;
    grid->m_pPage = &owner;
    ASSERT_NE(grid->AddPhotoItem(CPhotoItem::kFolderType, (temp.Path() + "Holidays/").wc_str()), nullptr);
    for (const wxString& p : paths)
        ASSERT_NE(grid->AddPhotoItem(CImageCodec::GetImageType(p.wc_str()), p.wc_str()), nullptr);
    grid->Sort();
    window->AddSprite(page);

    album.Show();
    const double scale = window->GetScaleFactor();
    auto onScreen = [scale](wxPoint p) { return wxPoint(int(p.x * scale), int(p.y * scale)); };

    wxImage shot;
    ASSERT_TRUE(PumpUntil(
        [&] {
            wxMutexLocker listLock(grid->m_mutex);
            CHelpLoaderLocks locks;
            for (int i = 0; i < grid->GetItemCount(); ++i)
                if (!grid->GetPhotoItem(i)->m_image.GetBuffer())
                    return false;
            return true;
        },
        30000))
        << "the grid never filled";
    PumpUntil([] { return false; }, 1500);
    shot = Screenshot(frame);
    EXPECT_TRUE(shot.SaveFile("AlbumGridWindowTest-grid.png", wxBITMAP_TYPE_PNG));
    // The first photo (after the folder) shows its colour in its cell.
    const CPhotoItem* first = grid->GetPhotoItem(1);
    ASSERT_EQ(wxString(first->m_szPath), paths[0]);
    const wxPoint cellMiddle = first->m_ptCurrent + wxPoint(grid->GetItemSize().x / 2, grid->GetItemSize().y / 2 - 10);
    const wxImage::RGBValue seen(shot.GetRed(onScreen(cellMiddle).x, onScreen(cellMiddle).y),
                                 shot.GetGreen(onScreen(cellMiddle).x, onScreen(cellMiddle).y),
                                 shot.GetBlue(onScreen(cellMiddle).x, onScreen(cellMiddle).y));
    EXPECT_NEAR(seen.red, colours[0].r * 199 / 255, 12);
    EXPECT_NEAR(seen.green, colours[0].g * 199 / 255, 12);

    // A double click on the third photo (a plain one): the preview opens on
    // it, full size over the page, with every photo of the grid in its list.
    const int index = 3;
    ASSERT_EQ(wxString(grid->GetPhotoItem(index)->m_szPath), paths[2]);
    grid->SelectItem(index, CListSprite::kSelectOnly);
    wxMouseEvent dbl(wxEVT_LEFT_DCLICK);
    grid->OnLButtonDbClk(grid->GetPhotoItem(index)->m_ptCurrent + wxPoint(20, 20), dbl);
    ASSERT_TRUE(PumpUntil([&] { return preview->IsVisible(false) && preview->GetState() == CSAlbumPreview::kIdle; }))
        << "the preview did not open";
    EXPECT_EQ(preview->GetItemCount(), paths.size());
    EXPECT_EQ(preview->GetCurIndex(), 2);
    EXPECT_EQ(preview->GetPicture().m_nWidth, 440u);
    const wxPoint middle = onScreen(wxPoint(500, 340));
    const bool shown = PumpUntil(
        [&] {
            shot = Screenshot(frame);
            return Near(shot, middle, colours[2].r, colours[2].g, colours[2].b);
        },
        5000);
    EXPECT_TRUE(shot.SaveFile("AlbumGridWindowTest-preview.png", wxBITMAP_TYPE_PNG));
    EXPECT_TRUE(shown) << "the photo is not shown full size";
    // 440 x 300 at 1:1, centred in 1000 x 680.
    EXPECT_EQ(preview->m_rcPicture, wxRect(280, 190, 440, 300));

    preview->HideMe();
}

namespace {
// A window of another program's kind that takes dropped files.
class RecordingDropTarget : public wxFileDropTarget {
public:
    explicit RecordingDropTarget(std::vector<wxArrayString>* drops) : m_drops(drops) {}
    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) override
    {
        m_drops->push_back(files);
        return true;
    }

private:
    std::vector<wxArrayString>* m_drops;
};

// Real pointer events of the X server, one step every 50 ms. A step that
// starts a drag does not return until the drag ends, so each step has a timer
// of its own, the next one started before the step runs: it fires inside the
// toolkit's drag loop.
class PointerScript {
public:
    using Step = std::function<void(wxUIActionSimulator&)>;
    explicit PointerScript(std::vector<Step> steps) : m_steps(std::move(steps))
    {
        for (size_t i = 0; i < m_steps.size(); ++i)
            m_timers.push_back(std::make_unique<StepTimer>(this, i));
    }
    void Start() { m_timers.front()->StartOnce(kTickMs); }
    void Stop()
    {
        for (auto& t : m_timers)
            t->Stop();
    }
    bool Done() const { return m_done == m_steps.size(); }

private:
    static constexpr int kTickMs = 50;
    struct StepTimer : wxTimer {
        StepTimer(PointerScript* s, size_t i) : script(s), index(i) {}
        void Notify() override { script->Run(index); }
        PointerScript* script;
        size_t index;
    };
    void Run(size_t i)
    {
        if (i + 1 < m_timers.size())
            m_timers[i + 1]->StartOnce(kTickMs);
        m_steps[i](m_pointer);
        ++m_done;
    }

    std::vector<Step> m_steps;
    std::vector<std::unique_ptr<StepTimer>> m_timers;
    size_t m_done = 0;
    wxUIActionSimulator m_pointer;
};
} // namespace

// A real drag of a selected photo out of the grid through the platform's
// drag and drop, onto a window that takes files.
TEST(AlbumGridWindow, ASelectedPhotoDragsOutOntoAnotherWindow)
{
    TempFolder temp;
    std::vector<wxString> paths;
    for (int i = 0; i < 3; ++i)
        paths.push_back(
            WriteSolidPicture(temp, wxString::Format("photo%d.png", i), 300, 200, CPixel8{40, 90, 200, 255}));

    AlbumFrame album;
    ASSERT_TRUE(album.created);
    auto* grid = new CSAlbumPhotoList;
    grid->m_bAutoDelete = true;
    ASSERT_TRUE(grid->Create(nullptr, album.window, 102, wxRect(0, 0, 900, 600), 1));
    album.window->AddSprite(grid);
    FakeGridOwner owner;
    grid->m_pPage = &owner;
    for (const wxString& p : paths)
        ASSERT_NE(grid->AddPhotoItem(CImageCodec::GetImageType(p.wc_str()), p.wc_str()), nullptr);
    grid->Sort();
    album.Show();

    std::vector<wxArrayString> drops;
    auto* target = new wxFrame(nullptr, wxID_ANY, "Drop here", wxPoint(1100, 200), wxSize(400, 300));
    target->SetDropTarget(new RecordingDropTarget(&drops));
    target->Show();
    PumpUntil([] { return false; }, 800);
    grid->SelectItem(1, CListSprite::kSelectOnly);

    const double scale = album.window->GetScaleFactor();
    const CPhotoItem* item = grid->GetPhotoItem(1);
    ASSERT_NE(item, nullptr);
    const wxPoint cell = item->m_ptCurrent + wxPoint(grid->GetItemSize().x / 2, grid->GetItemSize().y / 2);
    const wxPoint from = album.frame->ClientToScreen(wxPoint(int(cell.x * scale), int(cell.y * scale)));
    const wxPoint to = target->ClientToScreen(wxPoint(200, 150));
    std::vector<PointerScript::Step> steps;
    steps.push_back([from](wxUIActionSimulator& s) { s.MouseMove(from); });
    steps.push_back([](wxUIActionSimulator& s) { s.MouseDown(); });
    // The drag begins as a hand's does, a few pixels inside the photo.
    for (int i = 1; i <= 3; ++i)
        steps.push_back([from, i](wxUIActionSimulator& s) { s.MouseMove(from + wxPoint(3 * i, 2 * i)); });
    for (int i = 1; i <= 12; ++i)
        steps.push_back([from, to, i](wxUIActionSimulator& s) { s.MouseMove(from + (to - from) * i / 12); });
    steps.push_back([to](wxUIActionSimulator& s) { s.MouseMove(to + wxPoint(2, 2)); });
    steps.push_back([](wxUIActionSimulator& s) { s.MouseUp(); });
    for (int i = 0; i < 20; ++i) // a second for the drop to arrive
        steps.push_back([](wxUIActionSimulator&) {});
    // A drag still running is called off (released over the window's own
    // title, then Escape), so that the test fails instead of hanging.
    bool calledOff = false;
    const wxPoint title = album.frame->ClientToScreen(wxPoint(5, 5));
    steps.push_back([&drops, &calledOff, title](wxUIActionSimulator& s) {
        if (!drops.empty())
            return;
        calledOff = true;
        s.MouseMove(title);
        s.MouseUp();
        s.Char(WXK_ESCAPE);
    });
    PointerScript script(std::move(steps));
    script.Start();
    const bool dropped = PumpUntil([&] { return !drops.empty(); }, 10000);
    PumpUntil([&] { return script.Done(); }, 5000);
    script.Stop();
    target->Destroy();
    ASSERT_TRUE(dropped && !calledOff) << "the drag never reached the other window";
    ASSERT_EQ(drops.size(), 1u);
    ASSERT_EQ(drops[0].size(), 1u);
    EXPECT_EQ(drops[0][0], paths[1]);
}
