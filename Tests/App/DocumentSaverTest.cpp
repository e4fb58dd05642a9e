// The writing behind the save dialog: every file is read back by ImageMagick
// with the pixels we meant, and by exiftool with the metadata we kept.
#include <gtest/gtest.h>

#include <wx/filefn.h>

#include <cstring>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "DocumentSaver.h"
#include "ExifTool.h"
#include "ImageCodec.h"
#include "JpegPresets.h"
#include "MetaData.h"
#include "OVDoc.h"
#include "QuorinImage16.h"
#include "QuorinImage8.h"
#include "RunProgram.h"
#include "TempFolder.h"
#include "WxBaseEnvironment.h"

namespace {

::testing::Environment* const g_wx = ::testing::AddGlobalTestEnvironment(new WxBaseEnvironment);

// A file that cannot be opened gives an empty vector, which StartsWith then refuses.
std::vector<uint8_t> ReadAll(const wxString& path)
{
    std::ifstream in(path.fn_str(), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Fills the image with a pattern in which blue follows x, green follows y and red the diagonal, so
// swapped channels or flipped rows show up. The seed shifts blue and red: the first pixel has blue
// 13 * 61 = 793 for seed 1 and 39 * 61 = 2379 for seed 3. The same size and seed give the same
// pixels again.
bool Fill(CQuorinImage16& image, unsigned w, unsigned h, uint16_t alpha, unsigned seed)
{
    if (!image.Create(w, h))
        return false;
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x)
            image.GetRow(y)[x] = {uint16_t((x * 977 + seed * 13) * 61), uint16_t(y * 65535 / h),
                                  uint16_t((x + y) * 40000 / (w + h) + seed), alpha};
    return true;
}

// A background, a half-transparent floating layer and a hidden one.
::testing::AssertionResult MakeDoc(COVDoc& doc, const wchar_t* name)
{
    // One image serves all three layers. The conditions run from left to right, so each Fill must
    // stand directly before the AddImageLayer that uses it.
    CQuorinImage16 image;
    if (!Fill(image, 40, 30, 65535, 1) || !doc.AddImageLayer(&image, L"Background", -1) ||
        !Fill(image, 12, 10, 30000, 2) || !doc.AddImageLayer(&image, L"Glass", -1) || !Fill(image, 40, 30, 65535, 3) ||
        !doc.AddImageLayer(&image, L"Hidden", -1))
        return ::testing::AssertionFailure() << "cannot build the document";
    doc.m_rgpLayers[2]->m_bVisible = 0;
    std::wcscpy(doc.m_szName, name);
    return ::testing::AssertionSuccess();
}

// The file's pixels as ImageMagick decodes them, RGBA bytes, top row first
// (ImageMagick leaves a bottom-up TGA bottom-up unless asked to orient it).
std::string MagickRgba(const wxString& path)
{
    std::string error;
    const std::string rgba =
        RunProgram({"convert", path.ToStdString(), "-auto-orient", "-depth", "8", "rgba:-"}, &error);
    // A failure is reported here but the text is still returned; if it is short, Mismatches
    // answers -1.
    EXPECT_TRUE(error.empty()) << error;
    return rgba;
}

// How many pixels differ by more than `tolerance` in a colour, or at all in
// alpha when withAlpha; -1 for a size mismatch.
long Mismatches(const CQuorinImage8& expected, const std::string& rgba, int tolerance, bool withAlpha)
{
    // -1 fails a comparison with 0 but would pass a test for "fewer than n", so such a test needs
    // a lower bound as well.
    if (rgba.size() != size_t(expected.m_nTotalPixel) * 4)
        return -1;
    long bad = 0;
    for (uint32_t i = 0; i < expected.m_nTotalPixel; ++i) {
        const CPixel8 p = expected.GetBuffer()[i];
        // ImageMagick's bytes run R, G, B, A, while CPixel8 starts with blue; the fields are
        // therefore compared by name and not as raw memory.
        const auto* q = reinterpret_cast<const uint8_t*>(rgba.data()) + 4 * i;
        bad += std::abs(q[0] - p.r) > tolerance || std::abs(q[1] - p.g) > tolerance ||
            std::abs(q[2] - p.b) > tolerance || (withAlpha && q[3] != p.a);
    }
    return bad;
}

// The length comes from strlen, so the magic must not contain a zero byte.
bool StartsWith(const std::vector<uint8_t>& bytes, const char* magic)
{
    return bytes.size() >= std::strlen(magic) && std::memcmp(bytes.data(), magic, std::strlen(magic)) == 0;
}

// Metadata as a photo brings it: a JPEG whose EXIF names a camera, read back.
::testing::AssertionResult CameraMeta(const wxString& folder, CMetaData& meta)
{
    // Stays in the caller's folder, so a test must not use this name for a file of its own.
    const wxString path = folder + "camera.jpg";
    CQuorinImage8 tiny;
    tiny.Create(8, 8);
    std::fill(tiny.GetBuffer(), tiny.GetBuffer() + 64, CPixel8{10, 20, 30, 255});
    CMetaData source;
    source.m_Info.make.Set(L"Dorvex Test Camera");
    source.m_Info.model.Set(L"Model Seven");
    // The order matters: the EXIF is added to a JPEG that already exists, and only then read back.
    // Without m_pExifData there would be nothing to keep, and a test for kept metadata would prove
    // nothing.
    if (!CImageCodec::SaveJpegFile(path.wc_str(), &tiny, 90, 72) ||
        !CMetaData::SaveExifToFile(path.wc_str(), &source.m_Info) || !meta.FromFile(path.wc_str()) ||
        !meta.m_pExifData)
        return ::testing::AssertionFailure() << "cannot make a photo with EXIF";
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(DocumentSaverTest, LayerExportChoosesPngByExtensionInAnyCase)
{
    TempFolder dir;
    CQuorinImage16 layer;
    ASSERT_TRUE(Fill(layer, 23, 17, 0, 5));
    // Row 3 runs through the alpha range, 0 at x = 0, 32767 at x = 11 and 65535 at x = 22; the
    // other rows are fully transparent.
    for (unsigned x = 0; x < 23; ++x)
        layer.GetRow(3)[x].a = uint16_t(x * 65535 / 22); // transparent through opaque
    CQuorinImage8 expected;
    // The same conversion as the export is expected to make. The pixels are compared with
    // tolerance 0, so the dither must give the same result on each run.
    ASSERT_TRUE(layer.To8BitWithDither(&expected, 1));
    // PNG is chosen only by its extension; the other names here, even the one without an
    // extension, become a PSD.
    const struct {
        const char* name;
        const char* magic;
    } cases[] = {
        {"cut.png", "\x89PNG"}, {"cut.PNG", "\x89PNG"}, {"cut.Png", "\x89PNG"},
        {"cut.psd", "8BPS"},    {"cut.PSD", "8BPS"},    {"cut", "8BPS"},
    };
    for (const auto& c : cases) {
        const wxString path = dir.Path() + c.name;
        ASSERT_EQ(CDocumentSaver::ExportLayer(&layer, path), CDocumentSaver::kSaved) << c.name;
        EXPECT_TRUE(StartsWith(ReadAll(path), c.magic)) << c.name;
        // A PSD's second frame is its layer, with the layer's own transparency.
        const wxString frame = c.magic[0] == '8' ? path + "[1]" : path;
        // Alpha is compared too, so a transparent pixel must also keep its colour.
        EXPECT_EQ(Mismatches(expected, MagickRgba(frame), 0, true), 0) << c.name;
    }
    EXPECT_EQ(CDocumentSaver::ExportLayer(nullptr, dir.Path() + "x.png"), CDocumentSaver::kUnexpected);
}

TEST(DocumentSaverTest, OtherFormatsHoldTheFlattenedDocument)
{
    TempFolder dir;
    COVDoc doc;
    ASSERT_TRUE(MakeDoc(doc, L""));
    CQuorinImage8 flat;
    ASSERT_TRUE(CDocumentSaver::Flatten(&doc, &flat));
    // The hidden layer covers everything: had it been merged, the corner
    // would hold its colour.
    CQuorinImage16 hidden;
    // Size and seed of the "Hidden" layer in MakeDoc; if either changes there, it must change
    // here, or the check below compares with the wrong image.
    ASSERT_TRUE(Fill(hidden, 40, 30, 65535, 3));
    CQuorinImage8 hidden8;
    ASSERT_TRUE(hidden.To8BitWithDither(&hidden8, 1));
    // Four bytes, the first pixel only.
    EXPECT_NE(std::memcmp(flat.GetBuffer(), hidden8.GetBuffer(), 4), 0);
    int lossless = 0;
    // Upper and lower case are mixed because the extension must be recognised in both.
    for (const char* ext : {"bmp", "PNG", "tif", "TIFF", "tga", "pcx", "jpg", "gif"}) {
        const wxString path = dir.Path() + "flat." + ext;
        ASSERT_EQ(CDocumentSaver::SaveOthers(&doc, path), CDocumentSaver::kSaved) << ext;
        const std::string rgba = MagickRgba(path);
        ASSERT_EQ(rgba.size(), size_t(40 * 30 * 4)) << ext;
        // These two cannot hold the exact colours, JPEG by its compression and GIF by its palette,
        // so only their size is checked.
        if (std::strcmp(ext, "jpg") == 0 || std::strcmp(ext, "gif") == 0)
            continue;
        // Alpha is left out, as not all of these formats carry it.
        EXPECT_EQ(Mismatches(flat, rgba, 0, false), 0) << ext;
        ++lossless;
    }
    // Eight formats less JPEG and GIF; guards against a loop that skips more than it should.
    EXPECT_EQ(lossless, 6);
    // An unknown extension is a failed write and must not leave an empty file behind. The document
    // without layers below fails differently, with kUnexpected, because there is nothing to
    // flatten.
    EXPECT_EQ(CDocumentSaver::SaveOthers(&doc, dir.Path() + "flat.xyz"), CDocumentSaver::kWriteFailed);
    EXPECT_FALSE(wxFileExists(dir.Path() + "flat.xyz"));
    COVDoc empty;
    EXPECT_EQ(CDocumentSaver::SaveOthers(&empty, dir.Path() + "e.png"), CDocumentSaver::kUnexpected);
}

TEST(DocumentSaverTest, SaveBackWritesTheSourceInItsFormat)
{
    TempFolder dir;
    CMetaData meta;
    ASSERT_TRUE(CameraMeta(dir.Path(), meta));
    struct Case {
        const char* name;
        CDocumentSaver::RESULT result;
    };
    // The format follows from the document's own name. A source that can be opened but not
    // written, such as a raw photo, and a name without an extension are both refused.
    const Case cases[] = {
        {"photo.png", CDocumentSaver::kSaved},   {"photo.JPG", CDocumentSaver::kSaved},
        {"photo.bmp", CDocumentSaver::kSaved},   {"photo.cr2", CDocumentSaver::kWriteFailed},
        {"photo", CDocumentSaver::kWriteFailed},
    };
    for (const Case& c : cases) {
        const wxString path = dir.Path() + c.name;
        COVDoc doc;
        // The document's name doubles as the path that SaveBack writes to.
        ASSERT_TRUE(MakeDoc(doc, path.wc_str()));
        EXPECT_EQ(CDocumentSaver::SaveBack(&doc, &meta), c.result) << c.name;
        if (c.result != CDocumentSaver::kSaved) {
            EXPECT_FALSE(wxFileExists(path)) << c.name;
            continue;
        }
        CQuorinImage8 flat;
        ASSERT_TRUE(CDocumentSaver::Flatten(&doc, &flat));
        const std::string rgba = MagickRgba(path);
        // JPG is in capitals in the table, so the name is lowered before the comparison.
        if (wxString(c.name).Lower().EndsWith(".jpg")) {
            // Quality 95 without chroma subsampling, and the camera kept.
            const auto tags = ExifToolTags(path.ToStdString());
            EXPECT_EQ(ExifToolText(tags, "IFD0:Make"), "Dorvex Test Camera");
            // Rules out the -1 of a size mismatch, which the next check would let through. Of the
            // 1200 pixels, fewer than 40 may then be off by more than 8.
            EXPECT_GE(Mismatches(flat, rgba, 8, false), 0);
            EXPECT_LT(Mismatches(flat, rgba, 8, false), 40) << c.name;
            continue;
        }
        EXPECT_EQ(Mismatches(flat, rgba, 0, false), 0) << c.name;
    }
    COVDoc unnamed;
    ASSERT_TRUE(MakeDoc(unnamed, L""));
    // A document never saved under a name has no file to go back to.
    EXPECT_EQ(CDocumentSaver::SaveBack(&unnamed, nullptr), CDocumentSaver::kWriteFailed);
}

TEST(DocumentSaverTest, QuickSaveWritesThePresetAndTheMetadataItAsks)
{
    TempFolder dir;
    CMetaData meta;
    ASSERT_TRUE(CameraMeta(dir.Path(), meta));
    COVDoc doc;
    ASSERT_TRUE(MakeDoc(doc, L"/photos/beach.jpg"));
    CQuorinImage8 flat;
    ASSERT_TRUE(CDocumentSaver::Flatten(&doc, &flat));
    int checked = 0;
    // 0 drops the camera's EXIF; with 1 and 2 its make must be found in the file.
    for (uint8_t exif : {0, 1, 2}) {
        JPEG_SAVE_PRESET preset = CJpegPresets::DefaultPreset("Default");
        preset.Param.byExif = exif;
        preset.Param.byAction = 0; // stored presets carry no action: the save sets it
        const wxString path = dir.Path() + wxString::Format("quick%d.jpg", exif);
        ASSERT_EQ(CDocumentSaver::QuickSave(preset, &doc, &meta, path), CDocumentSaver::kSaved) << int(exif);
        // ImageMagick decodes what our own decoder decodes.
        const std::vector<uint8_t> bytes = ReadAll(path);
        CQuorinImage8 ours;
        ASSERT_TRUE(CImageCodec::DecodeJpegMem(bytes.data(), uint32_t(bytes.size()), &ours));
        // Two decoders may round differently by 1, but no more. The next check allows 12, since it
        // compares with the picture before compression.
        EXPECT_EQ(Mismatches(ours, MagickRgba(path), 1, false), 0) << int(exif);
        EXPECT_LT(Mismatches(flat, MagickRgba(path), 12, false), 20) << int(exif);
        const auto tags = ExifToolTags(path.ToStdString());
        // "(missing)" is the text that stands for an absent tag, so for 0 this checks that the
        // make is really gone.
        EXPECT_EQ(ExifToolText(tags, "IFD0:Make"), exif ? "Dorvex Test Camera" : "(missing)") << int(exif);
        // The resolution does not depend on the EXIF choice.
        EXPECT_EQ(ExifToolNumber(tags, "JFIF:XResolution"), 72) << int(exif);
        ++checked;
    }
    EXPECT_EQ(checked, 3);
    // A target no quality can reach is no success, and leaves nothing.
    JPEG_SAVE_PRESET tight = CJpegPresets::DefaultPreset("Tight");
    tight.Param.byPolicy = 2;
    // Even the smallest file is larger than 0 KB, so the search for a quality has to give up.
    tight.Param.nTargetKB = 0;
    EXPECT_EQ(CDocumentSaver::QuickSave(tight, &doc, &meta, dir.Path() + "tight.jpg"), CDocumentSaver::kWriteFailed);
    EXPECT_FALSE(wxFileExists(dir.Path() + "tight.jpg"));
}

TEST(DocumentSaverTest, ProposedFolderAndName)
{
    ScopedSettings s;
    ASSERT_TRUE(s.data.Init());
    // Filled with other text so that the first call is seen to clear both, and not merely to leave
    // them alone.
    wxString folder = "x", name = "y";
    CDocumentSaver::GetDefaultNameAndPath(s.data, L"SavePNG", nullptr, folder, name);
    EXPECT_EQ(folder, "");
    EXPECT_EQ(name, "");
    // No folder is stored yet for this operation, so the source's own is proposed, without a
    // closing slash, and the name loses its extension.
    CDocumentSaver::GetDefaultNameAndPath(s.data, L"SavePNG", L"/photos/trip/photo.tif", folder, name);
    EXPECT_EQ(folder, "/photos/trip");
    EXPECT_EQ(name, "photo");
    // Only the folder is remembered: the proposal below is /home/ann/out with the source's name
    // "photo", not "cut".
    ASSERT_TRUE(CDocumentSaver::SaveLastPath(s.data, L"/home/ann/out/cut.png", L"SavePNG"));
    CDocumentSaver::GetDefaultNameAndPath(s.data, L"SavePNG", L"/photos/trip/photo.tif", folder, name);
    EXPECT_EQ(folder, "/home/ann/out");
    EXPECT_EQ(name, "photo");
    // Each operation keeps its own folder.
    CDocumentSaver::GetDefaultNameAndPath(s.data, L"SaveJPG", L"/photos/trip/photo.tif", folder, name);
    EXPECT_EQ(folder, "/photos/trip");
}
