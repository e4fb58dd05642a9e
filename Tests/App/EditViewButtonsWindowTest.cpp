// The edit view's page buttons beside the zoom strip, each clicked with the
// real pointer: save opens the save dialog, the information button the
// photo's properties, adding a picture puts the chosen file on top as a new
// layer, and print opens the print dialog on the page's picture.
#include <gtest/gtest.h>

#include <wx/image.h>

#include "EditCommandRouter.h"
#include "Effects/EffectDialogWindow.h"
#include "ModalTestSupport.h"
#include "OVLayer.h"
#include "PanelSprite.h"
#include "PrintManage.h"
#include "SaveDlg.h"
#include "SinglePrintDlg.h"

namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 200;

class EditViewButtonsWindow : public EffectDialogWindow {
protected:
    void SetUp() override
    {
        OpenPhoto(kWidth, kHeight, [](int, int, unsigned char* r, unsigned char* g, unsigned char* b) {
            *r = 180;
            *g = 120;
            *b = 60;
        });
    }
    // A real click on the command panel's button.
    void ClickButton(unsigned id)
    {
        const CPanelSprite& panel = page->m_view.GetCmdPanel();
        PanelItemPtr item = panel.GetItem(id);
        if (!item) {
            ADD_FAILURE() << "no button " << id;
            return;
        }
        Click(Screen(panel, wxPoint(item->rect.x + item->rect.width / 2, item->rect.y + item->rect.height / 2)));
    }
};

} // namespace

TEST_F(EditViewButtonsWindow, EachPageButtonReachesWhatItStandsFor)
{
    // The buttons lie one beside the other from x 50, 39 x 38 each.
    const struct {
        unsigned id;
        int x;
    } buttons[] = {{11, 50}, {13, 90}, {12, 130}, {15, 170}, {22, 210}};
    for (const auto& button : buttons) {
        PanelItemPtr item = page->m_view.GetCmdPanel().GetItem(button.id);
        ASSERT_TRUE(item) << button.id;
        EXPECT_EQ(item->rect, wxRect(button.x, 1, 39, 38)) << button.id;
    }
    Shot("EditViewButtonsWindowTest", "1-buttons");

    // Save: the save dialog, cancelled.
    {
        ModalScript<CSaveDlg> user([](CSaveDlg& shown) { shown.EndDialog(CDialogSprite::kIDCancel); });
        ClickButton(CSEditView::kSaveItem);
        EXPECT_TRUE(PumpUntil([&] { return user.Ran() && !dynamic_cast<CSaveDlg*>(g_pMainWindow->GetTopPopup()); },
                              kLimitMs))
            << "the save button never opened the save dialog";
    }

    // Information: the properties of the page's own file.
    wxString shownPath;
    page->m_view.SetExifDialog([&](CMetaData::EXIF_INFO*, const wchar_t* path) { shownPath = path; });
    ClickButton(CSEditView::kInfoItem);
    EXPECT_TRUE(PumpUntil([&] { return !shownPath.empty() || !shell->questions.empty(); }, kLimitMs))
        << "the information button did nothing";
    EXPECT_TRUE(shownPath.EndsWith("photo.png")) << shownPath;

    // Add a picture: the chosen file becomes the top layer, one step.
    const wxString added = folder.Path() + "added.png";
    {
        wxImage picture(40, 30);
        picture.SetRGB(wxRect(0, 0, 40, 30), 20, 200, 40);
        ASSERT_TRUE(picture.SaveFile(added, wxBITMAP_TYPE_PNG));
    }
    page->m_layerPage.SetChoosePicture([&] { return added; });
    const int stepsBefore = page->m_history.GetStepCount();
    ClickButton(CSEditView::kAddImageItem);
    ASSERT_TRUE(PumpUntil([&] { return page->m_doc.m_rgpLayers.size() == 2; }, kLimitMs))
        << "the add button never added the picture";
    {
        wxMutexLocker lock(page->m_doc.m_Lock);
        const CQuorinImage16& top = page->m_doc.m_rgpLayers.back()->m_Bmp;
        EXPECT_EQ(top.m_nWidth, 40u);
        EXPECT_EQ(top.m_nHeight, 30u);
    }
    EXPECT_EQ(page->m_history.GetStepCount(), stepsBefore + 1);

    // Print: the print dialog on the flattened page.
    CEditCommandRouter router(shell->workspace);
    router.SetPageSetup([](CPrintManage& manage) {
        manage.SetPaperGeometry(wxSize(210, 297), wxSize(2480, 3508), wxRect(0, 0, 2480, 3508));
        return true;
    });
    page->SetCommandTargets(&router);
    wxSize printed;
    {
        ModalScript<CSinglePrintDlg> user([&](CSinglePrintDlg& shown) {
            printed = wxSize(int(shown.m_Image.m_nWidth), int(shown.m_Image.m_nHeight));
            shown.EndDialog(CDialogSprite::kIDCancel);
        });
        ClickButton(CSEditView::kPrintItem);
        EXPECT_TRUE(PumpUntil(
            [&] { return user.Ran() && !dynamic_cast<CSinglePrintDlg*>(g_pMainWindow->GetTopPopup()); }, kLimitMs))
            << "the print button never opened the print dialog";
    }
    page->SetCommandTargets(nullptr);
    EXPECT_EQ(printed, wxSize(kWidth, kHeight));
}
