// The bytes of "config-pro.dat": a golden file, round trips and damage.
#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

#include "SettingsFile.h"

namespace {

// Checks the settings format by comparing encoded bytes with a string built by hand, then decoding
// encoded, shortened and altered bytes. The helpers fill fixed-size records through StoreChars,
// and LoadChars reads them back. TwoFavourites gives the sample that the golden, damage and cut
// tests start from. Field builds its expected bytes without StoreChars, so a mistake in the
// encoder cannot hide in the expectation.
_FAV_FOLDER_ Favourite(const wxString& name, const wxString& path)
{
    _FAV_FOLDER_ f;
    StoreChars(f.szName, _FAV_FOLDER_::kNameChars, name);
    StoreChars(f.szPath, _FAV_FOLDER_::kPathChars, path);
    return f;
}

_SEARCH_PATH_ Search(const wxString& path)
{
    _SEARCH_PATH_ p;
    StoreChars(p.szPath, _SEARCH_PATH_::kPathChars, path);
    return p;
}

// The stored form of a text in a field of `chars` characters, written out
// character by character: each as four little-endian bytes, then zeros.
std::string Field(const std::string& ascii, size_t chars)
{
    std::string out;
    for (char c : ascii)
        out += std::string{c, '\0', '\0', '\0'};
    // The text must not be longer than the field, or the unsigned subtraction wraps. "Trips" in 32
    // characters gives 20 bytes of text and 108 zeros, 128 in all.
    out.append((chars - ascii.size()) * 4, '\0');
    return out;
}

SETTINGS_CONTENT TwoFavourites()
{
    SETTINGS_CONTENT c;
    c.favourites = {Favourite("Trips", "/p/t"), Favourite("Work", "/w")};
    c.album = "/alb";
    c.search = {Search("/s")};
    return c;
}

} // namespace

TEST(SettingsFile, GoldenBytesWithTwoFavourites)
{
    // The s suffix keeps the zero bytes, where a plain literal would end at the first one. The
    // favourite count follows the leading byte, low byte first.
    std::string golden = "\x01\x02\x00"s;
    golden += Field("Trips", 32) + Field("/p/t", 1024) + std::string(512, '\0');
    golden += Field("Work", 32) + Field("/w", 1024) + std::string(512, '\0');
    // Unlike the fixed fields, the album is stored as a count of characters and then just those: 4
    // characters, 16 bytes, no terminator.
    golden += "\x04\x00"s + "/\0\0\0a\0\0\0l\0\0\0b\0\0\0"s;
    golden += "\x01\x00"s + Field("/s", 1024);
    ASSERT_EQ(golden.size(), 3u + 2 * 4736 + 2 + 16 + 2 + 4096);

    const std::string bytes = EncodeSettings(TwoFavourites());
    EXPECT_EQ(bytes, golden);

    SETTINGS_CONTENT back;
    ASSERT_TRUE(DecodeSettings(bytes, back, nullptr));
    ASSERT_EQ(back.favourites.size(), 2u);
    EXPECT_EQ(LoadChars(back.favourites[1].szName, 32), "Work");
    EXPECT_EQ(LoadChars(back.favourites[0].szPath, 1024), "/p/t");
    EXPECT_EQ(back.album, "/alb");
    ASSERT_EQ(back.search.size(), 1u);
    EXPECT_EQ(LoadChars(back.search[0].szPath, 1024), "/s");
}

TEST(SettingsFile, RoundTripKeepsWideCharactersAndCutsLongTexts)
{
    SETTINGS_CONTENT c;
    // The camera sign lies above 16 bits and still takes a single four-byte character, so the name
    // is 8 characters long.
    c.favourites = {Favourite(wxString::FromUTF8("Fotos \xC3\xBC\xF0\x9F\x93\xB7"), wxString('x', 2000))};
    c.album = wxString::FromUTF8("/home/j\xC3\xB6rg/Bilder");
    SETTINGS_CONTENT back;
    ASSERT_TRUE(DecodeSettings(EncodeSettings(c), back, nullptr));
    EXPECT_EQ(LoadChars(back.favourites[0].szName, 32), wxString::FromUTF8("Fotos \xC3\xBC\xF0\x9F\x93\xB7"));
    // The path field keeps 1023 characters and its terminator.
    EXPECT_EQ(LoadChars(back.favourites[0].szPath, 1024), wxString('x', 1023));
    EXPECT_EQ(back.album, c.album);
    EXPECT_TRUE(back.search.empty());
}

TEST(SettingsFile, DamagedFilesHoldNothing)
{
    const std::string good = EncodeSettings(TwoFavourites());
    const size_t albumAt = 3 + 2 * 4736;
    // The count is 0x0101. The case below supplies all 257 records and four more bytes, so the
    // refusal cannot come from missing data.
    std::string tooMany = "\x01\x01\x01"s; // 257 favourites
    // The length bytes 00 04 mean 1024, and all 4096 bytes follow, so this album is too long but
    // not cut.
    std::string longAlbum = good.substr(0, albumAt) + "\x00\x04"s + std::string(4 * 1024, 'a');
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"header cut", "\x01\x00"s},
        {"257 favourites", tooMany + std::string(257 * 4736 + 4, '\0')},
        {"cut inside the second favourite", good.substr(0, 3 + 4736 + 100)},
        {"no album length", good.substr(0, albumAt + 1)},
        {"album of 1024 characters", longAlbum},
        {"album cut", good.substr(0, albumAt + 2 + 7)},
    };
    for (const Case& c : cases) {
        // Starts filled, so the empty checks prove that a failed decode clears what the caller
        // passed in.
        SETTINGS_CONTENT out = TwoFavourites();
        wxString why;
        EXPECT_FALSE(DecodeSettings(c.bytes, out, &why)) << c.what;
        EXPECT_TRUE(out.favourites.empty()) << c.what;
        EXPECT_TRUE(out.album.empty()) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
}

TEST(SettingsFile, SearchFoldersCutShortKeepThoseBefore)
{
    SETTINGS_CONTENT c = TwoFavourites();
    c.search = {Search("/a"), Search("/b"), Search("/c")};
    const std::string bytes = EncodeSettings(c);
    SETTINGS_CONTENT out;
    // Dropping 10 bytes leaves the third search record incomplete. It is left out and decoding
    // still succeeds, unlike a cut inside a favourite or the album.
    ASSERT_TRUE(DecodeSettings(bytes.substr(0, bytes.size() - 10), out, nullptr));
    ASSERT_EQ(out.search.size(), 2u);
    EXPECT_EQ(LoadChars(out.search[1].szPath, 1024), "/b");
    // Without a search-folder count the file is whole too.
    ASSERT_TRUE(DecodeSettings(bytes.substr(0, 3 + 2 * 4736 + 2 + 16), out, nullptr));
    EXPECT_EQ(out.favourites.size(), 2u);
    EXPECT_TRUE(out.search.empty());
}

TEST(SettingsFile, StoredCharactersThatAreNoTextBecomeReplacements)
{
    // 0xD800 is a lone surrogate and 0x110000 is one past the last code point; each turns into one
    // U+FFFD.
    uint32_t chars[4] = {'a', 0xD800, 0x110000, 0};
    EXPECT_EQ(LoadChars(chars, 4), wxString::FromUTF8("a\xEF\xBF\xBD\xEF\xBF\xBD"));
    // Without a terminator the whole array counts.
    uint32_t full[2] = {'x', 'y'};
    EXPECT_EQ(LoadChars(full, 2), "xy");
}
