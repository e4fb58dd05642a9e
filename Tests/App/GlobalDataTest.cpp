// The settings object: first start, damaged and unreadable settings files,
// the profile and the installer's language hand-over.
#include <gtest/gtest.h>

#include <wx/filefn.h>
#include <wx/utils.h>

#include "AppTestSupport.h"
#include "WholeFile.h"
#include "WxBaseEnvironment.h"

namespace {

::testing::Environment* const g_wx = ::testing::AddGlobalTestEnvironment(new WxBaseEnvironment);

// The result of ReadWholeFile is dropped; bytes starts out empty, so a file that could not be read
// shows up in the caller's comparison.
std::string ReadAll(const wxString& path)
{
    std::string bytes;
    ReadWholeFile(path.fn_str(), 1 << 24, bytes);
    return bytes;
}

} // namespace

TEST(GlobalData, FirstStartMakesTheFiles)
{
    ScopedSettings s;
    // The folder has to exist before Init runs, because Init picks the album folder by looking for
    // it; without it the album would be the home folder.
    wxFileName::Mkdir(s.Home() + "Pictures", 0700, 0);
    ASSERT_TRUE(s.data.Init());
    EXPECT_TRUE(wxFileExists(s.Data() + "config-pro.dat"));
    EXPECT_TRUE(wxFileExists(s.Data() + "Dorvex-pro.cfg"));
    EXPECT_TRUE(wxFileExists(s.Data() + "global.cfg"));
    EXPECT_EQ(s.data.m_strLastAlbum, s.Home() + "Pictures");
    // Version 1, no favourites, the album folder, no search folders.
    const std::string bytes = ReadAll(s.Data() + "config-pro.dat");
    const wxString album = s.Home() + "Pictures";
    // One version byte, two bytes for the number of favourites, two for the album's length in
    // characters, four per character and two for the number of search folders. An album path of 20
    // characters gives 1 + 2 + 2 + 80 + 2 = 87 bytes.
    ASSERT_EQ(bytes.size(), 1 + 2 + 2 + 4 * album.length() + 2);
    // The length 3 is given because the literal contains zero bytes, at the first of which a plain
    // C string would end.
    EXPECT_EQ(bytes.substr(0, 3), std::string("\x01\x00\x00", 3));
    wxString stored;
    EXPECT_TRUE(s.data.GetProfileString("Program", "Path", "", stored));
    EXPECT_FALSE(stored.empty());
    // global.cfg holds the program's folder, without a line end.
    EXPECT_EQ(ReadAll(s.Data() + "global.cfg"), std::string(s.data.GetAppPath().mb_str()));
    EXPECT_DOUBLE_EQ(s.data.m_dVersionOffset, 2.0);
}

TEST(GlobalData, WithoutPicturesTheAlbumIsHome)
{
    ScopedSettings s;
    ASSERT_TRUE(s.data.Init());
    // The stored album has no slash at its end while Home() has one, so it is added before
    // comparing.
    EXPECT_EQ(s.data.m_strLastAlbum + "/", s.Home());
}

TEST(GlobalData, SettingsSurviveARestartAndAVanishedAlbum)
{
    ScopedSettings s;
    const wxString album = s.Home() + "Albums";
    wxFileName::Mkdir(album, 0700, 0);
    ASSERT_TRUE(s.data.Init());
    _FAV_FOLDER_ f;
    StoreChars(f.szName, 32, "Trips");
    s.data.m_rgFavorite.push_back(f);
    s.data.m_strLastAlbum = album;
    ASSERT_TRUE(s.data.SaveConfig());

    // A second object on the same folders plays the restart: it shares no memory with the first,
    // so what it knows was read from the files.
    CGlobalData again;
    again.SetFolders(s.Data(), s.Shared(), s.Temp());
    ASSERT_TRUE(again.Init());
    ASSERT_EQ(again.m_rgFavorite.size(), 1u);
    EXPECT_EQ(LoadChars(again.m_rgFavorite[0].szName, 32), "Trips");
    EXPECT_EQ(again.m_strLastAlbum, album);

    // Only the album falls back to home when its folder is gone; the favourites of the same file
    // must still load.
    wxRmdir(album);
    ASSERT_TRUE(again.LoadConfig());
    EXPECT_EQ(again.m_strLastAlbum + "/", s.Home());
    EXPECT_EQ(again.m_rgFavorite.size(), 1u);
}

