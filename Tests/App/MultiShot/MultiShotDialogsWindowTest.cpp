// The HDR merge and stereo picture dialogs on screen, merging generated
// photos: the HDR result opens as a new edit page, the stereo pair is
// lined up, shown both ways and written as an MPO file.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include <wx/filefn.h>
#include <wx/imagpng.h>

#include "3DMergeDlg.h"
#include "BareShellWindow.h"
#include "EditShellWindow.h"
#include "FileBytes.h"
#include "HDRDialog.h"
#include "ImageCodec.h"
#include "ModalTestSupport.h"
#include "PanelClick.h"
#include "SMessageDlg.h"
#include "SliderSprite.h"

namespace {

// Drives the two dialogs the way a user would, with photos whose right answer is known from how
// they were generated. Each test writes its pictures, fills a dialog and sets up a ModalScript
// before DoModal, since the script is what acts and checks while the modal loop runs and then
// closes the dialog. What outlives the loop, such as the opened page or the written file, is
// checked after DoModal returns. Work on the worker thread is waited for with PumpUntil, so that
// messages keep flowing meanwhile.
constexpr int kLimitMs = kEditShellLimitMs;

bool SavePng(const wxImage& image, const wxString& path)
{
    // wxImage writes a format only if its handler is registered. It is added once for the whole
    // process, and wxImage owns it from then on.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    return image.SaveFile(path, wxBITMAP_TYPE_PNG);
}

// A scene of soft gradients seen at an exposure: every sample scaled by
// `exposure` percent and clipped.
bool WriteExposure(const wxString& path, int exposure)
{
    wxImage image(320, 240);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            // Only the upper end needs clipping, as no sample is negative: the blue one runs from
            // 128 - 59 = 69 to 128 + 79 = 207. At 160 percent a sample of 159 gives 254, while 160
            // gives 256 and is cut to 255. At 40 percent the brightest is 102.
            auto at = [&](int v) { return (unsigned char)std::min(255, v * exposure / 100); };
            image.SetRGB(x, y, at(x * 255 / 319), at(y * 255 / 239), at(128 + (x - y) / 4));
        }
    return SavePng(image, path);
}

// Noise that no shift repeats, seen from two places: the right photo shows
// the content of the left photo's x at x + shift.
bool WriteStereoPair(const wxString& left, const wxString& right, int shift)
{
    const int w = 400, h = 300;
    // The scene is wider than a photo by the shift, so both photos are filled to their edges with
    // real content and neither needs padding.
    std::vector<unsigned char> scene(size_t(w + shift) * h * 3);
    uint32_t s = 12345;
    for (unsigned char& v : scene) {
        // The fixed seed makes each run build the same noise. The top byte is taken because the
        // low bits of such a generator repeat after short periods, which could make a wrong shift
        // match.
        s = s * 1664525u + 1013904223u;
        v = (unsigned char)(s >> 24);
    }
    wxImage a(w, h), b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Left x reads scene column x + shift and right x reads column x. With a shift of 12,
            // left column 0 and right column 12 both show scene column 12.
            const unsigned char* p = &scene[(size_t(y) * (w + shift) + size_t(x + shift)) * 3];
            a.SetRGB(x, y, p[0], p[1], p[2]);
            const unsigned char* q = &scene[(size_t(y) * (w + shift) + size_t(x)) * 3];
            b.SetRGB(x, y, q[0], q[1], q[2]);
        }
    return SavePng(a, left) && SavePng(b, right);
}

wxImage Shot(EditShell& shell, const char* name)
{
    // The condition is never true, so this simply runs the event loop for 300 ms and gives the
    // window time to paint before the screenshot.
    PumpUntil([] { return false; }, 300);
    wxImage shot = Screenshot(shell.frame);
    // An ASSERT cannot stand here: it returns without a value, and this function has to return an
    // image.
    EXPECT_TRUE(shot.IsOk());
    if (shot.IsOk())
        shot.SaveFile(wxString("MultiShotDialogsWindowTest-") + name + ".png", wxBITMAP_TYPE_PNG);
    return shot;
}

