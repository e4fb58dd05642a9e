// What the rename and convert dialog computes without a window: the
// outcome it shows for the photos, the name and the format chosen, taken
// names included, the format menu's items, and the photos it accepts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QuorinApplication.h"
#include "RenameDlg.h"
#include "TempFolder.h"

namespace {

// The program's own texts, whichever test of the program loads them first.
void AddTexts()
{
    if (!g_App.m_StringTab.HaveString(L"renameInto")) {
        ASSERT_TRUE(g_App.m_StringTab.LoadResFile(DORVEX_RESOURCES "/basic/resource.txt"));
        g_App.m_StringTab.Sort();
    }
}

std::string Describe(const CRenameConvert& job, bool single)
{
    return CRenameDlg::DescribePlan(job.Plan(), single).utf8_string();
}

} // namespace

TEST(RenameDlg, OnePhotoShowsItsNewNameOrWhyItCannotHaveIt)
{
    AddTexts();
    TempFolder temp;
    const wxString photo = temp.Write("IMG_1.JPG", "x");
    temp.Write("Taken.JPG", "x");
    temp.Write("Taken.png", "x");
    struct Case {
        const char* name;
        int type;
        const char* shown;
    } cases[] = {
        {"Holiday", IMAGE_TYPE_JPEG, "New file: Holiday.JPG"}, // the extension as written
        {"img_1", IMAGE_TYPE_JPEG, "The file keeps its name."},
        {"IMG_1", IMAGE_TYPE_JPEG, "The file keeps its name."},
        {"Taken", IMAGE_TYPE_JPEG, "Taken.JPG already exists and is never replaced. Choose another name."},
        {"Taken", IMAGE_TYPE_BMP, "New file: Taken.bmp"},
        {"Taken", IMAGE_TYPE_PNG, "Taken.png already exists and is never replaced. Choose another name."},
        {"IMG_1", IMAGE_TYPE_PNG, "New file: IMG_1.png"},
        {"..", IMAGE_TYPE_JPEG, "This name cannot be used for a file."},
        {".", IMAGE_TYPE_PNG, "This name cannot be used for a file."},
        {"", IMAGE_TYPE_JPEG, "This name cannot be used for a file."},
    };
    for (const Case& c : cases) {
        CRenameConvert job({photo});
        job.SetName(c.name);
        job.SetTargetType(c.type);
        EXPECT_EQ(Describe(job, true), c.shown) << c.name << " " << c.type;
    }
}

TEST(RenameDlg, SeveralPhotosShowHowManyGetAFileAndWhichNamesAreTaken)
{
    AddTexts();
    TempFolder temp;
    std::vector<wxString> photos;
    for (const char* name : {"keep.jpg", "a.png", "a.bmp", "b.bmp", "c.tif", "d.gif", "e.tga", "f.pcx"})
        photos.push_back(temp.Write(name, "x"));
    for (const char* name : {"b.jpg", "d.jpg", "e.jpg"})
        temp.Write(name, "x");

    struct Case {
        size_t count; // the first photos of the list
        int type;
        const char* shown;
    } cases[] = {
        {2, IMAGE_TYPE_JPEG, "New files: 1 of 2 photos."},
        // a.bmp would meet a.png's new copy; b.jpg is there already.
        {4, IMAGE_TYPE_JPEG, "New files: 1 of 4 photos.\nAlready there, left as they are: a.jpg, b.jpg"},
        // Four taken names: the first three are listed.
        {8, IMAGE_TYPE_JPEG, "New files: 3 of 8 photos.\nAlready there, left as they are: a.jpg, b.jpg, d.jpg, \u2026"},
        {8, IMAGE_TYPE_PNG, "New files: 6 of 8 photos.\nAlready there, left as they are: a.png"},
        {3, IMAGE_TYPE_BMP, "New files: 1 of 3 photos.\nAlready there, left as they are: a.bmp"},
    };
    for (const Case& c : cases) {
        CRenameConvert job(std::vector<wxString>(photos.begin(), photos.begin() + long(c.count)));
        job.SetTargetType(c.type);
        job.SetName("ignored with several photos");
        EXPECT_EQ(Describe(job, false), c.shown) << c.count << " " << c.type;
    }
}

TEST(RenameDlg, TheFormatMenuPicksTheTargetAndTheDialogTakesOnlyPathsItCanHold)
{
    AddTexts();
    TempFolder temp;
    CRenameDlg dialog;
    EXPECT_EQ(dialog.GetTargetType(), IMAGE_TYPE_JPEG);
    EXPECT_TRUE(dialog.AddFile(temp.Write("a.tif", "x"), "a.tif"));
    EXPECT_TRUE(dialog.AddFile(temp.Write("b.png", "x"), "b.png"));
    // A path cut to fit would name another file.
    EXPECT_FALSE(dialog.AddFile(temp.Path() + wxString('n', CRenameDlg::RENAME_FILE::kPathChars) + ".jpg", "n"));
    EXPECT_FALSE(dialog.AddFile("", ""));
    ASSERT_EQ(dialog.m_files.size(), 2u);
    EXPECT_EQ(std::wstring(dialog.m_files[1].name), L"b.png");

    struct Step {
        unsigned item;
        int type;
    } steps[] = {{CRenameDlg::kMenuBmp, IMAGE_TYPE_BMP},
                 {CRenameDlg::kMenuPng, IMAGE_TYPE_PNG},
                 {7, IMAGE_TYPE_PNG}, // not a format: nothing changes
                 {CRenameDlg::kMenuJpg, IMAGE_TYPE_JPEG}};
    for (const Step& s : steps) {
        dialog.ChooseFormat(s.item);
        EXPECT_EQ(dialog.GetTargetType(), s.type) << s.item;
    }
    // The work the controls describe: both photos, the chosen type.
    dialog.ChooseFormat(CRenameDlg::kMenuPng);
    const std::vector<CRenameConvert::TARGET> plan = dialog.Job().Plan();
    ASSERT_EQ(plan.size(), 2u);
    EXPECT_EQ(plan[0].path, temp.Path() + "a.png");
    EXPECT_EQ(int(plan[0].outcome), int(CRenameConvert::Outcome::Write));
    EXPECT_EQ(int(plan[1].outcome), int(CRenameConvert::Outcome::Keep));
}
