// The editing wizard on a real edit page, driven with the X server's
// pointer: the page's wizard command and the view's wizard button open it, a
// tile opens its choices, a choice opens its dialog, the check box writes
// the profile at once, a photo opened with the wizard switched on meets it
// first, and a project gets what its photo would. Screenshots
// WizardWindowTest-*.png.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/imagpng.h>

#include "Adjust/AdjustDialogWindow.h"
#include "BasicImageResource.h"
#include "EditPageWorkspace.h"
#include "EnhanceDynamicDlg.h"
#include "FilmFilter.h"
#include "GlobalData.h"
#include "SCheckBox.h"
#include "SharpenDlg.h"
#include "Tool.h"
#include "ToolManagement.h"
#include "WizardDlg.h"

namespace {

constexpr unsigned kWizardCommand = 18001;
// The view's wizard button, in the view's own coordinates.
const wxPoint kWizardButtonCentre(90 + 19, 1 + 19);

void PaintPhoto(int x, int y, unsigned char* r, unsigned char* g, unsigned char* b)
{
    *r = static_cast<unsigned char>(60 + x / 3);
    *g = static_cast<unsigned char>(80 + y / 3);
    *b = 120;
}

class WizardWindow : public AdjustDialogWindow {
protected:
    // The panel item's centre on the screen.
    wxPoint ItemCentre(CWizardDlg& dlg, unsigned id) const
    {
        const PanelItemPtr item = dlg.m_tiles.GetItem(id);
        if (!item)
            return wxPoint();
        return Screen(dlg.m_tiles, wxPoint(item->rect.x + item->rect.width / 2, item->rect.y + item->rect.height / 2));
    }
    static bool Ticked(CWizardDlg& dlg)
    {
        const auto* box = dynamic_cast<CSCheckBox*>(dlg.GetDlgItem(CWizardDlg::kAutoStartId));
        return box && box->GetCheck();
    }
    static bool Visible(CWizardDlg& dlg, unsigned id)
    {
        const PanelItemPtr item = dlg.m_tiles.GetItem(id);
        return item && item->visible;
    }
    // Waits until the wizard has faded in; false (and the wizard cancelled)
    // when it never did.
    bool Shown(CWizardDlg& dlg)
    {
        if (PumpUntil([&] { return dlg.m_nAlpha == 255; }, kLimitMs))
            return true;
        GiveUp(dlg, "the wizard never showed");
        return false;
    }
    // Clicks the wizard's check box and waits for the profile to hold `value`.
    bool ClickAutoStart(CWizardDlg& dlg, int value)
    {
        CMessageSprite* box = dlg.GetDlgItem(CWizardDlg::kAutoStartId);
        if (!box)
            return false;
        Click(Centre(*box));
        return PumpUntil([&] { return g_Data.GetProfileInt("Editor", "AutoWizard", -1) == value; }, kLimitMs);
    }
};

} // namespace

