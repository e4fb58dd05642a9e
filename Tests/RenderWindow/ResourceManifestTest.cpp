#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

#include "FormatCheck.h"
#include "QuorinSkin.h"
#include "ResourceManifest.h"
#include "StringTab.h"

// Checks the resource pack the build made against the manifest, and the
// manifest's strips against the cell layout the toolkit's code indexes into.

namespace {

const wxString kRoot = wxString::FromUTF8(DORVEX_RESOURCES) + "/";

// The skins of the pack, and the basic folder each is read from.
struct SKIN_CASE {
    const wchar_t* name;
    const char* basic;
};
const SKIN_CASE kSkins[] = {{L"", "basic/"}, {L"bright", "basic.bright/"}};

// Where the loader finds a picture with the skin active.
wxString PathOf(const CQuorinSkin& skin, const RESOURCE_IMAGE& img)
{
    return img.folder == ResourceFolder::Basic ? skin.BasicFile(img.name) : skin.SkinFile(img.name);
}

CQuorinSkin Skin(const wchar_t* name)
{
    CQuorinSkin skin;
    skin.Init(kRoot, name);
    return skin;
}

wxString PathOf(const RESOURCE_IMAGE& img)
{
    return PathOf(Skin(L""), img);
}

// WCAG relative luminance of an sRGB colour, and the contrast of two.
double Luminance(int r, int g, int b)
{
    auto linear = [](int v) {
        const double c = v / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

double Contrast(CPixel8 a, CPixel8 b)
{
    const double la = Luminance(a.r, a.g, a.b), lb = Luminance(b.r, b.g, b.b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The mean grey of a picture's pixels, weighted by their alpha.
double MeanLevel(const wxImage& image)
{
    double sum = 0, weight = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            const double a = image.HasAlpha() ? image.GetAlpha(x, y) : 255;
            sum += a * (image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y)) / 3.0;
            weight += a;
        }
    return weight > 0 ? sum / weight : 0;
}

// A picture of the pack: PNG, or JPEG for the demonstration photos.
bool LoadPicture(const wxString& path, wxImage& image)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
        wxImage::AddHandler(new wxJPEGHandler);
    return image.LoadFile(path, path.EndsWith(".jpg") ? wxBITMAP_TYPE_JPEG : wxBITMAP_TYPE_PNG);
}

// The dialog of that name in a layout document; null when there is none.
const wxXmlNode* FindDialog(const wxXmlDocument& doc, const wxString& name)
{
    for (const wxXmlNode* n = doc.GetRoot()->GetChildren(); n; n = n->GetNext()) {
        if (n->GetName() == "object" && n->GetAttribute("class") == "wxDialog" && n->GetAttribute("name") == name)
            return n;
    }
    return nullptr;
}

// What keeps a layout file from making a dialog: it must hold a wxDialog
// named after the file, with a title and a size, and directly on it only
// controls of the classes dialogs show (static texts may go without an id,
// every other control has a numeric one). Empty when it is sound.
std::vector<std::string> LayoutProblems(const wxString& path)
{
    std::vector<std::string> problems;
    wxXmlDocument doc;
    {
        wxLogNull quiet;
        if (!doc.Load(path))
            return {"not well-formed"};
    }
    const wxString name = wxFileName(path).GetName();
    const wxXmlNode* dialog = FindDialog(doc, name);
    if (!dialog)
        return {"no wxDialog named " + name.ToStdString()};
    static const std::set<wxString> kClasses = {"wxStaticText", "wxButton",      "wxTextCtrl",    "wxListBox",
                                                "wxSlider",     "wxRadioBox",    "wxRadioButton", "wxCheckBox"};
    bool title = false, size = false;
    for (const wxXmlNode* n = dialog->GetChildren(); n; n = n->GetNext()) {
        title = title || n->GetName() == "title";
        size = size || n->GetName() == "size";
        if (n->GetName() != "object")
            continue;
        const wxString cls = n->GetAttribute("class"), id = n->GetAttribute("name");
        long number = 0;
        if (!kClasses.count(cls))
            problems.push_back("a control of class " + cls.ToStdString());
        else if (cls != "wxStaticText" && !id.ToLong(&number))
            problems.push_back("a " + cls.ToStdString() + " without a numeric id");
    }
    if (!title || !size)
        problems.push_back("no title or no size");
    return problems;
}

// Cells kept clear on purpose: the edit view's strip numbers its buttons'
// pictures with gaps.
const struct {
    const char* name;
    int cell;
} kClearCells[] = {{"editview.png", 7}, {"editview.png", 9}};

bool KeptClear(const RESOURCE_IMAGE& img, int cell)
{
    for (const auto& clear : kClearCells)
        if (std::string(clear.name) == img.name && clear.cell == cell)
            return true;
    return false;
}

} // namespace

TEST(ResourceManifest, EveryPictureExistsWithItsCells)
{
    for (const SKIN_CASE& s : kSkins) {
        SCOPED_TRACE(std::string("skin \"") + wxString(s.name).ToStdString() + "\"");
        const CQuorinSkin skin = Skin(s.name);
        ASSERT_EQ(skin.GetBasicFolder(), kRoot + s.basic) << "the skin is not active";
        for (const RESOURCE_IMAGE& img : kResourceImages) {
            SCOPED_TRACE(img.name);
            wxImage image;
            ASSERT_TRUE(LoadPicture(PathOf(skin, img), image));
            EXPECT_EQ(image.GetWidth(), img.cellWidth * img.cellCount);
            EXPECT_EQ(image.GetHeight(), img.height);
            // No cell of a strip is left blank but those kept clear
            // (fully opaque pictures load without an alpha channel).
            for (int cell = 0; cell < img.cellCount; ++cell) {
                int opaque = 0;
                for (int y = 0; y < image.GetHeight(); ++y)
                    for (int x = cell * img.cellWidth; x < (cell + 1) * img.cellWidth; ++x)
                        opaque += !image.HasAlpha() || image.GetAlpha(x, y) > 0;
                if (KeptClear(img, cell))
                    EXPECT_EQ(opaque, 0) << "cell " << cell;
                else
                    EXPECT_GT(opaque, 0) << "cell " << cell;
            }
        }
    }
}

TEST(ResourceManifest, TheBrightSkinHasLightBackgroundsDarkTextAndAReadableAccent)
{
    const CQuorinSkin standard = Skin(L""), bright = Skin(L"bright");
    ASSERT_EQ(bright.GetBasicFolder(), kRoot + "basic.bright/") << "no valid config.txt";
    ASSERT_EQ(bright.GetSkinFolder(), kRoot + "skin.bright/");
    for (int i = 0; i < CQuorinSkin::kColorCount; ++i) {
        const CPixel8 a = standard.GetColor(i), b = bright.GetColor(i);
        EXPECT_TRUE(a.r != b.r || a.g != b.g || a.b != b.b) << "colour " << i << " is the standard one";
        EXPECT_EQ(b.a, 255) << i;
    }
    const CPixel8 back = bright.GetColor(5);
    EXPECT_GE(Luminance(back.r, back.g, back.b), 0.7) << "the background of views is not light";
    // Main and secondary text read on the background (4.5 : 1 at least),
    // dim text and the accent as large text and marks (3 : 1).
    EXPECT_GE(Contrast(bright.GetColor(0), back), 7.0);
    EXPECT_GE(Contrast(bright.GetColor(1), back), 4.5);
    EXPECT_GE(Contrast(bright.GetColor(2), back), 3.0);
    EXPECT_GE(Contrast(bright.GetColor(6), back), 3.0);
    // The accent also reads on the light grey of panels and dialogs.
    EXPECT_GE(Contrast(bright.GetColor(6), CPixel8{0xe4, 0xe4, 0xe4, 255}), 3.0);
    // Menus show enabled text in colour 5 on a background of colour 0.
    EXPECT_GE(Contrast(bright.GetColor(5), bright.GetColor(0)), 7.0);
    // Tips show colour 4 on the skin's tip frame.
    wxImage tip;
    ASSERT_TRUE(LoadPicture(PathOf(bright, *FindResourceImage("tip.png")), tip));
    const CPixel8 tipBack{tip.GetBlue(20, 20), tip.GetGreen(20, 20), tip.GetRed(20, 20), 255};
    EXPECT_GE(Contrast(bright.GetColor(4), tipBack), 7.0);
}

TEST(ResourceManifest, TheBrightSkinCarriesTheLookAndSharesTheContent)
{
    struct Case {
        const char* name;
        int look; // +1 lighter than the standard skin's, -1 darker, 0 the same file
    };
    const Case cases[] = {
        // Backgrounds and frames turn light.
        {"frame.png", +1}, {"roundframe.png", +1}, {"dialogframe.png", +1}, {"tip.png", +1},
        {"maintabframe.png", +1}, {"film.png", +1}, {"mpanel.png", +1},
        // Text, glyphs and icons on them turn dark.
        {"title.png", -1}, {"close.png", -1}, {"help.png", -1}, {"toolbar.png", -1}, {"layertool.png", -1},
        {"history.png", -1}, {"eye.png", -1},
        // Icons of the menus follow the menus' background, which turns dark.
        {"menuicon.png", +1},
        // Shapes, masks and sample pictures are the same in every skin.
        {"btn.png", 0}, {"tabtitlebk.png", 0}, {"digi.png", 0}, {"aperture.png", 0}, {"starlight.png", 0},
        {"blurtest.png", 0},
    };
    const CQuorinSkin standard = Skin(L""), bright = Skin(L"bright");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The skin folder's picture where a name is in both folders.
        const RESOURCE_IMAGE* img = nullptr;
        for (const RESOURCE_IMAGE& r : kResourceImages)
            if (std::strcmp(r.name, c.name) == 0 && (!img || r.folder == ResourceFolder::Skin))
                img = &r;
        ASSERT_NE(img, nullptr);
        const wxString own = PathOf(bright, *img), base = PathOf(standard, *img);
        if (c.look == 0) {
            EXPECT_EQ(own, base) << "a copy in the bright skin";
            continue;
        }
        ASSERT_NE(own, base) << "the bright skin has no picture of its own";
        wxImage light, dark;
        ASSERT_TRUE(LoadPicture(own, light));
        ASSERT_TRUE(LoadPicture(base, dark));
        const double shift = MeanLevel(light) - MeanLevel(dark);
        EXPECT_GT(shift * c.look, 60) << "bright " << MeanLevel(light) << ", standard " << MeanLevel(dark);
    }
}

