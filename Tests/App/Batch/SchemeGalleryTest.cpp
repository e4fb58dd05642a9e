// The instant filter gallery's contents without a window: which entries of
// a scheme folder are listed and in what order, ".." and the parent path,
// the refusal of damaged schemes and of schemes nested too deep or too
// wide, the preview source's size, and thumbnails, chosen schemes and the
// recorded step each giving what the scheme's own steps give when run
// directly.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include <algorithm>
#include <string>
#include <vector>

#include "../../Algorithm/Scheme/SchemeFixture.h"
#include "AutoSchemeSteps.h"
#include "AutomationScheme.h"
#include "BrightnessContrast.h"
#include "ImageSize.h"
#include "QuorinImage8.h"
#include "SchemeGallery.h"
#include "SimpleTransform.h"
#include "TempFolder.h"

namespace {

BRIGHTNESS_CONTRAST_PARAM Brighter()
{
    BRIGHTNESS_CONTRAST_PARAM bc;
    bc.nBrightness = 30;
    bc.nContrast = 10;
    return bc;
}

// Brighter, then mirrored: a scheme of two steps.
std::string BrightMirrorBytes()
{
    const BRIGHTNESS_CONTRAST_PARAM bc = Brighter();
    return SchemeBytes()
        .Record(CAutomationScheme::STEP_BRIGHTNESS, &bc, sizeof bc)
        .Record(CAutomationScheme::STEP_FLIP_HORIZON, nullptr, 0)
        .Str();
}

// What that scheme makes of a picture, by its algorithms run directly.
bool BrightMirrorDirect(CQuorinImage16& src, CQuorinImage16& dst)
{
    BRIGHTNESS_CONTRAST_PARAM bc = Brighter();
    CBrightnessContrast brightness;
    return RunOn(brightness, &src, &dst, &bc) && CSimpleTransform().FlipHorizon(&dst);
}

// Blue and red across, green down.
void Picture(CQuorinImage16& img, unsigned w, unsigned h)
{
    FillWith(img, w, h, [w, h](int x, int y) {
        return CPixel16{uint16_t(4000 + 50000 * x / int(w)), uint16_t(8000 + 40000 * y / int(h)),
                        uint16_t(60000 - 30000 * x / int(w)), 65535};
    });
}

std::vector<std::wstring> Names(const CSchemeGallery& gallery)
{
    std::vector<std::wstring> names;
    for (size_t i = 0; i < gallery.GetCount(); ++i)
        names.emplace_back(gallery.GetNode(i)->m_szName);
    return names;
}

bool SameImage8(const CQuorinImage8& a, const CQuorinImage8& b)
{
    if (a.m_nWidth != b.m_nWidth || a.m_nHeight != b.m_nHeight || !a.GetBuffer() || !b.GetBuffer())
        return false;
    for (size_t i = 0; i < a.m_nTotalPixel; ++i) {
        const CPixel8 p = a.GetBuffer()[i], q = b.GetBuffer()[i];
        if (p.b != q.b || p.g != q.g || p.r != q.r)
            return false;
    }
    return true;
}

} // namespace