TEST_F(WizardWindow, TheCommandOpensTheBoardATileItsChoicesAndAChoiceItsDialog)
{
    OpenPhotoWithCommands(360, 240, PaintPhoto);
    ASSERT_NE(page, nullptr);
    // The dynamic range dialog that choice 13 opens; cancelled once seen.
    ModalScript<CEnhanceDynamicDlg> dynamic([&](CEnhanceDynamicDlg& shown) {
        Shot("WizardWindowTest", "4-dynamic-range");
        Click(Centre(*shown.GetDlgItem(CDialogSprite::kIDCancel)));
    });
    ASSERT_TRUE(RunCommand<CWizardDlg>(kWizardCommand, [&](CWizardDlg& dlg) {
        if (!Shown(dlg))
            return;
        // Every tile shows, no choice does.
        for (unsigned id : dlg.m_rgGroup)
            EXPECT_EQ(Visible(dlg, id), id % 10 == 0) << id;
        for (unsigned id : {70u, 80u, 90u})
            EXPECT_TRUE(Visible(dlg, id)) << id;
        EXPECT_FALSE(Ticked(dlg)) << "the test profile has the wizard off";
        Shot("WizardWindowTest", "1-board");

        // The exposure tile gives way to its three choices.
        Click(ItemCentre(dlg, 10));
        if (!PumpUntil([&] { return Visible(dlg, 11) && Visible(dlg, 12) && Visible(dlg, 13); }, kLimitMs))
            return GiveUp(dlg, "the exposure tile never opened");
        EXPECT_FALSE(Visible(dlg, 10));
        Shot("WizardWindowTest", "2-exposure-choices");

        // The noise tile instead: the exposure tile comes back.
        Click(ItemCentre(dlg, 40));
        if (!PumpUntil([&] { return Visible(dlg, 41) && Visible(dlg, 42); }, kLimitMs))
            return GiveUp(dlg, "the noise tile never opened");
        for (unsigned id : {11u, 12u, 13u, 40u})
            EXPECT_FALSE(Visible(dlg, id)) << id;
        EXPECT_TRUE(Visible(dlg, 10));
        Shot("WizardWindowTest", "3-noise-choices");

        // Back to exposure, and its dynamic range choice.
        Click(ItemCentre(dlg, 10));
        if (!PumpUntil([&] { return Visible(dlg, 13); }, kLimitMs))
            return GiveUp(dlg, "the exposure tile never opened again");
        Click(ItemCentre(dlg, 13));
    })) << "the wizard never opened, or stayed open";
    EXPECT_TRUE(PumpUntil([&] { return dynamic.Ran() && !shell->dlg->GetTopPopup(); }, 2 * kLimitMs))
        << "choice 13 opened no dynamic range dialog";
    EXPECT_EQ(g_Data.GetProfileInt("Editor", "AutoWizard", -1), 0) << "nobody touched the check box";
}

TEST_F(WizardWindow, TheViewsButtonOpensItTheCheckBoxWritesAtOnceAndContrastOpensTheSharpening)
{
    OpenPhotoWithCommands(360, 240, PaintPhoto);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(g_Data.WriteProfileInt("Editor", "AutoWizard", 1));

    // Unticked, then cancelled: the switch stays off, nothing else happens.
    const int steps = page->m_history.GetStepCount();
    {
        ModalScript<CWizardDlg> user([&](CWizardDlg& dlg) {
            if (!Shown(dlg))
                return;
            EXPECT_TRUE(Ticked(dlg));
            EXPECT_TRUE(ClickAutoStart(dlg, 0)) << "unticking never reached the profile";
            Click(Centre(*dlg.GetDlgItem(CDialogSprite::kIDCancel)));
        });
        Click(Screen(page->m_view, kWizardButtonCentre));
        ASSERT_TRUE(PumpUntil([&] { return user.Ran() && !shell->dlg->GetTopPopup(); }, 2 * kLimitMs))
            << "the view's wizard button opened nothing, or the wizard stayed open";
    }
    EXPECT_EQ(g_Data.GetProfileInt("Editor", "AutoWizard", -1), 0);
    EXPECT_EQ(page->m_history.GetStepCount(), steps);

    // Ticked again, then the local-contrast choice: the sharpen dialog
    // starts with that preset.
    bool contrast = false;
    ModalScript<CSharpenDlg> sharpen([&](CSharpenDlg& shown) {
        contrast = shown.m_bStartContrast;
        Click(Centre(*shown.GetDlgItem(CDialogSprite::kIDCancel)));
    });
    ASSERT_TRUE(RunCommand<CWizardDlg>(kWizardCommand, [&](CWizardDlg& dlg) {
        if (!Shown(dlg))
            return;
        EXPECT_FALSE(Ticked(dlg));
        EXPECT_TRUE(ClickAutoStart(dlg, 1)) << "ticking never reached the profile";
        Click(ItemCentre(dlg, 30));
        if (!PumpUntil([&] { return Visible(dlg, 32); }, kLimitMs))
            return GiveUp(dlg, "the sharpness tile never opened");
        Shot("WizardWindowTest", "5-sharpness-choices");
        Click(ItemCentre(dlg, 32));
    }));
    EXPECT_TRUE(PumpUntil([&] { return sharpen.Ran() && !shell->dlg->GetTopPopup(); }, 2 * kLimitMs))
        << "the local-contrast choice opened no sharpen dialog";
    EXPECT_TRUE(contrast) << "the sharpen dialog did not start with its local-contrast preset";
    EXPECT_EQ(g_Data.GetProfileInt("Editor", "AutoWizard", -1), 1);
}

