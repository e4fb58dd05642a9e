/*
 * Checks that a string table loads from text files in several encodings, that its pair lines are
 * parsed strictly, and that its lookups behave. Byte strings built here, by hand or with the
 * UTF-16 and UTF-32 helpers, go through the fixture's loader, which writes them to a temporary
 * file, loads that into the shared table and sorts it. Other tests fill the table directly and
 * sort it before looking up keys. The last tests call the line splitter and the decoder without a
 * table.
 */
#include <gtest/gtest.h>

#include <string>

#include "StringTab.h"
#include "TempFolder.h"
#include "TextDecoder.h"

using namespace std::string_literals;

namespace {

// Code points from 0x10000 up become a surrogate pair: U+1F600 leaves v = 0xF600, giving 0xD83D
// and 0xDE00. Where wchar_t has 16 bits that branch is never taken and the existing surrogates are
// written as they are.
std::string Utf16(const std::wstring& s, bool bigEndian)
{
    std::string out = bigEndian ? std::string("\xFE\xFF", 2) : std::string("\xFF\xFE", 2);
    for (wchar_t c : s) {
        auto put = [&](unsigned u) {
            const char hi = char(u >> 8), lo = char(u & 0xFF);
            out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
        };
        if (unsigned(c) >= 0x10000) {
            const unsigned v = unsigned(c) - 0x10000;
            put(0xD800 + (v >> 10));
            put(0xDC00 + (v & 0x3FF));
        } else {
            put(unsigned(c));
        }
    }
    return out;
}

std::string Utf32(const std::wstring& s, bool bigEndian)
{
    // The explicit length 4 is needed because the marks contain NULs, at which a plain literal
    // would be cut.
    std::string out = bigEndian ? std::string("\0\0\xFE\xFF", 4) : std::string("\xFF\xFE\0\0", 4);
    for (wchar_t c : s) {
        const unsigned u = unsigned(c);
        const char b[4] = {char(u >> 24), char(u >> 16), char(u >> 8), char(u)};
        out += bigEndian ? std::string{b[0], b[1], b[2], b[3]} : std::string{b[3], b[2], b[1], b[0]};
    }
    return out;
}

class StringTabTest : public ::testing::Test {
protected:
    // Loads a file holding these bytes into a fresh table and sorts it.
    bool Load(const std::string& bytes)
    {
        // Several tests load in a loop, so entries of the previous round must go first. Sorting
        // also runs after a failed load.
        tab.Free();
        const bool ok = tab.LoadResFile(dir.Write("resource.txt", bytes));
        tab.Sort();
        return ok;
    }
    std::wstring Get(const wchar_t* key)
    {
        // HaveString is asked first because Str asserts on a missing key.
        const wchar_t* v = tab.HaveString(key) ? tab.Str(key) : nullptr;
        return v ? v : L"<missing>";
    }

    TempFolder dir;
    CStringTab tab;
};

} // namespace

TEST_F(StringTabTest, EveryEncodingGivesTheSameTable)
{
    // Mixes both line endings with one, two and four byte UTF-8 characters. U+03B1 becomes CE B1
    // and U+1F600 becomes F0 9F 98 80.
    const std::wstring text = L"[StringTab]\r\n\"Copy\"=\"Copy\"\r\n\"greek\"=\"\u03b1\u03b2\u03b3 \U0001F600\"\n";
    std::string utf8;
    for (wchar_t c : text) {
        const unsigned u = unsigned(c);
        if (u < 0x80) {
            utf8 += char(u);
        } else if (u < 0x800) {
            utf8 += char(0xC0 | (u >> 6));
            utf8 += char(0x80 | (u & 0x3F));
        } else if (u < 0x10000) {
            utf8 += char(0xE0 | (u >> 12));
            utf8 += char(0x80 | ((u >> 6) & 0x3F));
            utf8 += char(0x80 | (u & 0x3F));
        } else {
            utf8 += char(0xF0 | (u >> 18));
            utf8 += char(0x80 | ((u >> 12) & 0x3F));
            utf8 += char(0x80 | ((u >> 6) & 0x3F));
            utf8 += char(0x80 | (u & 0x3F));
        }
    }
    // The little-endian UTF-32 mark begins with the two bytes of the UTF-16 one, so a decoder must
    // test for the longer mark first.
    const std::string forms[] = {utf8, "\xEF\xBB\xBF" + utf8, Utf16(text, false), Utf16(text, true),
                                 Utf32(text, false), Utf32(text, true)};
    for (const std::string& bytes : forms) {
        SCOPED_TRACE(bytes.size());
        ASSERT_TRUE(Load(bytes));
        EXPECT_EQ(Get(L"Copy"), L"Copy");
        EXPECT_EQ(Get(L"greek"), L"\u03b1\u03b2\u03b3 \U0001F600");
    }
}

