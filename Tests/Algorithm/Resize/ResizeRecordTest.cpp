/*
 * Checks how parameter records travel between raw bytes and parameter structs. Put and Get place
 * and fetch fields at fixed byte offsets, so the tests pin the layout independently of the struct
 * definitions. Records from callers are read up to the size they state, with defaults beyond it
 * and limits on the strengths. Stored records lose their pointers both on writing and on reading,
 * so a pointer has to be set again in memory before a run.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ResizeFixture.h"
#include "ImageSize.h"
#include "IterAntiBlur.h"
#include "X3Enlarge.h"

namespace {

// Copies bytes, so the offset needs no alignment. T is spelled out at each call because it fixes
// the width written: uint16_t fills two bytes, int32_t four. Nothing checks the range; offset +
// sizeof v must fit in the vector.
template <class T>
void Put(std::vector<uint8_t>& bytes, size_t offset, T v)
{
    std::memcpy(bytes.data() + offset, &v, sizeof v);
}

template <class T>
T Get(const std::vector<uint8_t>& bytes, size_t offset)
{
    T v;
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

} // namespace

TEST(ResizeRecords, ImageSizeRecordAsCallersWriteIt)
{
    ScopedHelpers helpers(0);
    CQuorinImage16 src, dst;
    FillRandom(src, 40, 30, 1);
    // 48 bytes: size, width at 4, height at 8, method at 12.
    std::vector<uint8_t> rec(48, 0);
    Put<uint16_t>(rec, 0, 48);
    Put<int32_t>(rec, 4, 20);
    Put<int32_t>(rec, 8, 15);
    Put<int32_t>(rec, 12, 1);
    CImageSize s;
    s.m_pSrcImage = &src;
    s.m_pDstImage = &dst;
    s.m_pParam = rec.data();
    ASSERT_TRUE(s.DoAlgorithm());
    EXPECT_EQ(dst.m_nWidth, 20u);
    EXPECT_EQ(dst.m_nHeight, 15u);
    // 40 x 30 to 20 x 15 halves both sides, so pixel (1, 1) comes from (2, 2).
    EXPECT_EQ(dst.GetRow(1)[1].g, src.GetRow(2)[2].g) << "nearest neighbour";
    EXPECT_EQ(s.m_param.nWindow, 0) << "the caller's zero, not the default";

    // An older, shorter record: the fields beyond it keep their defaults.
    Put<uint16_t>(rec, 0, 16);
    // Offset 28 lies past the stated 16 bytes, so this 5 is ignored, while width, height and
    // method still count. The same object held 0 from the run before; getting 100 shows that
    // defaults are set afresh for each record.
    Put<int32_t>(rec, 28, 5);
    ASSERT_TRUE(s.DoAlgorithm());
    EXPECT_EQ(s.m_param.nWindow, 100);
    EXPECT_EQ(s.m_param.bDetail, 1);

    // Unknown methods fail: they are not moved into range.
    Put<uint16_t>(rec, 0, 48);
    for (int method : {0, 6, 1000}) {
        Put<int32_t>(rec, 12, method);
        EXPECT_FALSE(s.DoAlgorithm()) << method;
    }
    Put<int32_t>(rec, 12, 4);
    // Unlike the method, these two are moved into range: 900 becomes 200 and -4 becomes 0.
    Put<int32_t>(rec, 28, 900);
    Put<int32_t>(rec, 32, -4);
    ASSERT_TRUE(s.DoAlgorithm());
    EXPECT_EQ(s.m_param.nWindow, 200);
    EXPECT_EQ(s.m_param.nSharpen, 0);
}

TEST(ResizeRecords, PointersLiveOnlyInMemory)
{
    int32_t kernel[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    ITERANTIBLUR_PARAM deblur;
    deblur.pKernel = kernel;
    deblur.nKernelWidth = deblur.nKernelHeight = 3;
    deblur.nAnchorX = deblur.nAnchorY = 1;
    deblur.nDivisor = 9;
    deblur.nStrength = 2;
    std::vector<uint8_t> stored(sizeof deblur);
    StoreParamRecord(deblur, stored.data());
    EXPECT_EQ(Get<const void*>(stored, 8), nullptr) << "kernel pointer at 8 cleared";
    EXPECT_EQ(Get<int32_t>(stored, 16), 3);
    EXPECT_EQ(Get<int32_t>(stored, 36), 2);

    // A stored step whose pointer bytes hold an address: never taken.
    Put<const void*>(stored, 8, kernel);
    ITERANTIBLUR_PARAM back;
    ReadStoredParamRecord(back, stored.data(), stored.size());
    EXPECT_EQ(back.pKernel, nullptr);
    EXPECT_EQ(back.nStrength, 2);
    ScopedHelpers helpers(0);
    CQuorinImage16 src, dst;
    FillRandom(src, 8, 8, 2);
    CIterAntiBlur run;
    EXPECT_FALSE(RunOn(run, src, dst, &back)) << "a replayed step needs its kernel given in memory";
    back.pKernel = kernel;
    EXPECT_TRUE(RunOn(run, src, dst, &back));

    // An arbitrary non-null address with no object behind it; it serves only as pointer bytes that
    // must not come back.
    COVDoc* const someDocument = reinterpret_cast<COVDoc*>(uintptr_t(0x1000));
    IMAGESIZE_PARAM size;
    size.pDoc = someDocument;
    size.nWidth = 640;
    std::vector<uint8_t> sizeBytes(48);
    StoreParamRecord(size, sizeBytes.data());
    EXPECT_EQ(Get<const void*>(sizeBytes, 16), nullptr) << "document pointer at 16 cleared";
    Put<const void*>(sizeBytes, 16, someDocument);
    IMAGESIZE_PARAM sizeBack;
    ReadStoredParamRecord(sizeBack, sizeBytes.data(), sizeBytes.size());
    EXPECT_EQ(sizeBack.pDoc, nullptr);
    EXPECT_EQ(sizeBack.nWidth, 640);
}

TEST(ResizeRecords, ThreefoldRecord)
{
    // 24 bytes: texture 4, deblur 8, peak 12, line 16, smoothing 20.
    std::vector<uint8_t> rec(24, 0);
    Put<uint16_t>(rec, 0, 24);
    Put<int32_t>(rec, 4, -3);
    Put<int32_t>(rec, 8, 99999);
    Put<int32_t>(rec, 20, 7);
    X3ENLARGE_PARAM own;
    // No length is passed here: the size word at offset 0 decides how far the record is read.
    ReadParamRecord(own, rec.data());
    EXPECT_EQ(own.nTexture, 0);
    EXPECT_EQ(own.nDeblur, 3000);
    EXPECT_EQ(own.bPeak, 0);
    EXPECT_EQ(own.bSmooth, 7) << "any non-zero value switches a stage on";
    // Twelve bytes cover texture and deblurring but end just before the peak flag at 12, so bPeak
    // goes from the 0 read above to its default 1.
    Put<uint16_t>(rec, 0, 12);
    ReadParamRecord(own, rec.data());
    EXPECT_EQ(own.bPeak, 1) << "beyond a short record: the default";
    EXPECT_EQ(own.nTexture, 0);
}
