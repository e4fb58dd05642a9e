// The filter plug-ins loaded by the test host, with a stand-in program in
// place of Dorvex (Tests/FakeApp) that the plug-ins start through
// "global.cfg".
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "RunProgram.h"
#include "TempFolder.h"
#include "TestHost.h"

namespace fs = std::filesystem;

namespace {

// The host must receive these texts word for word; the failure cases compare the whole string.
const char* const kNotInstalled = "Dorvex is not set up for this user (its global.cfg is missing); the image is unchanged.";
const char* const kBadConfig = "The program path in Dorvex's global.cfg cannot be used; the image is unchanged.";
const char* const kAppFailed = "Dorvex ended with an error; the image is unchanged.";
const char* const kNotTaken = "Dorvex did not take the image; the image is unchanged.";
const char* const kBadResult = "Dorvex's result cannot be read; the image is unchanged.";

// A file that cannot be opened gives an empty text, so a missing log or copy fails the comparison
// that uses it.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Makes the parent folders first, since global.cfg lies two levels below a folder that does not
// exist yet. An existing file is replaced.
void WriteText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// One 16-bit sample of an exchange file, low byte first. The samples begin at byte 9, after width
// and height of four bytes each and one byte for the number of planes, so sample 1 is in bytes 11
// and 12. The casts to uint8_t keep a byte above 127 from being sign-extended over the other half.
uint16_t Sample16(const std::string& bytes, size_t index)
{
    return uint16_t(uint8_t(bytes[9 + 2 * index]) | uint8_t(bytes[10 + 2 * index]) << 8);
}

// Copied with memcpy, so the offset need not be aligned; the bytes are taken in the machine's own
// order.
int32_t Int32At(const std::string& bytes, size_t offset)
{
    int32_t v;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

// An 8-bit image whose samples are all different from their neighbours.
std::vector<uint8_t> Pattern8(int w, int h, int planes, uint8_t alpha)
{
    std::vector<uint8_t> p(size_t(w) * h * planes);
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = uint8_t(i * 7 + 3);
    // A fixed alpha replaces the pattern in every fourth byte, because the formula would also
    // produce zeros there, and the area exchanged depends on which pixels have alpha.
    if (planes == 4)
        for (size_t i = 3; i < p.size(); i += 4)
            p[i] = alpha;
    return p;
}

// The samples keep the machine's byte order, as a host holds them in memory.
std::vector<uint8_t> Samples16(const std::vector<uint16_t>& samples)
{
    std::vector<uint8_t> bytes(samples.size() * 2);
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    return bytes;
}

class FilterPluginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = m_temp.Dir();
        // Only variables that were set get an entry. The list must match the one in TearDown, or a
        // test's value would outlive the test.
        for (const char* name : {"XDG_DATA_HOME", "TMPDIR", "DORVEX_FAKE_ACTION", "DORVEX_FAKE_LOG", "DORVEX_FAKE_COPY"})
            if (const char* v = std::getenv(name))
                m_saved.emplace_back(name, v);
        setenv("XDG_DATA_HOME", (m_dir / "data").c_str(), 1);
        fs::create_directories(m_dir / "tmp");
        setenv("TMPDIR", (m_dir / "tmp").c_str(), 1);
        setenv("DORVEX_FAKE_LOG", (m_dir / "log").c_str(), 1);
        setenv("DORVEX_FAKE_COPY", (m_dir / "received").c_str(), 1);
        // The default action hands the image back as it came; a test may overwrite it, and
        // TearDown clears it in either case.
        setenv("DORVEX_FAKE_ACTION", "echo", 1);
        WriteText(GlobalCfg(), DORVEX_FAKE_APP_DIR);
    }
    void TearDown() override
    {
        // First all are removed, then the saved ones are put back, so a variable that was absent
        // before the test is absent again after it.
        for (const char* name : {"XDG_DATA_HOME", "TMPDIR", "DORVEX_FAKE_ACTION", "DORVEX_FAKE_LOG", "DORVEX_FAKE_COPY"})
            unsetenv(name);
        for (const auto& [name, value] : m_saved)
            setenv(name.c_str(), value.c_str(), 1);
    }

