// The plug-in modes of the application against stand-in pages: what is
// opened for each mode and what goes back to the host when the user is done.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <wx/file.h>
#include <wx/filefn.h>

#include "OVDoc.h"
#include "PluginPages.h"
#include "PluginSession.h"
#include "QuorinImage16.h"
#include "TempFolder.h"
#include "WholeFile.h"
#include "WxBaseEnvironment.h"

namespace {

::testing::Environment* const g_wx = ::testing::AddGlobalTestEnvironment(new WxBaseEnvironment);

// Pages that record what they were asked to open and keep the callback.
class FakePages : public IPluginPages {
public:
    // The default missingMode of -1 matches none of the modes used here, so every page exists
    // unless a test sets missingMode to the mode it runs.
    bool HasPage(int runMode) const override { return runMode != missingMode; }
    // Copies out the few facts the tests check while the document is at hand, and stores the
    // callback instead of calling it. Start() therefore returns with the page still open, and the
    // test plays the user by calling finish itself.
    bool DevelopPluginDocument(const wxString& path, const COVDoc* document, Finish apply) override
    {
        developed.push_back(path);
        layers = int(document->m_rgpLayers.size());
        // Layer 0 is read only if there is one, so an empty document shows up as a failed layer
        // count and not as a crash.
        if (layers > 0)
            layerWidth = int(document->m_rgpLayers[0]->m_Bmp.m_nWidth);
        finish = std::move(apply);
        return true;
    }
    bool MaskImage(const CQuorinImage16* image, int kind, Finish done) override
    {
        kinds.push_back(kind);
        width = int(image->m_nWidth);
        height = int(image->m_nHeight);
        finish = std::move(done);
        return true;
    }

