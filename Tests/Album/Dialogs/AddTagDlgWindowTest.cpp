// The tags dialog in the real window, played with the X server's pointer and
// the window's own key events: the library's and the photo's tags listed, a library tag moved
// over, a new tag typed and added, a tag removed, and OK writing the
// keywords (read back by exiftool) and the database record. The dialog is
// saved as AddTagDlgWindowTest.png, the window as AddTagDlgWindowTest-screen.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <wx/uiaction.h>

#include "AddTagDlg.h"
#include "AlbumWindowSupport.h"
#include "EditSprite.h"
#include "ExifFixture.h"
#include "ExifTool.h"
#include "FlatSimpleList.h"
#include "GuiTestEnvironment.h"
#include "ModalTestSupport.h"
#include "PhotoCache.h"
#include "PhotoRecord.h"
#include "PhotoScanThread.h"
#include "SButton.h"
#include "SFadeEffect.h"
#include "SMessageDlg.h"
#include "TempFolder.h"
#include "TreeNode.h"

namespace {
std::vector<std::string> g_said;
int Record(const wxString& text, int icon, int buttons, bool)
{
    g_said.push_back(std::to_string(icon) + std::to_string(buttons) + ":" + text.ToStdString());
    return MSGBOX_ID_OK;
}

std::string Slurp(const wxString& p)
{
    std::ifstream in(p.fn_str(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

wxString TaggedJpeg(const TempFolder& temp, const char* name, const std::string& keywords)
{
    ExifBuilder b;
    b.Ascii(EXIF_IFD_0, 271, "Canon");
    if (!keywords.empty())
        b.Ascii(EXIF_IFD_0, 0xCF61, keywords);
    const std::vector<uint8_t> bytes = JpegWithExif(b.Block());
    return temp.Write(name, std::string(bytes.begin(), bytes.end()));
}

std::string Keywords(const wxString& path)
{
    return ExifToolText(ExifToolTags(path.ToStdString()), "IFD0:Exif_0xcf61");
}

// The tags of the photo's valid record in the database.
std::string RecordTags(CPhotoCache& db, const wxString& path)
{
    std::lock_guard<std::recursive_mutex> lock(db.GetMutex());
    const uint8_t* rec = db.GetPhotoData(path.wc_str());
    if (!rec || !PhotoRecord::IsValid(rec))
        return "(none)";
    wchar_t file[CPhotoCache::kItemChars], tags[CPhotoCache::kItemChars];
    return db.GetNextItem(rec, file, tags) ? wxString(tags).ToStdString() : "(broken)";
}

// The search page's tag branch as the dialog gets it.
struct TagBranch {
    TagBranch()
    {
        for (const wchar_t* name : {L"Beach", L"cat", L"", L"Sea"})
            root.AddChild(new CTreeNode(name));
    }
    CTreeNode root{L"Tags"};
};

std::string Rows(const CFlatSimpleList* list)
{
    std::string out;
    for (int i = 0; i < list->GetRowCount(); ++i)
        out += (i ? "|" : "") + wxString(list->GetRow(i).node->GetName()).ToStdString();
    return out;
}

// The enabled state of the dialog's three tag buttons, as "1015 1017 1020".
std::string Enabled(CAddTagDlg& d)
{
    std::string out;
    for (unsigned id : {CAddTagDlg::kAddTagId, CAddTagDlg::kNewTagId, CAddTagDlg::kDelTagId})
        out += d.GetDlgItem(id)->m_bEnabled ? "1" : "0";
    return out;
}

// Waits until the dialog has faded in and the one closed before it has
// faded out, so that the pointer reaches the dialog's buttons.
bool Shown(CDialogSprite& d)
{
    CRenderWindow* window = g_pMainWindow;
    return PumpUntil([&] {
        window->Lock(true);
        const bool fading = std::any_of(window->m_sprites.begin(), window->m_sprites.end(),
                                        [](CSprite* s) { return dynamic_cast<CSFadeEffect*>(s) != nullptr; });
        window->Lock(false);
        return d.m_nAlpha == 255 && !fading;
    });
}

// The real pointer and keyboard of the X server on the album's window.
class User {
public:
    explicit User(AlbumFrame& album) : m_album(album) {}

    wxPoint ScreenOf(const CSprite* s, wxPoint inside) const
    {
        const wxPoint top = s->ClientToTop(inside);
        const double scale = m_album.window->GetScaleFactor();
        return m_album.frame->ClientToScreen(wxPoint(int(top.x * scale), int(top.y * scale)));
    }
    // The pointer comes from elsewhere, so that the target sees it arrive.
    void ClickAt(wxPoint screen)
    {
        m_sim.MouseMove(screen + wxPoint(0, 40));
        PumpUntil([] { return false; }, 30);
        m_sim.MouseMove(screen);
        PumpUntil([] { return false; }, 60);
        m_sim.MouseClick();
    }
    void Click(const CSprite* s) { ClickAt(ScreenOf(s, wxPoint(s->m_rect.width / 2, s->m_rect.height / 2))); }
    void ClickRow(const CFlatSimpleList* list, int row)
    {
        ClickAt(ScreenOf(list, wxPoint(40, list->GetItemYPos(row) + list->m_nRowHeight / 2)));
    }
    // Keys as the frame hands them to the window (the X server's synthetic
    // keys do not reach a frame without a window manager's focus).
    void Type(const char* text)
    {
        for (const char* c = text; *c; ++c) {
            wxKeyEvent event(wxEVT_CHAR);
            event.m_keyCode = *c;
            event.m_uniChar = wchar_t(*c);
            m_album.window->OnChar(event);
        }
    }

private:
    AlbumFrame& m_album;
    wxUIActionSimulator m_sim;
};
} // namespace

TEST(AddTagDlgWindow, TagsMovedTypedRemovedAndWrittenOnOk)
{
    AlbumFrame album;
    ASSERT_TRUE(album.created);
    album.Show();
    ASSERT_TRUE(PumpUntil([&] { return album.window->GetCanvasSize().x > 500; })) << "the window never took its size";

    TempFolder temp;
    const wxString photo = TaggedJpeg(temp, "photo.jpg", "dog Cat");
    const wxString other = TaggedJpeg(temp, "other.jpg", "dog");
    CPhotoCache db;
    for (const wxString& p : {photo, other})
        ASSERT_TRUE(CPhotoScanThread::ReplacePhotoData(db, p.wc_str()));
    TagBranch branch;
    g_said.clear();

    struct Seen {
        std::string library, tags, buttons;
    } opened, moved, again, typed, refused, removed;
    std::string afterSameCase, fieldAfterAdd;
    User user(album);
    CAddTagDlg dialog(db);
    dialog.SetPhotoPath(photo.wc_str());
    dialog.SetTagNode(&branch.root);
    dialog.SetMessageBox(&Record);
    ASSERT_TRUE(dialog.Create("IDD_DLG_TAG", wxRect()));
    ModalScript<CAddTagDlg> script([&](CAddTagDlg& d) {
        ASSERT_TRUE(Shown(d)) << "the dialog never faded in";
        auto see = [&] { return Seen{Rows(d.m_pList1), Rows(d.m_pList2), Enabled(d)}; };
        auto* edit = dynamic_cast<CEditSprite*>(d.GetDlgItem(CAddTagDlg::kNewTagEditId));
        ASSERT_NE(edit, nullptr);
        opened = see();

        // A library tag chosen and moved over; the add button then has no
        // selection to act on, so a second press adds nothing.
        user.ClickRow(d.m_pList1, 0);
        ASSERT_TRUE(PumpUntil([&] { return d.GetDlgItem(CAddTagDlg::kAddTagId)->m_bEnabled; }))
            << "choosing a library tag did not enable its button";
        user.Click(d.GetDlgItem(CAddTagDlg::kAddTagId));
        ASSERT_TRUE(PumpUntil([&] { return d.GetPhotoTags().size() == 3; })) << "the library tag was not added";
        moved = see();
        user.Click(d.GetDlgItem(CAddTagDlg::kAddTagId));
        PumpUntil([] { return false; }, 200);
        again = see();
        // "cat" differs from the photo's "Cat" only in case: nothing happens.
        user.ClickRow(d.m_pList1, 1);
        ASSERT_TRUE(PumpUntil([&] { return d.m_pList1->GetCurSel() == 1; })) << "the row took no click";
        user.Click(d.GetDlgItem(CAddTagDlg::kAddTagId));
        PumpUntil([] { return false; }, 200);
        afterSameCase = Rows(d.m_pList2);

        // A new tag typed into the field and added.
        user.Click(edit);
        ASSERT_TRUE(PumpUntil([&] { return album.window->GetFocus() == edit; })) << "the field took no focus";
        user.Type("Lake");
        ASSERT_TRUE(PumpUntil([&] { return std::wstring(edit->GetString()) == L"Lake"; }))
            << "the typed text never reached the field: " << wxString(edit->GetString());
        PumpUntil([&] { return d.GetDlgItem(CAddTagDlg::kNewTagId)->m_bEnabled; });
        typed = see();
        user.Click(d.GetDlgItem(CAddTagDlg::kNewTagId));
        ASSERT_TRUE(PumpUntil([&] { return d.GetPhotoTags().size() == 4; })) << "the typed tag was not added";
        fieldAfterAdd = wxString(edit->GetString()).ToStdString();
        // Two words are refused with a message and stay in the field.
        user.Click(edit);
        ASSERT_TRUE(PumpUntil([&] { return album.window->GetFocus() == edit; })) << "the field took no focus";
        user.Type("two words");
        ASSERT_TRUE(PumpUntil([&] { return edit->GetCount() == 9; })) << "the second text was not typed";
        user.Click(d.GetDlgItem(CAddTagDlg::kNewTagId));
        ASSERT_TRUE(PumpUntil([&] { return !g_said.empty(); })) << "two words were not refused";
        refused = see();

        // The photo's "dog" chosen and removed.
        user.ClickRow(d.m_pList2, 0);
        ASSERT_TRUE(PumpUntil([&] { return d.GetDlgItem(CAddTagDlg::kDelTagId)->m_bEnabled; }))
            << "choosing a photo tag did not enable the remove button";
        user.Click(d.GetDlgItem(CAddTagDlg::kDelTagId));
        ASSERT_TRUE(PumpUntil([&] { return d.GetPhotoTags().size() == 3; })) << "the tag was not removed";
        removed = see();
        PumpUntil([] { return false; }, 300);
        EXPECT_TRUE(SaveComposed(d, "AddTagDlgWindowTest.png"));
        EXPECT_TRUE(Screenshot(album.frame).SaveFile("AddTagDlgWindowTest-screen.png", wxBITMAP_TYPE_PNG));

        user.Click(d.GetDlgItem(CDialogSprite::kIDOK));
        EXPECT_TRUE(PumpUntil([&] { return d.GetEndCode() != 0; })) << "OK did not end the dialog";
    });
    EXPECT_EQ(dialog.DoModal(), CDialogSprite::kIDOK);
    EXPECT_TRUE(script.Ran());

    // Buttons: add library tag, add typed tag, remove photo tag.
    EXPECT_EQ(opened.library, "Beach|cat|Sea");
    EXPECT_EQ(opened.tags, "dog|Cat");
    EXPECT_EQ(opened.buttons, "000");
    EXPECT_EQ(moved.tags, "dog|Cat|Beach");
    EXPECT_EQ(moved.buttons, "000");
    EXPECT_EQ(again.tags, "dog|Cat|Beach");
    EXPECT_EQ(afterSameCase, "dog|Cat|Beach");
    EXPECT_EQ(typed.buttons, "110");
    EXPECT_EQ(fieldAfterAdd, "");
    EXPECT_EQ(refused.tags, "dog|Cat|Beach|Lake");
    ASSERT_EQ(g_said.size(), 1u);
    EXPECT_EQ(g_said[0], "34:A tag is one word: it cannot contain a blank.");
    EXPECT_EQ(removed.tags, "Cat|Beach|Lake");
    EXPECT_EQ(removed.buttons, "010"); // the refused words are still typed

    EXPECT_EQ(Keywords(photo), "Cat Beach Lake");
    EXPECT_EQ(RecordTags(db, photo), "Cat Beach Lake");
    EXPECT_EQ(RecordTags(db, other), "dog");
    EXPECT_EQ(Keywords(other), "dog");
}

// What stops OK: tags too long together, a photo that cannot take keywords
// (not a JPEG, or made read-only by its owner).
// The dialog stays open and nothing is written; cancel leaves all as it was.
TEST(AddTagDlgWindow, OkRefusedWithoutWritingAndCancelKeepsAll)
{
    AlbumFrame album;
    ASSERT_TRUE(album.created);
    album.Show();
    ASSERT_TRUE(PumpUntil([&] { return album.window->GetCanvasSize().x > 500; })) << "the window never took its size";

    TempFolder temp;
    const wxString jpeg = TaggedJpeg(temp, "photo.jpg", "old");
    const std::string jpegBytes = Slurp(jpeg);
    const wxString png = temp.Write("photo.png", jpegBytes);
    const wxString readOnly = temp.Write("readonly.jpg", jpegBytes);
    ASSERT_EQ(::chmod(readOnly.fn_str(), 0444), 0);
    CPhotoCache db;
    ASSERT_TRUE(CPhotoScanThread::ReplacePhotoData(db, jpeg.wc_str()));

    const std::string notWritten = "34:The tags could not be written into the photo. ";
    struct Case {
        const wxString& path;
        int tags; // tags of sixteen characters added to the photo's
        std::string said;
    } cases[] = {
        // 3 + 16 x (1 + 16) = 275 characters.
        {jpeg, 16, "34:These tags are too long together: a photo holds at most 255 characters of tags."},
        {png, 1, notWritten + png.ToStdString()},
        {readOnly, 1, notWritten + readOnly.ToStdString()},
    };
    User user(album);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        g_said.clear();
        bool stayed = false;
        CAddTagDlg dialog(db);
        dialog.SetPhotoPath(c.path.wc_str());
        dialog.SetMessageBox(&Record);
        ASSERT_TRUE(dialog.Create("IDD_DLG_TAG", wxRect()));
        ModalScript<CAddTagDlg> script([&](CAddTagDlg& d) {
            ASSERT_TRUE(Shown(d)) << "the dialog never faded in";
            for (int i = 0; i < c.tags; ++i)
                d.AddTagToList(wxString::Format("tag%013d", i));
            user.Click(d.GetDlgItem(CDialogSprite::kIDOK));
            ASSERT_TRUE(PumpUntil([&] { return !g_said.empty(); })) << "OK said nothing";
            PumpUntil([] { return false; }, 200);
            stayed = d.GetEndCode() == 0;
            user.Click(d.GetDlgItem(CDialogSprite::kIDCancel));
            EXPECT_TRUE(PumpUntil([&] { return d.GetEndCode() != 0; })) << "cancel did not end the dialog";
        });
        EXPECT_EQ(dialog.DoModal(), CDialogSprite::kIDCancel);
        EXPECT_TRUE(script.Ran());
        EXPECT_TRUE(stayed);
        ASSERT_EQ(g_said.size(), 1u);
        EXPECT_EQ(g_said[0], c.said);
        EXPECT_EQ(Slurp(c.path), jpegBytes);
    }
    EXPECT_EQ(RecordTags(db, jpeg), "old");

    // The album's entry: the tags shown, cancel writes nothing.
    std::string shown;
    ModalScript<CAddTagDlg> script([&](CAddTagDlg& d) {
        ASSERT_TRUE(Shown(d)) << "the dialog never faded in";
        ASSERT_TRUE(d.AddTagToList("extra"));
        shown = Rows(d.m_pList2) + "/" + Rows(d.m_pList1);
        user.Click(d.GetDlgItem(CDialogSprite::kIDCancel));
        EXPECT_TRUE(PumpUntil([&] { return d.GetEndCode() != 0; })) << "cancel did not end the dialog";
    });
    EXPECT_EQ(CAddTagDlg::EditPhotoTags(jpeg.wc_str(), nullptr, db), CDialogSprite::kIDCancel);
    EXPECT_TRUE(script.Ran());
    EXPECT_EQ(shown, "old|extra/");
    EXPECT_EQ(Slurp(jpeg), jpegBytes);
    EXPECT_EQ(CAddTagDlg::EditPhotoTags(L"", nullptr, db), 0);
}
