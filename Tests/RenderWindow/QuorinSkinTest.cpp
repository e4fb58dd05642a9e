/*
 * Checks how a skin picks its folders, reads its colours and finds its files. Init with a name
 * looks for a "config.txt" in the folder "basic." plus that name. If it is valid, both the basic
 * and the skin folder switch to the named ones and the colours come from the file; otherwise the
 * standard folders and colours apply. BasicFile and SkinFile then decide for each file whether the
 * named or the standard folder supplies it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "QuorinSkin.h"
#include "TempFolder.h"

namespace {

// Packs a pixel as 0xAARRGGBB whatever the order of its members. The casts come before the shifts
// because an alpha of 255 shifted by 24 would not fit a signed int.
uint32_t Word(CPixel8 p)
{
    return uint32_t(p.a) << 24 | uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b;
}

} // namespace

TEST(QuorinSkin, DefaultsAndStandardFolders)
{
    CQuorinSkin skin;
    skin.Init("/opt/d/", L"");
    EXPECT_EQ(skin.GetBasicFolder(), "/opt/d/basic/");
    EXPECT_EQ(skin.GetSkinFolder(), "/opt/d/skin/");
    // The loop runs to kColorCount, so this table needs one entry for each colour of the class.
    const uint32_t defaults[] = {0xffebebeb, 0xffc0c0c0, 0xff8c8c8c, 0xff404040, 0xffffffff, 0xff000000, 0xff78c8fa};
    for (int i = 0; i < CQuorinSkin::kColorCount; ++i)
        EXPECT_EQ(Word(skin.GetColor(i)), defaults[i]) << i;
}

TEST(QuorinSkin, ConfigFileCases)
{
    TempFolder dir;
    // A config has nine numbers. The first six are grey levels for colours 0 to 5, so 16 gives
    // 0xff101010; the last three are red, green and blue of colour 6, so 255,128,0 gives
    // 0xffff8000. A token may have four characters at most, which lets "250\n" pass but not
    // "12345". Empty tokens before the ninth are skipped, text that is no number counts as 0, and
    // whatever follows the ninth is ignored.
    struct Case {
        const char* text;
        bool ok;
        uint32_t colour5;
        uint32_t colour6;
    } cases[] = {
        // The sixth number 0 keeps the accent.
        {"235,192,140,64,255,0,120,200,250", true, 0xff000000, 0xff78c8fa},
        {"30,60,90,120,200,16,255,128,0", true, 0xff101010, 0xffff8000},
        {"30,60,90,120,200,16,255,128,250\r\n", false, 0, 0}, // last token is five characters
        {"30,60,90,120,200,16,255,128,250\n", true, 0xff101010, 0xffff80fa},
        {"30,60,90,120,200,16,255,128", false, 0, 0},         // eight numbers
        {"30,60,12345,120,200,16,255,128,0", false, 0, 0},
        {",,30,,60,90,120,200,16,255,128,0,99,junk", true, 0xff101010, 0xffff8000},
        {"30,60,90,120,200,16,255,128,,,", true, 0xff101010, 0xffff8000}, // empty ninth token is 0
        {"x,60,90,120,200,16,255,128,1", true, 0xff101010, 0xffff8001},
        {"", false, 0, 0},
        {"1,2,3,4,5,256,7,8,9", true, 0xff000000, 0xff070809}, // low 8 bits: 256 is 0 but not zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CQuorinSkin skin;
        skin.Init(dir.Path(), L"");
        EXPECT_EQ(skin.ReadConfigFile(dir.Write("config.txt", c.text)), c.ok);
        if (c.ok) {
            EXPECT_EQ(Word(skin.GetColor(5)), c.colour5);
            EXPECT_EQ(Word(skin.GetColor(6)), c.colour6);
        } else {
            // A failed read must not leave half of the file behind. In the "\r\n" case the sixth
            // number, 16, is good and only the ninth is not, yet colour 5 is still the default.
            EXPECT_EQ(Word(skin.GetColor(5)), 0xff000000u);
            EXPECT_EQ(Word(skin.GetColor(6)), 0xff78c8fau);
        }
    }
    CQuorinSkin skin;
    EXPECT_FALSE(skin.ReadConfigFile(dir.Path() + "missing.txt"));
}

TEST(QuorinSkin, NamedSkinNeedsAValidConfig)
{
    TempFolder dir;
    dir.Write("basic.night/config.txt", "30,60,90,120,200,16,255,128,0");
    dir.Write("basic.broken/config.txt", "30,60");
    CQuorinSkin skin;
    skin.Init(dir.Path(), L"night");
    EXPECT_EQ(skin.GetBasicFolder(), dir.Path() + "basic.night/");
    EXPECT_EQ(skin.GetSkinFolder(), dir.Path() + "skin.night/");
    EXPECT_EQ(Word(skin.GetColor(0)), 0xff1e1e1eu);
    // The same object has just used the "night" skin, so a failing name must also undo its folders
    // and colours. "broken" has a config of only two numbers, and "absent" has no folder at all.
    for (const wchar_t* name : {L"broken", L"absent"}) {
        skin.Init(dir.Path(), name);
        EXPECT_EQ(skin.GetBasicFolder(), dir.Path() + "basic/");
        EXPECT_EQ(skin.GetSkinFolder(), dir.Path() + "skin/");
        EXPECT_EQ(Word(skin.GetColor(0)), 0xffebebebu);
    }
}

TEST(QuorinSkin, ANamedSkinTakesWhatItLacksFromTheStandardFolders)
{
    TempFolder dir;
    dir.Write("basic.night/config.txt", "30,60,90,120,200,16,255,128,0");
    dir.Write("basic.night/frame.png", "night frame");
    dir.Write("basic/frame.png", "frame");
    dir.Write("basic/resource.txt", "[StringTab]");
    dir.Write("skin.night/title.png", "night title");
    dir.Write("skin/title.png", "title");
    dir.Write("skin/demo.jpg", "photo");
    struct Case {
        const wchar_t* skin;
        bool basic;
        const char* name;
        const char* path; // below the root
    };
    // The choice is made file by file: the night skin has its own "frame.png" but takes
    // "resource.txt" from the standard folder.
    const Case cases[] = {
        {L"night", true, "frame.png", "basic.night/frame.png"},
        {L"night", true, "resource.txt", "basic/resource.txt"},
        {L"night", false, "title.png", "skin.night/title.png"},
        {L"night", false, "demo.jpg", "skin/demo.jpg"},
        // Missing everywhere: the standard path, whose load then fails.
        {L"night", false, "absent.png", "skin/absent.png"},
        {L"", true, "frame.png", "basic/frame.png"},
        {L"", false, "title.png", "skin/title.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.skin[0] ? " in the named skin" : " in the standard skin"));
        CQuorinSkin skin;
        skin.Init(dir.Path(), c.skin);
        EXPECT_EQ(c.basic ? skin.BasicFile(c.name) : skin.SkinFile(c.name), dir.Path() + c.path);
    }
}

TEST(QuorinSkin, ASkinNameThatIsNotAPlainFolderNameIsRefused)
{
    // A name that climbs out of the resource root would reach a valid
    // "config.txt" elsewhere.
    TempFolder dir;
    dir.Write("elsewhere/config.txt", "30,60,90,120,200,16,255,128,0");
    // This file exists only to create the folder "basic.x", which a path through "basic.x/../.."
    // needs in order to resolve.
    dir.Write("res/basic.x/placeholder", "");
    dir.Write("res/basic.night/config.txt", "30,60,90,120,200,16,255,128,0");
    const wxString root = dir.Path() + "res/";
    CQuorinSkin skin;
    // Proves that the outside config can be read by this path and is valid. The refusals below
    // therefore come from the check of the name and not from a missing file.
    ASSERT_TRUE(skin.ReadConfigFile(root + "basic.x/../../elsewhere/config.txt"));
    // "night/" would lead to an existing, valid config as well; the slash alone rules it out.
    for (const wchar_t* name : {L"x/../../elsewhere", L"..", L"night/", L"."}) {
        SCOPED_TRACE(wxString(name).ToStdString());
        skin.Init(root, name);
        EXPECT_EQ(skin.GetBasicFolder(), root + "basic/");
        EXPECT_EQ(skin.GetSkinFolder(), root + "skin/");
        EXPECT_EQ(Word(skin.GetColor(0)), 0xffebebebu);
    }
    // The same object still accepts a plain name after the refused ones.
    skin.Init(root, L"night");
    EXPECT_EQ(skin.GetBasicFolder(), root + "basic.night/");
}
