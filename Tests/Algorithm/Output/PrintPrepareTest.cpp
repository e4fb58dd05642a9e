/*
 * Fits made-up photos to print sizes and checks the resulting pictures, sizes and error numbers.
 * In the tests that run whole tasks, Photo writes a PNG from a colour function, Task describes one
 * print of it, CPrintPrepare::DoAlgorithm works through m_rgPrintTasks, and Read loads the results
 * back. The edge and smart crop tests call those steps directly on 16-bit pictures in memory, and
 * the lookup test fills the task list without running it. A CPrintPrepare object keeps the photo
 * it loaded from one run to the next, so the order of runs on one object matters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <filesystem>
#include <functional>
#include <string>

#include "../PictureFixture.h"
#include "PrintPrepare.h"
#include "QuorinImage8.h"
#include "TempFolder.h"

namespace {

// A w x h photo file (PNG) whose pixel (x, y) is colour(x, y).
std::wstring Photo(const TempFolder& dir, const char* name, int w, int h,
                   const std::function<CPixel8(int, int)>& colour)
{
    CQuorinImage8 pic;
    pic.Create(unsigned(w), unsigned(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pic.GetRow(unsigned(y))[x] = colour(x, y);
    const wxString path = dir.Path() + name;
    // EXPECT rather than ASSERT, because an ASSERT needs a function returning void. A failed save
    // is therefore reported here, and the test goes on until the load fails too.
    EXPECT_TRUE(pic.SaveToFile(path, false));
    return path.ToStdWstring();
}

// The task borrows the characters of photo through pszPath, so that string must outlive the task
// and stay unchanged; the output path is copied. Of the modes used below, 0 crops, 1 pads with
// white, 3 carves by content and 7 gives the plain stretch.
PRINT_TASK Task(const std::wstring& photo, const TempFolder& dir, const char* output, int w, int h, int mode,
                int index)
{
    PRINT_TASK t{};
    t.pszPath = photo.c_str();
    const std::wstring out = (dir.Path() + output).ToStdWstring();
    // wcsncpy writes no terminator when the path fills all 1023 characters; the terminator then
    // has to come from the zeroed record.
    std::wcsncpy(t.szOutput, out.c_str(), 1023);
    t.nWidth = w;
    t.nHeight = h;
    t.nFitMode = mode;
    t.nSourceIndex = index;
    return t;
}

// A false result also serves as the sign that a failed task left no readable output. The output
// names used here have no extension, so the name does not tell the format.
bool Read(const PRINT_TASK& t, CQuorinImage8& pic)
{
    return pic.LoadFromData(t.szOutput);
}

const CPixel8 kWhite{255, 255, 255, 255};

// Alpha is left out, so a test that compares with this says nothing about the alpha of the output.
bool Same(const CPixel8& a, const CPixel8& b)
{
    return a.b == b.b && a.g == b.g && a.r == b.r;
}

} // namespace

TEST(PrintPrepareTest, LandscapePhotoIsSavedAtTheExchangedSize)
{
    ScopedHelpers helpers(0);
    TempFolder dir;
    const std::wstring photo = Photo(dir, "land.png", 60, 40, [](int x, int y) { return CPixel8{uint8_t(x), uint8_t(y), 9, 255}; });
    CPrintPrepare prep;
    // The photo is wider than high but the target is 20 x 30, so the target sides are swapped to
    // 30 x 20. That has the photo's own proportions of 3 to 2, so the crop of mode 0 has nothing
    // to cut.
    prep.m_rgPrintTasks = {Task(photo, dir, "prt000", 20, 30, 0, 0)};
    ASSERT_TRUE(prep.DoAlgorithm());
    CQuorinImage8 out;
    ASSERT_TRUE(Read(prep.m_rgPrintTasks[0], out));
    EXPECT_EQ(out.m_nWidth, 30u);
    EXPECT_EQ(out.m_nHeight, 20u);
    // -1 stands for no error, since 0 is already a valid index of a failed task.
    EXPECT_EQ(prep.m_nErrorID, -1);
}

TEST(PrintPrepareTest, MatchingProportionsAreOnlyResized)
{
    // 60 x 40 to 30 x 20: the crop takes 0 rows and the pad adds 0 columns,
    // so both equal the plain stretch.
    ScopedHelpers helpers(0);
    TempFolder dir;
    // Blue and green stay below 256 (4 * 59 = 236, 6 * 39 = 234), while x * y wraps, for example
    // 59 * 39 = 2301 to 253. The uneven red makes a shift by even one column or row show up in the
    // comparison.
    const std::wstring photo =
        Photo(dir, "p.png", 60, 40, [](int x, int y) { return CPixel8{uint8_t(4 * x), uint8_t(6 * y), uint8_t(x * y), 255}; });
    CPrintPrepare prep;
    prep.m_rgPrintTasks = {Task(photo, dir, "crop", 30, 20, 0, 0), Task(photo, dir, "pad", 30, 20, 1, 0),
                           Task(photo, dir, "stretch", 30, 20, 7, 0)};
    ASSERT_TRUE(prep.DoAlgorithm());
    CQuorinImage8 crop, pad, stretch;
    ASSERT_TRUE(Read(prep.m_rgPrintTasks[0], crop));
    ASSERT_TRUE(Read(prep.m_rgPrintTasks[1], pad));
    ASSERT_TRUE(Read(prep.m_rgPrintTasks[2], stretch));
    ASSERT_EQ(crop.m_nWidth, 30u);
    // The whole buffers are compared, so here alpha has to agree as well.
    EXPECT_EQ(0, std::memcmp(crop.GetBuffer(), stretch.GetBuffer(), crop.m_nbyteSize));
    EXPECT_EQ(0, std::memcmp(pad.GetBuffer(), stretch.GetBuffer(), pad.m_nbyteSize));
}

TEST(PrintPrepareTest, PadAddsEqualWhiteMarginsBesideANarrowPhoto)
{
    // A 40 x 40 photo for a 60 x 40 target: 10 white columns on each side,
    // the photo untouched between them.
    ScopedHelpers helpers(0);
    TempFolder dir;
    // Kept in a variable because it both paints the photo and gives the expected values. No
    // channel wraps or reaches 255 (at most 117, 195 and 139), so a photo pixel cannot pass for a
    // white margin.
    auto colour = [](int x, int y) { return CPixel8{uint8_t(3 * x), uint8_t(5 * y), uint8_t(100 + y), 255}; };
    const std::wstring photo = Photo(dir, "sq.png", 40, 40, colour);
    CPrintPrepare prep;
    prep.m_rgPrintTasks = {Task(photo, dir, "pad", 60, 40, 1, 0)};
    ASSERT_TRUE(prep.DoAlgorithm());
    CQuorinImage8 out;
    ASSERT_TRUE(Read(prep.m_rgPrintTasks[0], out));
    ASSERT_EQ(out.m_nWidth, 60u);
    ASSERT_EQ(out.m_nHeight, 40u);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            // The height already fits, so nothing is resampled and exact equality can be asked
            // for. Output column 10 is photo column 0, column 49 is photo column 39, and column 50
            // is margin again.
            const CPixel8 expected = x < 10 || x >= 50 ? kWhite : colour(x - 10, y);
            ASSERT_TRUE(Same(out.GetRow(unsigned(y))[x], expected)) << x << "," << y;
        }
}

TEST(PrintPrepareTest, CropKeepsTheMiddle)
{
    // 40 x 40 to 20 x 10: the middle 40 x 20 (rows 10 to 29), halved.
    ScopedHelpers helpers(0);
    TempFolder dir;
    const std::wstring photo =
        Photo(dir, "sq.png", 40, 40, [](int, int y) { return y >= 10 && y < 30 ? CPixel8{200, 200, 200, 255} : CPixel8{0, 0, 0, 255}; });
    CPrintPrepare prep;
    prep.m_rgPrintTasks = {Task(photo, dir, "crop", 20, 10, 0, 0)};
    ASSERT_TRUE(prep.DoAlgorithm());
    CQuorinImage8 out;
    ASSERT_TRUE(Read(prep.m_rgPrintTasks[0], out));
    ASSERT_EQ(out.m_nWidth, 20u);
    ASSERT_EQ(out.m_nHeight, 10u);
    // The kept band has one colour, so averaging inside it gives exactly 200. A crop that is off
    // by a row would let black into the first or last output row.
    for (uint32_t i = 0; i < out.m_nTotalPixel; ++i)
        ASSERT_TRUE(Same(out.GetBuffer()[i], CPixel8{200, 200, 200, 255})) << i;
}

TEST(PrintPrepareTest, EdgeProfilesAreMeanStrengths)
{
    // A bright column at x = 5 of a dark 12 x 8 picture: columns 4 and 6 see
    // it at full contrast (3 x 255, limited to 255) on rows 1 to 6, the
    // other columns and the border see nothing.
    CQuorinImage16 photo;
    FillWith(photo, 12, 8, [](int x, int) { return x == 5 ? CPixel16{65535, 65535, 65535, 65535} : CPixel16{0, 0, 0, 65535}; });
    CPrintPrepare prep;
    // Called directly with a picture, without a task or a file. It fills one mean per column and
    // one per row, which is why the vectors have 12 and 8 elements.
    ASSERT_TRUE(prep.PrepareEdge(&photo));
    ASSERT_EQ(prep.m_rgColumnEdge.size(), 12u);
    ASSERT_EQ(prep.m_rgRowEdge.size(), 8u);
    // The mean is an integer division over the full column height, border included: 6 * 255 =
    // 1530, and 1530 / 8 gives 191. Column 5 itself is expected at 0, as its neighbours on both
    // sides are equally dark.
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(prep.m_rgColumnEdge[size_t(x)], x == 4 || x == 6 ? 255 * 6 / 8 : 0) << x;
    for (int y = 0; y < 8; ++y)
        EXPECT_EQ(prep.m_rgRowEdge[size_t(y)], y == 0 || y == 7 ? 0 : 2 * 255 / 12) << y;
}

TEST(PrintPrepareTest, SmartCropStopsOneColumnShortOfTheEdge)
{
    // Stripes only in the last columns: the window of 20 of 50 columns goes
    // as far right as it may, to start at 29 rather than 30.
    CQuorinImage16 photo, out;
    // The condition is true at columns 46 and 49. Red holds the column number, so the first pixel
    // of the result tells where the window began; values up to 49 of 65535 are too faint to count
    // as edges.
    FillWith(photo, 50, 30, [](int x, int) {
        const uint16_t v = x >= 44 && x % 3 == 1 ? 65535 : 0;
        return CPixel16{v, v, uint16_t(x), 65535};
    });
    CPrintPrepare prep;
    // The edge profiles must be those of the same photo before SmartCrop is called, because they
    // decide where the window goes.
    ASSERT_TRUE(prep.PrepareEdge(&photo));
    ASSERT_TRUE(prep.SmartCrop(&photo, &out, 20, 30));
    ASSERT_EQ(out.m_nWidth, 20u);
    EXPECT_EQ(At(out, 0, 0).r, 29);
    // A 20 x 20 window would cut both the 50 columns and the 30 rows. The call above was accepted
    // because its height is the photo's own.
    EXPECT_FALSE(prep.SmartCrop(&photo, &out, 20, 20)) << "one side must stay whole";
}

TEST(PrintPrepareTest, ContentAwareFitMakesTheTargetSize)
{
    ScopedHelpers helpers(0);
    TempFolder dir;
    const std::wstring photo =
        Photo(dir, "c.png", 80, 40, [](int x, int y) { return CPixel8{uint8_t(x * 3), uint8_t((x / 9 + y / 7) % 2 * 200), 50, 255}; });
    CPrintPrepare prep;
    // Both targets have proportions of 5 to 4 and the photo has 2 to 1, so a plain resize fits
    // neither. The second is also larger than the photo in both directions. The checks cover
    // sizes, not which content was removed.
    prep.m_rgPrintTasks = {Task(photo, dir, "cas", 50, 40, 3, 0), Task(photo, dir, "cas2", 100, 80, 3, 0)};
    ASSERT_TRUE(prep.DoAlgorithm());
    CQuorinImage8 out;
    ASSERT_TRUE(Read(prep.m_rgPrintTasks[0], out));
    EXPECT_EQ(out.m_nWidth, 50u);
    EXPECT_EQ(out.m_nHeight, 40u);
    ASSERT_TRUE(Read(prep.m_rgPrintTasks[1], out));
    EXPECT_EQ(out.m_nWidth, 100u);
}

TEST(PrintPrepareTest, OnePhotoIsLoadedOncePerRunOfItsTasks)
{
    // The file goes away after the first task: the second task of the same
    // photo still works from the loaded copy; a task of another index needs
    // its file and fails, with its index reported.
    ScopedHelpers helpers(0);
    TempFolder dir;
    const std::wstring photo = Photo(dir, "once.png", 30, 20, [](int x, int) { return CPixel8{uint8_t(x), 0, 0, 255}; });
    CPrintPrepare prep;
    prep.m_rgPrintTasks = {Task(photo, dir, "a", 30, 20, 0, 0)};
    // This run leaves the photo loaded in prep. The same object has to be used again below, or the
    // copy would be gone along with the file.
    ASSERT_TRUE(prep.DoAlgorithm());
    std::filesystem::remove(std::filesystem::path(photo));
    // The path is the same in both tasks; the source index alone decides whether the loaded copy
    // is used. Index 0 matches it, while index 1 forces a load that now fails.
    prep.m_rgPrintTasks = {Task(photo, dir, "b", 15, 10, 1, 0), Task(photo, dir, "c", 15, 10, 1, 1)};
    EXPECT_FALSE(prep.DoAlgorithm());
    EXPECT_EQ(prep.m_nErrorID, 1);
    CQuorinImage8 out;
    EXPECT_TRUE(Read(prep.m_rgPrintTasks[0], out)) << "the task before the failure keeps its file";
    EXPECT_FALSE(Read(prep.m_rgPrintTasks[1], out));
}

TEST(PrintPrepareTest, FindsTheFileOfAPhotoInEitherOrientation)
{
    TempFolder dir;
    const std::wstring a = L"/photos/A.jpg", b = L"/photos/b.jpg";
    const std::wstring copyOfA = a;
    CPrintPrepare prep;
    // None of these photos exist and nothing is run: the lookup needs just the task list. Tasks 0
    // and 2 share a photo but differ in size, so the path alone cannot settle the answer.
    prep.m_rgPrintTasks = {Task(a, dir, "prt000", 1800, 1200, 2, 0), Task(b, dir, "prt001", 1800, 1200, 2, 1),
                           Task(a, dir, "prt002", 3000, 2100, 2, 0)};
    // Pointers are compared by address, so the result must point into the task itself. It is valid
    // only as long as m_rgPrintTasks is not changed.
    EXPECT_EQ(prep.FindFileInCache(a.c_str(), 1800, 1200), prep.m_rgPrintTasks[0].szOutput);
    // copyOfA has its own buffer with the same text, so the path has to be compared by content and
    // not by address.
    EXPECT_EQ(prep.FindFileInCache(copyOfA.c_str(), 1200, 1800), prep.m_rgPrintTasks[0].szOutput);
    EXPECT_EQ(prep.FindFileInCache(a.c_str(), 2100, 3000), prep.m_rgPrintTasks[2].szOutput);
    EXPECT_EQ(prep.FindFileInCache(b.c_str(), 1200, 1800), prep.m_rgPrintTasks[1].szOutput);
    // Another size, or a name that differs in case (another file here).
    EXPECT_EQ(prep.FindFileInCache(a.c_str(), 1800, 1800), nullptr);
    EXPECT_EQ(prep.FindFileInCache(L"/photos/a.jpg", 1800, 1200), nullptr);
}

TEST(PrintPrepareTest, ContentAwareFitThatCannotBeMadeFailsTheTask)
{
    // A photo one pixel high has no cell to carve.
    ScopedHelpers helpers(0);
    TempFolder dir;
    const std::wstring photo = Photo(dir, "line.png", 40, 1, [](int x, int) { return CPixel8{uint8_t(x), 0, 0, 255}; });
    CPrintPrepare prep;
    prep.m_rgPrintTasks = {Task(photo, dir, "cas", 20, 2, 3, 0)};
    EXPECT_FALSE(prep.DoAlgorithm());
    // The failing task has index 0, which is distinct from the -1 of a run without errors.
    EXPECT_EQ(prep.m_nErrorID, 0);
    CQuorinImage8 out;
    EXPECT_FALSE(Read(prep.m_rgPrintTasks[0], out));
}

TEST(PrintPrepareTest, SameFilesForAnyNumberOfHelpers)
{
    TempFolder dir;
    const std::wstring photo = Photo(dir, "h.png", 420, 260, [](int x, int y) {
        return CPixel8{uint8_t(x * 7 + y), uint8_t((x / 13 + y / 9) % 2 * 180), uint8_t(y * 3), 255};
    });
    std::vector<std::vector<uint8_t>> reference;
    // 0 has to come first, because that pass fills the reference the other two are compared with.
    for (int n : {0, 1, 8}) {
        ScopedHelpers helpers(n);
        // A new object for each pass, so that no photo loaded in an earlier pass is used again.
        CPrintPrepare prep;
        // The four tasks take the four modes 0 to 3. The output names repeat in each pass, so the
        // files of the pass before are overwritten.
        prep.m_rgPrintTasks = {Task(photo, dir, "m0", 300, 200, 0, 0), Task(photo, dir, "m1", 200, 300, 1, 0),
                               Task(photo, dir, "m2", 500, 500, 2, 0), Task(photo, dir, "m3", 250, 250, 3, 0)};
        ASSERT_TRUE(prep.DoAlgorithm());
        for (size_t i = 0; i < prep.m_rgPrintTasks.size(); ++i) {
            CQuorinImage8 out;
            ASSERT_TRUE(Read(prep.m_rgPrintTasks[i], out));
            // The decoded pixels are compared, not the bytes of the files on disk.
            const uint8_t* bytes = reinterpret_cast<const uint8_t*>(out.GetBuffer());
            std::vector<uint8_t> file(bytes, bytes + out.m_nbyteSize);
            if (n == 0)
                reference.push_back(file);
            else
                EXPECT_EQ(file, reference[i]) << "task " << i << ", " << n << " helpers";
        }
    }
}