TEST(ResourceManifest, StripsHoldTheCellsTheCodeIndexes)
{
    // The icon list: positions 0..19 come from these strips in this order.
    struct Strip {
        const char* name;
        int cellWidth;
        int cells;
    };
    const Strip iconList[] = {{"checkbox.png", 20, 4}, {"expand.png", 16, 2},    {"ratio.png", 20, 4},
                              {"indicator.png", 12, 6}, {"menuicon.png", 16, 2}, {"mpanel.png", 40, 2}};
    int total = 0;
    for (const Strip& s : iconList) {
        const RESOURCE_IMAGE* img = FindResourceImage(s.name);
        ASSERT_NE(img, nullptr) << s.name;
        EXPECT_EQ(img->cellWidth, s.cellWidth) << s.name;
        EXPECT_EQ(img->cellCount, s.cells) << s.name;
        total += img->cellCount;
    }
    EXPECT_EQ(total, 20);
    const Strip others[] = {{"digi.png", 20, 11}, {"smalldigi.png", 5, 11}, {"messagebox.png", 64, 4},
                            {"picviewtool.png", 28, 5}, {"imgtype.png", 20, 8}};
    for (const Strip& s : others) {
        const RESOURCE_IMAGE* img = FindResourceImage(s.name);
        ASSERT_NE(img, nullptr) << s.name;
        EXPECT_EQ(img->cellWidth, s.cellWidth) << s.name;
        EXPECT_GE(img->cellCount, s.cells) << s.name;
    }
    // The tip's pointer frame is stretched with corners 19 x 9 and the
    // folder thumbnail must hold the 4-picture cascade.
    EXPECT_GE(FindResourceImage("tippoint.png")->cellWidth, 2 * 19);
    EXPECT_GE(FindResourceImage("folderthumb.png")->cellWidth, 198);
    EXPECT_GE(FindResourceImage("folderthumb.png")->height, 198);
    EXPECT_EQ(FindResourceImage("nothing.png"), nullptr);
}

