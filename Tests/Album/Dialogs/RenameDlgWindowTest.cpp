// The rename and convert dialog in the real window, clicked through the X
// server and typed into through the frame's key events: one photo renamed
// to a typed name (a taken name is shown and refused first), a TIFF turned
// into a named PNG with its source deleted, several photos converted to the
// format picked from the button's menu with a taken name left alone, a name
// longer than the field kept whole, and the grid's entry leaving folders
// out. Results are read back from disk. Screenshots RenameDlgWindowTest-*.png
// in the working folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <wx/uiaction.h>

#include "AlbumWindowSupport.h"
#include "EditSprite.h"
#include "GuiTestEnvironment.h"
#include "ImageCodec.h"
#include "ModalTestSupport.h"
#include "PhotoItem.h"
#include "QuorinMemory.h"
#include "QuorinImage8.h"
#include "RenameDlg.h"
#include "SCheckBox.h"
#include "SMenu.h"
#include "SMessageDlg.h"
#include "SStaticText.h"
#include "TempFolder.h"

namespace {
namespace fs = std::filesystem;

// What the dialog wanted to tell the user, one entry for each message. It outlives a single test,
// so the tests that check it clear it before the dialog runs.
std::vector<std::string> g_said;
// Takes the place of the message box: it notes the message and answers OK at once, so no second
// window waits for a click. The icon number goes in front of the text, so icon 0 with "abc" is
// noted as "0:abc".
int Record(const wxString& text, int icon, int, bool)
{
    g_said.push_back(std::to_string(icon) + ":" + text.utf8_string());
    return MSGBOX_ID_OK;
}

// Reads the whole file unchanged, in binary mode. A file that cannot be opened gives an empty
// vector, not an error.
std::vector<uint8_t> Bytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A 64 x 48 photo with a colour ramp, in the format of its extension.
void Photo(const TempFolder& temp, const char* name, int seed)
{
    CQuorinImage8 image;
    ASSERT_TRUE(image.Create(64, 48));
    // With the seeds used here, 0 to 3, every channel fits a byte: x * 4 + seed reaches at most 63
    // * 4 + 3 = 255, y * 5 at most 235 and seed * 30 at most 90. A seed of 4 would make the first
    // value wrap to 0 at the right edge.
    for (unsigned y = 0; y < 48; ++y)
        for (unsigned x = 0; x < 64; ++x)
            image.GetRow(y)[x] = CPixel8{uint8_t(x * 4 + seed), uint8_t(y * 5), uint8_t(seed * 30), 255};
    const wxString path = temp.Path() + name;
    const bool ok = CImageCodec::GetImageType(path.wc_str()) == IMAGE_TYPE_JPEG
                        ? CImageCodec::SaveJpegFile(path.wc_str(), &image, 90, 72)
                        : image.SaveToFile(path, false);
    // A failed save marks the test as failed but returns only from this helper; the calling test
    // goes on.
    ASSERT_TRUE(ok) << name;
}

// The names in one folder, subfolders included but not entered, joined by spaces. A directory is
// read in no fixed order, so the names are sorted; the order goes by character code, which puts
// capitals before small letters.
std::string Listing(const TempFolder& temp)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(temp.Dir()))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string all;
    for (const std::string& n : names)
        all += (all.empty() ? "" : " ") + n;
    return all;
}

std::string Shown(const CSStaticText* text) { return wxString(text->m_strText).utf8_string(); }

