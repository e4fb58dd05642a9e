// The JPEG save dialog without a window: the optimiser's block from the
// dialog's values, presets stored, chosen and deleted through the dialog,
// and the quality for a typed size, which says so when no quality reaches it.
#include <gtest/gtest.h>

#include <wx/filename.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "FileBytes.h"
#include "JpegPresets.h"
#include "JpegSaveSettings.h"
#include "JpgSaveDlg.h"
#include "MetaData.h"
#include "QuorinApplication.h"
#include "SMessageDlg.h"
#include "TempFolder.h"
#include "WxBaseEnvironment.h"

namespace {

::testing::Environment* const g_wx = ::testing::AddGlobalTestEnvironment(new WxBaseEnvironment);

// What the dialog told the user.
std::vector<wxString> g_said;
int Record(const wxString& text, int, int, bool)
{
    g_said.push_back(text);
    return MSGBOX_ID_OK;
}

// The user's answers to the text prompts, in turn; every prompt's default
// text is kept.
struct Prompts {
    std::vector<std::wstring> answers;
    std::vector<std::wstring> defaults;
    TextAsker Asker()
    {
        return [this](wchar_t* buffer, int length, const wchar_t*, const wchar_t*, wxPoint) {
            defaults.push_back(buffer);
            if (answers.empty())
                return false;
            const std::wstring answer = answers.front().substr(0, size_t(length - 1));
            answers.erase(answers.begin());
            std::fill(buffer, buffer + length, L'\0');
            std::copy(answer.begin(), answer.end(), buffer);
            return true;
        };
    }
};

// The per-user settings folder in a temporary folder for the test's time.
class ConfigHome {
public:
    ConfigHome()
    {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        m_old = old ? old : "";
        m_had = old != nullptr;
        setenv("XDG_CONFIG_HOME", (m_folder.Path() + "config").fn_str(), 1);
    }
    ~ConfigHome()
    {
        if (m_had)
            setenv("XDG_CONFIG_HOME", m_old.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

private:
    TempFolder m_folder;
    std::string m_old;
    bool m_had = false;
};

void MakeNoisy(CQuorinImage8& image, unsigned width, unsigned height)
{
    ASSERT_TRUE(image.Create(width, height));
    std::mt19937 rng(5);
    for (uint32_t i = 0; i < image.m_nTotalPixel; ++i)
        image.GetBuffer()[i] = CPixel8{uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), 255};
}

// The program's texts, before the dialog takes its default preset name.
struct StringTable {
    StringTable()
    {
        if (!g_App.m_StringTab.HaveString(L"jpgpresetdefault")) {
            EXPECT_TRUE(g_App.m_StringTab.LoadResFile(DORVEX_RESOURCES "/basic/resource.txt"));
            g_App.m_StringTab.Sort();
        }
    }
};

class JpgSaveDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_said.clear();
        dlg.SetMessageBox(&Record);
        dlg.m_askText = prompts.Asker();
    }

    StringTable texts;
    ConfigHome config;
    CJpgSaveDlg dlg;
    Prompts prompts;
};

} // namespace

TEST_F(JpgSaveDlgTest, BlockFromTheDialogValues)
{
    dlg.m_nHQColor = 1;
    dlg.m_nAdpQTable = 1;
    dlg.m_nOptMore = 1;
    dlg.m_nBlur = 30;
    dlg.m_nPolicy = 2;
    dlg.m_nSizeType = 3;
    dlg.m_nSizeValue = 1600;
    dlg.m_nQuality = 75;
    dlg.m_nExif = 1;
    dlg.m_nTargetKB = 200;
    JPEG_OPTIMIZE_PARAM block;
    dlg.FillBlock(block);
    EXPECT_EQ(block.byMark, 2);
    EXPECT_EQ(block.byHQColor, 1);
    EXPECT_EQ(block.bAdpQTable, 1);
    EXPECT_EQ(block.bOptMore, 1);
    EXPECT_EQ(block.nBlur, 30);
    EXPECT_EQ(block.byPolicy, 2);
    EXPECT_EQ(block.bySizeType, 3);
    EXPECT_EQ(block.nSizeValue, 1600);
    EXPECT_EQ(block.nQuality, 75);
    EXPECT_EQ(block.byExif, 1);
    EXPECT_EQ(block.pSource, &dlg.m_imgBefore);
    EXPECT_EQ(block.pSource2, &dlg.m_imgBefore);
    ASSERT_NE(block.pWork, nullptr);
    EXPECT_NE(block.pWork, &dlg.m_imgBefore);

    // The typed size is the file's; the JPEG data get what the metadata
    // leave, rounded to the nearest KB and never below 1 KB.
    CMetaData meta;
    meta.m_nEstimateSize = 3000; // an EXIF record of 3000 bytes, 3256 in the file
    const struct {
        bool withMeta;
        int exif;
        int typedKB;
        int32_t dataKB;
    } cases[] = {
        {false, 1, 200, 200},
        {true, 1, 200, 197}, // 204800 - 3256 = 201544 bytes, 196.8 KB
        {true, 0, 200, 200}, // 204800 - 256 = 204544 bytes, 199.75 KB
        {true, 1, 2, 1},     // below the estimate: still 1 KB of data
        {true, 1, 1, 1},
    };
    for (const auto& c : cases) {
        dlg.m_pMeta = c.withMeta ? &meta : nullptr;
        dlg.m_nExif = c.exif;
        dlg.m_nTargetKB = c.typedKB;
        dlg.FillBlock(block);
        EXPECT_EQ(block.nTargetKB, c.dataKB) << c.withMeta << " " << c.exif << " " << c.typedKB;
    }
}