bool SameImage(const CQuorinImage16& a, const CQuorinImage16& b)
{
    // The sizes come first, because the pixel count of `a` is then also used to walk through the
    // buffer of `b`.
    return a.m_nWidth == b.m_nWidth && a.m_nHeight == b.m_nHeight
           && std::equal(a.GetBuffer(), a.GetBuffer() + a.m_nTotalPixel, b.GetBuffer(), [](const CPixel16& p, const CPixel16& q) {
                  return p.b == q.b && p.g == q.g && p.r == q.r && p.a == q.a;
              });
}

uint32_t U32At(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16
           | uint32_t(bytes[at + 3]) << 24;
}

std::vector<wxString> g_told;
// Stands in for the message box: it keeps the text and answers OK at once, so a test does not wait
// for a user. The list is global, so a test that counts messages has to clear it first.
int Record(const wxString& text, int, int, bool)
{
    g_told.push_back(text);
    return MSGBOX_ID_OK;
}

} // namespace

TEST(MultiShotDialogsWindow, HdrMergesThreeExposuresIntoANewEditPage)
{
    TempFolder folder;
    EditShell shell(folder);
    const wxString bright = folder.Path() + "bright.png", dark = folder.Path() + "dark.png",
                   mid = folder.Path() + "mid.png";
    ASSERT_TRUE(WriteExposure(bright, 160) && WriteExposure(dark, 40) && WriteExposure(mid, 100));
    ASSERT_TRUE(shell.Start());

    CHDRDialog box;
    ASSERT_TRUE(box.Create("IDD_DLG_HDR", wxRect()));
    // Given brightest first: the dialog orders them 40, 120, 200.
    ASSERT_TRUE(box.AddPhoto(bright.wc_str(), L"bright.png", 200, SHAKE_MAP()));
    ASSERT_TRUE(box.AddPhoto(dark.wc_str(), L"dark.png", 40, SHAKE_MAP()));
    ASSERT_TRUE(box.AddPhoto(mid.wc_str(), L"mid.png", 120, SHAKE_MAP()));
    // A photo that cannot be read is refused, and the three already added stay.
    EXPECT_FALSE(box.AddPhoto((folder.Path() + "none.png").wc_str(), L"none", 1, SHAKE_MAP()));
    EXPECT_EQ(box.Items().size(), 3u);

    CQuorinImage16 firstMerge;
    ModalScript<CHDRDialog> user([&](CHDRDialog& shown) {
        // A plain return, or an ASSERT, would leave only this script and keep the modal loop
        // running. Ending the dialog with Cancel lets DoModal return, and the check for OK after
        // it then fails.
        auto stop = [&](const char* why) {
            ADD_FAILURE() << why;
            shown.EndDialog(CDialogSprite::kIDCancel);
        };
        const auto& items = shown.Items();
        EXPECT_EQ(items[0].nGrey, 40);
        EXPECT_EQ(items[1].nGrey, 120);
        EXPECT_EQ(items[2].nGrey, 200);
        if (shown.Base() != &items[1])
            return stop("three exposures are merged onto the middle one");
        EXPECT_EQ(std::wstring(shown.GetDoc().m_szName), mid.ToStdWstring());
        EXPECT_EQ(shown.m_panel.GetItem(CFilterDialog::kViewDocumentItem), nullptr)
            << "a document on no edit page cannot be shown in place";
        EXPECT_NE(shown.m_panel.GetItem(CFilterDialog::kBlendItem), nullptr);
        // Weights of 20, 30, 50 in 256ths: 51, 76, 128.
        const HDRMERGE_PARAM& param = shown.Param();
        EXPECT_EQ(param.nCount, 3);
        EXPECT_EQ(param.nLowShare, 51);
        EXPECT_EQ(param.nMidShare, 76);
        EXPECT_EQ(param.nHighShare, 128);
        // The parameters point at the items' own previews, darkest first, so the items have to
        // live as long as a merge uses them.
        EXPECT_EQ(param.rgPhoto[0], items[0].pPreview.get());
        EXPECT_EQ(param.rgPhoto[1], items[1].pPreview.get());
        EXPECT_EQ(param.rgPhoto[2], items[2].pPreview.get());
        EXPECT_EQ(param.pGuide, items[1].pPreview.get());
        CQuorinImage16* layer = shown.GetDestination();
        // An idle thread alone could mean that the merge has not started, and a changed picture
        // alone that it is half done. Both together show a finished result.
        if (!layer || !PumpUntil([&] { return !g_AThread->m_bRunning && !SameImage(*layer, *shown.GetSource()); },
                                 kLimitMs))
            return stop("the first merge never reached the document");
        // A copy is needed, since the next merge writes into the same layer and the two results
        // are compared later.
        firstMerge.DuplicateFrom(layer);
        Shot(shell, "1-hdr");

        // Shadows to 40: mid 60 * 30 / 80 = 22, high 60 * 50 / 80 = 37.
        auto* shadow = dynamic_cast<CSliderSprite*>(shown.GetDlgItem(CHDRDialog::kShadowId));
        auto* midSlider = dynamic_cast<CSliderSprite*>(shown.GetDlgItem(CHDRDialog::kMidId));
        auto* high = dynamic_cast<CSliderSprite*>(shown.GetDlgItem(CHDRDialog::kHighId));
        if (!shadow || !midSlider || !high)
            return stop("a slider is missing");
        shadow->SetValue(40, true);
        // The slider's move reaches the dialog through the event loop, so the shares can be read
        // only after this wait.
        EXPECT_TRUE(PumpUntil([&] { return shown.Sliders().Shadow() == 40; }, kLimitMs)) << "the move never arrived";
        EXPECT_EQ(shown.Sliders().Mid(), 22);
        EXPECT_EQ(shown.Sliders().High(), 37);
        EXPECT_EQ(midSlider->GetValue(), 22);
        EXPECT_EQ(high->GetValue(), 37);
        // The three shares now add up to 40 + 22 + 37 = 99, and the weight is divided by that
        // total: 40 * 256 / 99 = 103, not the 102 that a total of 100 would give.
        EXPECT_TRUE(PumpUntil([&] { return shown.Param().nLowShare == 40 * 256 / 99 && !g_AThread->m_bRunning; },
                              kLimitMs));
        EXPECT_TRUE(PumpUntil([&] { return !SameImage(*layer, firstMerge); }, kLimitMs))
            << "more shadow weight changes the merge";
        Shot(shell, "2-hdr-more-shadow");
        wxKeyEvent enter = KeyDown(WXK_RETURN);
        // Return on the OK button closes the dialog with kIDOK, the result DoModal is checked for
        // below.
        shown.GetDlgItem(CDialogSprite::kIDOK)->OnKeyDown(enter);
    });
    ASSERT_EQ(box.DoModal(), CDialogSprite::kIDOK);
    ASSERT_TRUE(user.Ran());
    EXPECT_EQ(shell.Page(), nullptr) << "no edit page was there before";
    // The result is opened only by this call after the dialog has closed. Its name comes from the
    // base photo, with the given word in brackets before the extension, and its path lies in that
    // photo's folder.
    ASSERT_TRUE(box.OpenResult(&shell.workspace, "merge"));
    CSEditPage* page = shell.Page();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(std::wstring(page->GetName()), L"mid(merge).png");
    EXPECT_EQ(std::wstring(page->m_doc.m_szName), (folder.Path() + "mid(merge).png").ToStdWstring());
    ASSERT_NE(page->GetCurLayerImage(), nullptr);
    ASSERT_EQ(box.GetDoc().m_rgpLayers.size(), 1u);
    // Every pixel is compared, alpha included, so a page that merged again with other settings or
    // opened the untouched photo would fail.
    EXPECT_TRUE(SameImage(*page->GetCurLayerImage(), box.GetDoc().m_rgpLayers[0]->m_Bmp))
        << "the page opens what the dialog merged";
    Shot(shell, "3-hdr-page");
}