// Each test gets an album window of its own. The helpers reach the dialog from outside, by pointer
// position or by frame events, so what they do passes through the window's own handling of input.
class RenameDlgWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // rely on window and frame being set.
        ASSERT_TRUE(album.created);
        album.Show();
        window = album.window;
        frame = album.frame;
        ASSERT_TRUE(PumpUntil([&] { return window->GetCanvasSize().x > 400; })) << "the window never took its size";
    }
    // The screen point of a canvas point, and real clicks of the X server.
    wxPoint ScreenPoint(wxPoint canvas) const
    {
        // Sprites are laid out in canvas units, the frame in window pixels. At a scale of 1.5 the
        // canvas point (100, 40) becomes (150, 60) before it is moved to screen coordinates.
        const double scale = window->GetScaleFactor();
        return frame->ClientToScreen(wxPoint(int(canvas.x * scale), int(canvas.y * scale)));
    }
    void ClickAt(wxPoint screen)
    {
        wxUIActionSimulator pointer;
        pointer.MouseMove(screen);
        // Lets the window handle the move first, so that it knows what lies under the pointer when
        // the button goes down.
        PumpUntil([] { return false; }, 60);
        pointer.MouseClick();
    }
    void ClickOn(const CSprite* s)
    {
        // The sprite's own rectangle, starting at 0, 0, is turned into canvas coordinates and its
        // middle is clicked: x 100 and width 40 give 120.
        const wxRect r = s->ClientToTop(wxRect(0, 0, s->m_rect.width, s->m_rect.height));
        ClickAt(ScreenPoint(wxPoint(r.x + r.width / 2, r.y + r.height / 2)));
    }
    // Waits until the dialog is faded in and drawn.
    void WaitShown(CRenameDlg& d)
    {
        ASSERT_TRUE(PumpUntil([&] { return d.m_nAlpha == 255; }, 20000)) << "the dialog never showed";
        PumpUntil([] { return false; }, 200);
    }
    void Shot(const char* name)
    {
        // Gives pending changes time to be drawn before the picture is taken.
        PumpUntil([] { return false; }, 300);
        EXPECT_TRUE(Screenshot(frame).SaveFile(name, wxBITMAP_TYPE_PNG)) << name;
    }
    // Keys as the frame receives them (the X server's keyboard reaches a
    // frame only through a window manager, which the test display lacks).
    void Type(const wxString& text, bool command = false)
    {
        // Sends one character event for each character, with the control key marked as held when
        // command is set. The events go to the frame, not to a field, so the field meant to
        // receive them must have the focus first.
        for (const wxUniChar ch : text) {
            wxKeyEvent event(wxEVT_CHAR);
            event.m_keyCode = int(ch.GetValue());
            event.m_uniChar = wchar_t(ch.GetValue());
            event.SetControlDown(command);
            frame->GetEventHandler()->ProcessEvent(event);
        }
    }
    void Key(int code)
    {
        // For keys that stand for an action instead of a character, such as Return; these arrive
        // as a key-down event.
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        frame->GetEventHandler()->ProcessEvent(event);
    }
    // The command key's select-all, then the new text.
    void Retype(const char* text)
    {
        // Needs the name field in focus. With "IMG_1" selected, the T of "Taken" replaces it all
        // and the other letters follow.
        Type("a", true);
        Type(text);
    }
    // A real click on the format menu's item with that id, once it opened.
    void PickFormat(CRenameDlg& d, unsigned id, const char* shot = nullptr)
    {
        ClickOn(d.m_ext);
        // Being visible is not enough: while the menu is still moving, a click aimed at an item's
        // final place could miss it.
        ASSERT_TRUE(PumpUntil([&] { return d.m_menu.m_bVisible && d.m_menu.m_nAnimFlags == CSMenu::kStill; }, 20000))
            << "the format menu never opened";
        if (shot)
            Shot(shot);
        // Items are found by id, so the helper does not depend on their order in the menu. A
        // negative index means that there is no such item, and it must not reach GetItem.
        const int index = d.m_menu.FindItem(nullptr, id);
        ASSERT_GE(index, 0);
        const SPRITE_MENU_ITEM* item = d.m_menu.GetItem(index);
        // The item's top is measured within the menu, so the point is converted to the canvas
        // first and to the screen after that.
        ClickAt(ScreenPoint(d.m_menu.ClientToTop(wxPoint(40, item->top + item->height / 2))));
        // Returning only after the menu has gone keeps it from covering the control that the test
        // clicks next.
        ASSERT_TRUE(PumpUntil([&] { return !d.m_menu.m_bVisible; }, 20000)) << "the format menu never closed";
    }

    AlbumFrame album;
    // Borrowed from album, which owns the window; valid as long as the fixture lives.
    CRenderWindow* window = nullptr;
    CRenderFrame* frame = nullptr;
};

} // namespace