TEST(SchemeGalleryTest, FoldersComeFirstThenSchemesByNameIgnoringCase)
{
    TempFolder dir;
    const std::string scheme = BrightMirrorBytes();
    dir.Write("c.ovscm", scheme);
    dir.Write("A.ovscm", scheme);
    dir.Write("b/Inner.ovscm", scheme);
    dir.Write("b/deeper/x.ovscm", scheme);
    // Not schemes, hidden, or reached through a link: none is listed.
    dir.Write("Capital.OVSCM", scheme);
    dir.Write("notes.txt", "text");
    dir.Write("plain.ovscm.bak", scheme);
    dir.Write(".hidden.ovscm", scheme);
    dir.Write(".cache/y.ovscm", scheme);
    ASSERT_EQ(symlink((dir.Path() + "A.ovscm").fn_str(), (dir.Path() + "linked.ovscm").fn_str()), 0);
    ASSERT_EQ(symlink((dir.Path() + "b").fn_str(), (dir.Path() + "linkedfolder").fn_str()), 0);

    CSchemeGallery gallery;
    const wxString root = dir.Path();
    ASSERT_TRUE(gallery.List(root, root));
    EXPECT_EQ(Names(gallery), (std::vector<std::wstring>{L"b", L"A", L"c"})) << "the root has no \"..\"";
    EXPECT_TRUE(gallery.IsFolder(0));
    EXPECT_FALSE(gallery.IsFolder(1));
    EXPECT_FALSE(gallery.IsFolder(3)) << "out of range";
    EXPECT_EQ(wxString(gallery.GetNode(0)->m_szPath), root + "b/");
    EXPECT_EQ(wxString(gallery.GetNode(1)->m_szPath), root + "A.ovscm");
    EXPECT_EQ(gallery.GetNode(1)->m_rgSteps.size(), 2u);

    // The root is recognised whatever the case of its spelling.
    ASSERT_TRUE(gallery.List(root, root.Upper()));
    EXPECT_EQ(gallery.GetCount(), 3u);

    // A sub-folder lists ".." among its folders, leading back to the root.
    ASSERT_TRUE(gallery.List(root + "b/", root));
    EXPECT_EQ(Names(gallery), (std::vector<std::wstring>{L"..", L"deeper", L"Inner"}));
    EXPECT_EQ(wxString(gallery.GetNode(0)->m_szPath), root);
    ASSERT_TRUE(gallery.List(wxString(gallery.GetNode(1)->m_szPath), root));
    EXPECT_EQ(wxString(gallery.GetNode(0)->m_szPath), root + "b/");

    // A folder that cannot be opened leaves the nodes as they were.
    EXPECT_FALSE(gallery.List(root + "missing/", root));
    EXPECT_EQ(Names(gallery), (std::vector<std::wstring>{L"..", L"x"}));
    gallery.FreeNodes();
    EXPECT_EQ(gallery.GetCount(), 0u);
}

TEST(SchemeGalleryTest, TheParentEndsAtTheSeparatorBeforeTheLastName)
{
    const struct {
        const wchar_t* folder;
        const wchar_t* parent;
    } cases[] = {
        {L"/home/ann/Schemes/warm/", L"/home/ann/Schemes/"},
        {L"/home/ann/Schemes/warm", L"/home/ann/Schemes/"},
        {L"Disk:Schemes:warm:", L"Disk:Schemes:"},
        {L"C:\\Schemes\\warm\\", L"C:\\Schemes\\"},
        {L"/warm/", L"/"},
        {L"/", L""},
        {L"warm", L""},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CSchemeGallery::ParentFolder(c.folder), wxString(c.parent)) << c.folder;
}