TEST(ResourceManifest, DigitsAreCoverageBitmaps)
{
    // Digits are painted through their red byte: every channel holds the
    // coverage.
    for (const char* name : {"digi.png", "smalldigi.png"}) {
        wxImage image;
        ASSERT_TRUE(LoadPicture(PathOf(*FindResourceImage(name)), image)) << name;
        for (int y = 0; y < image.GetHeight(); ++y) {
            for (int x = 0; x < image.GetWidth(); ++x) {
                const int a = image.GetAlpha(x, y);
                ASSERT_EQ(image.GetRed(x, y), a) << name << " " << x << "," << y;
                ASSERT_EQ(image.GetGreen(x, y), a);
                ASSERT_EQ(image.GetBlue(x, y), a);
            }
        }
    }
}

TEST(ResourceManifest, StringTableHoldsEveryKey)
{
    CStringTab tab;
    ASSERT_TRUE(tab.LoadResFile(kRoot + "basic/resource.txt"));
    tab.Sort();
    for (const char* key : kResourceKeys)
        EXPECT_TRUE(tab.HaveString(wxString(key).wc_str())) << key;
    for (const RESOURCE_FORMAT_KEY& f : kResourceFormatKeys) {
        ASSERT_TRUE(tab.HaveString(wxString(f.key).wc_str())) << f.key;
        EXPECT_TRUE(FormatMatches(tab.Str(f.key), f.arguments)) << f.key;
    }
    // Built in, never in the file; "logpath" would switch the log on.
    for (const wchar_t* absent : {L"errinit", L"errmem", L"logpath"})
        EXPECT_FALSE(tab.HaveString(absent)) << absent;
    // No key is held twice.
    const auto& items = tab.GetItems();
    for (size_t i = 1; i < items.size(); ++i)
        EXPECT_NE(items[i - 1]->key, items[i]->key);
}