TEST_F(RenameDlgWindowTest, OnePhotoTakesATypedNameButNeverATakenOne)
{
    TempFolder temp;
    Photo(temp, "IMG_1.JPG", 1);
    Photo(temp, "Taken.JPG", 2);
    // Both files are kept in memory before the dialog touches anything, so the end of the test can
    // prove that one was only renamed and the other left alone.
    const std::vector<uint8_t> original = Bytes(temp.Dir() / "IMG_1.JPG");
    const std::vector<uint8_t> taken = Bytes(temp.Dir() / "Taken.JPG");
    g_said.clear();

    CRenameDlg dialog;
    ASSERT_TRUE(dialog.AddFile(temp.Path() + "IMG_1.JPG", "IMG_1.JPG"));
    dialog.SetMessageBox(&Record);
    ASSERT_TRUE(dialog.Create("IDD_DLG_RENAME", wxRect()));
    std::string opened, typedTaken, typedFree;
    bool stayed = false;
    ModalScript<CRenameDlg> user(
        [&](CRenameDlg& d) {
        WaitShown(d);
        // The name without its extension, the extension as written on the
        // button, no delete box for a plain rename, the name in focus.
        EXPECT_EQ(std::wstring(d.m_edit->GetString()), L"IMG_1");
        EXPECT_EQ(std::wstring(d.m_ext->m_szCaption), L"JPG");
        EXPECT_FALSE(d.m_check->m_bVisible);
        EXPECT_EQ(window->GetFocus(), d.m_edit);
        opened = Shown(d.m_outcome);

        ClickOn(d.m_edit);
        ASSERT_TRUE(PumpUntil([&] { return window->GetFocus() == d.m_edit; }, 20000)) << "the name took no click";
        Retype("Taken");
        ASSERT_TRUE(PumpUntil([&] { return std::wstring(d.m_edit->GetString()) == L"Taken"; }, 20000))
            << "the typed name never arrived: " << wxString(d.m_edit->GetString()).utf8_string();
        typedTaken = Shown(d.m_outcome);
        Shot("RenameDlgWindowTest-taken.png");
        // OK with a taken name says so and keeps the dialog.
        ClickOn(d.GetDlgItem(CDialogSprite::kIDOK));
        ASSERT_TRUE(PumpUntil([&] { return !g_said.empty(); }, 20000)) << "OK said nothing";
        // Time for the dialog to end if it wrongly would; only then does an end code of 0 show
        // that it stayed.
        PumpUntil([] { return false; }, 200);
        stayed = d.GetEndCode() == 0;

        // The click on OK may have taken the focus from the name field, and typed keys go where
        // the focus is.
        ClickOn(d.m_edit);
        ASSERT_TRUE(PumpUntil([&] { return window->GetFocus() == d.m_edit; }, 20000)) << "the name took no click";
        Retype("Holiday 2024");
        ASSERT_TRUE(PumpUntil([&] { return std::wstring(d.m_edit->GetString()) == L"Holiday 2024"; }, 20000))
            << "the second name never arrived: " << wxString(d.m_edit->GetString()).utf8_string();
        typedFree = Shown(d.m_outcome);
        Shot("RenameDlgWindowTest-rename.png");
        // Return is OK.
        Key(WXK_RETURN);
        EXPECT_TRUE(PumpUntil([&] { return d.GetEndCode() != 0; }, 20000)) << "Return did not end the dialog";
        },
        120000);
    EXPECT_EQ(dialog.DoModal(), CDialogSprite::kIDOK);
    EXPECT_TRUE(user.Ran());

    EXPECT_EQ(opened, "The file keeps its name.");
    EXPECT_EQ(typedTaken, "Taken.JPG already exists and is never replaced. Choose another name.");
    EXPECT_TRUE(stayed);
    ASSERT_EQ(g_said.size(), 1u);
    // The message repeats the very text that the dialog was already showing under the name.
    EXPECT_EQ(g_said[0], "0:" + typedTaken);
    EXPECT_EQ(typedFree, "New file: Holiday 2024.JPG");
    EXPECT_EQ(Listing(temp), "Holiday 2024.JPG Taken.JPG");
    // The same bytes under the new name: a rename without a change of format must not encode the
    // photo again.
    EXPECT_EQ(Bytes(temp.Dir() / "Holiday 2024.JPG"), original);
    EXPECT_EQ(Bytes(temp.Dir() / "Taken.JPG"), taken);
}

