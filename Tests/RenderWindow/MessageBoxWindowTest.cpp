// The program's message box on the X server: its buttons, keys and answers,
// its growth for long messages, the failures it answers with, and the
// layout dialogs reporting refused numbers through it.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "FrameTestSupport.h"
#include "ModalTestSupport.h"
#include "QuorinApplication.h"
#include "SMessageDlg.h"
#include "SStaticText.h"

namespace {

const char* const kTimeoutHelp = " (-101: the box was still up after a minute)";

// What a script saw of a box.
struct SeenBox {
    std::wstring text;
    int icon = -1;
    int buttons = -1;
    wxSize size;
    bool okShown = false, yesShown = false, noShown = false, checkShown = false;
};

SeenBox Look(CSMessageDlg& box)
{
    SeenBox seen;
    seen.text = static_cast<CSStaticText*>(box.GetDlgItem(CSMessageDlg::kTextID))->m_strText;
    seen.icon = box.m_nIcon;
    seen.buttons = box.m_nButtons;
    seen.size = box.m_rect.GetSize();
    seen.okShown = box.GetDlgItem(MSGBOX_ID_OK)->m_bVisible;
    seen.yesShown = box.GetDlgItem(MSGBOX_ID_YES)->m_bVisible;
    seen.noShown = box.GetDlgItem(MSGBOX_ID_NO)->m_bVisible;
    seen.checkShown = box.GetDlgItem(CSMessageDlg::kCheckBoxID)->m_bVisible;
    return seen;
}

wxKeyEvent KeyDown(int code)
{
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = code;
    return key;
}

class MessageBoxWindowTest : public FrameTest {
protected:
    // Waits until the box is whole on the screen: the OK button's place no
    // longer shows what lay there before.
    bool ShownOnScreen(CSMessageDlg& box, wxImage* shot)
    {
        return PumpUntil(
            [&] {
                // Whole, and no longer under the fade of a box closed before.
                if (box.m_nAlpha != 255 || IsFading(window))
                    return false;
                *shot = Screenshot(frame);
                const wxPoint icon = OnScreen(box.ClientToTop(wxPoint(10 + 24, 40 + 40)));
                // A point of the icon that every icon paints brightly over the dark frame.
                return shot->GetRed(icon.x, icon.y) + shot->GetGreen(icon.x, icon.y) + shot->GetBlue(icon.x, icon.y)
                       > 300;
            },
            20000);
    }
};

} // namespace