TEST(GlobalData, DamagedSettingsAreSetAsideAndStartGoesOn)
{
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Counts are stored low byte first: 01 01 is 1 + 256 = 257 favourites, and 00 04 is 4 * 256 =
    // 1024 characters. The 4096 bytes after the latter are exactly 1024 characters of four bytes,
    // so that album is refused for its length and not for missing data. The last case ends in the
    // middle of the favourites count.
    const Case cases[] = {
        {"257 favourites", std::string("\x01\x01\x01", 3) + std::string(300, '\0')},
        {"album of 1024 characters", std::string("\x01\x00\x00\x00\x04", 5) + std::string(4096, 'a')},
        {"two bytes", std::string("\x01\x00", 2)},
    };
    for (const Case& c : cases) {
        ScopedSettings s;
        s.Folder().Write("data/Dorvex/config-pro.dat", c.bytes);
        ASSERT_TRUE(s.data.Init()) << c.what;
        EXPECT_TRUE(s.data.m_rgFavorite.empty()) << c.what;
        EXPECT_EQ(s.data.m_strLastAlbum + "/", s.Home()) << c.what;
        // The old file is kept byte for byte under the new name, so going on with defaults loses
        // nothing the user had.
        EXPECT_EQ(ReadAll(s.Data() + "config-pro.dat.damaged"), c.bytes) << c.what;
        const std::vector<wxString> notes = s.data.TakeStartupNotes();
        ASSERT_FALSE(notes.empty()) << c.what;
        EXPECT_TRUE(notes[0].Contains("damaged")) << c.what;
    }
}

TEST(GlobalData, UnreadableSettingsStillStart)
{
    ScopedSettings s;
    // A folder in place of the file cannot be read, even by root.
    ASSERT_TRUE(wxFileName::Mkdir(s.Data() + "config-pro.dat", 0700, wxPATH_MKDIR_FULL));
    // Init must move the folder out of the way, not just skip it: while it holds the name, the
    // SaveConfig below could not write its file there.
    ASSERT_TRUE(s.data.Init());
    EXPECT_TRUE(wxDirExists(s.Data() + "config-pro.dat.damaged"));
    EXPECT_TRUE(s.data.SaveConfig());
    EXPECT_TRUE(wxFileExists(s.Data() + "config-pro.dat"));
}

TEST(GlobalData, ProfileKeysBySection)
{
    ScopedSettings s;
    ASSERT_TRUE(s.data.Init());
    ASSERT_TRUE(s.data.WriteProfileInt("Album", "Sort", 7));
    EXPECT_EQ(s.data.GetProfileInt("Album", "Sort", 0), 7);
    // A key of another section does not answer for a missing section.
    EXPECT_EQ(s.data.GetProfileInt("Editor", "Sort", 42), 42);
    EXPECT_EQ(s.data.GetProfileInt("Album", "ViewMode", 3), 3);

    wxString out = "kept";
    // The return value tells whether the key was stored, not whether out was written. A missing
    // key with an empty default leaves out alone; with a default that is not empty the default is
    // copied, and the result is still false.
    EXPECT_FALSE(s.data.GetProfileString("TextTool", "Font", "", out));
    EXPECT_EQ(out, "kept");
    EXPECT_FALSE(s.data.GetProfileString("TextTool", "Font", "Lucida Grande", out));
    EXPECT_EQ(out, "Lucida Grande");
    // The dollar sign must come back as written, without the value of HOME put in its place.
    ASSERT_TRUE(s.data.WriteProfileString("Last Path", "SavePNG", "$HOME/out"));
    EXPECT_TRUE(s.data.GetProfileString("Last Path", "SavePNG", "", out));
    EXPECT_EQ(out, "$HOME/out");

    // Five places hold four characters and the terminator, so the nine of "$HOME/out" are cut to
    // "$HOM"; the call still returns true.
    wchar_t buffer[5];
    EXPECT_TRUE(s.data.GetProfileString("Last Path", "SavePNG", "", buffer, 5));
    EXPECT_STREQ(buffer, L"$HOM");

    // The shared copy lies apart; its folder is made on writing.
    ASSERT_TRUE(s.data.WriteProfileString("Program", "Language", "Deutsch", false));
    EXPECT_TRUE(wxFileExists(s.Shared() + "Dorvex-pro.cfg"));
    // The last argument chooses the copy: true, the user's own, is what the calls without it use,
    // and false is the shared one. A value written to one does not show through in the other.
    EXPECT_FALSE(s.data.GetProfileString("Program", "Language", "", out, true));
    EXPECT_TRUE(s.data.GetProfileString("Program", "Language", "", out, false));
}

