// The save dialog on screen over a generated two-layer document: its tiles
// and preset list are clicked like a user does, the file chooser and the
// message box answer from a script, and every file written is read back.
#include <gtest/gtest.h>

#include <wx/filename.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "BareShellWindow.h"
#include "EditedDocument.h"
#include "FileBytes.h"
#include "FlatSimpleList.h"
#include "ImageCodec.h"
#include "JpegPresets.h"
#include "MetaData.h"
#include "ModalTestSupport.h"
#include "OVDoc.h"
#include "PageDocument.h"
#include "ProjectFile.h"
#include "QuorinImage16.h"
#include "QuorinImage8.h"
#include "SMessageDlg.h"
#include "SaveDlg.h"
#include "TempFolder.h"

namespace {
constexpr int kLimitMs = BareShellWindow::kLimitMs;


// A 64 x 48 photo-like background and a half-transparent 20 x 16 layer on
// top, current; the document's name is `source`.
::testing::AssertionResult MakeDocument(COVDoc& doc, const wxString& source)
{
    CQuorinImage16 image;
    if (!image.Create(64, 48))
        return ::testing::AssertionFailure() << "no image";
    for (unsigned y = 0; y < 48; ++y)
        for (unsigned x = 0; x < 64; ++x)
            image.GetRow(y)[x] = {uint16_t(x * 1000), uint16_t(y * 1300), uint16_t((x ^ y) * 900), 65535};
    if (!doc.AddImageLayer(&image, L"Background", -1) || !image.Create(20, 16))
        return ::testing::AssertionFailure() << "no background";
    for (unsigned y = 0; y < 16; ++y)
        for (unsigned x = 0; x < 20; ++x)
            image.GetRow(y)[x] = {60000, uint16_t(x * 3000), 20000, uint16_t(y * 4000)};
    if (!doc.AddImageLayer(&image, L"Glass", -1))
        return ::testing::AssertionFailure() << "no layer";
    const std::wstring name = source.ToStdWstring();
    std::copy(name.begin(), name.end(), doc.m_szName);
    return ::testing::AssertionSuccess();
}

// What the scripted user answers and what the dialog asked.
struct Answers {
    std::vector<wxString> files; // the paths the file chooser hands back, in turn
    int question = MSGBOX_ID_NO; // the answer to a Yes/No question
    std::vector<wxString> proposed; // "folder|name|wildcard" of each chooser
    std::vector<wxString> messages;  // the texts shown
};

void Script(CSaveDlg& dlg, Answers& answers)
{
    dlg.m_chooseFile = [&answers](const wxString& folder, const wxString& name, const wxString& wildcard,
                                  wxString* path) {
        answers.proposed.push_back(folder + "|" + name + "|" + wildcard);
        if (answers.files.empty())
            return false;
        *path = answers.files.front();
        answers.files.erase(answers.files.begin());
        return true;
    };
    dlg.m_messageBox = [&answers](const wxString& text, int, int buttons) {
        answers.messages.push_back(text);
        return buttons == MSGBOX_YESNO ? answers.question : int(MSGBOX_ID_OK);
    };
}

// A left click in the middle of the panel's tile, as the mouse gives it.
bool ClickTile(CSaveDlg& dlg, unsigned id)
{
    PanelItemPtr item = dlg.m_Panel.GetItem(id);
    if (!item)
        return false;
    const wxPoint at(item->rect.x + item->rect.width / 2, item->rect.y + item->rect.height / 2);
    wxMouseEvent move(wxEVT_MOTION), down(wxEVT_LEFT_DOWN), up(wxEVT_LEFT_UP);
    dlg.m_Panel.OnMouseMove(at, move);
    dlg.m_Panel.OnLButtonDown(at, down);
    dlg.m_Panel.OnLButtonUp(at, up);
    return true;
}

// Clicks a tile and waits until the dialog closed or said something.
std::function<void(CSaveDlg&)> Click(unsigned id, const Answers& answers)
{
    return [id, &answers](CSaveDlg& dlg) {
        if (!ClickTile(dlg, id)) {
            ADD_FAILURE() << "no tile " << id;
            return;
        }
        EXPECT_TRUE(PumpUntil([&] { return dlg.GetEndCode() != 0 || !answers.messages.empty(); }, kLimitMs))
            << "tile " << id << " did nothing";
    };
}

// Opens the dialog on the document, runs `user` inside it once it shows;
// the dialog's end code (0 when it could not open).
int RunSaveDialog(PageDocument& page, Answers& answers, const std::function<void(CSaveDlg&)>& user)
{
    CSaveDlg dlg;
    dlg.m_pEdited = &page;
    Script(dlg, answers);
    if (!dlg.Create("IDD_DLG_SAVE", wxRect()))
        return 0;
    ModalScript<CSaveDlg> script([&](CSaveDlg& shown) {
        user(shown);
        // A dialog the step left open is closed like a user does, so that
        // the next step starts afresh.
        if (shown.GetEndCode() == 0) {
            wxKeyEvent escape = KeyDown(WXK_ESCAPE);
            shown.OnKeyDown(escape);
        }
    });
    const int code = dlg.DoModal();
    EXPECT_TRUE(script.Ran()) << "the save dialog never showed";
    return code;
}

::testing::AssertionResult SameAsLayer(const CQuorinImage16& layer, const wxString& path)
{
    CQuorinImage8 expected, written;
    if (!layer.To8BitWithDither(&expected, 1) || !written.LoadFile(path))
        return ::testing::AssertionFailure() << "cannot read " << path;
    if (written.m_nWidth != expected.m_nWidth || written.m_nHeight != expected.m_nHeight)
        return ::testing::AssertionFailure() << "size " << written.m_nWidth << "x" << written.m_nHeight;
    for (uint32_t i = 0; i < expected.m_nTotalPixel; ++i) {
        const CPixel8 a = expected.GetBuffer()[i], b = written.GetBuffer()[i];
        if (a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a)
            return ::testing::AssertionFailure() << "pixel " << i << " differs";
    }
    return ::testing::AssertionSuccess();
}

// The document stream keeps a little less than 16 bits of colour: equal
// pixels at 8-bit precision.
::testing::AssertionResult Close16(const CQuorinImage16& a, const CQuorinImage16& b)
{
    if (a.m_nWidth != b.m_nWidth || a.m_nHeight != b.m_nHeight)
        return ::testing::AssertionFailure() << "size " << b.m_nWidth << "x" << b.m_nHeight;
    for (uint32_t i = 0; i < a.m_nTotalPixel; ++i) {
        const CPixel16 p = a.GetBuffer()[i], q = b.GetBuffer()[i];
        const int d[4] = {p.r - q.r, p.g - q.g, p.b - q.b, p.a - q.a};
        for (int v : d)
            if (std::abs(v) > 255)
                return ::testing::AssertionFailure() << "pixel " << i << " differs by " << v;
    }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(SaveDlgWindow, TilesAndPresetsWriteTheirFiles)
{
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    TempFolder files;
    const std::string oldConfig = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    setenv("XDG_CONFIG_HOME", (files.Path() + "config").fn_str(), 1);
    BareShellWindow shell;
    ASSERT_TRUE(shell.Start("save.log"));
    CRenderFrame* frame = shell.frame;

    // The photo the document came from, a TIFF: save back is offered.
    const wxString photo = files.Path() + "photo.tif";
    PageDocument page;
    ASSERT_TRUE(MakeDocument(page.doc, photo));
    CQuorinImage8 original;
    ASSERT_TRUE(page.doc.GetCurLayer());
    ASSERT_TRUE(CImageCodec::GetImageType(photo.wc_str()) == IMAGE_TYPE_TIFF);
    {
        CQuorinImage16 flat;
        ASSERT_TRUE(page.doc.GetFlatImage(&flat, true, CPixel16{65535, 65535, 65535, 65535}));
        ASSERT_TRUE(flat.To8BitWithDither(&original, 1));
        ASSERT_TRUE(original.SaveToFile(photo, false));
    }
    const std::vector<uint8_t> photoBytes = FileBytes(photo);
    // Two stored presets for the list.
    {
        CJpegPresets presets;
        JPEG_OPTIMIZE_PARAM small;
        small.nQuality = 60;
        JPEG_OPTIMIZE_PARAM fine;
        fine.nQuality = 95;
        fine.byHQColor = 1;
        ASSERT_TRUE(presets.Store(CJpegPresets::MakeCandidate(small), "Small"));
        ASSERT_TRUE(presets.Store(CJpegPresets::MakeCandidate(fine), "Fine"));
    }

    // The dialog as it opens: the tiles, the presets, the picture.
    Answers answers;
    wxImage shot;
    answers.files = {files.Path() + "layer.png"};
    EXPECT_EQ(RunSaveDialog(page, answers,
                            [&](CSaveDlg& dlg) {
                                if (!dlg.m_pList) {
                                    ADD_FAILURE() << "no preset list";
                                    return;
                                }
                                EXPECT_EQ(dlg.m_pList->GetRowCount(), 2);
                                EXPECT_EQ(dlg.m_pList->GetCurSel(), -1);
                                EXPECT_EQ(dlg.m_nSrcType, IMAGE_TYPE_TIFF);
                                EXPECT_TRUE(dlg.m_Panel.GetItem(CSaveDlg::kTileSaveBack)->enabled);
                                EXPECT_TRUE(PumpUntil([&] { return dlg.m_nAlpha == 255; }, kLimitMs))
                                    << "the dialog never showed";
                                PumpUntil([] { return false; }, 300);
                                shot = Screenshot(frame);
                                Click(CSaveDlg::kTilePng, answers)(dlg);
                            }),
              CDialogSprite::kIDOK);
    ASSERT_TRUE(shot.IsOk());
    EXPECT_TRUE(shot.SaveFile("SaveDlgWindowTest-1-dialog.png", wxBITMAP_TYPE_PNG));
    // The layer alone, at its own size, with its transparency.
    ASSERT_EQ(answers.proposed.size(), 1u);
    EXPECT_EQ(answers.proposed[0], files.Path().BeforeLast('/') + "|photo|(*.png)|*.png");
    EXPECT_TRUE(SameAsLayer(page.doc.GetCurLayer()->m_Bmp, files.Path() + "layer.png"));
    wxString last;
    EXPECT_TRUE(g_Data.GetProfileString("Last Path", "SavePNG", wxString(), last));
    EXPECT_EQ(last, files.Path().BeforeLast('/'));

    // The project tile: the file reopens into the same layers.
    answers = Answers();
    answers.files = {files.Path() + "work.ovoc"};
    EXPECT_EQ(RunSaveDialog(page, answers, Click(CSaveDlg::kTileProject, answers)),
              CDialogSprite::kIDOK);
    {
        COVDoc reopened;
        uint32_t count = 99;
        wxString error;
        ASSERT_TRUE(CProjectFile::Load(files.Path() + "work.ovoc", &reopened, nullptr, &count, &error)) << error;
        EXPECT_EQ(count, 0u);
        ASSERT_EQ(reopened.m_rgpLayers.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            const CQuorinImage16& a = page.doc.m_rgpLayers[i]->m_Bmp;
            const CQuorinImage16& b = reopened.m_rgpLayers[i]->m_Bmp;
            EXPECT_STREQ(reopened.m_rgpLayers[i]->m_szName, page.doc.m_rgpLayers[i]->m_szName);
            EXPECT_TRUE(Close16(a, b)) << "layer " << i;
        }
        EXPECT_STREQ(reopened.m_szName, page.doc.m_szName) << "the project keeps the photo's name";
    }

    // A project that cannot be made beside its target says so and keeps the
    // dialog open; the chosen folder is still remembered.
    answers = Answers();
    answers.files = {files.Path() + "missing/work.ovoc"};
    EXPECT_EQ(RunSaveDialog(page, answers, Click(CSaveDlg::kTileProject, answers)),
              CDialogSprite::kIDCancel);
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_EQ(answers.messages[0], g_App.m_StringTab.Str("Cannotopenfile"));
    EXPECT_FALSE(wxFileName::Exists(files.Path() + "missing/work.ovoc"));
    EXPECT_TRUE(g_Data.GetProfileString("Last Path", "SaveProject", wxString(), last));
    EXPECT_EQ(last, files.Path() + "missing");

    // Save back asks first: No writes nothing, Yes writes the flattened
    // picture into the TIFF it came from.
    answers = Answers();
    EXPECT_EQ(RunSaveDialog(page, answers, Click(CSaveDlg::kTileSaveBack, answers)),
              CDialogSprite::kIDCancel);
    EXPECT_EQ(answers.messages.size(), 1u);
    EXPECT_EQ(FileBytes(photo), photoBytes);
    page.doc.m_rgpLayers[1]->m_bVisible = 0;
    answers.question = MSGBOX_ID_YES;
    EXPECT_EQ(RunSaveDialog(page, answers, Click(CSaveDlg::kTileSaveBack, answers)),
              CDialogSprite::kIDOK);
    {
        CQuorinImage8 back;
        ASSERT_TRUE(back.LoadFile(photo));
        ASSERT_EQ(back.m_nTotalPixel, original.m_nTotalPixel);
        // The hidden layer is left out: the background alone differs from
        // the picture with the layer over it.
        EXPECT_NE(0, std::memcmp(back.GetBuffer(), original.GetBuffer(), original.m_nTotalPixel * 4));
    }
    page.doc.m_rgpLayers[1]->m_bVisible = 1;

    // Other formats: the extension picks the format, in any case.
    answers = Answers();
    answers.files = {files.Path() + "flat.BMP"};
    EXPECT_EQ(RunSaveDialog(page, answers, Click(CSaveDlg::kTileOthers, answers)),
              CDialogSprite::kIDOK);
    {
        const std::vector<uint8_t> bmp = FileBytes(files.Path() + "flat.BMP");
        ASSERT_GE(bmp.size(), 2u);
        EXPECT_EQ(std::string(bmp.begin(), bmp.begin() + 2), "BM");
        CQuorinImage8 flat;
        ASSERT_TRUE(flat.LoadFile(files.Path() + "flat.BMP"));
        ASSERT_EQ(flat.m_nTotalPixel, original.m_nTotalPixel);
        for (uint32_t i = 0; i < flat.m_nTotalPixel; ++i)
            ASSERT_EQ(flat.GetBuffer()[i].g, original.GetBuffer()[i].g) << i;
    }

    // A preset row clicked in the list saves a JPEG at once; the list has
    // no selection afterwards.
    answers = Answers();
    answers.files = {files.Path() + "quick.jpg"};
    int rowAfter = 5;
    EXPECT_EQ(RunSaveDialog(page, answers,
                            [&](CSaveDlg& dlg) {
                                if (!dlg.m_pList) {
                                    ADD_FAILURE() << "no preset list";
                                    return;
                                }
                                const wxPoint row(dlg.m_pList->m_rect.width / 2,
                                                  dlg.m_pList->GetItemYPos(1) + dlg.m_pList->m_nRowHeight / 2);
                                wxMouseEvent move(wxEVT_MOTION), down(wxEVT_LEFT_DOWN), up(wxEVT_LEFT_UP);
                                dlg.m_pList->OnMouseMove(row, move);
                                dlg.m_pList->OnLButtonDown(row, down);
                                dlg.m_pList->OnLButtonUp(row, up);
                                PumpUntil([&] { return dlg.GetEndCode() != 0; }, kLimitMs);
                                rowAfter = dlg.m_pList->GetCurSel();
                            }),
              CDialogSprite::kIDOK);
    EXPECT_EQ(rowAfter, -1);
    {
        CQuorinImage8 jpeg;
        ASSERT_TRUE(jpeg.LoadFile(files.Path() + "quick.jpg"));
        EXPECT_EQ(jpeg.m_nWidth, 64u);
        EXPECT_EQ(jpeg.m_nHeight, 48u);
    }
    EXPECT_TRUE(g_Data.GetProfileString("Last Path", "SaveJPG", wxString(), last));
    EXPECT_EQ(last, files.Path().BeforeLast('/'));

    // A quick save that cannot write says "unexpect", writes nothing, keeps
    // the dialog open and the list without a selection, so that the same
    // row can be chosen again.
    answers = Answers();
    answers.files = {files.Path() + "missing/quick.jpg"};
    rowAfter = 5;
    EXPECT_EQ(RunSaveDialog(page, answers,
                            [&](CSaveDlg& dlg) {
                                if (!dlg.m_pList) {
                                    ADD_FAILURE() << "no preset list";
                                    return;
                                }
                                dlg.m_pList->SelectItem(0, false, false);
                                EXPECT_TRUE(PumpUntil([&] { return !answers.messages.empty(); }, kLimitMs))
                                    << "the failure was not reported";
                                rowAfter = dlg.m_pList->GetCurSel();
                            }),
              CDialogSprite::kIDCancel);
    EXPECT_EQ(rowAfter, -1);
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_EQ(answers.messages[0], g_App.m_StringTab.Str("unexpect"));
    EXPECT_FALSE(wxFileName::Exists(files.Path() + "missing/quick.jpg"));

    ASSERT_TRUE(shell.Close());
    setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
}

// The save-back tile by the source's kind, and the layer export, which runs
// without showing the dialog.
TEST(SaveDlgWindow, SaveBackOfferedByKindAndLayerExport)
{
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    TempFolder files;
    BareShellWindow shell;
    ASSERT_TRUE(shell.Start("savekinds.log"));

    struct Case {
        const char* name;
        bool offered;
    };
    const Case cases[] = {{"", false}, {"shot.NEF", false}, {"notes.txt", false}, {"a.JPG", true}, {"a.pcx", true}};
    int checked = 0;
    for (const Case& c : cases) {
        PageDocument page;
        ASSERT_TRUE(MakeDocument(page.doc, c.name));
        Answers answers;
        RunSaveDialog(page, answers, [&](CSaveDlg& dlg) {
            EXPECT_EQ(dlg.m_Panel.GetItem(CSaveDlg::kTileSaveBack)->enabled, c.offered) << c.name;
            ++checked;
        });
    }
    EXPECT_EQ(checked, 5);

    // ".PNG" is a PNG; ".psd" a single-layer PSD.
    PageDocument page;
    ASSERT_TRUE(MakeDocument(page.doc, ""));
    CQuorinImage16* layer = page.GetCurLayerImage();
    ASSERT_NE(layer, nullptr);
    const struct {
        const char* file;
        const char* magic;
    } exports[] = {{"cut.PNG", "\x89PNG"}, {"cut.psd", "8BPS"}};
    wxString folder; // none for the first export, then the one it wrote into
    for (const auto& e : exports) {
        CSaveDlg exporter;
        Answers answers;
        answers.files = {files.Path() + e.file};
        Script(exporter, answers);
        exporter.m_szSrcPath = L"Glass";
        exporter.OnSavePNGLayer(layer);
        EXPECT_EQ(exporter.GetEndCode(), CDialogSprite::kIDOK) << e.file;
        ASSERT_EQ(answers.proposed.size(), 1u);
        EXPECT_EQ(answers.proposed[0], folder + "|Glass|PNG(*.png)|*.png|PSD(*.psd)|*.psd");
        folder = files.Path().BeforeLast('/');
        const std::vector<uint8_t> bytes = FileBytes(files.Path() + e.file);
        ASSERT_GE(bytes.size(), 4u) << e.file;
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), e.magic) << e.file;
    }
    EXPECT_TRUE(SameAsLayer(*layer, files.Path() + "cut.PNG"));

    ASSERT_TRUE(shell.Close());
}