TEST_F(MessageBoxWindowTest, ButtonsKeysAndAnswers)
{
    // The OK box: only OK shows; Y and N do nothing; a real click answers.
    SeenBox seen;
    {
        ModalScript<CSMessageDlg> user([&](CSMessageDlg& box) {
            seen = Look(box);
            wxImage shot;
            EXPECT_TRUE(ShownOnScreen(box, &shot)) << "the box never reached the screen";
            EXPECT_TRUE(shot.SaveFile("MessageBoxWindowTest-ok.png", wxBITMAP_TYPE_PNG));
            EXPECT_EQ(window->GetFocus(), box.GetDlgItem(MSGBOX_ID_OK));
            for (int key : {'Y', 'N'}) {
                wxKeyEvent event = KeyDown(key);
                window->OnKeyDown(event);
            }
            EXPECT_EQ(box.GetEndCode(), 0);
            ClickOn(box.GetDlgItem(MSGBOX_ID_OK));
        });
        EXPECT_EQ(QuorinMessageBox("The photo was saved.", MSGBOX_ICON_INFORMATION, MSGBOX_OK, false), MSGBOX_ID_OK)
            << kTimeoutHelp;
        EXPECT_TRUE(user.Ran());
    }
    EXPECT_EQ(seen.text, L"The photo was saved.");
    EXPECT_EQ(seen.icon, MSGBOX_ICON_INFORMATION);
    EXPECT_TRUE(seen.okShown);
    EXPECT_FALSE(seen.yesShown || seen.noShown || seen.checkShown);
    // A short message leaves the layout's size (the client size plus the
    // title bar).
    EXPECT_EQ(seen.size, wxSize(420, 150 + CDialogSprite::kTitleBarHeight));
    EXPECT_EQ(window->GetTopPopup(), nullptr);

    // The Yes/No box: Y and N are hot keys of the box (a key-down event
    // carries the capital); the small letters answer as well.
    const struct {
        int key;
        bool throughWindow;
        int answer;
    } keys[] = {
        {'Y', true, MSGBOX_ID_YES},
        {'N', true, MSGBOX_ID_NO},
        {'y', false, MSGBOX_ID_YES},
        {'n', false, MSGBOX_ID_NO},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(char(k.key));
        ModalScript<CSMessageDlg> user([&](CSMessageDlg& box) {
            seen = Look(box);
            wxKeyEvent event = KeyDown(k.key);
            if (k.throughWindow)
                window->OnKeyDown(event);
            else
                box.OnKeyDown(event);
        });
        EXPECT_EQ(QuorinMessageBox("Replace the file?", MSGBOX_ICON_QUESTION, MSGBOX_YESNO, false), k.answer)
            << kTimeoutHelp;
        EXPECT_TRUE(seen.yesShown && seen.noShown);
        EXPECT_FALSE(seen.okShown || seen.checkShown);
    }

    // Clicking No, and closing by the title bar, which is neither OK nor Yes.
    const struct {
        unsigned button;
        int answer;
    } clicks[] = {{MSGBOX_ID_NO, MSGBOX_ID_NO}, {MSGBOX_ID_YES, MSGBOX_ID_YES}, {0, MSGBOX_ID_CLOSED}};
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.button);
        ModalScript<CSMessageDlg> user([&](CSMessageDlg& box) {
            if (c.button == MSGBOX_ID_NO) {
                wxImage shot;
                EXPECT_TRUE(ShownOnScreen(box, &shot)) << "the box never reached the screen";
                EXPECT_TRUE(shot.SaveFile("MessageBoxWindowTest-yesno.png", wxBITMAP_TYPE_PNG));
            }
            ClickOn(c.button ? static_cast<CSprite*>(box.GetDlgItem(c.button)) : &box.m_closeButton);
        });
        EXPECT_EQ(QuorinMessageBox("Discard the changes to this mask?", MSGBOX_ICON_WARNING, MSGBOX_YESNO, true),
                  c.answer)
            << kTimeoutHelp;
    }
}

TEST_F(MessageBoxWindowTest, LongMessagesGrowTheBoxDownward)
{
    const std::wstring message =
        L"The picture could not be opened. It may be damaged, or it may use a kind of compression that is not "
        L"supported. Try to open it in another program and save it again as JPEG or TIFF, then open that copy. "
        L"Nothing of the picture has been changed.";
    // The layout's text control is 316 x 56 and keeps 10 pixels to spare;
    // the message rendered at its width needs more.
    CQuorinImage8 rendered;
    ASSERT_TRUE(g_App.m_ImageResource.MultiLineStringToBitmap(&rendered, message.c_str(), 316));
    const int grow = int(rendered.m_nHeight) - (56 - 10);
    ASSERT_GT(grow, 0);

    wxRect box0, text, ok, check;
    int lineRow = -1;
    ModalScript<CSMessageDlg> user([&](CSMessageDlg& box) {
        box0 = box.m_rect;
        text = box.GetDlgItem(CSMessageDlg::kTextID)->m_rect;
        ok = box.GetDlgItem(MSGBOX_ID_OK)->m_rect;
        check = box.GetDlgItem(CSMessageDlg::kCheckBoxID)->m_rect;
        wxImage shot;
        EXPECT_TRUE(ShownOnScreen(box, &shot)) << "the box never reached the screen";
        EXPECT_TRUE(shot.SaveFile("MessageBoxWindowTest-long.png", wxBITMAP_TYPE_PNG));
        // The rule above the buttons: the middle of its row is the line's grey.
        {
            wxMutexLocker lock(box.m_mutex);
            for (int y = 0; y < int(box.m_canvas.m_nHeight); ++y) {
                const CPixel8 p = box.m_canvas.GetRow(unsigned(y))[box.m_rect.width / 2];
                if (p.r == 0x50 && p.g == 0x50 && p.b == 0x50 && p.a == 0xff)
                    lineRow = y;
            }
        }
        ClickOn(box.GetDlgItem(MSGBOX_ID_OK));
    });
    EXPECT_EQ(QuorinMessageBox(message, MSGBOX_ICON_ERROR, MSGBOX_OK, true), MSGBOX_ID_OK) << kTimeoutHelp;
    // Exactly the difference, downward: the layout's places plus the growth.
    EXPECT_EQ(box0.GetSize(), wxSize(420, 175 + grow));
    EXPECT_EQ(text, wxRect(88, 12 + 30, 316, 56 + grow));
    EXPECT_EQ(ok, wxRect(316, 110 + 30 + grow, 90, 28));
    EXPECT_EQ(check, wxRect(88, 74 + 30 + grow, 316, 24));
    EXPECT_EQ(lineRow, ok.y - 10);
}