TEST_F(RenameDlgWindowTest, SeveralPhotosAreConvertedToThePickedFormat)
{
    TempFolder temp;
    // Five files are written but only four are handed to the dialog; d.jpg is there just to occupy
    // the name that d.tif would get. The seed comes from the first letter, 0 for a up to 3 for d.
    for (const char* name : {"a.png", "b.bmp", "c.jpg", "d.tif", "d.jpg"})
        Photo(temp, name, name[0] - 'a');
    const std::vector<uint8_t> keptJpeg = Bytes(temp.Dir() / "c.jpg");
    const std::vector<uint8_t> takenJpeg = Bytes(temp.Dir() / "d.jpg");
    g_said.clear();

    CRenameDlg dialog;
    for (const char* name : {"a.png", "b.bmp", "c.jpg", "d.tif"})
        ASSERT_TRUE(dialog.AddFile(temp.Path() + name, name));
    dialog.SetMessageBox(&Record);
    ASSERT_TRUE(dialog.Create("IDD_DLG_RENAME", wxRect()));
    std::string asPng, asJpeg, note;
    std::wstring afterTyping;
    // Starts as true, so the check for false below proves that the script really read the field.
    bool editable = true;
    ModalScript<CRenameDlg> user(
        [&](CRenameDlg& d) {
        WaitShown(d);
        // The name field only says that names are kept; it takes no keys.
        note = wxString(d.m_edit->GetString()).utf8_string();
        editable = d.m_edit->m_bEnabled;
        EXPECT_EQ(std::wstring(d.m_ext->m_szCaption), L"JPEG");
        EXPECT_TRUE(d.m_check->m_bVisible);
        // Clicked and typed into on purpose although it is disabled; the text must be the same
        // afterwards.
        ClickOn(d.m_edit);
        Type("zz");
        PumpUntil([] { return false; }, 300);
        afterTyping = d.m_edit->GetString();

        // As PNG, a.png already has the format, which leaves three new files out of four photos.
        PickFormat(d, CRenameDlg::kMenuPng, "RenameDlgWindowTest-menu.png");
        EXPECT_EQ(d.GetTargetType(), IMAGE_TYPE_PNG);
        EXPECT_EQ(std::wstring(d.m_ext->m_szCaption), L"PNG");
        asPng = Shown(d.m_outcome);
        // Back to JPEG: a and b get new files, c has the format already and d.jpg is taken, so two
        // of four.
        PickFormat(d, CRenameDlg::kMenuJpg);
        asJpeg = Shown(d.m_outcome);
        ClickOn(d.m_check);
        // The click travels through the X server and arrives later, so the box is waited for
        // before OK relies on it.
        ASSERT_TRUE(PumpUntil([&] { return d.m_check->GetCheck(); })) << "the delete box took no click";
        Shot("RenameDlgWindowTest-convert.png");
        ClickOn(d.GetDlgItem(CDialogSprite::kIDOK));
        EXPECT_TRUE(PumpUntil([&] { return d.GetEndCode() != 0; }, 30000)) << "OK did not end the dialog";
        },
        120000);
    EXPECT_EQ(dialog.DoModal(), CDialogSprite::kIDOK);
    EXPECT_TRUE(user.Ran());

    EXPECT_EQ(note, "Each photo keeps its own name");
    EXPECT_FALSE(editable);
    EXPECT_EQ(afterTyping, L"Each photo keeps its own name");
    EXPECT_EQ(asPng, "New files: 3 of 4 photos.");
    EXPECT_EQ(asJpeg, "New files: 2 of 4 photos.\nAlready there, left as they are: d.jpg");
    // a and b converted and their sources gone; c was JPEG already; d's
    // JPEG name was taken, so d stays as it was and that is told once.
    EXPECT_EQ(Listing(temp), "a.jpg b.jpg c.jpg d.jpg d.tif");
    EXPECT_EQ(Bytes(temp.Dir() / "c.jpg"), keptJpeg);
    EXPECT_EQ(Bytes(temp.Dir() / "d.jpg"), takenJpeg);
    // Decoding the results shows that they are whole pictures and not just files with the right
    // name. JPEG does not keep exact pixels, so only the size is compared.
    for (const char* name : {"a.jpg", "b.jpg"}) {
        CQuorinImage8 back;
        ASSERT_TRUE(back.LoadFile(temp.Path() + name)) << name;
        EXPECT_EQ(back.m_nWidth, 64u);
        EXPECT_EQ(back.m_nHeight, 48u);
    }
    // The dialog ends with OK although one photo was left out, and it tells this in a single
    // message.
    ASSERT_EQ(g_said.size(), 1u);
    EXPECT_EQ(g_said[0], "0:Some photos could not be renamed or converted; they were left as they are.");
}

