/*
 * These tests save documents with layers, masks, selections and metadata to project files and load
 * them again, checking both the exact bytes and the restored objects. A project is a 4-byte
 * little-endian record count, then the document stream, then the metadata records. The helpers
 * build the same content twice, once as objects and once as hand-written bytes, so the two must be
 * changed together. The later tests cut or alter a good file to see what still opens, and make a
 * save fail part-way to see that the previous project survives.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <random>

#include "FileSizeLimit.h"
#include "MetaData.h"
#include "OVDoc.h"
#include "ProjectFile.h"
#include "QuorinImage16.h"
#include "RecordTestFile.h"

namespace {

std::shared_ptr<CMetaDataItem> Item(uint32_t tag, uint32_t kind, uint16_t format, const std::string& value)
{
    auto item = std::make_shared<CMetaDataItem>();
    item->m_nTag = tag;
    item->m_nType = kind;
    item->m_nFormat = format;
    // The size is in bytes and may be zero. EXPECT is used because ASSERT cannot return from a
    // function that has a result.
    EXPECT_TRUE(item->SetValue(value.data(), uint32_t(value.size())));
    return item;
}

// Make "Canon" (ASCII, 6 bytes with the zero), an empty model, and the ISO
// speed 400 as a SHORT, in the order of their tags (the metadata keeps its
// items sorted by tag).
void FillMeta(CMetaData& meta)
{
    // The explicit length 6 keeps the closing zero, which a plain string literal would drop. In
    // the ISO item the bytes 90 01 are little-endian 0x0190, which is 400.
    meta.m_Items.push_back(Item(0x010F, MDT_ASCII, 2, std::string("Canon", 6)));
    meta.m_Items.push_back(Item(0x0110, MDT_ASCII, 2, std::string()));
    meta.m_Items.push_back(Item(0x8827, MDT_SHORT, 3, std::string("\x90\x01", 2)));
}

// The same records, written out by hand.
std::vector<uint8_t> MetaBytes()
{
    // Each record has an 18-byte header (4 + 4 + 2 + 4 + 4) followed by its value. The count field
    // is in units of the value's type and the size field in bytes, so the SHORT has count 1 and
    // size 2. The three records take 24 + 18 + 20 = 62 bytes, and the truncation cases below rely
    // on these sizes.
    std::vector<uint8_t> out;
    const auto record = [&out](uint32_t tag, uint32_t kind, uint16_t format, uint32_t count, const std::string& v) {
        PutLE(out, tag, 4);
        PutLE(out, kind, 4);
        PutLE(out, format, 2);
        PutLE(out, count, 4);
        PutLE(out, v.size(), 4);
        out.insert(out.end(), v.begin(), v.end());
    };
    record(0x010F, MDT_ASCII, 2, 6, std::string("Canon", 6));
    record(0x0110, MDT_ASCII, 2, 0, "");
    record(0x8827, MDT_SHORT, 3, 1, std::string("\x90\x01", 2));
    return out;
}

bool Fill(CQuorinImage16& image, unsigned w, unsigned h, unsigned seed)
{
    if (!image.Create(w, h))
        return false;
    // A fixed seed gives the same pixels on each run. The random blue and green keep the stream
    // from compressing well, which the failed-save test needs to pass its size limit.
    std::mt19937 rng(seed);
    for (uint32_t i = 0; i < image.m_nTotalPixel; ++i)
        image.GetBuffer()[i] = {uint16_t(rng()), uint16_t(rng()), uint16_t(i * 97), uint16_t(65535 - i)};
    return true;
}

// Three layers (the top two with masks), a selection channel and a saved
// selection; the document names the photo it came from.
::testing::AssertionResult MakeDoc(COVDoc& doc, unsigned side = 48)
{
    CQuorinImage16 image;
    if (!Fill(image, side, side * 3 / 4, 1) || !doc.AddImageLayer(&image, L"Background", -1) ||
        !Fill(image, 9, 7, 2) || !doc.AddImageLayer(&image, L"Cut-out", -1) || !Fill(image, 5, 5, 3) ||
        !doc.AddImageLayer(&image, L"Top", -1))
        return ::testing::AssertionFailure() << "cannot build the layers";
    // The background keeps an empty mask, so both the masked and the unmasked layer are covered.
    // Adding i makes the two patterns differ, and a mask restored to the wrong layer would show.
    for (size_t i = 1; i < 3; ++i) {
        CChannel8& mask = doc.m_rgpLayers[i]->m_Mask;
        const COVLayer& layer = *doc.m_rgpLayers[i];
        if (!mask.Create(layer.m_Bmp.m_nWidth, layer.m_Bmp.m_nHeight))
            return ::testing::AssertionFailure() << "cannot make a mask";
        for (uint32_t p = 0; p < mask.m_nbyteSize; ++p)
            mask.GetBuffer()[p] = uint8_t(p * 31 + i);
    }
    // A negative position, an unusual opacity and a middle current layer would each show up if
    // loading fell back to a default or lost the sign.
    doc.m_rgpLayers[2]->m_x = -4;
    doc.m_rgpLayers[2]->m_nOpacity = 77;
    if (!doc.m_Channel.Create(side, side * 3 / 4))
        return ::testing::AssertionFailure() << "cannot make the selection";
    for (uint32_t p = 0; p < doc.m_Channel.m_nbyteSize; ++p)
        doc.m_Channel.GetBuffer()[p] = uint8_t(p);
    wxSharedPtr<SEL_MASK> saved(new SEL_MASK);
    saved->mask.Create(6, 4);
    // 24 is the 6 x 4 pixels of the mask.
    std::memset(saved->mask.GetBuffer(), 200, 24);
    std::wcscpy(saved->szName, L"sky");
    saved->x = 3;
    saved->y = 2;
    saved->nCanvasWidth = int(side);
    saved->nCanvasHeight = int(side * 3 / 4);
    doc.m_rgpSelMasks.push_back(saved);
    std::wcscpy(doc.m_szName, L"/photos/beach.jpg");
    doc.SetCurLayer(1);
    return ::testing::AssertionSuccess();
}

bool SameChannel(const CChannel8& a, const CChannel8& b)
{
    // Two empty channels count as equal without comparing their buffers. A test that needs a mask
    // to be present must therefore check that separately.
    return a.m_nWidth == b.m_nWidth && a.m_nHeight == b.m_nHeight &&
        (a.m_nbyteSize == 0 || std::memcmp(a.GetBuffer(), b.GetBuffer(), a.m_nbyteSize) == 0);
}

std::vector<uint8_t> StreamOf(COVDoc& doc)
{
    RecordTestFile file;
    // The second argument picks the direction: false writes the document and true reads it. The
    // result is the reference for the middle part of a project file.
    EXPECT_TRUE(doc.Serialize(&file.Write(), false, true));
    return file.Bytes();
}

std::vector<uint8_t> ReadAll(const wxString& path)
{
    std::ifstream in(path.fn_str(), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const wxString& path, const std::vector<uint8_t>& bytes)
{
    // Truncating matters because the damaged-file cases reuse one path with contents of different
    // lengths. The stream closes on return, so the bytes are in the file before it is loaded.
    std::ofstream out(path.fn_str(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

} // namespace

TEST(ProjectFileTest, SmallProjectHasTheseBytes)
{
    TempFolder dir;
    COVDoc doc;
    std::wcscpy(doc.m_szName, L"/p/a.jpg");
    CMetaData meta;
    FillMeta(meta);
    const wxString path = dir.Path() + "small.ovoc";
    ASSERT_EQ(CProjectFile::Save(path, &doc, &meta, nullptr), CProjectFile::kSaved);

    std::vector<uint8_t> expected;
    PutLE(expected, 3, 4);                                  // three records follow the document
    // A document without layers or selections is just these ten bytes and the name field. The
    // second byte, at file offset 5, is the one the damaged-file test changes to get a wrong
    // version.
    const uint8_t header[10] = {0x01, 0x08, 0, 0, 0, 0, 0, 0, 0, 0};
    expected.insert(expected.end(), header, header + 10);
    // Each character takes 4 bytes, and the name field is a fixed 4096 bytes, room for 1024
    // characters. The 8 characters here fill 32 bytes and the resize sets the rest to zero, ending
    // the document at offset 4110.
    for (const wchar_t c : std::wstring(L"/p/a.jpg"))
        PutLE(expected, uint32_t(c), 4);
    expected.resize(4 + 10 + 4096, 0);
    const std::vector<uint8_t> records = MetaBytes();
    expected.insert(expected.end(), records.begin(), records.end());
    EXPECT_EQ(ReadAll(path), expected);

    // Without metadata: four zero bytes, then the stream alone.
    ASSERT_EQ(CProjectFile::Save(path, &doc, nullptr, nullptr), CProjectFile::kSaved);
    expected.resize(4 + 10 + 4096);
    expected[0] = 0;
    EXPECT_EQ(ReadAll(path), expected);
}

TEST(ProjectFileTest, LayersMasksSelectionsAndMetadataComeBack)
{
    TempFolder dir;
    COVDoc doc;
    ASSERT_TRUE(MakeDoc(doc));
    CMetaData meta;
    FillMeta(meta);
    const wxString path = dir.Path() + "work.ovoc";
    wxString error;
    ASSERT_EQ(CProjectFile::Save(path, &doc, &meta, &error), CProjectFile::kSaved) << error;

    // The file is the count, the document stream exactly, then the records.
    const std::vector<uint8_t> bytes = ReadAll(path), stream = StreamOf(doc), records = MetaBytes();
    // The sizes must agree first, since the comparisons below take their positions from them.
    ASSERT_EQ(bytes.size(), 4 + stream.size() + records.size());
    EXPECT_TRUE(std::equal(stream.begin(), stream.end(), bytes.begin() + 4));
    EXPECT_TRUE(std::equal(records.begin(), records.end(), bytes.end() - records.size()));

    COVDoc back;
    CMetaData backMeta;
    uint32_t count = 0;
    ASSERT_TRUE(CProjectFile::Load(path, &back, &backMeta, &count, &error)) << error;
    EXPECT_EQ(count, 3u);
    EXPECT_STREQ(back.m_szName, L"/photos/beach.jpg"); // saving back goes to the photo, not the project
    EXPECT_EQ(back.m_sizeCavas, doc.m_sizeCavas);
    EXPECT_EQ(back.m_nCurLayer, 1);
    // Layer pixels come back as the document stream keeps them (its image
    // records hold a little less than 16 bits of colour).
    COVDoc plain;
    RecordTestFile streamFile;
    // The document goes through its own stream without the project file, which gives the pixels to
    // expect after the same loss of precision.
    ASSERT_TRUE(doc.Serialize(&streamFile.Write(), false, true));
    ASSERT_TRUE(plain.Serialize(&streamFile.Read(), true, true));
    ASSERT_EQ(back.m_rgpLayers.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const COVLayer& a = *doc.m_rgpLayers[i];
        const COVLayer& b = *back.m_rgpLayers[i];
        const COVLayer& p = *plain.m_rgpLayers[i];
        EXPECT_EQ(a.m_x, b.m_x) << i;
        EXPECT_EQ(a.m_y, b.m_y) << i;
        EXPECT_EQ(a.m_nOpacity, b.m_nOpacity) << i;
        // Equal sizes are required before memcmp, which reads that many bytes from both buffers.
        ASSERT_EQ(p.m_Bmp.m_nbyteSize, b.m_Bmp.m_nbyteSize) << i;
        EXPECT_EQ(std::memcmp(p.m_Bmp.GetBuffer(), b.m_Bmp.GetBuffer(), p.m_Bmp.m_nbyteSize), 0) << i;
        EXPECT_TRUE(SameChannel(a.m_Mask, b.m_Mask)) << "mask of layer " << i;
    }
    // Guards against a mask missing on both sides, which SameChannel would accept.
    EXPECT_NE(back.m_rgpLayers[2]->m_Mask.GetBuffer(), nullptr);
    EXPECT_TRUE(SameChannel(back.m_Channel, doc.m_Channel));
    ASSERT_EQ(back.m_rgpSelMasks.size(), 1u);
    EXPECT_STREQ(back.m_rgpSelMasks[0]->szName, L"sky");
    EXPECT_TRUE(SameChannel(back.m_rgpSelMasks[0]->mask, doc.m_rgpSelMasks[0]->mask));
    // Records in file order; the empty value is read and the one after it too.
    ASSERT_EQ(backMeta.m_Items.size(), 3u);
    EXPECT_EQ(backMeta.m_Items[0]->m_nTag, 0x010Fu);
    EXPECT_STREQ(reinterpret_cast<const char*>(backMeta.m_Items[0]->GetValue()), "Canon");
    EXPECT_EQ(backMeta.m_Items[1]->m_nTag, 0x0110u);
    EXPECT_EQ(backMeta.m_Items[1]->m_nSize, 0u);
    EXPECT_EQ(backMeta.m_Items[2]->m_nTag, 0x8827u);
    // The test filled in only the items, so this number has to come from reading the ISO record
    // during the load.
    EXPECT_EQ(backMeta.m_Info.nISO, 400);
}

TEST(ProjectFileTest, DamagedFilesOpenNothingOrKeepWhatIsWhole)
{
    TempFolder dir;
    COVDoc doc;
    ASSERT_TRUE(MakeDoc(doc, 16));
    CMetaData meta;
    FillMeta(meta);
    const wxString good = dir.Path() + "good.ovoc";
    ASSERT_EQ(CProjectFile::Save(good, &doc, &meta, nullptr), CProjectFile::kSaved);
    const std::vector<uint8_t> bytes = ReadAll(good);
    // The offset where the document ends and the 62 bytes of records begin. The cases below cut
    // the file relative to it.
    const size_t streamEnd = bytes.size() - MetaBytes().size();
    std::vector<uint8_t> wrongVersion = bytes;
    wrongVersion[5] = 0x09;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool opens;
        size_t records;
    };
    // The document has to be whole for the file to open, while a damaged record only ends the
    // list. Cutting one byte leaves the last value with 1 of its 2 bytes, so two records remain. A
    // cut 30 bytes into the records falls 6 bytes into the second header, as the first record
    // takes 24, so one remains.
    const Case cases[] = {
        {"three bytes", {3, 0, 0}, false, 0},
        {"a count and no document", {1, 0, 0, 0}, false, 0},
        {"a wrong version byte", wrongVersion, false, 0},
        {"a document cut short", std::vector<uint8_t>(bytes.begin(), bytes.begin() + streamEnd - 10), false, 0},
        {"the last record cut short", std::vector<uint8_t>(bytes.begin(), bytes.end() - 1), true, 2},
        {"a record header cut short", std::vector<uint8_t>(bytes.begin(), bytes.begin() + streamEnd + 30), true, 1},
        {"no records", std::vector<uint8_t>(bytes.begin(), bytes.begin() + streamEnd), true, 0},
    };
    for (const Case& c : cases) {
        const wxString path = dir.Path() + "case.ovoc";
        WriteBytes(path, c.bytes);
        COVDoc back;
        CMetaData backMeta;
        // An item from before the load shows whether the list is replaced. With a nonzero count it
        // must be gone, even where no record could be read, as the last case expects 0 items.
        backMeta.m_Items.push_back(Item(1, MDT_ASCII, 2, "old"));
        EXPECT_EQ(CProjectFile::Load(path, &back, &backMeta, nullptr, nullptr), c.opens) << c.what;
        // A failed load must not leave some of the layers in the document.
        if (!c.opens) {
            EXPECT_TRUE(back.m_rgpLayers.empty()) << c.what;
            continue;
        }
        EXPECT_EQ(back.m_rgpLayers.size(), 3u) << c.what;
        EXPECT_EQ(backMeta.m_Items.size(), c.records) << c.what;
    }
    // A count of zero reads no records, even when bytes follow.
    std::vector<uint8_t> zero = bytes;
    zero[0] = 0;
    WriteBytes(dir.Path() + "zero.ovoc", zero);
    COVDoc back;
    CMetaData backMeta;
    backMeta.m_Items.push_back(Item(1, MDT_ASCII, 2, "kept"));
    ASSERT_TRUE(CProjectFile::Load(dir.Path() + "zero.ovoc", &back, &backMeta, nullptr, nullptr));
    // Unlike a nonzero count with its records cut off, a count of zero leaves the items already in
    // the list alone.
    EXPECT_EQ(backMeta.m_Items.size(), 1u);
    EXPECT_FALSE(CProjectFile::Load(dir.Path() + "missing.ovoc", &back, &backMeta, nullptr, nullptr));
}

TEST(ProjectFileTest, FailedSaveLeavesTheOldProjectWhole)
{
    TempFolder dir;
    const wxString path = dir.Path() + "keep.ovoc";
    COVDoc small;
    std::wcscpy(small.m_szName, L"/p/old.jpg");
    // This first project takes 4110 bytes, well under the limit set later, and is the content that
    // has to survive.
    ASSERT_EQ(CProjectFile::Save(path, &small, nullptr, nullptr), CProjectFile::kSaved);
    const std::vector<uint8_t> before = ReadAll(path);

    COVDoc big;
    ASSERT_TRUE(MakeDoc(big, 400)); // noise does not compress: far beyond the limit below
    // Files of this process may not grow past 16 KB: the write fails part-way.
    wxString error;
    CProjectFile::SAVE_RESULT result = CProjectFile::kSaved;
    // The limit applies only around this call. The result is carried out through the captured
    // variable, which starts as kSaved so that the check below cannot pass unless the save ran and
    // failed.
    ASSERT_TRUE(WithFileSizeLimit(16384, [&] { result = CProjectFile::Save(path, &big, nullptr, &error); }));

    EXPECT_EQ(result, CProjectFile::kWriteFailed);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadAll(path), before);
    // The directory must hold the old project alone, so a partly written file under another name
    // would also fail the test.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Dir())) {
        EXPECT_EQ(entry.path().filename(), "keep.ovoc") << "left behind: " << entry.path();
        ++files;
    }
    EXPECT_EQ(files, 1);
    // A folder that does not exist cannot take a project.
    EXPECT_EQ(CProjectFile::Save(dir.Path() + "no/such.ovoc", &small, nullptr, nullptr), CProjectFile::kCannotOpen);
}