TEST_F(WizardWindow, APhotoOpenedWithTheWizardOnMeetsItFirst)
{
    shell = std::make_unique<EditShell>(folder);
    ASSERT_TRUE(shell->Start());
    ASSERT_TRUE(g_Tools.Create());
    shell->m_bTools = true;
    ASSERT_TRUE(g_Data.WriteProfileInt("Editor", "AutoWizard", 1));
    wxImage image(300, 200);
    image.SetRGB(wxRect(0, 0, 300, 200), 90, 140, 200);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    const wxString photo = folder.Path() + "beach.png";
    ASSERT_TRUE(image.SaveFile(photo, wxBITMAP_TYPE_PNG));

    // The wizard comes up over the new page, whose first step is recorded;
    // the object tile without a selection picks the repair brush.
    CSEditPage* opened = nullptr;
    {
        ModalScript<CWizardDlg> user([&](CWizardDlg& dlg) {
            if (!Shown(dlg))
                return;
            opened = shell->Page();
            EXPECT_NE(opened, nullptr) << "the wizard came before the page";
            if (opened) {
                EXPECT_EQ(opened->m_history.GetStepCount(), 1);
            }
            Shot("WizardWindowTest", "6-on-opening");
            Click(ItemCentre(dlg, 80));
        });
        ASSERT_TRUE(shell->workspace.DevelopFile(photo));
        EXPECT_TRUE(user.Ran()) << "opening the photo showed no wizard";
    }
    ASSERT_NE(opened, nullptr);
    CTool* repair = opened->m_toolPage.ToolById(8);
    ASSERT_NE(repair, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return opened->m_view.GetObject() == repair; }, kLimitMs))
        << "the object tile did not pick the repair brush";

    // The photo's page again: made current, no second wizard.
    {
        ModalScript<CWizardDlg> user([](CWizardDlg& dlg) { dlg.EndDialog(CDialogSprite::kIDCancel); });
        ASSERT_TRUE(shell->workspace.DevelopFile(photo));
        PumpUntil([] { return false; }, 300);
        EXPECT_FALSE(user.Ran()) << "a photo already open got the wizard again";
    }
}

TEST_F(WizardWindow, AProjectGetsItsPhotosFollowUpAPageAlreadyOpenNone)
{
    using FOLLOW_UP = CEditPageWorkspace::FOLLOW_UP;
    shell = std::make_unique<EditShell>(folder);
    ASSERT_TRUE(shell->Start());
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage image(120, 80);
    image.SetRGB(wxRect(0, 0, 120, 80), 200, 120, 60);
    const wxString photo = folder.Path() + "dune.png", other = folder.Path() + "sea.png";
    ASSERT_TRUE(image.SaveFile(photo, wxBITMAP_TYPE_PNG) && image.SaveFile(other, wxBITMAP_TYPE_PNG));
    // A project of the photo without a metadata block: its header word is 0.
    const wxString project = folder.Path() + "dune.ovoc";
    {
        COVDoc doc;
        ASSERT_NE(doc.LoadFromFlatFile(photo.wc_str()), 0);
        wxFFile file(project, "wb");
        const uint32_t header = 0;
        ASSERT_EQ(file.Write(&header, sizeof header), sizeof header);
        ASSERT_TRUE(doc.Serialize(&file, false, true));
    }
    std::vector<FOLLOW_UP> seen;
    shell->workspace.SetFollowUp([&](CSEditPage& page, FOLLOW_UP what) {
        EXPECT_EQ(&page, shell->Page()) << "the follow-up is for the new, current page";
        seen.push_back(what);
    });
    ASSERT_TRUE(g_Data.WriteProfileInt("Editor", "AutoWizard", 1));

    EXPECT_FALSE(shell->workspace.LoadProject(project)) << "a project without metadata answers false";
    ASSERT_NE(shell->Page(), nullptr);
    EXPECT_EQ(seen, std::vector<FOLLOW_UP>{FOLLOW_UP::kWizard});
    // The photo is already open in the project's page: made current, nothing follows.
    ASSERT_TRUE(shell->workspace.DevelopFile(photo));
    EXPECT_EQ(seen.size(), 1u);
    // With the wizard switched off another photo gets nothing either.
    ASSERT_TRUE(g_Data.WriteProfileInt("Editor", "AutoWizard", 0));
    ASSERT_TRUE(shell->workspace.DevelopFile(other));
    EXPECT_EQ(seen, (std::vector<FOLLOW_UP>{FOLLOW_UP::kWizard, FOLLOW_UP::kNone}));
}