TEST_F(RenameDlgWindowTest, TheGridsEntryOpensTheDialogForThePhotosOnly)
{
    TempFolder temp;
    Photo(temp, "p.jpg", 1);
    Photo(temp, "x.png", 2);
    fs::create_directory(temp.Dir() / "sub");
    // This folder's item is given the JPEG type below, so the type alone cannot tell it from a
    // photo; what is on disk has to decide.
    fs::create_directory(temp.Dir() / "odd.jpg");
    struct Entry {
        const char* name;
        int type;
    } entries[] = {{"sub", CPhotoItem::kFolderType}, {"p.jpg", IMAGE_TYPE_JPEG},
                   {"odd.jpg", IMAGE_TYPE_JPEG}, // a folder named like a photo
                   {"x.png", IMAGE_TYPE_PNG}};
    // The list owns the items. RenamePhotos is handed plain pointers to them, so the list must
    // stay alive until that call has returned.
    std::vector<std::unique_ptr<CPhotoItem>> items;
    for (const Entry& e : entries) {
        items.push_back(std::make_unique<CPhotoItem>());
        sscpy(items.back()->m_szPath, CPhotoItem::kPathSize, (temp.Path() + e.name).wc_str());
        sscpy(items.back()->m_szName, CListItem::kNameSize, wxString(e.name).wc_str());
        items.back()->m_nType = e.type;
    }
    const std::string before = Listing(temp);

    // Folders alone open nothing.
    EXPECT_EQ(CRenameDlg::RenamePhotos({items[0].get(), items[2].get()}), 0);
    EXPECT_EQ(window->GetTopPopup(), nullptr);

    std::vector<std::wstring> paths;
    std::string outcome;
    ModalScript<CRenameDlg> user(
        [&](CRenameDlg& d) {
            WaitShown(d);
            // The paths are copied into strings because the test has no dialog object of its own
            // to ask later; RenamePhotos brings up the dialog itself.
            for (const CRenameDlg::RENAME_FILE& f : d.m_files)
                paths.push_back(f.path);
            outcome = Shown(d.m_outcome);
            ClickOn(d.GetDlgItem(CDialogSprite::kIDCancel));
            EXPECT_TRUE(PumpUntil([&] { return d.GetEndCode() != 0; }, 20000)) << "Cancel did not end the dialog";
        },
        120000);
    std::vector<const CPhotoItem*> selected;
    for (const auto& item : items)
        selected.push_back(item.get());
    EXPECT_EQ(CRenameDlg::RenamePhotos(selected), CDialogSprite::kIDCancel);
    EXPECT_TRUE(user.Ran());
    // The two photos arrive with their full paths and in the order of the selection, with both
    // folders dropped from between them.
    EXPECT_EQ(paths, (std::vector<std::wstring>{(temp.Path() + "p.jpg").ToStdWstring(),
                                                (temp.Path() + "x.png").ToStdWstring()}));
    // JPEG is the target at the start: p.jpg stays as it is and x.png would become x.jpg.
    EXPECT_EQ(outcome, "New files: 1 of 2 photos.");
    // Cancel writes nothing.
    EXPECT_EQ(Listing(temp), before);
}

