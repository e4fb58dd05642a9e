// The image size dialog without a window: the other side kept in proportion
// for typed text, and the record the history step stores, byte by byte.
#include <gtest/gtest.h>

#include <cstring>

#include "EditedDocument.h"
#include "ImageSizeDlg.h"
#include "OVDoc.h"

namespace {

// Stands in for an open document: it answers a canvas of 4000 x 3000 and has no layer, selection
// or metadata. GetOVDoc returns the address of a real member, so the dialog has a document pointer
// that is not null and the zero check on bytes 16 to 23 means something.
class OneDocument : public IEditedDocument {
public:
    CQuorinImage16* GetCurLayerImage() override { return nullptr; }
    const CChannel8* GetSelection() override { return nullptr; }
    wxSize GetCanvasSize() override { return wxSize(4000, 3000); }
    bool GetLayerPosition(const CQuorinImage16*, wxPoint*) override { return false; }
    void SetModified() override {}
    COVDoc* GetOVDoc() override { return &doc; }
    CMetaData* GetMetaData() override { return nullptr; }
    COVDoc doc;
};

// Copies four bytes in the machine's own order, which avoids a cast to a possibly misaligned
// int32_t pointer. The caller must make sure that at + 4 stays within the buffer.
int32_t I32(const uint8_t* bytes, size_t at)
{
    int32_t v;
    std::memcpy(&v, bytes + at, sizeof v);
    return v;
}

} // namespace

TEST(ImageSizeDlg, TypedSidesKeepTheProportions)
{
    // A typed width is divided by the ratio and a typed height is multiplied by it: 1000 / (4 / 3)
    // = 750, and 750 * 4 / 3 = 1000. The rows around 10 and 11 and around 32767 and 32768 pin both
    // ends of the accepted range.
    struct Case {
        const wchar_t* typed;
        bool width;
        bool taken;
        int other;
    };
    // A 4000 x 3000 document: ratio 4 / 3.
    const Case cases[] = {
        {L"1000", true, true, 750},    {L"1001", true, true, 751}, // 750.75 rounds up
        {L"10", true, false, 0},       {L"11", true, true, 8},      // 8.25
        {L"32767", true, true, 24575}, {L"32768", true, false, 0},
        {L"", true, false, 0},         {L"12a", true, false, 0},
        {L"750", false, true, 1000},   {L"751", false, true, 1001}, // 1001.33
    };
    for (const Case& c : cases) {
        int other = 0;
        EXPECT_EQ(CImageSizeDlg::ProportionalSide(c.typed, 4000.0 / 3000.0, c.width, &other), c.taken)
            << static_cast<const void*>(c.typed);
        // The 0 in the refused rows is only a filler, so the other side is compared for accepted
        // text alone.
        if (c.taken) {
            EXPECT_EQ(other, c.other);
        }
    }
}

TEST(ImageSizeDlg, TheStoredRecordHasEveryFieldInPlaceAndNoDocumentPointer)
{
    OneDocument doc;
    CImageSizeDlg dlg;
    dlg.m_pDoc = &doc;
    dlg.m_nWidth = 1234;
    dlg.m_nHeight = 567;
    dlg.m_nMethod = CImageSizeDlg::kBicubic;
    dlg.m_nDetail = 0;
    dlg.m_nSpread = 75;
    dlg.m_nSharpen = 35;
    dlg.FillRecord();
    const auto bytes = dlg.StoredRecord();
    ASSERT_EQ(bytes.size(), 48u);
    EXPECT_EQ(bytes[0] | (bytes[1] << 8), 48);
    EXPECT_EQ(I32(bytes.data(), 4), 1234);
    EXPECT_EQ(I32(bytes.data(), 8), 567);
    EXPECT_EQ(I32(bytes.data(), 12), 3);
    // Eight bytes are checked one by one, so a pointer copied even in part would show up.
    for (size_t i = 16; i < 24; ++i)
        EXPECT_EQ(bytes[i], 0) << "the document pointer is not stored (byte " << i << ")";
    EXPECT_EQ(I32(bytes.data(), 24), 0);
    EXPECT_EQ(I32(bytes.data(), 28), 75);
    EXPECT_EQ(I32(bytes.data(), 32), 35);
    EXPECT_EQ(I32(bytes.data(), 36), 0);
    EXPECT_EQ(I32(bytes.data(), 40), 0) << "no batch scale rule from the dialog";
}