TEST(MultiShotDialogsWindow, HdrOfTwoExposuresMergesOntoTheDarkerOne)
{
    TempFolder folder;
    EditShell shell(folder);
    const wxString a = folder.Path() + "a.png", b = folder.Path() + "b.png";
    ASSERT_TRUE(WriteExposure(a, 140) && WriteExposure(b, 60));
    ASSERT_TRUE(shell.Start());
    CHDRDialog box;
    ASSERT_TRUE(box.Create("IDD_DLG_HDR", wxRect()));
    ASSERT_TRUE(box.AddPhoto(a.wc_str(), L"a.png", 150, SHAKE_MAP()));
    ASSERT_TRUE(box.AddPhoto(b.wc_str(), L"b.png", 60, SHAKE_MAP()));
    ModalScript<CHDRDialog> user([&](CHDRDialog& shown) {
        EXPECT_EQ(std::wstring(shown.Base()->szName), L"b.png");
        const HDRMERGE_PARAM& param = shown.Param();
        EXPECT_EQ(param.nCount, 2);
        // With two photos the middle slot stays empty, so code that walks through the slots must
        // allow for a null between them.
        EXPECT_EQ(param.rgPhoto[1], nullptr);
        EXPECT_EQ(param.pGuide, shown.Items()[1].pPreview.get()) << "the brighter steers the weights";
        // The shares for two photos are 30 and 70: 30 * 256 / 100 = 76 and 70 * 256 / 100 = 179.
        EXPECT_EQ(param.nLowShare, 76);
        EXPECT_EQ(param.nHighShare, 179);
        EXPECT_EQ(param.nMidShare, 0);
        CMessageSprite* mid = shown.GetDlgItem(CHDRDialog::kMidId);
        EXPECT_TRUE(mid && !mid->m_bEnabled);
        if (auto* high = dynamic_cast<CSliderSprite*>(shown.GetDlgItem(CHDRDialog::kHighId)))
            high->SetValue(85, true);
        // Mid is switched off with two photos, so shadow takes the whole rest: 100 - 85 = 15.
        EXPECT_TRUE(PumpUntil([&] { return shown.Sliders().Shadow() == 15; }, kLimitMs));
        // Escape is sent only once the worker is idle, so the dialog is not closed in the middle
        // of a merge.
        EXPECT_TRUE(PumpUntil([&] { return !g_AThread->m_bRunning; }, kLimitMs));
        wxKeyEvent escape = KeyDown(WXK_ESCAPE);
        shown.OnKeyDown(escape);
    });
    EXPECT_EQ(box.DoModal(), CDialogSprite::kIDCancel);
    EXPECT_TRUE(user.Ran());
    EXPECT_EQ(shell.Page(), nullptr);
}