TEST_F(JpgSaveDlgTest, PresetsStoredChosenAndDeleted)
{
    const wxString file = CJpegPresets::GetUserPath();
    const wxString defaultName = g_App.m_StringTab.Str("jpgpresetdefault");
    EXPECT_EQ(wxString(dlg.m_szPreset), defaultName);

    // Before a first run has ended nothing is stored and no name is asked.
    prompts.answers = {L"Web small"};
    dlg.OnSavePreset();
    EXPECT_TRUE(prompts.defaults.empty());
    EXPECT_FALSE(wxFileName::Exists(file));

    // The settings as the last run left them, with its path, action and
    // pictures, which a preset never keeps.
    dlg.m_bPreviewed = true;
    dlg.m_nQuality = 70;
    dlg.m_nPolicy = 2;
    dlg.m_nTargetKB = 300;
    dlg.m_nSizeType = 1;
    dlg.m_nSizeValue = 1200;
    dlg.m_nExif = 1;
    dlg.m_nBlur = 40;
    dlg.FillBlock(dlg.m_Param);
    dlg.m_Param.byAction = JPEG_OPTIMIZE_PARAM::kActionWrite;
    std::wcscpy(dlg.m_Param.szPath, L"/tmp/x.jpg");
    dlg.OnSavePreset();
    ASSERT_EQ(dlg.m_Presets.Items().size(), 1u);
    EXPECT_STREQ(dlg.m_Presets.Items()[0].szName, L"Web small");
    {
        const std::vector<uint8_t> bytes = FileBytes(file);
        ASSERT_EQ(bytes.size(), 2u + sizeof(JPEG_SAVE_PRESET));
        const uint8_t* block = bytes.data() + 2 + offsetof(JPEG_SAVE_PRESET, Param);
        // No path, no action, no softening, no picture addresses on disk.
        for (size_t i = offsetof(JPEG_OPTIMIZE_PARAM, szPath); i < offsetof(JPEG_OPTIMIZE_PARAM, pad4132); ++i)
            ASSERT_EQ(block[i], 0) << "path byte " << i;
        for (size_t i = JPEG_OPTIMIZE_PARAM::kRunTimeOffset; i < sizeof(JPEG_OPTIMIZE_PARAM); ++i)
            ASSERT_EQ(block[i], 0) << "run-time byte " << i;
        EXPECT_EQ(block[offsetof(JPEG_OPTIMIZE_PARAM, byAction)], 0);
        EXPECT_EQ(block[offsetof(JPEG_OPTIMIZE_PARAM, nBlur)], 0);
        EXPECT_EQ(block[offsetof(JPEG_OPTIMIZE_PARAM, nQuality)], 70);
    }

    // The same settings again: the user hears which preset holds them and
    // is not asked for a name.
    prompts.defaults.clear();
    dlg.OnSavePreset();
    EXPECT_TRUE(prompts.defaults.empty());
    ASSERT_EQ(g_said.size(), 1u);
    EXPECT_NE(g_said[0].Find("Web small"), wxNOT_FOUND) << g_said[0];

    // Other settings under the same name in another case replace the
    // preset, which keeps its stored name.
    dlg.m_Param.nQuality = 55;
    prompts.answers = {L"WEB SMALL"};
    dlg.OnSavePreset();
    ASSERT_EQ(dlg.m_Presets.Items().size(), 1u);
    EXPECT_STREQ(dlg.m_Presets.Items()[0].szName, L"Web small");
    EXPECT_EQ(dlg.m_Presets.Items()[0].Param.nQuality, 55);

    // A preset that neither resizes nor aims at a size, as the factory ones.
    JPEG_OPTIMIZE_PARAM plain;
    plain.nQuality = 98;
    plain.byExif = 2;
    ASSERT_TRUE(dlg.m_Presets.Store(CJpegPresets::MakeCandidate(plain), "Archive"));

    // Choosing "Web small" with 3256 bytes of metadata: the target field
    // shows the file size whose data target is the stored one.
    CMetaData meta;
    meta.m_nEstimateSize = 3000;
    dlg.m_pMeta = &meta;
    dlg.m_nSizeType = 0;
    dlg.m_nSizeValue = 640;
    dlg.m_nTargetKB = 50;
    dlg.OnMenuCommand(400);
    EXPECT_STREQ(dlg.m_szPreset, L"Web small");
    EXPECT_TRUE(dlg.IsDeleteEnabled());
    EXPECT_EQ(dlg.m_nQuality, 55);
    EXPECT_EQ(dlg.m_nPolicy, 2);
    EXPECT_EQ(dlg.m_nSizeType, 1);
    EXPECT_EQ(dlg.m_nSizeValue, 1200);
    EXPECT_EQ(dlg.m_nExif, 1);
    JPEG_OPTIMIZE_PARAM block;
    dlg.FillBlock(block);
    EXPECT_EQ(block.nTargetKB, dlg.m_Presets.Items()[0].Param.nTargetKB) << "the metadata counted twice";

    // The same menu choice again changes nothing; another choice shows the
    // default name and takes deleting away.
    dlg.OnMenuCommand(302);
    EXPECT_STREQ(dlg.m_szPreset, L"Web small");
    dlg.OnMenuCommand(301);
    EXPECT_EQ(dlg.m_nPolicy, 1);
    EXPECT_EQ(wxString(dlg.m_szPreset), defaultName);
    EXPECT_FALSE(dlg.IsDeleteEnabled());

    // The plain preset keeps the fields it has no value for, so that they
    // are not refused from then on; an index past the list does nothing.
    dlg.OnMenuCommand(401);
    EXPECT_STREQ(dlg.m_szPreset, L"Archive");
    EXPECT_EQ(dlg.m_nQuality, 98);
    EXPECT_EQ(dlg.m_nPolicy, 0);
    EXPECT_EQ(dlg.m_nSizeValue, 1200);
    EXPECT_GE(dlg.m_nTargetKB, CJpgSaveDlg::kMinTargetKB);
    dlg.OnMenuCommand(402);
    EXPECT_STREQ(dlg.m_szPreset, L"Archive");

    // Deleting the shown preset: gone from the file, the default name back.
    dlg.OnDelPreset();
    EXPECT_EQ(wxString(dlg.m_szPreset), defaultName);
    EXPECT_FALSE(dlg.IsDeleteEnabled());
    CJpegPresets reread;
    ASSERT_TRUE(reread.Load(file, wxString()));
    ASSERT_EQ(reread.Items().size(), 1u);
    EXPECT_STREQ(reread.Items()[0].szName, L"Web small");
    // Without a preset of the shown name nothing is deleted.
    dlg.OnDelPreset();
    ASSERT_TRUE(reread.Load(file, wxString()));
    EXPECT_EQ(reread.Items().size(), 1u);
}

