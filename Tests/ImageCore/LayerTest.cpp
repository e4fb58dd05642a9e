/*
 * Checks the byte layout of layer records and the layers' own operations: numbering, duplication,
 * bounds and cropping. Records are put together by hand from Header, a bitmap record such as
 * kGrey1x1 and sometimes a tail, then compared with what Serialize writes or given to it to read.
 * The fixture's one file carries the data between both directions: it is opened for writing, its
 * bytes are taken out, and it is read again, either as written or with other bytes put in. Layer
 * ids come from the shared counter g_LayerID, so expected ids are taken from the counter or the
 * layer.
 */
#include <gtest/gtest.h>

#include <wx/log.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "LayerFactory.h"
#include "OVLayer.h"
#include "RecordTestFile.h"
#include "TextLayer.h"

namespace {

class LayerTest : public ::testing::Test {
protected:
    // The false asks Serialize to store; true makes it load. The record stays in m_file, so a test
    // can go on with m_file.Read() to load what was just written. EXPECT is used because ASSERT
    // cannot stand in a function that returns a value.
    std::vector<uint8_t> Write(COVLayer& layer)
    {
        EXPECT_TRUE(layer.Serialize(&m_file.Write(), false));
        return m_file.Bytes();
    }

    RecordTestFile m_file;
};

// Throws when the image cannot be made, so that the test stops with a failure.
void Fill(CQuorinImage16& image, unsigned w, unsigned h, CPixel16 p)
{
    if (!image.Create(w, h))
        throw std::bad_alloc();
    std::fill(image.GetBuffer(), image.GetBuffer() + image.m_nTotalPixel, p);
}

// The 144-byte header as the record gives it, built field by field.
std::vector<uint8_t> Header(int16_t x, int16_t y, uint8_t hasMask, uint8_t ext, const wchar_t* name, uint8_t opacity,
                            uint8_t blend, uint8_t visible, uint8_t floating, uint32_t id)
{
    // The tag is followed by two 16-bit coordinates, two flag bytes, 32 name characters of 4
    // bytes, four property bytes and the 32-bit id: 2 + 4 + 2 + 128 + 4 + 4 = 144. Tests patch by
    // offset, so the mask flag is at 6, the extension byte at 7 and the id at 140.
    std::vector<uint8_t> h = {0x01, 0x8E};
    PutLE(h, uint16_t(x), 2);
    PutLE(h, uint16_t(y), 2);
    h.push_back(hasMask);
    h.push_back(ext);
    for (int i = 0; i < 32; ++i)
        PutLE(h, uint32_t(i < int(wcslen(name)) ? name[i] : 0), 4);
    h.insert(h.end(), {opacity, blend, visible, floating});
    PutLE(h, id, 4);
    return h;
}

// A bitmap record of 9 bytes: width 1 and height 1 in 16 bits each, the pixel word 0xFDB80200 with
// its low byte first, and a 0 for no alpha block.
const std::vector<uint8_t> kGrey1x1 = {1, 0, 1, 0, 0x00, 0x02, 0xB8, 0xFD, 0};

// Writes known fields and compares the whole record, then reads it into a second layer. The
// floating flag is left at its initial value, which the expected header shows to be 1.
TEST_F(LayerTest, RecordBytes)
{
    COVLayer layer;
    layer.m_x = -20;
    layer.m_y = 40;
    wcscpy(layer.m_szName, L"Sky");
    layer.m_nOpacity = 128;
    layer.m_nBlendMode = 5;
    layer.m_bVisible = 0;
    Fill(layer.m_Bmp, 1, 1, {64955, 64955, 64955, 65535});
    std::vector<uint8_t> want = Header(-20, 40, 0, 0, L"Sky", 128, 5, 0, 1, uint32_t(layer.m_nLayerID));
    ASSERT_EQ(want.size(), 144u);
    want.insert(want.end(), kGrey1x1.begin(), kGrey1x1.end());
    EXPECT_EQ(Write(layer), want);

    COVLayer back;
    ASSERT_TRUE(back.Serialize(&m_file.Read(), true));
    EXPECT_EQ(back.m_x, -20);
    EXPECT_EQ(back.m_y, 40);
    EXPECT_STREQ(back.m_szName, L"Sky");
    EXPECT_EQ(back.m_nOpacity, 128);
    EXPECT_EQ(back.m_nBlendMode, 5);
    EXPECT_EQ(back.m_bVisible, 0);
    EXPECT_EQ(back.m_bFloating, 1);
    EXPECT_EQ(back.m_nLayerID, layer.m_nLayerID);
    ASSERT_EQ(back.m_Bmp.m_nTotalPixel, 1u);
    // The bitmap keeps 12 bits of luma, so the grey 64955 (0xFDBB) comes back as 64944 (0xFDB0).
    EXPECT_EQ(back.m_Bmp.GetBuffer()[0].g, 64944);
    EXPECT_EQ(back.m_Mask.GetBuffer(), nullptr);
}

// A new layer takes the counter's value and moves it on by one. Loading a layer takes over the id
// in the record, and the counter must then be lifted past it, or a layer made later could get the
// same id.
TEST_F(LayerTest, LayerIdsNeverRepeat)
{
    const int32_t next = g_LayerID.load();
    COVLayer a, b;
    EXPECT_EQ(a.m_nLayerID, next);
    EXPECT_EQ(b.m_nLayerID, next + 1);
    EXPECT_EQ(g_LayerID.load(), next + 2);

    // A gap of 500 puts the id well above those handed out in this test, so the counter can only
    // reach high + 1 by being raised on load.
    const int32_t high = next + 500;
    std::vector<uint8_t> record = Header(0, 0, 0, 0, L"", 255, 0, 1, 0, uint32_t(high));
    record.insert(record.end(), kGrey1x1.begin(), kGrey1x1.end());
    COVLayer loaded;
    ASSERT_TRUE(loaded.Serialize(&m_file.Read(record), true));
    EXPECT_EQ(loaded.m_nLayerID, high);
    EXPECT_EQ(loaded.m_bFloating, 0);
    EXPECT_EQ(g_LayerID.load(), high + 1);
    // An older id leaves the counter where it is.
    record[140] = 1;
    std::fill(record.begin() + 141, record.begin() + 144, 0);
    ASSERT_TRUE(loaded.Serialize(&m_file.Read(record), true));
    EXPECT_EQ(g_LayerID.load(), high + 1);
}

// The header keeps the 16-bit position; one that does not fit is kept whole
// after the bitmap, and a plain record with the cut value still reads.
TEST_F(LayerTest, PositionsBeyondSixteenBits)
{
    COVLayer layer;
    layer.m_x = -20;
    layer.m_y = 40000;
    Fill(layer.m_Bmp, 1, 1, {64955, 64955, 64955, 65535});
    const std::vector<uint8_t> bytes = Write(layer);
    // 40000 does not fit a signed 16-bit field and is cut to 40000 - 65536 = -25536. The other
    // values are those of a freshly made layer: empty name, opacity 255, blend mode 0, visible and
    // floating.
    std::vector<uint8_t> want = Header(-20, -25536, 0, COVLayer::EXT_POSITION, L"", 255, 0, 1, 1, uint32_t(layer.m_nLayerID));
    want.insert(want.end(), kGrey1x1.begin(), kGrey1x1.end());
    // Both coordinates follow in 32 bits as soon as one of them needs it, so x is there too
    // although -20 fits.
    PutLE(want, uint32_t(-20), 4);
    PutLE(want, 40000, 4);
    EXPECT_EQ(bytes, want);
    COVLayer back;
    ASSERT_TRUE(back.Serialize(&m_file.Read(), true));
    EXPECT_EQ(back.m_x, -20);
    EXPECT_EQ(back.m_y, 40000);

    // Dropping the 8 tail bytes and clearing the extension byte gives the same record without its
    // whole position. Both steps are needed, as the extension byte announces the tail.
    std::vector<uint8_t> plain(bytes.begin(), bytes.end() - 8);
    plain[7] = 0;
    ASSERT_TRUE(back.Serialize(&m_file.Read(plain), true));
    EXPECT_EQ(back.m_x, -20);
    EXPECT_EQ(back.m_y, -25536);
}

// The mask's samples must come back exactly, whereas the bitmap's alpha keeps only its high byte:
// 40000 is 0x9C40 and returns as 0x9C00, or 39936.
TEST_F(LayerTest, MaskSurvivesTheRecord)
{
    COVLayer layer;
    Fill(layer.m_Bmp, 4, 3, {1, 2, 3, 40000});
    ASSERT_TRUE(layer.m_Mask.Create(4, 3));
    for (uint32_t i = 0; i < 12; ++i)
        layer.m_Mask.GetBuffer()[i] = uint8_t(i * 20);
    const std::vector<uint8_t> bytes = Write(layer);
    EXPECT_EQ(bytes[6], 1);
    EXPECT_EQ(bytes[7], COVLayer::EXT_MASK);

    COVLayer back;
    ASSERT_TRUE(back.Serialize(&m_file.Read(), true));
    ASSERT_NE(back.m_Mask.GetBuffer(), nullptr);
    ASSERT_EQ(back.m_Mask.m_nWidth, 4u);
    ASSERT_EQ(back.m_Mask.m_nHeight, 3u);
    EXPECT_EQ(0, std::memcmp(back.m_Mask.GetBuffer(), layer.m_Mask.GetBuffer(), 12));
    EXPECT_EQ(back.m_Bmp.GetBuffer()[11].a, 40000 & 0xFF00);

    // A plain record only says that there was a mask.
    std::vector<uint8_t> plain = Header(0, 0, 1, 0, L"m", 255, 0, 1, 1, 7);
    plain.insert(plain.end(), kGrey1x1.begin(), kGrey1x1.end());
    // The layer still holds the 4 x 3 mask from the load above. Reading a record that brings no
    // mask data has to drop it, or it would stay beside a 1 x 1 bitmap.
    ASSERT_TRUE(back.Serialize(&m_file.Read(plain), true));
    EXPECT_EQ(back.m_Mask.GetBuffer(), nullptr);
    EXPECT_EQ(back.m_Bmp.m_nTotalPixel, 1u);
}

// A refused record must leave the layer with neither bitmap nor mask, whatever it held before and
// however far the read had come.
TEST_F(LayerTest, RecordsThatAreRefused)
{
    std::vector<uint8_t> good = Header(3, 4, 0, 0, L"x", 255, 0, 1, 1, 9);
    good.insert(good.end(), kGrey1x1.begin(), kGrey1x1.end());
    COVLayer layer;
    // Only the tag's second byte counts.
    std::vector<uint8_t> lowByte = good;
    lowByte[0] = 0x00;
    EXPECT_TRUE(layer.Serialize(&m_file.Read(lowByte), true));

    std::vector<std::vector<uint8_t>> bad;
    std::vector<uint8_t> wrongTag = good;
    wrongTag[1] = 0x8F;
    bad.push_back(wrongTag);
    std::vector<uint8_t> laterVersion = good;
    // An extension bit the reader does not know means data of unknown size may follow, so the
    // record is refused and not half read.
    laterVersion[7] = 0x04;
    bad.push_back(laterVersion);
    bad.push_back(std::vector<uint8_t>(good.begin(), good.begin() + 100)); // header cut
    // Two bytes have to go, the alpha flag and the last byte of the pixel word. Without the flag
    // alone the bitmap would still read, as an opaque one.
    bad.push_back(std::vector<uint8_t>(good.begin(), good.end() - 2));     // bitmap cut
    std::vector<uint8_t> maskMissing = good;
    // The extension byte promises a mask, but the file ends after the bitmap.
    maskMissing[7] = COVLayer::EXT_MASK;
    bad.push_back(maskMissing);
    for (size_t i = 0; i < bad.size(); ++i) {
        // Bitmap and mask are made anew in each round; otherwise the null checks would already
        // hold from the round before and prove nothing.
        Fill(layer.m_Bmp, 2, 2, {});
        ASSERT_TRUE(layer.m_Mask.Create(2, 2));
        EXPECT_FALSE(layer.Serialize(&m_file.Read(bad[i]), true)) << "case " << i;
        EXPECT_EQ(layer.m_Bmp.GetBuffer(), nullptr) << "case " << i;
        EXPECT_EQ(layer.m_Mask.GetBuffer(), nullptr) << "case " << i;
    }
}

// A text layer adds two fixed blocks to the common record: 4100 bytes of text, which is 1025
// characters of 4 bytes, and 344 bytes of settings. The text starts at 144 + 9 = 153.
TEST_F(LayerTest, TextLayerRecord)
{
    CTextLayer layer;
    EXPECT_EQ(layer.m_nClassID, 1u);
    Fill(layer.m_Bmp, 1, 1, {64955, 64955, 64955, 65535});
    wcscpy(layer.m_szText, L"Hello\rworld");
    wcscpy(layer.m_TextSet.szFaceName, L"Liberation Sans");
    layer.m_TextSet.nSize = 48;
    layer.m_TextSet.bItalic = 1;
    layer.m_TextSet.nAlign = 2;
    layer.m_TextSet.color = {0x1122, 0x3344, 0x5566, 0xFFFF};
    layer.m_TextSet.nLineSpace = -10;
    layer.m_TextSet.bAntialias = 1;
    const std::vector<uint8_t> bytes = Write(layer);
    ASSERT_EQ(bytes.size(), 144u + 9 + 4100 + 344);
    const uint8_t* text = bytes.data() + 153;
    EXPECT_EQ(text[0], 'H');
    EXPECT_EQ(text[5 * 4], '\r');
    EXPECT_EQ(text[11 * 4], 0);
    const uint8_t* set = text + 4100;
    EXPECT_EQ(set[0], 'L');
    EXPECT_EQ(set[14 * 4], 's');
    // The face name takes 64 characters of 4 bytes, so the size follows at 256.
    EXPECT_EQ(set[256], 48);
    EXPECT_EQ(set[260], 0); // bold
    EXPECT_EQ(set[261], 1); // italic
    EXPECT_EQ(set[263], 2); // alignment
    // Four 16-bit channels in the order b, g, r, a, low byte first; r is therefore 0x5566. The
    // line spacing after them is signed, and -10 is stored as 0xFFFFFFF6.
    EXPECT_EQ(std::vector<uint8_t>(set + 264, set + 272),
              (std::vector<uint8_t>{0x22, 0x11, 0x44, 0x33, 0x66, 0x55, 0xFF, 0xFF}));
    EXPECT_EQ(std::vector<uint8_t>(set + 272, set + 276), (std::vector<uint8_t>{0xF6, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(set[276], 1);

    CTextLayer back;
    ASSERT_TRUE(back.Serialize(&m_file.Read(), true));
    EXPECT_STREQ(back.m_szText, L"Hello\rworld");
    EXPECT_STREQ(back.m_TextSet.szFaceName, L"Liberation Sans");
    EXPECT_EQ(back.m_TextSet.nSize, 48);
    EXPECT_EQ(back.m_TextSet.color.r, 0x5566);
    EXPECT_EQ(back.m_TextSet.nLineSpace, -10);
    EXPECT_EQ(0, std::memcmp(&back.m_TextSet, &layer.m_TextSet, sizeof(TEXT_SET)));

    // Cut inside the settings: the layer is left empty.
    EXPECT_FALSE(back.Serialize(&m_file.Read(std::vector<uint8_t>(bytes.begin(), bytes.end() - 1)), true));
    EXPECT_EQ(back.m_Bmp.GetBuffer(), nullptr);
}

// Class id 0 gives an image layer and 1 a text layer. An unknown id gives an empty pointer, which
// a caller has to test before using it.
TEST_F(LayerTest, FactoryMakesLayersByClassId)
{
    wxSharedPtr<COVLayer> image = CreateLayerByClassID(0);
    wxSharedPtr<COVLayer> text = CreateLayerByClassID(1);
    ASSERT_TRUE(image);
    ASSERT_TRUE(text);
    EXPECT_EQ(image->m_nClassID, 0u);
    EXPECT_EQ(text->m_nClassID, 1u);
    EXPECT_NE(dynamic_cast<CTextLayer*>(text.get()), nullptr);
    EXPECT_FALSE(CreateLayerByClassID(2));
}

// Position, look, name, bitmap, mask and text are taken over, but the copy keeps its own layer id
// and class id, so both layers can exist side by side.
TEST_F(LayerTest, DuplicateCopiesContentButNotIds)
{
    CTextLayer source;
    source.m_x = 5;
    source.m_y = -6;
    source.m_nOpacity = 10;
    source.m_nBlendMode = 7;
    source.m_bVisible = 0;
    source.m_bFloating = 0;
    wcscpy(source.m_szName, L"caption");
    wcscpy(source.m_szText, L"abc");
    source.m_TextSet.nSize = 30;
    Fill(source.m_Bmp, 3, 2, {1, 2, 3, 4});
    ASSERT_TRUE(source.m_Mask.Create(3, 2));
    std::fill(source.m_Mask.GetBuffer(), source.m_Mask.GetBuffer() + 6, uint8_t(200));

    CTextLayer copy;
    ASSERT_TRUE(copy.DuplicateFrom(&source));
    EXPECT_NE(copy.m_nLayerID, source.m_nLayerID);
    EXPECT_EQ(copy.m_x, 5);
    EXPECT_EQ(copy.m_y, -6);
    EXPECT_EQ(copy.m_nOpacity, 10);
    EXPECT_EQ(copy.m_nBlendMode, 7);
    EXPECT_EQ(copy.m_bVisible, 0);
    EXPECT_EQ(copy.m_bFloating, 0);
    EXPECT_STREQ(copy.m_szName, L"caption");
    EXPECT_STREQ(copy.m_szText, L"abc");
    EXPECT_EQ(copy.m_TextSet.nSize, 30);
    EXPECT_EQ(copy.m_Bmp.m_nTotalPixel, 6u);
    EXPECT_EQ(copy.m_Mask.GetBuffer()[5], 200);

    // From an image layer without a mask: the text and the mask stay.
    COVLayer plain;
    Fill(plain.m_Bmp, 1, 1, {});
    ASSERT_TRUE(copy.DuplicateFrom(&plain));
    EXPECT_STREQ(copy.m_szText, L"abc");
    // The mask keeps its 3 x 2 bytes although the bitmap is now 1 x 1: a source without a mask
    // does not clear the one in the target.
    EXPECT_EQ(copy.m_Mask.m_nbyteSize, 6u);
    EXPECT_EQ(copy.m_Bmp.m_nTotalPixel, 1u);
    EXPECT_EQ(copy.m_nClassID, 1u);
}

// GetRangeRect includes the layer's position, while GetBoundingBox counts from the bitmap's own
// corner and covers the pixels whose alpha is not 0. OptimizeFloat crops to that box and moves the
// layer so that the picture stays where it was.
TEST_F(LayerTest, RectanglesAndCropping)
{
    COVLayer layer;
    EXPECT_EQ(layer.GetRangeRect(), wxRect(0, 0, 0, 0));
    EXPECT_FALSE(layer.OptimizeFloat());

    layer.m_x = 10;
    layer.m_y = 10;
    Fill(layer.m_Bmp, 100, 100, {0, 0, 0, 0});
    const wxRect none = layer.GetBoundingBox();
    // With no visible pixel the box has negative sides, so it cannot be mistaken for a single
    // pixel at the corner.
    EXPECT_LT(none.width, 0);
    EXPECT_LT(none.height, 0);
    EXPECT_TRUE(layer.OptimizeFloat()); // nothing visible: unchanged
    EXPECT_EQ(layer.m_Bmp.m_nWidth, 100u);

    layer.m_Bmp.GetRow(40)[30] = {1, 2, 3, 65535};
    EXPECT_EQ(layer.GetRangeRect(), wxRect(10, 10, 100, 100));
    EXPECT_EQ(layer.GetBoundingBox(), wxRect(30, 40, 1, 1));
    layer.m_Bmp.GetRow(45)[12] = {0, 0, 0, 1};
    // Columns 12 to 30 and rows 40 to 45, both ends included, give 19 x 6. An alpha of 1 is enough
    // to count as visible.
    EXPECT_EQ(layer.GetBoundingBox(), wxRect(12, 40, 19, 6));
    layer.m_Bmp.GetRow(45)[12].a = 0;

    COVLayer background;
    Fill(background.m_Bmp, 100, 100, {0, 0, 0, 0});
    background.m_Bmp.GetRow(40)[30].a = 65535;
    // A layer that does not float keeps its full size: the call succeeds but crops nothing,
    // although only one pixel is visible.
    background.m_bFloating = 0;
    EXPECT_TRUE(background.OptimizeFloat());
    EXPECT_EQ(background.m_Bmp.m_nWidth, 100u);

    ASSERT_TRUE(layer.OptimizeFloat());
    EXPECT_EQ(layer.m_Bmp.m_nWidth, 1u);
    EXPECT_EQ(layer.m_Bmp.m_nHeight, 1u);
    // The old position plus the corner of the box: 10 + 30 = 40 and 10 + 40 = 50.
    EXPECT_EQ(layer.m_x, 40);
    EXPECT_EQ(layer.m_y, 50);
    EXPECT_EQ(layer.m_Bmp.GetBuffer()[0].r, 3);
}

TEST_F(LayerTest, WriteErrorsAreReported)
{
    CTextLayer layer;
    Fill(layer.m_Bmp, 2, 2, {});
    const wxLogNull quiet;
    // Leaves a file behind that Read can open; writing through that read-only handle then fails.
    m_file.Write();
    EXPECT_FALSE(layer.Serialize(&m_file.Read(), false));
}

} // namespace