TEST(MultiShotDialogsWindow, StereoPairLinesUpShowsBothWaysAndWritesAnMpoFile)
{
    TempFolder folder;
    EditShell shell(folder);
    const wxString left = folder.Path() + "left.png", right = folder.Path() + "right.png";
    ASSERT_TRUE(WriteStereoPair(left, right, 12));
    ASSERT_TRUE(shell.Start());

    C3DMergeDlg box;
    ASSERT_TRUE(box.Create("IDD_DLG_3DMAKER", wxRect()));
    {
        // A dialog of its own, in its own scope, keeps the refused pair away from the one tested
        // below.
        C3DMergeDlg other;
        ASSERT_TRUE(other.Create("IDD_DLG_3DMAKER", wxRect()));
        const wxString small = folder.Path() + "small.png";
        ASSERT_TRUE(SavePng(wxImage(200, 100), small));
        EXPECT_FALSE(other.AddImage(left.wc_str(), small.wc_str())) << "photos of two sizes make no pair";
    }
    ASSERT_TRUE(box.AddImage(left.wc_str(), right.wc_str()));
    EXPECT_EQ(box.m_pair.ShiftX(), 12);
    EXPECT_EQ(box.m_pair.ShiftY(), 0);
    // Left x matches right x + 12, so the last left column with a partner is 387. That leaves 400
    // - 12 = 388 columns, and no vertical shift means the full 300 rows.
    EXPECT_EQ(box.m_pair.Overlap(), wxRect(0, 0, 388, 300));
    EXPECT_EQ(box.m_strFolder, folder.Path().BeforeLast('/'));
    EXPECT_EQ(box.m_strName, "left.mpo");

    const wxString target = folder.Path() + "pair.mpo";
    wxString proposed;
    // Takes the place of the file chooser. It notes what the dialog proposes but answers with
    // another path, so the checks can tell the proposal from the file really written.
    box.m_chooseFile = [&](const wxString& dir, const wxString& name, const wxString&, wxString* path) {
        proposed = dir + "/" + name;
        *path = target;
        return true;
    };
    ModalScript<C3DMergeDlg> user([&](C3DMergeDlg& shown) {
        EXPECT_TRUE(shown.m_bRedBlue);
        EXPECT_TRUE(shown.m_panel.GetItem(C3DMergeDlg::kRedBlueItem)->checked);
        const wxRect redBlue = shown.m_rcDisplay;
        EXPECT_GT(redBlue.width, 0);
        Shot(shell, "4-red-blue");

        EXPECT_TRUE(ClickPanelItem(shown.m_panel, C3DMergeDlg::kSideBySideItem));
        EXPECT_TRUE(PumpUntil([&] { return !shown.m_bRedBlue; }, kLimitMs));
        EXPECT_TRUE(shown.m_panel.GetItem(C3DMergeDlg::kSideBySideItem)->checked);
        const wxRect sideBySide = shown.m_rcDisplay;
        Shot(shell, "5-side-by-side");
        // A click on the right half leaves the block where it is.
        const wxRect block = shown.m_pair.Block();
        wxMouseEvent press(wxEVT_LEFT_DOWN);
        // The display rectangle covers the left picture only; half its width past its right edge
        // is about the middle of the right one.
        shown.OnLButtonDown(wxPoint(sideBySide.GetRight() + sideBySide.width / 2, sideBySide.y + sideBySide.height / 2),
                            press);
        EXPECT_EQ(shown.m_pair.Block(), block);
        // Back and forth: the display keeps its size.
        EXPECT_TRUE(ClickPanelItem(shown.m_panel, C3DMergeDlg::kRedBlueItem));
        EXPECT_TRUE(ClickPanelItem(shown.m_panel, C3DMergeDlg::kSideBySideItem));
        EXPECT_TRUE(PumpUntil([&] { return shown.m_rcDisplay == sideBySide; }, kLimitMs));

        // Swapping twice gives the first left photo and its shift back.
        const CQuorinImage8* first = shown.m_pair.Left();
        EXPECT_TRUE(ClickPanelItem(shown.m_panel, C3DMergeDlg::kSwapItem));
        // With the photos exchanged the same displacement is seen from the other side, so its sign
        // turns.
        EXPECT_TRUE(PumpUntil([&] { return shown.m_pair.ShiftX() == -12; }, kLimitMs));
        EXPECT_TRUE(ClickPanelItem(shown.m_panel, C3DMergeDlg::kSwapItem));
        EXPECT_TRUE(PumpUntil([&] { return shown.m_pair.ShiftX() == 12 && shown.m_pair.Left() == first; }, kLimitMs));

        // A click in the left half's active zone moves the block there; the
        // pair still lines up 12 pixels apart.
        const wxRect zone = shown.ActiveZone();
        // A quarter of the way into the zone is a spot away from its middle, so the block has to
        // move. The noise is displaced by 12 everywhere, so matching at the new place must give
        // the same shift.
        shown.OnLButtonDown(wxPoint(zone.x + zone.width / 4, zone.y + zone.height / 4), press);
        EXPECT_NE(shown.m_pair.Block(), block);
        EXPECT_EQ(shown.m_pair.ShiftX(), 12);
        EXPECT_EQ(shown.m_pair.ShiftY(), 0);
        wxKeyEvent enter = KeyDown(WXK_RETURN);
        shown.GetDlgItem(CDialogSprite::kIDOK)->OnKeyDown(enter);
    });
    EXPECT_EQ(box.DoModal(), CDialogSprite::kIDOK);
    EXPECT_TRUE(user.Ran());
    EXPECT_EQ(proposed, folder.Path() + "left.mpo");

    // Image 2 starts where the MP entries say; both pictures decode at the
    // overlap's size.
    const std::vector<uint8_t> file = FileBytes(target.ToStdString());
    ASSERT_GT(file.size(), 200u);
    // The index segment follows a 20-byte head, and the size of image 1 is 62 bytes into it. The
    // offset of image 2, at 82, counts from byte 28 of the file.
    const uint32_t n1 = U32At(file, 20 + 62);
    ASSERT_LT(n1 + 2u, file.size());
    EXPECT_EQ(U32At(file, 20 + 82), n1 - 28);
    EXPECT_EQ(file[n1], 0xFF);
    EXPECT_EQ(file[n1 + 1], 0xD8);
    CQuorinImage8 one, two;
    // Each picture gets only its own bytes, so it has to decode without the other. Both must have
    // the overlap's size, not the 400 x 300 of the photos.
    ASSERT_TRUE(CImageCodec::DecodeJpegMem(file.data(), n1, &one));
    ASSERT_TRUE(CImageCodec::DecodeJpegMem(file.data() + n1, uint32_t(file.size() - n1), &two));
    EXPECT_EQ(wxSize(int(one.m_nWidth), int(one.m_nHeight)), wxSize(388, 300));
    EXPECT_EQ(wxSize(int(two.m_nWidth), int(two.m_nHeight)), wxSize(388, 300));
}

