// The extraction wizard and the task upload dialog on the real window: a
// real click on the chroma-key tile chooses that page; the upload dialog
// checks the details, keeps them in the profile and sends the picture to a
// fake server, reporting the outcome (screenshots MaskDialogsWindowTest-*.png).
#include <gtest/gtest.h>

#include "EditSprite.h"
#include "FakeTaskServer.h"
#include "FrameTestSupport.h"
#include "GlobalData.h"
#include "MatWizardDlg.h"
#include "ModalTestSupport.h"
#include "QuorinApplication.h"
#include "QuorinImage16.h"
#include "SMessageDlg.h"
#include "SubmitTaskDlg.h"
#include "SubmitTaskThread.h"
#include "TempFolder.h"

namespace {

// Upper limit in milliseconds for the waits below; a wait returns as soon as its condition holds,
// so only a failing test takes this long.
constexpr int kLimitMs = 20000;

// Notes and closes every message box that shows.
class AnswerEveryMessage : public wxTimer {
public:
    // Keeps a reference to the caller's list, which must outlive the timer. Ticks come every 20 ms
    // and need a running event loop, such as the one PumpUntil or DoModal provides.
    explicit AnswerEveryMessage(std::vector<std::wstring>& said) : m_said(said) { Start(20); }
    ~AnswerEveryMessage() override { Stop(); }
    void Notify() override
    {
        auto* box = g_pMainWindow ? dynamic_cast<CSMessageDlg*>(g_pMainWindow->GetTopPopup()) : nullptr;
        // A box already told to end may still be the top popup at the next tick. Its nonzero end
        // code keeps it from being noted twice, which would upset the tests' message counts.
        if (!box || !box->m_bVisible || box->GetEndCode() != 0)
            return;
        m_said.push_back(box->m_szText);
        box->EndDialog(MSGBOX_ID_OK);
    }

private:
    std::vector<std::wstring>& m_said;
};

class MaskDialogsWindowTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        g_Data.SetFolders(m_folder.Path(), m_folder.Path(), m_folder.Path());
    }
    void TearDown() override
    {
        // Ends an upload still under way before the base class takes the frame down.
        CSubmitTaskThread::StopAndWait();
        FrameTest::TearDown();
    }
    // Full opacity, 255, marks the end of the fade-in.
    bool Shown(CDialogSprite& box) { return PumpUntil([&] { return box.m_nAlpha == 255; }, kLimitMs); }
    void Shot(const char* name)
    {
        // The condition never holds, so this pumps events for the whole 300 ms and lets pending
        // painting finish before the picture is taken.
        PumpUntil([] { return false; }, 300);
        Screenshot(frame).SaveFile(wxString::Format("MaskDialogsWindowTest-%s.png", name), wxBITMAP_TYPE_PNG);
    }
    bool Type(CDialogSprite& box, unsigned id, const wchar_t* text)
    {
        // An unknown id or a control of another type gives null, and the caller sees false.
        auto* edit = dynamic_cast<CEditSprite*>(box.GetDlgItem(id));
        return edit && edit->SetText(text, false);
    }

    TempFolder m_folder;
};

} // namespace

TEST_F(MaskDialogsWindowTest, WizardTileChoosesTheChromaKeyPage)
{
    {
        CMatWizardDlg wizard;
        ASSERT_TRUE(wizard.Create("IDD_DLG_MATWIZARD", wxRect()));
        bool clicked = false;
        ModalScript<CMatWizardDlg> user([&](CMatWizardDlg& box) {
            const PanelItemPtr tile = box.m_tiles.GetItem(3);
            if (!Shown(box) || !tile) {
                ADD_FAILURE() << "no chroma-key tile";
                // The modal loop has to be ended on failure too, or DoModal would not return.
                return box.EndDialog(CDialogSprite::kIDCancel);
            }
            Shot("wizard");
            const wxRect r = tile->rect;
            // The tile's rectangle is relative to the tile panel, so its centre is converted to
            // the top window and then to the screen.
            ClickAt(ScreenPoint(box.m_tiles.ClientToTop(wxPoint(r.x + r.width / 2, r.y + r.height / 2))));
            clicked = true;
        });
        // The script ends the box itself only on failure, with kIDCancel, so kIDOK has to come
        // from the click.
        EXPECT_EQ(wizard.DoModal(), CDialogSprite::kIDOK);
        EXPECT_TRUE(clicked);
        EXPECT_EQ(wizard.GetChoice(), CMatWizardDlg::kChromaKey);
    }
    // Escape ends it without a choice.
    CMatWizardDlg wizard;
    ASSERT_TRUE(wizard.Create("IDD_DLG_MATWIZARD", wxRect()));
    ModalScript<CMatWizardDlg> user([&](CMatWizardDlg& box) { box.OnCancel(); });
    EXPECT_EQ(wizard.DoModal(), CDialogSprite::kIDCancel);
    EXPECT_TRUE(user.Ran());
}