    fs::path GlobalCfg() const { return m_dir / "data" / "Dorvex" / "global.cfg"; }
    // The folder name ends in the user's id, so it has to be worked out at run time.
    fs::path PrivateFolder() const { return m_dir / "tmp" / ("dorvex-" + std::to_string(getuid())); }
    // Files left in the private temporary folder other than PSD results.
    std::vector<std::string> LeftExchangeFiles() const
    {
        std::vector<std::string> left;
        if (fs::exists(PrivateFolder()))
            for (const auto& entry : fs::directory_iterator(PrivateFolder()))
                if (entry.path().extension() != ".psd")
                    left.push_back(entry.path().filename().string());
        return left;
    }
    std::string Log() const { return ReadText(m_dir / "log"); }
    std::string Received() const { return ReadText(m_dir / "received"); }

    ::testing::AssertionResult Load(CTestHost& host, const char* plugin)
    {
        std::string error;
        if (!host.Load(plugin, &error))
            return ::testing::AssertionFailure() << "cannot load " << plugin << ": " << error;
        return ::testing::AssertionSuccess();
    }

    // Owns the folder on disk; m_dir is only its path, and everything a test writes lies below it.
    TempFolder m_temp;
    fs::path m_dir;
    std::vector<std::pair<std::string, std::string>> m_saved;
};

TEST_F(FilterPluginTest, SelectorsOutsideTheRunOnlyTouchWhatTheyOwn)
{
    CTestHost host;
    ASSERT_TRUE(Load(host, DORVEX_PLUGIN_INOUT));
    host.SetImage(8, 8, 4, 8, Pattern8(8, 8, 4, 255));
    FilterRecord& rec = host.Record();
    // Marker values: the selectors in the loop must leave them alone, so that a later change can
    // be pinned on Prepare or Continue.
    rec.maxSpace = rec.bufferSpace = 1234;
    rec.inRect = rec.outRect = rec.maskRect = FilterRect{1, 2, 3, 4};
    for (const int selector : {int(kFilterSelectorAbout), int(kFilterSelectorParameters), int(kFilterSelectorFinish), 9})
        EXPECT_EQ(host.Call(int16_t(selector)), 0) << selector;
    EXPECT_EQ(rec.maxSpace, 1234);
    EXPECT_EQ(rec.inRect.right, 4);

    EXPECT_EQ(host.Call(kFilterSelectorPrepare), 0);
    EXPECT_EQ(rec.maxSpace, 0);
    EXPECT_EQ(rec.bufferSpace, 0);
    EXPECT_EQ(host.Call(kFilterSelectorContinue), 0);
    // The sides were set to 1, 2, 3 and 4 above, so zeros here show that a call emptied the
    // rectangles.
    for (const FilterRect* r : {&rec.inRect, &rec.outRect, &rec.maskRect})
        EXPECT_TRUE(r->top == 0 && r->left == 0 && r->bottom == 0 && r->right == 0);
    EXPECT_FALSE(fs::exists(m_dir / "log")) << "the application was started";
}

TEST_F(FilterPluginTest, TheDataHandleIsUnlockedAfterEverySuccessfulCall)
{
    CTestHost host;
    ASSERT_TRUE(Load(host, DORVEX_PLUGIN_INOUT));
    host.SetImage(8, 8, 4, 8, Pattern8(8, 8, 4, 255));
    host.Call(kFilterSelectorAbout);
    EXPECT_EQ(host.GetUnlockCount(), 0) << "an empty slot is not unlocked";
    // From here on the slot is filled, and About and Prepare each add one unlock, which makes the
    // 2 below.
    host.SetDataSlot(77);
    host.Call(kFilterSelectorAbout);
    host.Call(kFilterSelectorPrepare);
    EXPECT_EQ(host.GetUnlockCount(), 2);
}