TEST_F(StringTabTest, InvalidUtf8BytesAreLatin1)
{
    // E9 before a space starts no valid sequence and stands for itself, while C3 A9 decodes
    // normally; both end up as the same letter.
    ASSERT_TRUE(Load("[StringTab]\n\"k\"=\"caf\xE9 \xC3\xA9\"\n"));
    EXPECT_EQ(Get(L"k"), L"caf\u00e9 \u00e9");
}

TEST_F(StringTabTest, HeaderAndLineRules)
{
    // The header must match exactly, including case and trailing blanks, and a second line must
    // follow, even an empty or meaningless one. One line end after the header opens no second
    // line, as in SplitTextLines; two do.
    struct Case {
        const char* bytes;
        bool loads;
    } cases[] = {
        {"[StringTab]\n\"a\"=\"b\"", true},
        {"[stringtab]\n\"a\"=\"b\"", false},
        {"[StringTab] \n\"a\"=\"b\"", false},
        {"[StringTab]", false},
        {"[StringTab]\n", false},
        {"[StringTab]\n\n", true},
        {"", false},
        {"[StringTab]\rjunk", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(Load(c.bytes), c.loads);
    }
    EXPECT_FALSE(tab.LoadResFile(dir.Path() + "no-such-file.txt"));
}

TEST_F(StringTabTest, PairLinesTakeOnlyExactQuotedPairs)
{
    ASSERT_TRUE(Load("[StringTab]\n"
                     "\"plain\"=\"value\"\n"
                     "\"spaced\" = \"value\"\n"
                     "\"\"=\"empty key\"\n"
                     "\"emptyvalue\"=\"\"\n"
                     "\"a=b\"=\"equals in key\"\n"
                     "\"esc\"=\"one\\ntwo\"\n"
                     "\"tail\"=\"kept\" and whatever follows\n"
                     "\"unterminated\"=\"no end\n"
                     "\"open\n"
                     "; a comment\n"
                     "\"last\"=\"no newline\""));
    EXPECT_EQ(Get(L"plain"), L"value");
    EXPECT_EQ(Get(L"spaced"), L"<missing>");
    EXPECT_EQ(Get(L"emptyvalue"), L"<missing>");
    EXPECT_EQ(Get(L"a=b"), L"equals in key");
    // The backslash and the n stay two characters; escapes are not translated.
    EXPECT_EQ(Get(L"esc"), L"one\\ntwo");
    EXPECT_EQ(Get(L"tail"), L"kept");
    EXPECT_EQ(Get(L"unterminated"), L"<missing>");
    EXPECT_EQ(Get(L"last"), L"no newline");
    // plain, a=b, esc, tail and last. The count also proves that the empty key, which is not
    // looked up above, left no entry.
    EXPECT_EQ(tab.GetItems().size(), 5u);
}

TEST_F(StringTabTest, BrokenBytesNeverStopTheLoad)
{
    // Wrong marks, odd lengths, lone surrogates, NULs and cut sequences: the
    // good pair of every file still loads, and nothing with an empty key.
    const std::string head16le = Utf16(L"[StringTab]\n\"ok\"=\"v\"\n", false);
    // This head and the 32-bit one stop inside an open value, so the broken units appended below
    // land in the middle of a pair.
    const std::string head16be = Utf16(L"[StringTab]\n\"ok\"=\"v\"\n\"x\"=\"", true);
    const std::string head32 = Utf32(L"[StringTab]\n\"ok\"=\"v\"\n\"y\"=\"", false);
    const std::string cases[] = {
        head16le + "\x01"s,                                           // odd length
        head16be + "\xD8\x00\x00\x22\x00\x0A"s,                       // lone high surrogate
        head16be + "\xDC\x00"s,                                       // lone low surrogate at the end
        head32 + "\xFF\xFF\xFF\x7F\x22\0\0\0"s,                       // beyond the last code point
        "[StringTab]\n\"ok\"=\"v\"\n\"k\0ey\"=\"w\"\n\"\"=\"x\"\n\xF0\x9F\x98"s, // NUL, empty key, cut
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        ASSERT_TRUE(Load(bytes));
        EXPECT_EQ(Get(L"ok"), L"v");
        for (const auto& item : tab.GetItems())
            EXPECT_FALSE(item->key.empty());
    }
    // Files that are no string table at all load nothing.
    for (const std::string& bytes : {"\xFF\xFE[\0S\0\x01"s, "\xEF\xBB\xBF\xEF\xBB\xBF[StringTab]\n\"k\"=\"v\""s}) {
        // The first has a valid mark but only the start of a header. In the second, one mark may
        // be skipped, but the other still stands before the header and spoils the match.
        EXPECT_FALSE(Load(bytes));
        EXPECT_TRUE(tab.GetItems().empty());
    }
}

TEST_F(StringTabTest, SortOrdersByCodePointAndLookupFindsEveryKey)
{
    const wchar_t* keys[] = {L"b", L"B", L"a", L"\u00e9", L"Z", L"ab", L"a b", L"zz", L"_x"};
    for (const wchar_t* k : keys)
        tab.AddString(k, (std::wstring(L"v:") + k).c_str());
    tab.Sort();
    const auto& items = tab.GetItems();
    for (size_t i = 1; i < items.size(); ++i)
        EXPECT_LT(items[i - 1]->key, items[i]->key);
    for (const wchar_t* k : keys) {
        ASSERT_TRUE(tab.HaveString(k)) << k;
        EXPECT_EQ(std::wstring(tab.Str(k)), std::wstring(L"v:") + k);
    }
    // Misses inside the key range and before its first key.
    EXPECT_FALSE(tab.HaveString(L"c"));
    EXPECT_FALSE(tab.HaveString(L""));
}

TEST_F(StringTabTest, LookupMarksUsedAndDuplicatesAreKept)
{
    tab.AddString(L"dup", L"first");
    tab.AddString(L"dup", L"second");
    tab.AddString(L"other", L"x");
    tab.Sort();
    EXPECT_EQ(tab.GetItems().size(), 3u);
    // Which duplicate answers is left open, so callers must not rely on the order of adding.
    const std::wstring v = tab.Str("dup");
    EXPECT_TRUE(v == L"first" || v == L"second");
    int used = 0;
    for (const auto& item : tab.GetItems())
        used += item->used;
    // Only the entry that was returned is marked, not its twin.
    EXPECT_EQ(used, 1);
}

TEST_F(StringTabTest, MissingKeyAssertsAndGivesNullButErrinitHasItsFallback)
{
    // Static because the handler is a plain function pointer, so its lambda cannot capture; reset
    // because a static outlives a repeated run.
    static int asserts;
    asserts = 0;
    wxAssertHandler_t old = wxSetAssertHandler(
        [](const wxString&, int, const wxString&, const wxString&, const wxString&) { ++asserts; });
    // The table is empty here, so this text comes from Str itself.
    EXPECT_STREQ(tab.Str("errinit"), L"Error init string");
    EXPECT_EQ(asserts, 0);
    EXPECT_EQ(tab.Str("nothing"), nullptr);
    EXPECT_EQ(asserts, 1);
    // The handler is global to the process. The checks above are EXPECTs, so a failure still
    // reaches this line.
    wxSetAssertHandler(old);
}

TEST(TextDecoder, LinesEndAtCrLfAndCrLf)
{
    // CR LF counts as one end, and an end closes a line without opening another.
    EXPECT_EQ(SplitTextLines(L"a\r\nb\rc\nd"), (std::vector<std::wstring>{L"a", L"b", L"c", L"d"}));
    EXPECT_EQ(SplitTextLines(L"a\n"), (std::vector<std::wstring>{L"a"}));
    EXPECT_EQ(SplitTextLines(L"a\n\n"), (std::vector<std::wstring>{L"a", L""}));
    EXPECT_EQ(SplitTextLines(L"\r\n\r\n"), (std::vector<std::wstring>{L"", L""}));
    EXPECT_TRUE(SplitTextLines(L"").empty());
}

TEST(TextDecoder, MalformedSequencesAreReplacedOrTakenAsLatin1)
{
    // Bad UTF-8 keeps each byte as its own character, whereas bad UTF-16 or UTF-32 units become
    // U+FFFD and a leftover byte is dropped.
    EXPECT_EQ(DecodeText("\xC0\xAF"), L"\u00c0\u00af");               // overlong form
    EXPECT_EQ(DecodeText("\xED\xA0\x80"), L"\u00ed\u00a0\u0080");     // encoded surrogate
    EXPECT_EQ(DecodeText("\xFF\xFE\x00\xD8"s), L"\ufffd");                  // lone high surrogate
    EXPECT_EQ(DecodeText("\xFE\xFF\x00\x41\x00"s), L"A");                   // odd trailing byte
    EXPECT_EQ(DecodeText("\0\0\xFE\xFF\x00\x11\x00\x00"s), L"\ufffd");  // beyond U+10FFFF
}