TEST(SchemeGalleryTest, DamagedSchemesAndSchemesNestedTooDeepOrTooWideAreNotListed)
{
    TempFolder dir;
    const wxString root = dir.Path() + "Schemes/";
    const BRIGHTNESS_CONTRAST_PARAM bc = Brighter();
    const std::string good = SchemeBytes().Record(CAutomationScheme::STEP_BRIGHTNESS, &bc, sizeof bc).Str();
    const wxString leaf = dir.Write("parts/leaf.ovscm", good);
    // chain0 holds the step; chainN names chain(N-1): N levels of naming.
    wxString previous = dir.Write("parts/chain0.ovscm", good);
    std::vector<wxString> chain{previous};
    for (int n = 1; n <= CAutomationScheme::kMaxNesting + 1; ++n) {
        previous = dir.Write(wxString::Format("parts/chain%d.ovscm", n),
                             SchemeBytes().PathRecord(previous.ToStdWstring()).Str());
        chain.push_back(previous);
    }
    auto naming = [](const wxString& path, int times) {
        SchemeBytes bytes;
        for (int i = 0; i < times; ++i)
            bytes.PathRecord(path.ToStdWstring());
        return bytes.Str();
    };
    const struct {
        const char* name;
        std::string bytes;
        bool listed;
    } cases[] = {
        {"good", good, true},
        {"empty", "", true},
        {"cut short", good + SchemeBytes().U32(16).U16(2).U32(10).Fill(3, 0).Str(), false},
        {"stray bytes", good + std::string("\x01\x02\x03", 3), false},
        {"oversized record", SchemeBytes().U32(65537).U16(2).U32(0).Fill(65531, 0).Str(), false},
        {"names itself", SchemeBytes().PathRecord((root + "names itself.ovscm").ToStdWstring()).Str(), false},
        {"names a missing file", SchemeBytes().PathRecord((root + "none.ovscm").ToStdWstring()).Str(), false},
        {"names without an end", SchemeBytes().PathRecord(leaf.ToStdWstring(), false).Str(), false},
        {"names a damaged file", SchemeBytes().PathRecord((root + "cut short.ovscm").ToStdWstring()).Str(), false},
        {"deepest played", naming(chain[CAutomationScheme::kMaxNesting - 1], 1), true},
        {"one level too deep", naming(chain[CAutomationScheme::kMaxNesting], 1), false},
        {"widest played", naming(leaf, CSchemeGallery::kMaxNestedFiles), true},
        {"one file too many", naming(leaf, CSchemeGallery::kMaxNestedFiles + 1), false},
    };
    std::vector<std::wstring> expected;
    for (const auto& c : cases) {
        dir.Write(wxString("Schemes/") + c.name + ".ovscm", c.bytes);
        if (c.listed)
            expected.push_back(wxString(c.name).ToStdWstring());
    }
    std::sort(expected.begin(), expected.end(),
              [](const std::wstring& a, const std::wstring& b) { return wxString(a).CmpNoCase(b) < 0; });
    CSchemeGallery gallery;
    ASSERT_TRUE(gallery.List(root, root));
    EXPECT_EQ(Names(gallery), expected);

    // The gallery's limit is the player's: the deepest listed scheme plays,
    // the next one fails in the player as well.
    ScopedHelpers helpers(0);
    CQuorinImage16 src, expected16, out;
    Picture(src, 40, 30);
    BRIGHTNESS_CONTRAST_PARAM direct = Brighter();
    CBrightnessContrast brightness;
    ASSERT_TRUE(RunOn(brightness, &src, &expected16, &direct));
    for (int depth : {CAutomationScheme::kMaxNesting, CAutomationScheme::kMaxNesting + 1}) {
        CAutoSchemeSteps scheme;
        ASSERT_TRUE(scheme.Load(chain[size_t(depth)].wc_str()));
        CAutomationScheme player;
        player.m_nStrength = 100;
        const bool played = PlayScheme(player, &scheme, src, out);
        EXPECT_EQ(played, depth == CAutomationScheme::kMaxNesting) << depth;
        if (played) {
            EXPECT_TRUE(SameBytes(out, expected16)) << depth;
        }
    }
}