    int missingMode = -1;
    std::vector<wxString> developed;
    std::vector<int> kinds;
    int layers = 0, layerWidth = 0, width = 0, height = 0;
    Finish finish;
};

// Stands in for the host window by counting and recording. The hooks capture this object's
// address, so it must outlive the session and stay in place; each test declares it before the
// session, which is then destroyed first.
struct Window {
    std::vector<std::wstring> told;
    int closes = 0;
    int raises = 0;
    CPluginSession::WINDOW_HOOKS Hooks()
    {
        CPluginSession::WINDOW_HOOKS hooks;
        // Only the message key is kept, and the answer is the same for every question.
        hooks.ask = [this](const wchar_t* key, int, int) {
            told.emplace_back(key);
            return 5100;
        };
        hooks.close = [this] { ++closes; };
        hooks.raise = [this] { ++raises; };
        return hooks;
    }
};

// Builds an exchange file: width and height as 4-byte integers in the machine's byte order, one
// byte for the channel count, then 16-bit samples. A 4 x 4 image of 4 channels takes 9 + 4 * 4 * 4
// * 2 = 137 bytes.
std::string ExchangeBytes(int w, int h, int c)
{
    std::string bytes(9, '\0');
    std::memcpy(&bytes[0], &w, 4);
    std::memcpy(&bytes[4], &h, 4);
    bytes[8] = char(c);
    bytes.append(size_t(w) * h * c * 2, char(0x80));
    return bytes;
}

// The outcome of the read is not checked here, so callers judge by the bytes they get back.
std::string ReadBytes(const wxString& path)
{
    std::string bytes;
    ReadWholeFile(path.fn_str(), 1 << 20, bytes);
    return bytes;
}

// A result with one transparent pixel when `cut` is set.
void MakeResult(CQuorinImage16& image, int w, int h, bool cut)
{
    image.Create(unsigned(w), unsigned(h));
    for (uint32_t i = 0; i < image.m_nTotalPixel; ++i)
        image.GetBuffer()[i] = CPixel16{1000, 2000, 3000, 65535};
    // The last pixel is the one cut out, so the image must have at least one pixel when cut is
    // set.
    if (cut)
        image.GetBuffer()[image.m_nTotalPixel - 1].a = 0;
}

// Covers both ways of lacking a page: no pages object at all, and one that denies mode 2. Both
// rounds share one file, which works because neither may change it.
TEST(PluginSession, AModeWithoutItsPageEndsWithoutTouchingTheExchangeFile)
{
    TempFolder folder;
    const std::string bytes = ExchangeBytes(4, 4, 4);
    const wxString path = folder.Write("plugin.return.tmp", bytes);
    for (const bool anyPages : {false, true}) {
        FakePages pages;
        pages.missingMode = 2;
        Window window;
        CPluginSession session(2, path, anyPages ? &pages : nullptr, window.Hooks());
        session.Start();
        ASSERT_EQ(window.told.size(), 1u);
        EXPECT_EQ(window.told[0], L"pluginnopage");
        EXPECT_EQ(window.closes, 1);
        EXPECT_TRUE(pages.kinds.empty());
        EXPECT_EQ(ReadBytes(path), bytes);
    }
}

TEST(PluginSession, ExtractionModesOpenTheirPageAndReturnACutOutThroughTheFile)
{
    // Mode 2 must ask for mask kind 0 and mode 3 for kind 1.
    const struct {
        int mode, kind;
    } cases[] = {{2, 0}, {3, 1}};
    for (const auto& c : cases) {
        TempFolder folder;
        const wxString path = folder.Write("exchange.tmp", ExchangeBytes(5, 4, 4));
        FakePages pages;
        Window window;
        CPluginSession session(c.mode, path, &pages, window.Hooks());
        session.Start();
        ASSERT_EQ(pages.kinds, std::vector<int>{c.kind});
        EXPECT_EQ(pages.width, 5);
        EXPECT_EQ(pages.height, 4);
        // Since the file is gone once Start() has run, whatever is found at this path after finish
        // was written by the session.
        EXPECT_FALSE(wxFileExists(path)) << "read and deleted";
        EXPECT_FALSE(session.IsPsdResult());

        CQuorinImage16 result;
        MakeResult(result, 5, 4, true);
        EXPECT_TRUE(pages.finish(&result));
        const std::string back = ReadBytes(path);
        // The 9-byte header plus 160 bytes of samples, 169 in all.
        ASSERT_EQ(back.size(), 9u + 5 * 4 * 4 * 2);
        EXPECT_EQ(back[8], 4);
        EXPECT_EQ(window.raises, 1);
        EXPECT_EQ(window.closes, 1);
        EXPECT_TRUE(window.told.empty());
    }
}

// The same mode 3 as above, but the channel byte is 3 instead of 4, and that alone switches the
// result to a PSD.
TEST(PluginSession, AThreeChannelExtractionComesBackAsAPsdBesideTheFile)
{
    TempFolder folder;
    const wxString path = folder.Write("exchange.tmp", ExchangeBytes(6, 3, 3));
    FakePages pages;
    Window window;
    CPluginSession session(3, path, &pages, window.Hooks());
    session.Start();
    ASSERT_TRUE(session.IsPsdResult());
    CQuorinImage16 result;
    MakeResult(result, 6, 3, true);
    EXPECT_TRUE(pages.finish(&result));
    // "8BPS" is the signature every PSD file starts with.
    EXPECT_EQ(ReadBytes(path + ".24bit.psd").substr(0, 4), "8BPS");
    EXPECT_FALSE(wxFileExists(path));
    EXPECT_EQ(window.closes, 1);
}

TEST(PluginSession, NothingCutOutOrCancelledWritesNothing)
{
    for (const bool cancelled : {true, false}) {
        TempFolder folder;
        const wxString path = folder.Write("exchange.tmp", ExchangeBytes(4, 4, 3));
        FakePages pages;
        Window window;
        CPluginSession session(3, path, &pages, window.Hooks());
        session.Start();
        CQuorinImage16 opaque;
        MakeResult(opaque, 4, 4, false);
        // A null image means the user cancelled. A fully opaque one is treated alike: finish
        // succeeds and the window closes, but no file appears under either name.
        EXPECT_TRUE(pages.finish(cancelled ? nullptr : &opaque));
        EXPECT_FALSE(wxFileExists(path));
        EXPECT_FALSE(wxFileExists(path + ".24bit.psd"));
        EXPECT_EQ(window.closes, 1);
    }
}

TEST(PluginSession, EditModeOpensADocumentAndItsApplyReturnsFourChannels)
{
    TempFolder folder;
    const wxString path = folder.Write("plugin.result.tmp", ExchangeBytes(7, 2, 3));
    FakePages pages;
    Window window;
    CPluginSession session(1, path, &pages, window.Hooks());
    session.Start();
    ASSERT_EQ(pages.developed.size(), 1u);
    EXPECT_EQ(pages.developed[0], path);
    EXPECT_EQ(pages.layers, 1);
    EXPECT_EQ(pages.layerWidth, 7);
    EXPECT_FALSE(session.IsPsdResult()) << "three channels in edit mode come back through the file";
    CQuorinImage16 edited;
    MakeResult(edited, 7, 2, false);
    EXPECT_TRUE(pages.finish(&edited));
    const std::string back = ReadBytes(path);
    // Three channels went in and four come back: 9 + 7 * 2 * 4 * 2 = 121 bytes.
    ASSERT_EQ(back.size(), 9u + 7 * 2 * 4 * 2);
    EXPECT_EQ(back[8], 4);
    EXPECT_EQ(window.closes, 1);
}

TEST(PluginSession, AnUnusableExchangeFileIsReportedAndKept)
{
    TempFolder folder;
    // The header survives whole, but only 31 of the 128 sample bytes it promises follow.
    const std::string damaged = ExchangeBytes(4, 4, 4).substr(0, 40);
    const wxString path = folder.Write("exchange.tmp", damaged);
    // The second round reads the same file, so it also depends on the first failure having left it
    // in place.
    for (const int mode : {1, 3}) {
        FakePages pages;
        Window window;
        CPluginSession session(mode, path, &pages, window.Hooks());
        session.Start();
        EXPECT_EQ(window.told, std::vector<std::wstring>{L"unexpect"});
        EXPECT_EQ(window.closes, 0) << "the program stays open";
        EXPECT_TRUE(pages.kinds.empty() && pages.developed.empty());
        EXPECT_EQ(ReadBytes(path), damaged);
    }
}

TEST(PluginSession, AResultThatCannotBeWrittenKeepsThePageOpen)
{
    TempFolder folder;
    const wxString sub = folder.Path() + "gone/";
    ASSERT_TRUE(wxMkdir(sub));
    const wxString path = sub + "exchange.tmp";
    {
        // The temporary wxFile is closed at the end of this statement, so the whole file is on
        // disk before the session reads it.
        wxFile(path, wxFile::write).Write(ExchangeBytes(4, 4, 4).data(), 9 + 4 * 4 * 4 * 2);
    }
    FakePages pages;
    Window window;
    CPluginSession session(3, path, &pages, window.Hooks());
    session.Start();
    ASSERT_TRUE(pages.finish);
    // A folder can be removed only when empty, so this also relies on Start() having deleted the
    // exchange file. With the folder gone, the result has nowhere to be written.
    ASSERT_TRUE(wxRmdir(sub));
    CQuorinImage16 result;
    MakeResult(result, 4, 4, true);
    // False tells the page that the result was not delivered; the window is left open as well, so
    // the user's work is not lost.
    EXPECT_FALSE(pages.finish(&result));
    EXPECT_EQ(window.told, std::vector<std::wstring>{L"unexpect"});
    EXPECT_EQ(window.closes, 0);
}

} // namespace