TEST(GlobalData, SharedProfileWriteFailsWhenItsFolderCannotBeMade)
{
    ScopedSettings s;
    ASSERT_TRUE(s.data.Init());
    // A file where the shared folder should be.
    s.Folder().Write("blocked", "x");
    // A folder cannot be made below a plain file, so the write has nowhere to go and must report
    // it.
    s.data.SetFolders(s.Data(), s.Folder().Path() + "blocked/inside", s.Temp());
    EXPECT_FALSE(s.data.WriteProfileInt("Program", "Animation", 1, false));
}

TEST(GlobalData, InstallerLanguageIsTakenOverOnce)
{
    ScopedSettings s;
    ASSERT_TRUE(s.data.Init());
    s.Folder().Write("home/._Dorvex_Tmp", "Deutsch");
    s.data.SetLangugeFromInstallationFlag();
    wxString language;
    EXPECT_TRUE(s.data.GetProfileString("Program", "Language", "", language));
    EXPECT_EQ(language, "Deutsch");
    // Deleting the file is what makes the hand-over happen once; left in place, it would override
    // a language the user chose later.
    EXPECT_FALSE(wxFileExists(s.Home() + "._Dorvex_Tmp"));

    // A name that would lead out of the language folder is refused.
    s.Folder().Write("home/._Dorvex_Tmp", "../../etc/passwd");
    s.data.SetLangugeFromInstallationFlag();
    // The refused name leaves the language taken over before in force.
    EXPECT_TRUE(s.data.GetProfileString("Program", "Language", "", language));
    EXPECT_EQ(language, "Deutsch");
}

TEST(GlobalData, PlainNamesOnly)
{
    struct Case {
        const char* name;
        bool plain;
    };
    // The literal for "Français" is split after \xA7 because a hex escape takes in every hex digit
    // that follows, and the "a" of "ais" is one. Dots are refused only when they are the whole
    // name, so "x..y" passes while "." and ".." do not.
    const Case cases[] = {{"Deutsch", true}, {"bright", true},  {"Fran\xC3\xA7" "ais", true}, {"", false},
                          {"..", false},     {"a/b", false},    {"a\\b", false},              {"x..y", true},
                          {".", false},      {"tab\tname", false}};
    for (const Case& c : cases)
        EXPECT_EQ(CGlobalData::IsPlainName(wxString::FromUTF8(c.name)), c.plain) << c.name;
}

TEST(GlobalData, SkinNameFromTheProfileMustBePlain)
{
    ScopedSettings s;
    ASSERT_TRUE(s.data.Init());
    ASSERT_TRUE(s.data.WriteProfileString("Program", "Skin", "bright"));
    ASSERT_TRUE(s.data.Init());
    EXPECT_STREQ(s.data.GetSkinName(), L"bright");
    // The good name comes first, so the empty result below shows that Init also drops a name it
    // had accepted earlier.
    ASSERT_TRUE(s.data.WriteProfileString("Program", "Skin", "../elsewhere"));
    ASSERT_TRUE(s.data.Init());
    EXPECT_STREQ(s.data.GetSkinName(), L"");
}

TEST(GlobalData, MountRootsFromTheProfileElseTheDesktopFolders)
{
    ScopedSettings settings;
    ASSERT_TRUE(settings.data.Init());
    const wxString user = wxGetUserId();
    EXPECT_EQ(settings.data.GetMountRoots(),
              (std::vector<wxString>{"/media/" + user + "/", "/run/media/" + user + "/", "/mnt/"}));
    // Entries are separated by colons. The empty one between the two colons is dropped,
    // "/srv/disks" gains its closing slash, and the desktop folders are no longer listed. No Init
    // is needed in between, since the profile is read when the roots are asked for.
    ASSERT_TRUE(settings.data.WriteProfileString("Program", "MountRoots", "/srv/disks::/Volumes/"));
    EXPECT_EQ(settings.data.GetMountRoots(), (std::vector<wxString>{"/srv/disks/", "/Volumes/"}));
}