TEST_F(MessageBoxWindowTest, FailuresAnswerWithoutShowingAnything)
{
    const wxString root = g_App.GetResourceRoot();
    // No layout at all: -1. A layout without the message text: 0.
    g_App.SetResourceRoot(wxString::FromUTF8(DORVEX_TEST_DATA));
    EXPECT_EQ(QuorinMessageBox("lost", MSGBOX_ICON_ERROR, MSGBOX_OK, false), MSGBOX_NOT_CREATED);
    g_App.SetResourceRoot(wxString::FromUTF8(DORVEX_TEST_DATA) + "/textless/");
    EXPECT_EQ(QuorinMessageBox("lost", MSGBOX_ICON_ERROR, MSGBOX_OK, false), MSGBOX_FAILED_INIT);
    g_App.SetResourceRoot(root);
    EXPECT_EQ(window->GetTopPopup(), nullptr);
    EXPECT_EQ(g_nCurDlgZOrder, 160);
}

TEST_F(MessageBoxWindowTest, LayoutDialogsReportRefusedNumbers)
{
    if (!g_App.m_StringTab.HaveString(L"dlgUpdateRange")) {
        ASSERT_TRUE(g_App.InitString());
    }
    CDialogSprite dialog;
    ASSERT_TRUE(dialog.CSprite::Create(nullptr, window, 77, wxRect(100, 80, 300, 200), g_nCurDlgZOrder));
    auto info = std::make_unique<CDialogSprite::_CTRL_INFO_>();
    info->type = CDialogSprite::CTRL_TYPE_STATIC;
    info->id = 1;
    info->rect = wxRect(10, 40, 120, 24);
    dialog.m_controls.push_back(std::move(info));
    ASSERT_TRUE(dialog.CreateEachCtrl());

    const struct {
        int type;
        const wchar_t* text;
        const wchar_t* message;
    } cases[] = {
        {CDialogSprite::DATA_UINT, L"-1", L"Please enter a number that is not negative."},
        {CDialogSprite::DATA_RANGE, L"9", L"Please enter a whole number from 10 to 100."},
        {CDialogSprite::DATA_RANGE, L"101", L"Please enter a whole number from 10 to 100."},
        // 2^32 + 50 must not wrap into the range.
        {CDialogSprite::DATA_RANGE, L"4294967346", L"Please enter a whole number from 10 to 100."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.type << " '" << wxString(c.text) << "'");
        dialog.m_dataPairs.clear();
        int value = -12345;
        dialog.AddUpdateDataPair(1, &value, c.type, 100, 10);
        std::wstring copy = c.text;
        static_cast<CDialogControl*>(dialog.GetDlgItem(1))->SetValue(copy.data());
        SeenBox seen;
        ModalScript<CSMessageDlg> user([&](CSMessageDlg& box) {
            seen = Look(box);
            box.EndDialog(MSGBOX_ID_OK);
        });
        EXPECT_FALSE(dialog.UpdateData(true));
        EXPECT_TRUE(user.Ran()) << "no message box";
        EXPECT_EQ(value, -12345);
        EXPECT_EQ(seen.text, c.message);
        EXPECT_EQ(seen.icon, MSGBOX_ICON_ERROR);
        EXPECT_EQ(seen.buttons, MSGBOX_OK);
    }
}