TEST_F(WizardWindow, TheFilmFollowUpOpensTheFilmEditorAndAMissingPictureNoWizard)
{
    OpenPhotoWithCommands(200, 150, PaintPhoto);
    ASSERT_NE(page, nullptr);
    {
        ModalScript<CFilmFilter> film([&](CFilmFilter& shown) {
            Shot("WizardWindowTest", "7-film-editor");
            Click(Centre(*shown.GetDlgItem(CDialogSprite::kIDCancel)));
        });
        CEditPageWorkspace::RunFollowUp(*page, CEditPageWorkspace::FOLLOW_UP::kFilmEditor);
        EXPECT_TRUE(film.Ran()) << "the film follow-up opened no film editor";
    }

    // Without one of its sample pictures the wizard does not open, and
    // nobody is told.
    ASSERT_TRUE(wxRemoveFile(CBasicImageResource::GetSkinPath("CONTRASTY.jpg")));
    ModalScript<CWizardDlg> user([](CWizardDlg& dlg) { dlg.EndDialog(CDialogSprite::kIDCancel); });
    const int steps = page->m_history.GetStepCount();
    page->m_view.RunWizard();
    PumpUntil([] { return false; }, 300);
    EXPECT_FALSE(user.Ran()) << "a wizard without its pictures showed";
    EXPECT_EQ(shell->dlg->GetTopPopup(), nullptr);
    EXPECT_TRUE(shell->questions.empty());
    EXPECT_EQ(page->m_history.GetStepCount(), steps);
}

TEST_F(WizardWindow, APluginPageOffersNoWizard)
{
    shell = std::make_unique<EditShell>(folder);
    ASSERT_TRUE(shell->Start());
    // A page of the host editor's image, made as the plug-in modes make it.
    CSEditPage plugin(L"plugin");
    plugin.m_bPlugin = true;
    CQuorinImage16 image;
    ASSERT_TRUE(image.Create(24, 16));
    ASSERT_TRUE(plugin.m_doc.AddImageLayer(&image, L"Plug-in image", 0));
    ASSERT_TRUE(plugin.Create(nullptr, shell->dlg, 77, wxRect(0, 0, 900, 600), 1));
    ModalScript<CWizardDlg> user([](CWizardDlg& dlg) { dlg.EndDialog(CDialogSprite::kIDCancel); });
    plugin.DispatchCommand(kWizardCommand);
    plugin.m_view.ProcessPanelFeedback(CSEditView::kWizardItem);
    PumpUntil([] { return false; }, 300);
    EXPECT_FALSE(user.Ran()) << "the wizard opened on a plug-in page";
    // Nor any other page button: save, information, add a picture, print.
    for (unsigned id : {11u, 12u, 13u, 15u, 22u})
        EXPECT_EQ(plugin.m_view.GetCmdPanel().GetItem(id), nullptr) << id;
    plugin.Free(true);
}