TEST_F(FilterPluginTest, NoRecordIsReportedToTheHost)
{
    CTestHost host;
    ASSERT_TRUE(Load(host, DORVEX_PLUGIN_INOUT));
    int16_t result = 0;
    intptr_t data = 0;
    // With RTLD_NOLOAD, dlopen finds the library the host has already loaded and fails rather than
    // loading it. The handle still adds a reference, which dlclose gives back, so the host's own
    // module stays in place.
    void* module = dlopen(DORVEX_PLUGIN_INOUT, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(module, nullptr);
    auto entry = reinterpret_cast<FilterPluginMain>(dlsym(module, "PluginMain"));
    ASSERT_NE(entry, nullptr);
    // Called directly in order to pass a null record. Without a record there is nowhere to put an
    // error text, so the result code is all the host gets.
    entry(kFilterSelectorStart, nullptr, &data, &result);
    dlclose(module);
    EXPECT_EQ(result, kFilterErrorString);
}

TEST_F(FilterPluginTest, ASixteenBitImageGoesOutWidenedAndComesBackAsItWas)
{
    // Host samples on 0..32768: the top of the scale and its neighbours.
    const std::vector<uint16_t> probe = {32768, 32767, 0, 1, 16384, 100, 32768, 32767};
    // The eight probe values fill two pixels, and twenty rounds make the 160 samples of an 8 x 5
    // image with four planes. The alphas come out as 1 and 32767, never zero, so the whole image
    // is exchanged.
    std::vector<uint16_t> samples;
    for (int i = 0; i < 4 * 5; ++i)
        samples.insert(samples.end(), probe.begin(), probe.end());
    const std::vector<uint8_t> image = Samples16(samples);
    CTestHost host;
    ASSERT_TRUE(Load(host, DORVEX_PLUGIN_INOUT));
    host.SetImage(8, 5, 4, 16, image);
    ASSERT_EQ(host.Run(), 0) << host.GetErrorString();
    EXPECT_EQ(host.GetImage(), image);
    EXPECT_EQ(host.Record().inputRate, 65536);

    const std::string got = Received();
    // Nine bytes of header and 320 bytes of samples: had the image been cut to a smaller area, the
    // size would differ.
    ASSERT_EQ(got.size(), 9u + 8 * 5 * 4 * 2);
    EXPECT_EQ(Int32At(got, 0), 8);
    EXPECT_EQ(Int32At(got, 4), 5);
    EXPECT_EQ(uint8_t(got[8]), 4);
    // Values are doubled and capped at 65535: 100 becomes 200 and 32767 becomes 65534, while 32768
    // would be 65536 and becomes 65535. The top two stay distinct, which is what lets the way back
    // restore both.
    const uint16_t widened[] = {65535, 65534, 0, 2, 32768, 200, 65535, 65534};
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(Sample16(got, i), widened[i]) << i;
    EXPECT_TRUE(LeftExchangeFiles().empty());
}

struct VariantCase {
    const char* plugin;
    const char* mode;
    const char* prefix;
};

TEST_F(FilterPluginTest, EachVariantStartsItsModeWithAnExclusiveFileInThePrivateFolder)
{
    const VariantCase cases[] = {{DORVEX_PLUGIN_INOUT, "-i2", "plugin.result."},
                                 {DORVEX_PLUGIN_CHROMA, "-i1", "plugin.return."},
                                 {DORVEX_PLUGIN_EDIT, "-i0", "plugin.result."}};
    int checked = 0;
    for (const VariantCase& c : cases) {
        // Without this, the words read below could come from the variant before.
        fs::remove(m_dir / "log");
        CTestHost host;
        ASSERT_TRUE(Load(host, c.plugin));
        host.SetImage(6, 4, 4, 8, Pattern8(6, 4, 4, 255));
        ASSERT_EQ(host.Run(), 0) << c.plugin << ": " << host.GetErrorString();
        // The log holds the mode and the path, parted by white space. A third word would mean an
        // additional argument, and a temporary path with a space in it would be split here.
        std::istringstream words(Log());
        std::string mode, path, extra;
        words >> mode >> path >> extra;
        EXPECT_EQ(mode, c.mode);
        EXPECT_TRUE(extra.empty());
        const fs::path exchange(path);
        EXPECT_EQ(exchange.parent_path(), PrivateFolder());
        // Position 0 makes rfind a test for the prefix; the part between prefix and extension is
        // left open.
        EXPECT_EQ(exchange.filename().string().rfind(c.prefix, 0), 0u) << exchange;
        EXPECT_EQ(exchange.extension(), ".tmp");
        ++checked;
    }
    EXPECT_EQ(checked, 3);
    struct stat st;
    ASSERT_EQ(stat(PrivateFolder().c_str(), &st), 0);
    // The mask drops the file type bits; what remains must grant access to the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(FilterPluginTest, OnlyTheOpaqueBoundIsExchangedAndRewritten)
{
    // Non-zero alpha only in columns 10..109 and rows 20..69.
    const int w = 120, h = 80;
    std::vector<uint8_t> image(size_t(w) * h * 4, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &image[(size_t(y) * w + x) * 4];
            p[0] = 255;
            // Green and red-free blue carry the pixel's own column and row, so a shifted area
            // shows up in the sample values.
            p[1] = uint8_t(x);
            p[2] = uint8_t(y);
            p[3] = x >= 10 && x < 110 && y >= 20 && y < 70 ? 255 : 0;
        }
    setenv("DORVEX_FAKE_ACTION", "halfalpha", 1);
    CTestHost host;
    ASSERT_TRUE(Load(host, DORVEX_PLUGIN_INOUT));
    host.SetImage(w, h, 4, 8, image);
    ASSERT_EQ(host.Run(), 0) << host.GetErrorString();
    const std::string got = Received();
    ASSERT_GE(got.size(), 9u);
    // Columns 10 to 109 make a width of 100, and rows 20 to 69 a height of 50.
    EXPECT_EQ(Int32At(got, 0), 100);
    EXPECT_EQ(Int32At(got, 4), 50);
    // The first sample is the host's pixel (10, 20).
    EXPECT_EQ(Sample16(got, 1), 10 * 257);
    // Multiplying by 257 widens 8 bits to 16 so that 255 becomes 65535; here 20 becomes 5140.
    EXPECT_EQ(Sample16(got, 2), 20 * 257);

    const std::vector<uint8_t>& out = host.GetImage();
    int outside = 0, opaque = 0, half = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = &out[(size_t(y) * w + x) * 4];
            const uint8_t* q = &image[(size_t(y) * w + x) * 4];
            if (q[3] == 0) {
                // All four bytes are compared, since the colours under zero alpha must survive as
                // well.
                outside += std::memcmp(p, q, 4) == 0;
            } else if (x - 10 < 50) {
                // The left 50 columns of the bound come back opaque and must match exactly; the
                // right 50 come back with about half alpha.
                opaque += std::memcmp(p, q, 4) == 0;
            } else {
                // Alpha 32896 is 128 at 8 bits; the colours are scaled by it:
                // 255 becomes 128.
                half += p[3] == 128 && p[0] == 128 && p[1] == q[1] * 128 / 255 && p[2] == q[2] * 128 / 255;
            }
        }
    // Of 9600 pixels, 5000 lie inside the bound, which leaves 4600 outside and 2500 in each half.
    // Matches are counted, so one wrong pixel makes its total fall short.
    EXPECT_EQ(outside, w * h - 100 * 50);
    EXPECT_EQ(opaque, 50 * 50);
    EXPECT_EQ(half, 50 * 50);
}

TEST_F(FilterPluginTest, ThreePlaneExtractionsComeBackAsADocumentToOpen)
{
    const std::vector<uint8_t> image = Pattern8(10, 6, 3, 0);
    for (const char* plugin : {DORVEX_PLUGIN_INOUT, DORVEX_PLUGIN_CHROMA}) {
        CTestHost host;
        ASSERT_TRUE(Load(host, plugin));
        host.SetImage(10, 6, 3, 8, image);
        ASSERT_EQ(host.Run(), 0) << host.GetErrorString();
        // The extraction goes into a new document, so the host's three-plane image must not
        // change.
        EXPECT_EQ(host.GetImage(), image);
        std::istringstream words(Log());
        std::string mode, path;
        words >> mode >> path;
        ASSERT_EQ(host.GetOpenedDocuments().size(), 1u) << plugin;
        // The document is named after the exchange file. It has to outlast the run for the host to
        // open it, which is why LeftExchangeFiles passes over PSD files.
        EXPECT_EQ(host.GetOpenedDocuments()[0], path + ".24bit.psd");
        EXPECT_TRUE(fs::exists(host.GetOpenedDocuments()[0]));
        EXPECT_TRUE(LeftExchangeFiles().empty());
        fs::remove(m_dir / "log");
    }
}

TEST_F(FilterPluginTest, AHostWithoutADocumentOpenerIsToldWhereTheResultIs)
{
    CTestHost host;
    ASSERT_TRUE(Load(host, DORVEX_PLUGIN_INOUT));
    host.RemoveOpener();
    host.SetImage(10, 6, 3, 8, Pattern8(10, 6, 3, 0));
    // The run reports an error so that the host shows the text, which is then the way to learn the
    // name of the result file.
    EXPECT_EQ(host.Run(), kFilterErrorString);
    EXPECT_NE(host.GetErrorString().find(".24bit.psd"), std::string::npos) << host.GetErrorString();
}

TEST_F(FilterPluginTest, EditingAThreePlaneImageReadsTheFourChannelResultBack)
{
    const std::vector<uint8_t> image = Pattern8(7, 5, 3, 0);
    CTestHost host;
    ASSERT_TRUE(Load(host, DORVEX_PLUGIN_EDIT));
    host.SetImage(7, 5, 3, 8, image);
    ASSERT_EQ(host.Run(), 0) << host.GetErrorString();
    EXPECT_EQ(host.GetImage(), image);
    // Unlike the extracting variants, this one writes into the image itself, so no document is
    // opened.
    EXPECT_TRUE(host.GetOpenedDocuments().empty());
    // Byte 8 of the exchange file is the number of planes sent.
    EXPECT_EQ(uint8_t(Received()[8]), 3);
}

TEST_F(FilterPluginTest, EndingWithoutAResultLeavesTheImage)
{
    setenv("DORVEX_FAKE_ACTION", "cancel", 1);
    int checked = 0;
    for (const int planes : {3, 4}) {
        const std::vector<uint8_t> image = Pattern8(6, 6, planes, 200);
        CTestHost host;
        ASSERT_TRUE(Load(host, DORVEX_PLUGIN_INOUT));
        host.SetImage(6, 6, planes, 8, image);
        // Ending without a result counts as success, so the host has no error to show.
        EXPECT_EQ(host.Run(), 0) << host.GetErrorString();
        EXPECT_EQ(host.GetImage(), image);
        EXPECT_TRUE(host.GetOpenedDocuments().empty());
        ++checked;
    }
    EXPECT_EQ(checked, 2);
    EXPECT_TRUE(LeftExchangeFiles().empty());
}

struct FailureCase {
    const char* name;
    const char* action;    // of the stand-in
    const char* globalCfg; // null: missing; "" keeps the stand-in's folder
    // The exact error string expected from the host.
    const char* text;
};

TEST_F(FilterPluginTest, AnyFailureLeavesTheImageBitForBitAndTellsTheHost)
{
    // Kept in a named string because the table stores only its c_str pointer.
    const std::string missingProgram = (m_dir / "nowhere").string();
    const FailureCase cases[] = {
        {"global.cfg missing", "echo", nullptr, kNotInstalled},
        {"relative program folder", "echo", "bin", kBadConfig},
        {"control byte in the path", "echo", "/usr/bin\n", kBadConfig},
        {"program missing", "echo", missingProgram.c_str(), "Can't fork a program."},
        {"application failed", "fail", "", kAppFailed},
        {"file not taken", "ignore", "", kNotTaken},
        {"result of another size", "wrongsize", "", kBadResult},
        {"result cut short", "short", "", kBadResult},
    };
    int checked = 0;
    for (const FailureCase& c : cases) {
        setenv("DORVEX_FAKE_ACTION", c.action, 1);
        // Removed in every case, so that a null entry really means a missing file and nothing
        // remains from the case before.
        fs::remove(GlobalCfg());
        if (c.globalCfg)
            WriteText(GlobalCfg(), *c.globalCfg ? c.globalCfg : DORVEX_FAKE_APP_DIR);
        for (const int depth : {8, 16}) {
            // At 16 bits the six-pixel rows need twice the bytes, so the pattern is made twelve
            // pixels wide: 12 x 5 x 4 is 240, the same as 6 x 5 x 4 x 2. The 90 then lands in the
            // high byte of each 16-bit alpha on a little-endian machine, so alpha is non-zero at
            // both depths.
            const std::vector<uint8_t> image = Pattern8(depth == 16 ? 6 : 12, 5, 4, 90);
            CTestHost host;
            ASSERT_TRUE(Load(host, DORVEX_PLUGIN_INOUT));
            host.SetImage(6, 5, 4, depth, image);
            EXPECT_EQ(host.Run(), kFilterErrorString) << c.name;
            EXPECT_EQ(host.GetErrorString(), c.text) << c.name;
            EXPECT_EQ(host.GetImage(), image) << c.name;
            EXPECT_TRUE(LeftExchangeFiles().empty()) << c.name;
            ++checked;
        }
    }
    // Eight cases at two depths.
    EXPECT_EQ(checked, 16);
}

TEST_F(FilterPluginTest, ImagesThePluginCannotTakeStopBeforeTheApplication)
{
    struct Case {
        const char* name;
        int w, h, planes, depth;
        bool refuse;
        int16_t result;
        const char* text;
    };
    const Case cases[] = {
        {"3 x 100", 3, 100, 3, 8, false, kFilterErrorString, "Unexpected data format"},
        {"100 x 3", 100, 3, 4, 8, false, kFilterErrorString, "Unexpected data format"},
        {"grey", 8, 8, 1, 8, false, kFilterErrorString, "Unexpected data format"},
        {"32-bit samples", 8, 8, 4, 32, false, kFilterErrorString, "Unexpected data format"},
        {"host refuses the data", 8, 8, 4, 8, true, kFilterErrorString, "advanceState no go!"},
        {"nothing opaque", 8, 8, 4, 8, false, -1, ""},
    };
    for (const Case& c : cases) {
        // All zero, so every four-plane image here lacks opaque pixels. The cases that expect a
        // text therefore also show that their check comes before the search for the opaque area.
        const std::vector<uint8_t> image(size_t(c.w) * c.h * c.planes * (c.depth / 8), 0);
        CTestHost host;
        ASSERT_TRUE(Load(host, DORVEX_PLUGIN_INOUT));
        host.SetImage(c.w, c.h, c.planes, c.depth, image);
        host.RefuseData(c.refuse);
        EXPECT_EQ(host.Run(), c.result) << c.name;
        EXPECT_EQ(host.GetErrorString(), c.text) << c.name;
        EXPECT_EQ(host.GetImage(), image) << c.name;
    }
    // Checked once after the loop: a start in any of the cases would have left a log.
    EXPECT_FALSE(fs::exists(m_dir / "log")) << "the application was started";
    EXPECT_TRUE(LeftExchangeFiles().empty());
}

TEST_F(FilterPluginTest, TheTestHostProgramRunsAPluginOnASixteenBitFile)
{
    // A 4 x 4 RGBA exchange-layout file.
    std::string file(9, '\0');
    const int32_t side = 4;
    std::memcpy(&file[0], &side, 4);
    std::memcpy(&file[4], &side, 4);
    file[8] = 4;
    for (int i = 0; i < 4 * 4 * 4; ++i) {
        // Alpha is full, so all sixteen pixels are exchanged. The largest colour is 62 x 1000,
        // which still fits into 16 bits.
        const uint16_t v = i % 4 == 3 ? 65535 : uint16_t(i * 1000);
        file.push_back(char(v & 0xFF));
        file.push_back(char(v >> 8));
    }
    WriteText(m_dir / "in.raw", file);
    std::string error;
    const std::string out = RunProgram({DORVEX_TEST_HOST, DORVEX_PLUGIN_EDIT, (m_dir / "in.raw").string(),
                                        (m_dir / "out.raw").string()},
                                       &error);
    ASSERT_TRUE(error.empty()) << error;
    // The file is compared whole, header included, so a change of size or of a single sample
    // fails.
    EXPECT_EQ(ReadText(m_dir / "out.raw"), file);
    EXPECT_EQ(Log().substr(0, 4), "-i0 ");
}

} // namespace