TEST_F(MaskDialogsWindowTest, UploadChecksTheDetailsSendsThePictureAndReports)
{
    FakeServer server(Reply("SENT", 210, 8, 8, {1, 0, 0, 0, 0, 0, 0, 0}), false);
    ASSERT_NE(server.Port(), 0);
    // Server, port and name go into the profile before the dialog is created; the address is left
    // unset for the first check.
    g_Data.WriteProfileString("Task", "Server", "127.0.0.1");
    g_Data.WriteProfileInt("Task", "Port", server.Port());
    g_Data.WriteProfileString("User", "Name", "Ann");
    CQuorinImage16 picture;
    ASSERT_TRUE(picture.Create(64, 48));
    for (unsigned y = 0; y < 48; ++y)
        for (unsigned x = 0; x < 64; ++x)
            picture.GetRow(y)[x] = CPixel16{uint16_t(x * 1000), uint16_t(y * 1300), 30000, 65535};

    CSubmitTaskDlg dialog;
    ASSERT_TRUE(dialog.Create("IDD_DLG_TASK", wxRect()));
    dialog.m_pPicture = &picture;
    std::vector<std::wstring> said;
    // Declared after the list it fills, so it is destroyed first and its timer stops while the
    // list still exists.
    AnswerEveryMessage answers(said);
    ModalScript<CSubmitTaskDlg> user([&](CSubmitTaskDlg& box) {
        if (!Shown(box)) {
            ADD_FAILURE() << "the dialog never showed";
            return box.EndDialog(CDialogSprite::kIDCancel);
        }
        // The name from the profile, no address yet.
        EXPECT_EQ(box.m_strName, L"Ann");
        EXPECT_EQ(box.m_strEmail, L"");
        EXPECT_FALSE(box.m_jpeg.empty());
        Shot("task");
        // An address without "@" is refused and nothing is kept.
        EXPECT_TRUE(Type(box, CSubmitTaskDlg::kEmailID, L"annexample"));
        box.OnOK();
        EXPECT_TRUE(PumpUntil([&] { return said.size() == 1; }, kLimitMs)) << "no refusal";
        wxString kept;
        g_Data.GetProfileString("User", "Email", wxString(), kept);
        EXPECT_TRUE(kept.empty());
        // A good address is kept and the upload runs.
        EXPECT_TRUE(Type(box, CSubmitTaskDlg::kEmailID, L"ann@example.org"));
        EXPECT_TRUE(Type(box, CSubmitTaskDlg::kMessageID, L"The dog, please"));
        box.OnOK();
        // The second message is the upload's outcome. Waiting for it keeps the dialog open until
        // the upload has reported; the cancel that follows is why DoModal gives kIDCancel even
        // after a successful upload.
        EXPECT_TRUE(PumpUntil([&] { return said.size() == 2; }, kLimitMs)) << "no report of the upload";
        box.OnCancel();
    });
    EXPECT_EQ(dialog.DoModal(), CDialogSprite::kIDCancel);
    ASSERT_TRUE(user.Ran());
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[0], std::wstring(g_App.m_StringTab.Str("dlgInvalidSubmit")));
    EXPECT_EQ(said[1], std::wstring(g_App.m_StringTab.Str("taskSent")));
    wxString email;
    g_Data.GetProfileString("User", "Email", wxString(), email);
    EXPECT_EQ(email, "ann@example.org");
    // The whole JPEG reached the server after the information block.
    const Bytes got = server.Received();
    // The second block starts at 17 + 6661 = 6678 and its code is at 6682. The picture follows 17
    // bytes later, at 6695, with FF D8, the marker that opens every JPEG.
    ASSERT_GT(got.size(), 17 + 6661 + 17u);
    EXPECT_EQ(got[17 + 6661 + 4], 211);
    EXPECT_EQ(got[17 + 6661 + 17], 0xFF);
    EXPECT_EQ(got[17 + 6661 + 18], 0xD8);
}