TEST_F(RenameDlgWindowTest, ALongNameIsShownWholeAndOkLeavesItAsItIs)
{
    TempFolder temp;
    // With ".jpg" the name has 234 characters, still below the usual limit of 255 bytes for a file
    // name.
    const std::string stem(230, 'n');
    Photo(temp, (stem + ".jpg").c_str(), 1);
    CRenameDlg dialog;
    // The name passed for display differs from the file's name, so the check on the field shows
    // that its text comes from the path.
    ASSERT_TRUE(dialog.AddFile(temp.Path() + stem + ".jpg", "long"));
    dialog.SetMessageBox(&Record);
    g_said.clear();
    ASSERT_TRUE(dialog.Create("IDD_DLG_RENAME", wxRect()));
    std::string shown, outcome;
    ModalScript<CRenameDlg> user(
        [&](CRenameDlg& d) {
            WaitShown(d);
            shown = wxString(d.m_edit->GetString()).utf8_string();
            outcome = Shown(d.m_outcome);
            ClickOn(d.GetDlgItem(CDialogSprite::kIDOK));
            EXPECT_TRUE(PumpUntil([&] { return d.GetEndCode() != 0; }, 20000)) << "OK did not end the dialog";
        },
        120000);
    EXPECT_EQ(dialog.DoModal(), CDialogSprite::kIDOK);
    // A shortened name in the field would count as a new name, and OK would then rename the photo
    // to it.
    EXPECT_EQ(shown, stem);
    EXPECT_EQ(outcome, "The file keeps its name.");
    EXPECT_TRUE(g_said.empty());
    EXPECT_EQ(Listing(temp), stem + ".jpg");
}

TEST_F(RenameDlgWindowTest, OneTiffBecomesANamedPngAndItsSourceGoesWhenAsked)
{
    TempFolder temp;
    Photo(temp, "scan.tif", 3);
    CRenameDlg dialog;
    ASSERT_TRUE(dialog.AddFile(temp.Path() + "scan.tif", "scan.tif"));
    dialog.SetMessageBox(&Record);
    g_said.clear();
    ASSERT_TRUE(dialog.Create("IDD_DLG_RENAME", wxRect()));
    // Both start as the opposite of what is expected, so the checks below fail if the script stops
    // before reading them.
    bool boxAtFirst = true, boxForPng = false;
    std::string outcome;
    ModalScript<CRenameDlg> user(
        [&](CRenameDlg& d) {
            WaitShown(d);
            EXPECT_EQ(std::wstring(d.m_ext->m_szCaption), L"tif");
            // While the target is still the photo's own format this is a plain rename, and the
            // delete box stays hidden; picking PNG makes it a conversion and brings the box up.
            boxAtFirst = d.m_check->m_bVisible;
            PickFormat(d, CRenameDlg::kMenuPng);
            boxForPng = d.m_check->m_bVisible;
            ClickOn(d.m_edit);
            ASSERT_TRUE(PumpUntil([&] { return window->GetFocus() == d.m_edit; }, 20000)) << "the name took no click";
            Retype("Sunset");
            ASSERT_TRUE(PumpUntil([&] { return std::wstring(d.m_edit->GetString()) == L"Sunset"; }, 20000))
                << "the name never arrived";
            outcome = Shown(d.m_outcome);
            ClickOn(d.m_check);
            ASSERT_TRUE(PumpUntil([&] { return d.m_check->GetCheck(); })) << "the delete box took no click";
            ClickOn(d.GetDlgItem(CDialogSprite::kIDOK));
            EXPECT_TRUE(PumpUntil([&] { return d.GetEndCode() != 0; }, 30000)) << "OK did not end the dialog";
        },
        120000);
    EXPECT_EQ(dialog.DoModal(), CDialogSprite::kIDOK);
    EXPECT_FALSE(boxAtFirst);
    EXPECT_TRUE(boxForPng);
    EXPECT_EQ(outcome, "New file: Sunset.png");
    EXPECT_TRUE(g_said.empty());
    // A single name proves two things: the PNG was written and scan.tif was deleted.
    EXPECT_EQ(Listing(temp), "Sunset.png");
    // The source is gone by now, so the new file is read back to make sure that the picture
    // survived in it.
    CQuorinImage8 back;
    ASSERT_TRUE(back.LoadFile(temp.Path() + "Sunset.png"));
    EXPECT_EQ(back.m_nWidth, 64u);
    EXPECT_EQ(back.m_nHeight, 48u);
}
