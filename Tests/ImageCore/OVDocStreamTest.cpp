/*
 * Checks the byte stream that COVDoc::Serialize writes and reads back, both intact and damaged.
 * MakeRichDoc builds the document that the larger tests share, with positions, names and masks
 * that a field too narrow would spoil. A test writes it to a RecordTestFile, looks at the bytes,
 * then loads them, or an altered copy, into a second document. The first flag of Serialize chooses
 * loading over saving, the second whether selections take part. A refused load leaves the target
 * empty, with an error text.
 */
#include <gtest/gtest.h>

#include <wx/ffile.h>

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "LayerFactory.h"
#include "OVDoc.h"
#include "QuorinImage16.h"
#include "RecordTestFile.h"

namespace {

// The first colour steps by 300 and wraps in 16 bits: pixel 218 holds 65400, pixel 219 holds 164.
// A failed ASSERT_TRUE leaves only this function, so the calling test runs on.
void Fill(CQuorinImage16& image, unsigned w, unsigned h, uint16_t alpha)
{
    ASSERT_TRUE(image.Create(w, h));
    for (uint32_t i = 0; i < image.m_nTotalPixel; ++i)
        image.GetBuffer()[i] = {uint16_t(i * 300), 20000, 40000, alpha};
}

// Mask bytes are i * 7 modulo 256: byte 36 is 252, byte 37 is 3. The checks here are EXPECT
// because the ASSERT macros need a function returning void.
wxSharedPtr<SEL_MASK> Selection(const wchar_t* name, int x, int y, unsigned w, unsigned h)
{
    wxSharedPtr<SEL_MASK> mask(new SEL_MASK);
    EXPECT_TRUE(mask->mask.Create(w, h));
    for (uint32_t i = 0; i < w * h; ++i)
        mask->mask.GetBuffer()[i] = uint8_t(i * 7);
    wcscpy(mask->szName, name);
    mask->x = x;
    mask->y = y;
    // Matches the 60 x 40 canvas of MakeRichDoc; the round trip expects this size back.
    mask->nCanvasWidth = 60;
    mask->nCanvasHeight = 40;
    return mask;
}

// A document with a background, a floating layer beyond 16-bit positions
// with a mask, a selection channel and two saved selections.
void MakeRichDoc(COVDoc& doc)
{
    CQuorinImage16 image;
    Fill(image, 60, 40, 65535);
    ASSERT_TRUE(doc.AddImageLayer(&image, L"Background", -1));
    // The same image is refilled for the second layer, which works only because a layer holds its
    // own copy of the pixels.
    Fill(image, 7, 5, 30000);
    ASSERT_TRUE(doc.AddImageLayer(&image, L"Floating", -1));
    COVLayer& layer = *doc.m_rgpLayers[1];
    // 40000 is above 32767, the largest signed 16-bit value, and -3 needs a sign, so no single
    // 16-bit type could carry both positions.
    layer.m_x = 40000;
    layer.m_y = -3;
    layer.m_nOpacity = 128;
    layer.m_nBlendMode = 7;
    layer.m_bVisible = 0;
    ASSERT_TRUE(layer.m_Mask.Create(7, 5));
    std::memset(layer.m_Mask.GetBuffer(), 99, 35);
    ASSERT_TRUE(doc.m_Channel.Create(60, 40));
    for (unsigned i = 0; i < 2400; ++i)
        doc.m_Channel.GetBuffer()[i] = uint8_t(i);
    doc.m_rgpSelMasks.push_back(Selection(L"first", 3, 4, 10, 6));
    doc.m_rgpSelMasks.push_back(Selection(L"second", -2, 30, 4, 4));
    wcscpy(doc.m_szName, L"/photos/été.jpg");
    // Adding layers left the floating one current. Choosing the background makes a reader that
    // simply picks the top layer fail the round trip.
    doc.SetCurLayer(0);
}

// Two channels without a buffer count as different, so a channel lost on both sides cannot pass.
// The sizes are compared first, which keeps memcmp inside both buffers.
bool SameChannel(const CChannel8& a, const CChannel8& b)
{
    return a.m_nWidth == b.m_nWidth && a.m_nHeight == b.m_nHeight && a.GetBuffer() && b.GetBuffer() &&
        std::memcmp(a.GetBuffer(), b.GetBuffer(), a.m_nbyteSize) == 0;
}

// The header and name alone: 10 + 4096 bytes.
TEST(OVDocStreamTest, EmptyDocument)
{
    RecordTestFile file;
    COVDoc doc;
    ASSERT_TRUE(doc.Serialize(&file.Write(), false, true));
    const std::vector<uint8_t> bytes = file.Bytes();
    // The name takes its full 4096 bytes even when empty: 1024 characters of four bytes each.
    ASSERT_EQ(bytes.size(), 4106u);
    EXPECT_EQ(bytes[0], 0x01);
    EXPECT_EQ(bytes[1], 0x08);
    EXPECT_TRUE(std::all_of(bytes.begin() + 2, bytes.end(), [](uint8_t b) { return b == 0; }));
    COVDoc back;
    ASSERT_TRUE(back.Serialize(&file.Read(), true, true));
    EXPECT_TRUE(back.m_rgpLayers.empty());
    EXPECT_EQ(back.m_nCurLayer, -1); // no layer to be current
    EXPECT_TRUE(back.m_bModified);
}

TEST(OVDocStreamTest, RoundTripWithSelections)
{
    COVDoc doc;
    MakeRichDoc(doc);
    RecordTestFile file;
    ASSERT_TRUE(doc.Serialize(&file.Write(), false, true)) << doc.GetLastError();
    const std::vector<uint8_t> bytes = file.Bytes();
    // Tag 01 08, two layers, two selections, 1 for the selection channel, a zero, then width 60
    // and height 40 as 16-bit little-endian numbers.
    const uint8_t header[10] = {0x01, 0x08, 2, 2, 1, 0, 60, 0, 40, 0};
    EXPECT_EQ(std::memcmp(bytes.data(), header, 10), 0);
    // The name as UTF-32LE: "é" is U+00E9.
    EXPECT_EQ(bytes[10 + 4 * 10], 0xE9);
    EXPECT_EQ(bytes[10 + 4 * 10 + 1], 0);

    COVDoc back;
    ASSERT_TRUE(back.Serialize(&file.Read(), true, true));
    EXPECT_STREQ(back.m_szName, L"/photos/été.jpg");
    EXPECT_EQ(back.m_sizeCavas, wxSize(60, 40));
    EXPECT_EQ(back.m_nCurLayer, 0);
    EXPECT_TRUE(SameChannel(back.m_Channel, doc.m_Channel));
    ASSERT_EQ(back.m_rgpSelMasks.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const SEL_MASK& a = *doc.m_rgpSelMasks[i];
        const SEL_MASK& b = *back.m_rgpSelMasks[i];
        EXPECT_STREQ(a.szName, b.szName);
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
        EXPECT_EQ(b.nCanvasWidth, 60);
        EXPECT_EQ(b.nCanvasHeight, 40);
        EXPECT_TRUE(SameChannel(a.mask, b.mask));
    }
    ASSERT_EQ(back.m_rgpLayers.size(), 2u);
    const COVLayer& layer = *back.m_rgpLayers[1];
    EXPECT_EQ(layer.m_x, 40000);
    EXPECT_EQ(layer.m_y, -3);
    EXPECT_EQ(layer.m_nOpacity, 128);
    EXPECT_EQ(layer.m_nBlendMode, 7);
    EXPECT_EQ(layer.m_bVisible, 0);
    EXPECT_STREQ(layer.m_szName, L"Floating");
    EXPECT_EQ(layer.m_nLayerID, doc.m_rgpLayers[1]->m_nLayerID);
    EXPECT_TRUE(SameChannel(layer.m_Mask, doc.m_rgpLayers[1]->m_Mask));
    EXPECT_EQ(layer.m_Bmp.m_nWidth, 7u);
    // Only the high byte of alpha is compared, 30000 >> 8 = 117; the low byte may change on the
    // way through the stream.
    EXPECT_EQ(layer.m_Bmp.GetBuffer()[3].a >> 8, 30000 >> 8);
}

// Written without selections, the stream has none; read without them, the
// reader keeps its own; read with them, it has none afterwards.
TEST(OVDocStreamTest, WithoutSelections)
{
    COVDoc doc;
    MakeRichDoc(doc);
    RecordTestFile file;
    ASSERT_TRUE(doc.Serialize(&file.Write(), false, false));
    const std::vector<uint8_t> bytes = file.Bytes();
    EXPECT_EQ(bytes[3], 0);
    EXPECT_EQ(bytes[4], 0);

    COVDoc reader;
    MakeRichDoc(reader);
    // One selection left tells the reader's own list apart from the stream's none and from the two
    // that MakeRichDoc makes.
    reader.m_rgpSelMasks.pop_back();
    ASSERT_TRUE(reader.Serialize(&file.Read(), true, false));
    EXPECT_EQ(reader.m_rgpSelMasks.size(), 1u);
    EXPECT_TRUE(SameChannel(reader.m_Channel, doc.m_Channel));
    EXPECT_EQ(reader.m_rgpLayers.size(), 2u);
    ASSERT_TRUE(reader.Serialize(&file.Read(), true, true));
    EXPECT_TRUE(reader.m_rgpSelMasks.empty());
    EXPECT_EQ(reader.m_Channel.GetBuffer(), nullptr);

    // A stream with selections read without them skips their records.
    ASSERT_TRUE(doc.Serialize(&file.Write(), false, true));
    COVDoc skipping;
    ASSERT_TRUE(skipping.Serialize(&file.Read(), true, false));
    EXPECT_TRUE(skipping.m_rgpSelMasks.empty());
    EXPECT_EQ(skipping.m_rgpLayers.size(), 2u);
}

// Only the tag's second byte is checked; damaged streams leave an empty document.
TEST(OVDocStreamTest, DamagedStreams)
{
    COVDoc doc;
    MakeRichDoc(doc);
    RecordTestFile file;
    ASSERT_TRUE(doc.Serialize(&file.Write(), false, true));
    const std::vector<uint8_t> good = file.Bytes();
    // Finds the first layer record by its six leading bytes, starting after header and name (10 +
    // 4096). The result 0 means not found and stops the test at the assertion below.
    const size_t firstLayer = [&good] {
        // The background's class id (0) and layer tag 01 8E follow the selections.
        for (size_t i = 4106; i + 6 <= good.size(); ++i)
            if (good[i] == 0 && good[i + 1] == 0 && good[i + 2] == 0 && good[i + 3] == 0 && good[i + 4] == 0x01 &&
                good[i + 5] == 0x8E)
                return i;
        return size_t(0);
    }();
    ASSERT_GT(firstLayer, 4106u);

    std::vector<uint8_t> retagged = good;
    retagged[0] = 0x02;
    COVDoc reader;
    EXPECT_TRUE(reader.Serialize(&file.Read(retagged), true, true));

    // The target starts with layers and selections of its own, so the empty lists afterwards show
    // that a failed load drops the old content too.
    const auto refused = [&](std::vector<uint8_t> bytes, const char* what) {
        COVDoc target;
        MakeRichDoc(target);
        EXPECT_FALSE(target.Serialize(&file.Read(bytes), true, true)) << what;
        EXPECT_TRUE(target.m_rgpLayers.empty()) << what;
        EXPECT_TRUE(target.m_rgpSelMasks.empty()) << what;
        EXPECT_FALSE(target.GetLastError().empty()) << what;
    };
    std::vector<uint8_t> bytes = good;
    bytes[1] = 0x07;
    refused(bytes, "wrong tag");
    refused(std::vector<uint8_t>(good.begin(), good.begin() + 4106 + 100), "cut in the selection channel");
    refused(std::vector<uint8_t>(good.begin(), good.end() - 10), "cut in the last layer");
    bytes = good;
    // Changes the low byte of the class id from 0 to 9.
    bytes[firstLayer] = 9;
    refused(bytes, "unknown layer class");
    bytes = good;
    // The layer count now says three while two records follow, so the reader runs out of data.
    bytes[2] = 3;
    refused(bytes, "more layers than the stream holds");
}

// What the stream cannot hold is refused with a reason, before any byte.
TEST(OVDocStreamTest, RefusesWhatItCannotHold)
{
    RecordTestFile file;
    // The empty file shows that the limits are checked before writing starts, so a refusal leaves
    // no half-written stream.
    const auto refused = [&file](COVDoc& doc, bool withSelections) {
        EXPECT_FALSE(doc.Serialize(&file.Write(), false, withSelections));
        EXPECT_FALSE(doc.GetLastError().empty());
        EXPECT_TRUE(file.Bytes().empty()) << doc.GetLastError();
    };
    COVDoc many;
    CQuorinImage16 pixel;
    Fill(pixel, 1, 1, 65535);
    // The layer count has one byte: 256 would wrap to 0, while the 255 left after the deletion
    // below still fit.
    for (int i = 0; i < 256; ++i)
        ASSERT_TRUE(many.AddImageLayer(&pixel, L"l", -1));
    refused(many, false);
    many.DeleteLayer(0);
    EXPECT_TRUE(many.Serialize(&file.Write(), false, false)) << many.GetLastError();

    COVDoc wide;
    CQuorinImage16 strip;
    // 70000 is above 65535, the most that the 16-bit canvas width can hold.
    Fill(strip, 70000, 1, 65535);
    ASSERT_TRUE(wide.AddImageLayer(&strip, L"wide", -1));
    refused(wide, false);

    // The canvas is 1 x 1 here, so it is the width of the second layer that gets refused.
    COVDoc wideLayer;
    ASSERT_TRUE(wideLayer.AddImageLayer(&pixel, L"bg", -1));
    ASSERT_TRUE(wideLayer.AddImageLayer(&strip, L"wide", -1));
    refused(wideLayer, false);

    COVDoc selections;
    ASSERT_TRUE(selections.AddImageLayer(&pixel, L"bg", -1));
    for (int i = 0; i < 256; ++i)
        selections.m_rgpSelMasks.push_back(Selection(L"s", 0, 0, 1, 1));
    refused(selections, true);
    EXPECT_TRUE(selections.Serialize(&file.Write(), false, false)); // without them it fits
}

TEST(OVDocStreamTest, WriteErrorsAreReported)
{
    // Linux opens /dev/full normally but fails writes with "no space left". As wxFFile buffers its
    // output, such an error may show only when the buffer is flushed.
    wxFFile full;
    if (!full.Open("/dev/full", "wb"))
        GTEST_SKIP() << "no /dev/full here";
    COVDoc doc;
    MakeRichDoc(doc);
    EXPECT_FALSE(doc.Serialize(&full, false, true));
    EXPECT_FALSE(doc.GetLastError().empty());
}

} // namespace
