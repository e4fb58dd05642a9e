/*
 * Converts and renames small generated pictures with CRenameConvert and checks the folder
 * afterwards by its complete listing, so a stray or lost file shows up as well as a wrong name. A
 * job is built from the source paths, given a name, a target type and a choice about deleting
 * sources, and then either asked for its Plan or Run. Run returns how many photos were not done.
 * The last test ties the two together by comparing a plan with what running it does.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "ImageCodec.h"
#include "JpegHeaderFacts.h"
#include "QuorinImage8.h"
#include "RenameConvert.h"
#include "TempFolder.h"

namespace {
namespace fs = std::filesystem;

std::vector<uint8_t> Bytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A small picture whose colours differ from pixel to pixel.
void Picture(CQuorinImage8& image, unsigned w, unsigned h, int seed)
{
    // Failures throw, because the ASSERT macros of gtest cannot be used in a helper that returns a
    // value, as Photo does.
    if (!image.Create(w, h))
        throw std::runtime_error("cannot make the fixture picture");
    // The seed makes the pictures of one test differ. Values past 255 wrap in the cast: x 23, y 15
    // and seed 3 give 348, stored as 92. Expected pixels must therefore come from this same
    // function.
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x)
            image.GetRow(y)[x] = CPixel8{uint8_t(x * 7 + seed), uint8_t(y * 11), uint8_t(x * y + seed), 255};
}

// Writes a photo in the format of its extension; JPEG through the codec.
wxString Photo(const TempFolder& temp, const wxString& name, int seed = 0)
{
    const wxString path = temp.Path() + name;
    CQuorinImage8 image;
    Picture(image, 24, 16, seed);
    const bool ok = CImageCodec::GetImageType(path.wc_str()) == IMAGE_TYPE_JPEG
                        ? CImageCodec::SaveJpegFile(path.wc_str(), &image, 90, 72)
                        : image.SaveToFile(path, false);
    if (!ok)
        throw std::runtime_error("cannot write the fixture " + name.ToStdString());
    return path;
}

fs::path P(const TempFolder& temp, const char* name)
{
    return temp.Dir() / name;
}

// The files of the folder, sorted, to see that nothing else appeared.
std::string Listing(const TempFolder& temp)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(temp.Dir()))
        names.push_back(e.path().filename().string());
    // A directory iterator promises no order, and the tests compare the listing as one string.
    std::sort(names.begin(), names.end());
    std::string all;
    for (const std::string& n : names)
        all += (all.empty() ? "" : " ") + n;
    return all;
}
} // namespace

TEST(RenameConvert, OnePhotoIsRenamedBesideItselfKeepingItsExtension)
{
    TempFolder temp;
    const wxString photo = Photo(temp, "IMG_1.JPG");
    // Occupies a target name: the photo keeps its extension as written, so "Taken" would become
    // "Taken.JPG".
    Photo(temp, "Taken.JPG", 5);
    const std::vector<uint8_t> original = Bytes(P(temp, "IMG_1.JPG"));

    // "img_1" differs from the present name in case alone. It counts as the photo's own name, so
    // the job succeeds and the file stays as it is.
    struct Case {
        const char* name;
        bool ok;
    } refused[] = {{"", false}, {".", false}, {"..", false}, {"a/b", false}, {"Taken", false}, {"img_1", true}};
    for (const Case& c : refused) {
        CRenameConvert job({photo});
        // With no type set, a single photo keeps its own format.
        EXPECT_EQ(job.GetTargetType(), IMAGE_TYPE_JPEG);
        job.SetName(wxString::FromUTF8(c.name));
        EXPECT_EQ(job.Run(), c.ok ? 0 : 1) << c.name;
        EXPECT_EQ(Bytes(P(temp, "IMG_1.JPG")), original) << c.name;
        EXPECT_EQ(Listing(temp), "IMG_1.JPG Taken.JPG") << c.name;
    }

    CRenameConvert job({photo});
    job.SetName("Holiday");
    EXPECT_EQ(job.Run(), 0);
    EXPECT_EQ(Listing(temp), "Holiday.JPG Taken.JPG");
    // The bytes are the same, so the photo was renamed and not encoded again, which would cost
    // quality in a JPEG.
    EXPECT_EQ(Bytes(P(temp, "Holiday.JPG")), original);
}

TEST(RenameConvert, ATiffBecomesANamedPngAndItsSourceGoesOnlyWhenAsked)
{
    TempFolder temp;
    const wxString tiff = Photo(temp, "scan.tif", 3);
    // The order matters: the first run has to leave the TIFF for the second one. Two names are
    // used because the second run would otherwise find its target taken.
    for (const bool deleteSource : {false, true}) {
        CRenameConvert job({tiff});
        EXPECT_EQ(job.GetTargetType(), IMAGE_TYPE_TIFF);
        job.SetTargetType(IMAGE_TYPE_PNG);
        job.SetName(deleteSource ? "Sunset2" : "Sunset");
        job.SetDeleteSources(deleteSource);
        EXPECT_EQ(job.Run(), 0);
    }
    // The TIFF is gone after the second run, and the new extension is lower case.
    EXPECT_EQ(Listing(temp), "Sunset.png Sunset2.png");
    CQuorinImage8 png;
    ASSERT_TRUE(png.LoadFile(temp.Path() + "Sunset2.png"));
    CQuorinImage8 expected;
    Picture(expected, 24, 16, 3);
    // The sizes must match before the loop below indexes rows and pixels of both pictures.
    ASSERT_EQ(png.m_nWidth, 24u);
    ASSERT_EQ(png.m_nHeight, 16u);
    // Equal pixels are counted so that a bad conversion gives one failure and not hundreds. All 24
    // x 16 = 384 must match in red, green and blue, as neither format loses any.
    size_t same = 0;
    for (unsigned y = 0; y < 16; ++y)
        for (unsigned x = 0; x < 24; ++x) {
            const CPixel8 a = png.GetRow(y)[x], b = expected.GetRow(y)[x];
            same += a.r == b.r && a.g == b.g && a.b == b.b;
        }
    EXPECT_EQ(same, 24u * 16u);
}

TEST(RenameConvert, SeveralPhotosAreConvertedUnderTheirOwnNamesWithoutReplacingAny)
{
    TempFolder temp;
    // Two sources with one stem ask for the same "a.jpg": the second is
    // refused rather than replace the first one's copy.
    const std::vector<wxString> photos = {Photo(temp, "keep.jpg", 1), Photo(temp, "a.png", 2), Photo(temp, "b.bmp", 3),
                                          Photo(temp, "a.bmp", 4), temp.Write("broken.png", "not a picture")};
    const std::vector<uint8_t> jpeg = Bytes(P(temp, "keep.jpg"));
    CRenameConvert job(photos);
    EXPECT_EQ(job.GetTargetType(), IMAGE_TYPE_JPEG);
    job.SetName("ignored with several photos");
    job.SetDeleteSources(true);
    std::vector<int> progress;
    EXPECT_EQ(job.Run([&](int percent) { progress.push_back(percent); }), 2); // a.bmp and broken.png
    // Progress moves on after each of the five photos by a fifth of 100, the two failed ones
    // included.
    EXPECT_EQ(progress, (std::vector<int>{20, 40, 60, 80, 100}));
    // Deleting applies to sources whose copy was written: a.png and b.bmp are gone. a.bmp and
    // broken.png failed and stay, and keep.jpg was in the target format already.
    EXPECT_EQ(Listing(temp), "a.bmp a.jpg b.jpg broken.png keep.jpg");
    // A photo already in the target format is not encoded again.
    EXPECT_EQ(Bytes(P(temp, "keep.jpg")), jpeg);

    // The JPEGs written here: quality 95 (luma quantiser 1 at the third
    // coefficient), full-resolution chroma, 72 dots per inch.
    const JpegHeaderFacts facts = ReadJpegHeaderFacts(Bytes(P(temp, "b.jpg")));
    ASSERT_TRUE(facts.ok);
    EXPECT_EQ(facts.quant2, 1);
    // Equal sampling factors for luma and chroma mean that the colour planes are stored at full
    // width.
    EXPECT_EQ(facts.lumaH, 1);
    EXPECT_EQ(facts.chromaH, 1);
    EXPECT_EQ(facts.densityUnit, 1u);
    EXPECT_EQ(facts.xDensity, 72u);
    EXPECT_EQ(facts.width, 24u);
}

TEST(RenameConvert, SplitsNamesAndExtensionsAsWritten)
{
    // The last dot separates, so "a.b.tif" gives "a.b" and "tif". A dot at the very start belongs
    // to the name, which leaves ".hidden" without an extension, and a path without a folder works
    // too.
    struct Case {
        const char* path;
        const char* name;
        const char* ext;
    } cases[] = {
        {"/p/IMG_1.JPG", "IMG_1", "JPG"}, {"/p/a.b.tif", "a.b", "tif"}, {"/p/noext", "noext", ""},
        {"x", "x", ""},                   {"/p/.hidden", ".hidden", ""},
    };
    for (const Case& c : cases) {
        wxString name, ext;
        CRenameConvert::SplitNameExt(c.path, name, ext);
        EXPECT_EQ(name, c.name) << c.path;
        EXPECT_EQ(ext, c.ext) << c.path;
    }
}

TEST(RenameConvert, ThePlanNamesEveryTargetAndAgreesWithWhatRunDoes)
{
    using O = CRenameConvert::Outcome;
    struct Expect {
        const char* target; // file name, "" when refused
        O outcome;
    };
    // Compares a plan with the expected one entry by entry, in source order. A size mismatch
    // leaves just this lambda, before the loop could index past either list.
    auto check = [](const CRenameConvert& job, const std::vector<Expect>& expected, const char* what) {
        const std::vector<CRenameConvert::TARGET> plan = job.Plan();
        ASSERT_EQ(plan.size(), expected.size()) << what;
        for (size_t i = 0; i < plan.size(); ++i) {
            // A refused target has an empty path, whose file name is empty as well.
            EXPECT_EQ(fs::path(plan[i].path.ToStdString()).filename().string(), expected[i].target) << what << " " << i;
            EXPECT_EQ(int(plan[i].outcome), int(expected[i].outcome)) << what << " " << i;
        }
    };

    TempFolder temp;
    const std::vector<wxString> several = {Photo(temp, "keep.jpg", 1), Photo(temp, "a.png", 2), Photo(temp, "a.bmp", 3),
                                           Photo(temp, "b.bmp", 4), Photo(temp, "c.tif", 5)};
    // This file is not among the sources; it is there to block the copy of b.bmp.
    Photo(temp, "b.jpg", 6);
    CRenameConvert job(several);
    // a.bmp would meet a.png's copy; b.jpg is there already.
    check(job,
          {{"keep.jpg", O::Keep}, {"a.jpg", O::Write}, {"a.jpg", O::Taken}, {"b.jpg", O::Taken}, {"c.jpg", O::Write}},
          "several to JPEG");
    const std::vector<uint8_t> before = Bytes(P(temp, "b.jpg"));
    // The two are the entries planned as Taken. Sources remain in the listing because deleting was
    // not asked for.
    EXPECT_EQ(job.Run(), 2);
    EXPECT_EQ(Listing(temp), "a.bmp a.jpg a.png b.bmp b.jpg c.jpg c.tif keep.jpg");
    EXPECT_EQ(Bytes(P(temp, "b.jpg")), before);
    // Afterwards every copy that was written is itself a taken name.
    check(job,
          {{"keep.jpg", O::Keep}, {"a.jpg", O::Taken}, {"a.jpg", O::Taken}, {"b.jpg", O::Taken}, {"c.jpg", O::Taken}},
          "after the run");

    // One photo: the name decides.
    struct Single {
        const char* name;
        int type;
        Expect expect;
    } singles[] = {
        {"Holiday", IMAGE_TYPE_JPEG, {"Holiday.jpg", O::Write}}, {"KEEP", IMAGE_TYPE_JPEG, {"keep.jpg", O::Keep}},
        {"b", IMAGE_TYPE_JPEG, {"b.jpg", O::Taken}},             {"..", IMAGE_TYPE_JPEG, {"", O::Refused}},
        {"", IMAGE_TYPE_PNG, {"", O::Refused}},                  {"keep", IMAGE_TYPE_PNG, {"keep.png", O::Write}},
        {"a", IMAGE_TYPE_PNG, {"a.png", O::Taken}},
    };
    for (const Single& s : singles) {
        CRenameConvert one({several[0]});
        one.SetName(s.name);
        one.SetTargetType(s.type);
        check(one, {s.expect}, s.name);
    }
}