TEST(MultiShotDialogsWindow, StereoSaveThatFailsIsToldAndACancelledChoiceWritesNothing)
{
    TempFolder folder;
    EditShell shell(folder);
    const wxString left = folder.Path() + "l.png", right = folder.Path() + "r.png";
    ASSERT_TRUE(WriteStereoPair(left, right, 5));
    ASSERT_TRUE(shell.Start());
    struct Case {
        // `choose` is the chooser's answer and `told` the number of messages expected: a cancelled
        // choice is silent, a failed save is reported once.
        bool choose;
        wxString path;
        size_t told;
    };
    const Case cases[] = {
        {false, folder.Path() + "never.mpo", 0},
        {true, folder.Path() + "missing/folder/x.mpo", 1},
    };
    int checked = 0;
    for (const Case& c : cases) {
        g_told.clear();
        C3DMergeDlg box;
        ASSERT_TRUE(box.Create("IDD_DLG_3DMAKER", wxRect()));
        ASSERT_TRUE(box.AddImage(left.wc_str(), right.wc_str()));
        box.m_pMessageBox = Record;
        box.m_chooseFile = [&](const wxString&, const wxString&, const wxString&, wxString* path) {
            *path = c.path;
            return c.choose;
        };
        ModalScript<C3DMergeDlg> user([](C3DMergeDlg& shown) {
            wxKeyEvent enter = KeyDown(WXK_RETURN);
            shown.GetDlgItem(CDialogSprite::kIDOK)->OnKeyDown(enter);
        });
        // The dialog closes with OK in both cases, so this result does not tell whether a file was
        // written.
        EXPECT_EQ(box.DoModal(), CDialogSprite::kIDOK);
        EXPECT_FALSE(wxFileExists(c.path));
        EXPECT_EQ(g_told.size(), c.told) << c.path;
        ++checked;
    }
    EXPECT_EQ(checked, 2);
}