TEST_F(JpgSaveDlgTest, QualityForATypedSize)
{
    MakeNoisy(dlg.m_imgBefore, 128, 96);
    dlg.m_nQuality = 90;

    // Cancelled: nothing. Before a first run the default is 200 KB.
    dlg.OnQualityBySize();
    ASSERT_EQ(prompts.defaults.size(), 1u);
    EXPECT_EQ(prompts.defaults[0], L"200");
    EXPECT_EQ(dlg.m_nQuality, 90);

    // Noise does not fit into 1 KB at any quality: said, nothing changes.
    prompts.answers = {L"1"};
    dlg.OnQualityBySize();
    ASSERT_EQ(g_said.size(), 1u);
    EXPECT_NE(g_said[0].Find("1"), wxNOT_FOUND) << g_said[0];
    EXPECT_EQ(dlg.m_nQuality, 90);

    // A size met even at quality 100 gives 99; a typed text that is no
    // number does nothing.
    prompts.answers = {L"100000", L"abc"};
    dlg.OnQualityBySize();
    EXPECT_EQ(dlg.m_nQuality, 99);
    dlg.m_nQuality = 90;
    dlg.OnQualityBySize();
    EXPECT_EQ(dlg.m_nQuality, 90);
    EXPECT_EQ(g_said.size(), 1u);
}