TEST(SchemeGalleryTest, ASchemeNamingAPipeIsRefusedWithoutWaitingForAWriter)
{
    TempFolder dir;
    const wxString pipe = dir.Path() + "pipe.ovscm";
    ASSERT_EQ(mkfifo(pipe.fn_str(), 0600), 0);
    const wxString root = dir.Path() + "Schemes/";
    dir.Write("Schemes/pipe user.ovscm", SchemeBytes().PathRecord(pipe.ToStdWstring()).Str());
    CSchemeGallery gallery;
    auto listing = std::async(std::launch::async, [&] { return gallery.List(root, root); });
    if (listing.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // A writer lets the stuck open go on, so that the test can end.
        const int writer = ::open(pipe.fn_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
        FAIL() << "listing waited on the pipe";
    }
    ASSERT_TRUE(listing.get());
    EXPECT_EQ(gallery.GetCount(), 0u);
}

TEST(SchemeGalleryTest, ThePreviewSourceHasTwoHundredPixelsOnItsLongerSide)
{
    const struct {
        unsigned w, h;
        unsigned width, height;
    } cases[] = {
        {300, 180, 200, 120}, {150, 400, 75, 200}, {1000, 2, 200, 1}, {64, 64, 200, 200}, {3000, 2000, 200, 133},
    };
    ScopedHelpers helpers(0);
    for (const auto& c : cases) {
        CQuorinImage16 src, small;
        Picture(src, c.w, c.h);
        ASSERT_TRUE(CSchemeGallery::MakePreviewSource(src, small)) << c.w << "x" << c.h;
        EXPECT_EQ(small.m_nWidth, c.width) << c.w << "x" << c.h;
        EXPECT_EQ(small.m_nHeight, c.height) << c.w << "x" << c.h;
    }
    CQuorinImage16 empty, small;
    EXPECT_FALSE(CSchemeGallery::MakePreviewSource(empty, small));
}

TEST(SchemeGalleryTest, ThumbnailsChosenSchemesAndTheRecordedStepPlayLikeTheSchemesSteps)
{
    ScopedHelpers helpers(0);
    TempFolder dir;
    const wxString path = dir.Write("Bright mirror.ovscm", BrightMirrorBytes());
    IMAGESIZE_PARAM size;
    size.nWidth = 20;
    size.nHeight = 12;
    size.nMethod = 2;
    dir.Write("Smaller.ovscm", SchemeBytes().Record(CAutomationScheme::STEP_IMAGE_SIZE, &size, sizeof size).Str());
    dir.Write("Folder/keep.txt", "x");
    CSchemeGallery gallery;
    ASSERT_TRUE(gallery.List(dir.Path(), dir.Path()));
    ASSERT_EQ(Names(gallery), (std::vector<std::wstring>{L"Folder", L"Bright mirror", L"Smaller"}));

    CQuorinImage16 photo, small, expected;
    Picture(photo, 360, 240);
    ASSERT_TRUE(CSchemeGallery::MakePreviewSource(photo, small));

    // The thumbnail: the steps on the small copy, in 8-bit sRGB.
    CQuorinImage8 thumb, expected8;
    ASSERT_TRUE(gallery.MakeThumb(1, small, thumb));
    ASSERT_TRUE(BrightMirrorDirect(small, expected));
    ASSERT_TRUE(expected.To8Bit(&expected8, 1));
    EXPECT_TRUE(SameImage8(thumb, expected8));
    // Thumbnails keep their size through image-size steps.
    ASSERT_TRUE(gallery.MakeThumb(2, small, thumb));
    EXPECT_EQ(thumb.m_nWidth, small.m_nWidth);
    EXPECT_EQ(thumb.m_nHeight, small.m_nHeight);
    EXPECT_FALSE(gallery.MakeThumb(0, small, thumb)) << "a folder has no thumbnail";

    // The chosen scheme: a copy of its own, played at a strength, gives
    // what the file played at that strength gives, and outlives the list.
    CAutoSchemeSteps chosen;
    EXPECT_FALSE(gallery.CopyScheme(0, chosen));
    EXPECT_FALSE(gallery.CopyScheme(3, chosen));
    EXPECT_TRUE(chosen.m_rgSteps.empty());
    EXPECT_EQ(chosen.m_szPath[0], 0);
    ASSERT_TRUE(gallery.CopyScheme(1, chosen));
    EXPECT_STREQ(chosen.m_szName, L"Bright mirror");
    EXPECT_EQ(wxString(chosen.m_szPath), path);
    ASSERT_EQ(chosen.m_rgSteps.size(), 2u);
    EXPECT_NE(chosen.m_rgSteps[0], gallery.GetNode(1)->m_rgSteps[0]) << "steps are copied, not shared";
    gallery.FreeNodes();

    CAutoSchemeSteps file;
    ASSERT_TRUE(file.Load(path.wc_str()));
    CQuorinImage16 preview, direct;
    CAutomationScheme player, reference;
    player.m_nStrength = reference.m_nStrength = 40;
    ASSERT_TRUE(PlayScheme(player, &chosen, photo, preview));
    ASSERT_TRUE(PlayScheme(reference, &file, photo, direct));
    EXPECT_TRUE(SameBytes(preview, direct));
    // At full strength the steps' own result.
    player.m_nStrength = 100;
    ASSERT_TRUE(PlayScheme(player, &chosen, photo, preview));
    ASSERT_TRUE(BrightMirrorDirect(photo, expected));
    EXPECT_TRUE(SameBytes(preview, expected));

    // The step OK records names the file with a whole zero character, so a
    // batch replaying the history plays the scheme again.
    const std::string data = CAutoSchemeSteps::NestedData(chosen.m_szPath);
    EXPECT_EQ(data.size(), path.length() * 4 + 4);
    CAutoSchemeSteps replay;
    ASSERT_TRUE(replay.AddStep(CAutomationScheme::STEP_NESTED, data.data(), uint32_t(data.size())));
    CQuorinImage16 replayed;
    ASSERT_TRUE(PlayScheme(player, &replay, photo, replayed));
    EXPECT_TRUE(SameBytes(replayed, expected));
}