TEST(ResourceManifest, LayoutsHoldOnlyControlsDialogsCanShow)
{
    wxArrayString layouts;
    if (wxDir::Exists(kRoot + "rc"))
        wxDir::GetAllFiles(kRoot + "rc", &layouts, "*.xrc", wxDIR_FILES);
    for (const wxString& path : layouts)
        EXPECT_EQ(LayoutProblems(path), std::vector<std::string>()) << path;

    // Each test layout holds something the check must find (the dialog
    // tests' own layout: its panel).
    const wxString data = wxString::FromUTF8(DORVEX_TEST_DATA) + "/rc/";
    for (const char* faulty : {"IDD_DLG_TEST", "IDD_DLG_STATICBOX", "IDD_DLG_MISNAMED", "IDD_DLG_BROKEN"})
        EXPECT_FALSE(LayoutProblems(data + faulty + ".xrc").empty()) << faulty;
}

TEST(ResourceManifest, LayoutsHoldTheControlsTheirCodeAddresses)
{
    // Every layout of the pack is listed with its controls, and each listed
    // control is on its dialog with the class its code expects.
    std::set<wxString> listed;
    for (const RESOURCE_LAYOUT_CONTROL& c : kResourceLayoutControls)
        listed.insert(c.layout);
    wxArrayString files;
    ASSERT_TRUE(wxDir::Exists(kRoot + "rc"));
    wxDir::GetAllFiles(kRoot + "rc", &files, "*.xrc", wxDIR_FILES);
    std::set<wxString> found;
    for (const wxString& path : files)
        found.insert(wxFileName(path).GetName());
    EXPECT_EQ(found, listed);

    int checked = 0;
    for (const RESOURCE_LAYOUT_CONTROL& c : kResourceLayoutControls) {
        SCOPED_TRACE(std::string(c.layout) + " " + std::to_string(c.id));
        wxXmlDocument doc;
        ASSERT_TRUE(doc.Load(kRoot + "rc/" + c.layout + ".xrc"));
        const wxXmlNode* dialog = FindDialog(doc, c.layout);
        ASSERT_NE(dialog, nullptr);
        int matches = 0;
        for (const wxXmlNode* n = dialog->GetChildren(); n; n = n->GetNext()) {
            if (n->GetName() == "object" && n->GetAttribute("name") == wxString::Format("%u", c.id)) {
                EXPECT_EQ(n->GetAttribute("class"), c.nativeClass);
                ++matches;
            }
        }
        EXPECT_EQ(matches, 1);
        ++checked;
    }
    EXPECT_EQ(checked, int(std::size(kResourceLayoutControls)));
}
