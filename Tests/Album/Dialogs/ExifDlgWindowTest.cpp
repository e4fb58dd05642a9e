// The EXIF dialog in the real window with real clicks: a camera photo with
// a GPS position shows its groups, a click folds a group and unfolds the
// position, the map button hands the address to the opener (a fake, never a
// browser), the first OK opens exactly the editable rows, a value typed into
// the artist row is written by the second OK (read back by exiftool). A
// write that fails keeps the dialog open in edit mode. A PNG can only be
// read. Screenshots: ExifDlgWindowTest-view.png,
// ExifDlgWindowTest-edit.png and ExifDlgWindowTest-png.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AlbumWindowSupport.h"
#include "ExifDlg.h"
#include "ExifPhotoFixture.h"
#include "ExifTool.h"
#include "FileBytes.h"
#include "GuiTestEnvironment.h"
#include "KitImage.h"
#include "ModalTestSupport.h"
#include "SButton.h"
#include "TempFolder.h"

namespace {

// Kept outside the tests because SetOpener is given a plain function, which cannot capture a
// test's locals. The tests that check this list clear it before they create the dialog, so an
// address left by an earlier test is not counted.
std::vector<std::string> g_opened;
bool Open(const wxString& url)
{
    g_opened.push_back(url.ToStdString());
    return true;
}

// The index counts only the rows now in the list, so it changes whenever a group folds or unfolds;
// look it up right before each click. A node that is not listed, such as a child of a folded
// group, gives -1.
int RowOf(CSPropertyList& list, const CTreeNode* node)
{
    for (int i = 0; i < list.GetRowCount(); ++i)
        if (list.GetRow(i).node == node)
            return i;
    return -1;
}

// The middle of a row's name, or right of the value column for its value.
wxPoint RowPoint(CSPropertyList& list, int row, bool value)
{
    return wxPoint(value ? list.m_nValueColumn + 60 : 60, list.GetItemYPos(row) + list.m_nRowHeight / 2);
}

// Walks the tree instead of the list, so rows inside folded groups count too. The tree is two
// levels deep here: groups, then rows. Sorting makes the result independent of the order in which
// the groups hold their rows.
std::vector<unsigned> EditableRows(CExifDlg& d)
{
    std::vector<unsigned> ids;
    for (const CTreeNode* g : d.GetRoot().m_childs)
        for (const CTreeNode* r : g->m_childs)
            if (static_cast<const CPropItem*>(r)->m_bEditable)
                ids.push_back(static_cast<const CPropItem*>(r)->m_nID);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The dialog counts as shown once it is fully opaque and its list is filled; the script measures
// rows and clicks on them, so it needs both.
bool Shown(CExifDlg& d) { return d.m_nAlpha == 255 && d.GetList().GetRowCount() > 0; }

} // namespace

TEST(ExifDlgWindow, ViewMapEditAndWrite)
{
    AlbumFrame album;
    ASSERT_TRUE(album.created);
    album.Show();
    // The canvas gets its size while events are handled, so the test pumps them before it builds a
    // dialog whose points it will click.
    ASSERT_TRUE(PumpUntil([&] { return album.window->GetCanvasSize().x > 600; })) << "the window never took its size";
    TempFolder dir;
    const wxString path = dir.Path() + "camera.jpg";
    ASSERT_TRUE(WriteBytes(path, JpegWithExif(CameraExifBlock(), 240, 160)));
    CMetaData meta(0, 0);
    ASSERT_TRUE(meta.FromFile(path.wc_str()));
    g_opened.clear();

    CExifDlg dialog;
    // The dialog is given a pointer into meta. meta is declared before the dialog and therefore
    // destroyed after it, which keeps the pointer valid for the dialog's whole life.
    dialog.SetInfo(&meta.m_Info);
    dialog.SetPath(path);
    dialog.SetOpener(&Open);
    ASSERT_TRUE(dialog.Create("IDD_DLG_EXIF", wxRect()));
    int rowsAtStart = 0, rowsFolded = 0, rowsWithGps = 0;
    std::wstring viewLabel, editLabel;
    bool mapEnabled = false, stayedOpen = false;
    std::vector<unsigned> editable;
    // The script runs while DoModal below is handling events, and it leaves what it saw in the
    // locals above for the checks that follow. An ASSERT in here ends only this lambda, not the
    // test.
    ModalScript<CExifDlg> user([&](CExifDlg& d) {
        ASSERT_TRUE(PumpUntil([&] { return Shown(d); })) << "the dialog never showed";
        CSPropertyList& list = d.GetList();
        auto* ok = static_cast<CSButton*>(d.GetDlgItem(CDialogSprite::kIDOK));
        auto* map = static_cast<CSButton*>(d.GetDlgItem(CExifDlg::kMapButtonId));
        // Read now, because the same button carries another caption once edit mode is on.
        viewLabel = ok->m_szCaption;
        mapEnabled = map->m_bEnabled;
        rowsAtStart = list.GetRowCount();

        // A click on the file group folds it; one on the GPS group unfolds
        // the position.
        CPropItem* file = CExifDlg::GetPropItem(&d.GetRoot(), CExifDlg::kGroupFile);
        album.ClickAt(list, RowPoint(list, RowOf(list, file), false));
        ASSERT_TRUE(PumpUntil([&] { return !file->m_bExpanded; })) << "the file group did not fold";
        rowsFolded = list.GetRowCount();
        CPropItem* gps = CExifDlg::GetPropItem(&d.GetRoot(), CExifDlg::kGroupGps);
        // The GPS row is looked up again, since folding the file group has just shortened the list
        // from 28 to 23 rows.
        album.ClickAt(list, RowPoint(list, RowOf(list, gps), false));
        ASSERT_TRUE(PumpUntil([&] { return gps->m_bExpanded; })) << "the GPS group did not unfold";
        rowsWithGps = list.GetRowCount();

        album.ClickOn(*map);
        ASSERT_TRUE(PumpUntil([] { return !g_opened.empty(); })) << "the map button opened nothing";
        // A condition that never holds makes PumpUntil handle events for the whole time given. If
        // one click opened the address twice, the second call could still arrive here and show in
        // the count below.
        PumpUntil([] { return false; }, 300);
        EXPECT_TRUE(Screenshot(album.frame).SaveFile("ExifDlgWindowTest-view.png", wxBITMAP_TYPE_PNG));

        // The first OK opens the rows and keeps the dialog.
        album.ClickOn(*ok);
        ASSERT_TRUE(PumpUntil([&] { return d.IsEditMode(); })) << "OK did not enter edit mode";
        PumpUntil([] { return false; }, 100);
        // An end code of 0 means that the dialog has not been ended.
        stayedOpen = d.GetEndCode() == 0;
        editLabel = ok->m_szCaption;
        editable = EditableRows(d);

        // A click on the artist's value opens the edit field over it.
        CPropItem* artist = CExifDlg::GetPropItem(CExifDlg::GetPropItem(&d.GetRoot(), CExifDlg::kGroupGeneral),
                                                  CExifDlg::kRowArtist);
        album.ClickAt(list, RowPoint(list, RowOf(list, artist), true));
        // Both are checked: the field must belong to the artist row and must really be visible.
        ASSERT_TRUE(PumpUntil([&] { return list.GetEditItem() == artist && list.m_edit.m_bVisible; }))
            << "no edit field over the artist";
        // The text is put straight into the field, without key events. The field is still open
        // when OK is clicked, so that click has to take the value over from it.
        list.m_edit.SetText(L"Bo Lind", true);
        PumpUntil([] { return false; }, 300);
        EXPECT_TRUE(Screenshot(album.frame).SaveFile("ExifDlgWindowTest-edit.png", wxBITMAP_TYPE_PNG));
        album.ClickOn(*ok);
        ASSERT_TRUE(PumpUntil([&] { return d.GetEndCode() != 0; })) << "the second OK did not close the dialog";
    });
    EXPECT_EQ(dialog.DoModal(), CDialogSprite::kIDOK);
    // Without this check, a script that never ran would leave only the starting values to compare.
    EXPECT_TRUE(user.Ran());

    EXPECT_EQ(viewLabel, L"Edit");
    EXPECT_EQ(editLabel, L"OK");
    EXPECT_TRUE(mapEnabled);
    EXPECT_TRUE(stayedOpen);
    // Four groups; file 5, general 6 and camera 13 rows; the position
    // folded (two rows).
    EXPECT_EQ(rowsAtStart, 4 + 5 + 6 + 13);
    // Folding hides the group's five rows but keeps its own heading: 28 - 5 = 23.
    EXPECT_EQ(rowsFolded, rowsAtStart - 5);
    // The GPS heading was already counted, so only its two rows are added: 23 + 2 = 25.
    EXPECT_EQ(rowsWithGps, rowsFolded + 2);
    // One click must give exactly one call. The ASSERT also keeps the next line from reading an
    // empty list.
    ASSERT_EQ(g_opened.size(), 1u);
    EXPECT_EQ(g_opened[0], "https://maps.google.com/maps?q=48.858367N,2.294514E");
    // Fourteen of the 26 rows below the groups. The whole list is compared, so a row wrongly
    // opened fails the test just like one wrongly left closed.
    EXPECT_EQ(editable, (std::vector<unsigned>{6, 7, 9, 10, 11, 15, 16, 17, 18, 19, 20, 21, 24, 25}));
    const auto tool = ExifToolTags(path.ToStdString());
    EXPECT_EQ(ExifToolText(tool, "IFD0:Artist"), "Bo Lind");
    // A tag nobody edited must survive the rewriting of the block.
    EXPECT_EQ(ExifToolText(tool, "IFD0:Make"), "Canon");
}

TEST(ExifDlgWindow, APngIsOnlyShown)
{
    AlbumFrame album;
    ASSERT_TRUE(album.created);
    album.Show();
    ASSERT_TRUE(PumpUntil([&] { return album.window->GetCanvasSize().x > 600; })) << "the window never took its size";
    TempFolder dir;
    CKitImage kit;
    ASSERT_TRUE(kit.Create(64, 48, 24));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(kit.Encode(bytes, KIT_FORMAT_PNG));
    const wxString path = dir.Path() + "plain.png";
    ASSERT_TRUE(WriteBytes(path, bytes));
    CMetaData meta(0, 0);
    ASSERT_TRUE(meta.FromFile(path.wc_str()));
    g_opened.clear();

    CExifDlg dialog;
    dialog.SetInfo(&meta.m_Info);
    dialog.SetPath(path);
    dialog.SetOpener(&Open);
    ASSERT_TRUE(dialog.Create("IDD_DLG_EXIF", wxRect()));
    // Each flag starts as the opposite of what is expected, so a script that stops early cannot
    // pass the checks.
    bool okEnabled = true, mapEnabled = true, editMode = true, gpsGroup = true;
    ModalScript<CExifDlg> user([&](CExifDlg& d) {
        ASSERT_TRUE(PumpUntil([&] { return Shown(d); })) << "the dialog never showed";
        auto* ok = static_cast<CSButton*>(d.GetDlgItem(CDialogSprite::kIDOK));
        auto* map = static_cast<CSButton*>(d.GetDlgItem(CExifDlg::kMapButtonId));
        okEnabled = ok->m_bEnabled;
        mapEnabled = map->m_bEnabled;
        // Clicks on the disabled buttons do nothing.
        album.ClickOn(*ok);
        album.ClickOn(*map);
        // There is no event to wait for when nothing should happen, so a fixed time is given in
        // which a wrong reaction could appear.
        PumpUntil([] { return false; }, 300);
        editMode = d.IsEditMode();
        gpsGroup = CExifDlg::GetPropItem(&d.GetRoot(), CExifDlg::kGroupGps) != nullptr;
        EXPECT_TRUE(Screenshot(album.frame).SaveFile("ExifDlgWindowTest-png.png", wxBITMAP_TYPE_PNG));
        album.ClickOn(*d.GetDlgItem(CDialogSprite::kIDCancel));
        ASSERT_TRUE(PumpUntil([&] { return d.GetEndCode() != 0; })) << "Cancel did not close the dialog";
    });
    EXPECT_EQ(dialog.DoModal(), CDialogSprite::kIDCancel);
    EXPECT_TRUE(user.Ran());
    EXPECT_FALSE(okEnabled);
    EXPECT_FALSE(mapEnabled);
    EXPECT_FALSE(editMode);
    EXPECT_FALSE(gpsGroup);
    EXPECT_TRUE(g_opened.empty());
}

TEST(ExifDlgWindow, AFailedWriteKeepsTheDialogInEditMode)
{
    AlbumFrame album;
    ASSERT_TRUE(album.created);
    album.Show();
    ASSERT_TRUE(PumpUntil([&] { return album.window->GetCanvasSize().x > 600; })) << "the window never took its size";
    TempFolder dir;
    // An EXIF block whose directory lies beyond its end: never rewritten.
    const wxString path = dir.Path() + "broken.jpg";
    ASSERT_TRUE(WriteBytes(path, JpegWithExif({'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 0xFF, 0xFF, 0xFF, 0x0F})));
    const std::vector<uint8_t> before = FileBytes(path);
    CMetaData meta(0, 0);
    // Reading must still succeed with the broken block; the failure wanted here is the one on
    // writing.
    ASSERT_TRUE(meta.FromFile(path.wc_str()));

    CExifDlg dialog;
    dialog.SetInfo(&meta.m_Info);
    dialog.SetPath(path);
    dialog.SetOpener(&Open);
    ASSERT_TRUE(dialog.Create("IDD_DLG_EXIF", wxRect()));
    bool editAfterFailure = false, openAfterFailure = false;
    ModalScript<CExifDlg> user([&](CExifDlg& d) {
        ASSERT_TRUE(PumpUntil([&] { return Shown(d); })) << "the dialog never showed";
        auto* ok = static_cast<CSButton*>(d.GetDlgItem(CDialogSprite::kIDOK));
        album.ClickOn(*ok);
        ASSERT_TRUE(PumpUntil([&] { return d.IsEditMode(); })) << "OK did not enter edit mode";
        PumpUntil([] { return false; }, 100);
        // No row was changed between the two clicks, yet this OK must not close the dialog.
        album.ClickOn(*ok);
        PumpUntil([] { return false; }, 300);
        editAfterFailure = d.IsEditMode();
        openAfterFailure = d.GetEndCode() == 0;
        // The dialog is expected to be open still, so Cancel is what lets DoModal return.
        album.ClickOn(*d.GetDlgItem(CDialogSprite::kIDCancel));
        ASSERT_TRUE(PumpUntil([&] { return d.GetEndCode() != 0; })) << "Cancel did not close the dialog";
    });
    EXPECT_EQ(dialog.DoModal(), CDialogSprite::kIDCancel);
    EXPECT_TRUE(user.Ran());
    EXPECT_TRUE(editAfterFailure);
    EXPECT_TRUE(openAfterFailure);
    // The whole file is compared, so even a partly written photo would be noticed.
    EXPECT_EQ(FileBytes(path), before);
}
