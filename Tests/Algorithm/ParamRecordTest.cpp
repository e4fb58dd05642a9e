/*
 * Checks how a parameter record from a caller or a stored step is turned into one that an
 * algorithm can use. ReadParamRecord puts the own record back to its defaults, then takes the
 * listed fields that lie wholly within the caller's size and clamps those with a range.
 * ReadStoredParamRecord is also bounded by the bytes at hand and takes no pointers,
 * StoreParamRecord clears pointers on the way out, and ReadFixedParamRecord handles blocks without
 * a size field. The fields and their ranges come from each record's Fields().
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <vector>

#include "Chromakey.h"
#include "ParamRecord.h"

namespace {

// A record with a field of every kind the routine knows.
struct TEST_PARAM {
    // The size comes first in the record. With 8-byte pointers the mode lies at byte 2, the count
    // at 4, the radius at 8, the pointer at 16 and the table at 24 to 29; padding brings the
    // record to 32 bytes. The tests on short callers depend on these offsets.
    uint16_t nSize = sizeof(TEST_PARAM);
    uint8_t nMode = 1;          // 0..3
    int32_t nCount = 7;         // -5..50
    double dRadius = 2.5;       // 0.1..100
    void* pData = nullptr;
    uint8_t rgTable[6] = {1, 2, 3, 4, 5, 6};

    // A field given without limits, such as the pointer and the table, is taken as it is. nSize is
    // not listed, since the reader sets it to the full size itself.
    static constexpr auto Fields()
    {
        return std::make_tuple(ParamField(&TEST_PARAM::nMode, 0, 3), ParamField(&TEST_PARAM::nCount, -5, 50),
                               ParamField(&TEST_PARAM::dRadius, 0.1, 100.0), ParamField(&TEST_PARAM::pData),
                               ParamField(&TEST_PARAM::rgTable));
    }
};

// The caller's bytes: a record of the given size field, every field set.
std::vector<uint8_t> CallerBytes(uint16_t size, uint8_t mode, int32_t count, double radius, void* data)
{
    TEST_PARAM r;
    r.nSize = size;
    r.nMode = mode;
    r.nCount = count;
    r.dRadius = radius;
    r.pData = data;
    // 90 is none of the defaults 1 to 6, so any element shows whether it came from the caller.
    for (uint8_t& t : r.rgTable)
        t = 90;
    std::vector<uint8_t> bytes(sizeof r);
    std::memcpy(bytes.data(), &r, sizeof r);
    return bytes;
}

} // namespace

TEST(ParamRecord, NullCallerGivesTheDefaults)
{
    TEST_PARAM own;
    own.nCount = 40;
    // Both values are spoilt first. A size of 3 left in the own record must not limit what is
    // reset.
    own.nSize = 3;
    ReadParamRecord(own, nullptr);
    EXPECT_EQ(own.nSize, sizeof(TEST_PARAM));
    EXPECT_EQ(own.nCount, 7) << "what an earlier run left goes back to the default";
    EXPECT_EQ(own.dRadius, 2.5);
}

TEST(ParamRecord, FieldsAreClampedToTheirRanges)
{
    int target = 0;
    struct Case {
        uint8_t mode;
        int32_t count;
        double radius;
        uint8_t wantMode;
        int32_t wantCount;
        double wantRadius;
    };
    // A row holds the three inputs, then the three expected values. NaN is false in a comparison
    // with either limit, so a clamp made of two plain comparisons would let it through; the lower
    // limit is expected instead. The extreme integers catch a range check that overflows.
    const Case cases[] = {
        {2, 11, 3.0, 2, 11, 3.0},
        {3, -5, 100.0, 3, -5, 100.0},
        {200, -6, 100.5, 3, -5, 100.0},
        {4, std::numeric_limits<int32_t>::max(), -1.0, 3, 50, 0.1},
        {0, std::numeric_limits<int32_t>::min(), std::nan(""), 0, -5, 0.1},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = CallerBytes(sizeof(TEST_PARAM), c.mode, c.count, c.radius, &target);
        TEST_PARAM own;
        ReadParamRecord(own, bytes.data());
        EXPECT_EQ(own.nMode, c.wantMode) << int(c.mode);
        EXPECT_EQ(own.nCount, c.wantCount) << c.count;
        EXPECT_EQ(own.dRadius, c.wantRadius) << c.radius;
        // The pointer and the table have no range, so they arrive unchanged in every case.
        EXPECT_EQ(own.pData, &target);
        EXPECT_EQ(own.rgTable[5], 90);
    }
}

TEST(ParamRecord, ShortCallersReachOnlyTheirWholeFields)
{
    int target = 0;
    const size_t count = offsetof(TEST_PARAM, nCount), radius = offsetof(TEST_PARAM, dRadius),
                 data = offsetof(TEST_PARAM, pData), table = offsetof(TEST_PARAM, rgTable);
    // Every size from nothing to the whole record and beyond: a field the
    // caller's bytes reach wholly is the caller's, any other the default,
    // also where the size cuts through it.
    for (size_t size = 0; size <= sizeof(TEST_PARAM) + 8; ++size) {
        std::vector<uint8_t> bytes = CallerBytes(uint16_t(size), 2, 33, 9.5, &target);
        // The buffer has the same length for every size tried, so even a size of 40, beyond the
        // record, describes bytes that exist.
        bytes.resize(sizeof(TEST_PARAM) + 8, 0xEE);
        TEST_PARAM own;
        ReadParamRecord(own, bytes.data());
        EXPECT_EQ(own.nSize, sizeof(TEST_PARAM));
        // Bytes 0 and 1 are the size field and byte 2 is the mode, so 3 is the first size that
        // reaches it.
        EXPECT_EQ(own.nMode, size >= 3 ? 2 : 1) << size;
        // The count occupies bytes 4 to 7. A size of 7 cuts off its last byte and leaves the
        // default 7, while a size of 8 gives 33.
        EXPECT_EQ(own.nCount, size >= count + 4 ? 33 : 7) << size;
        EXPECT_EQ(own.dRadius, size >= radius + 8 ? 9.5 : 2.5) << size;
        EXPECT_EQ(own.pData, size >= data + 8 ? &target : nullptr) << size;
        // The table counts as one field: it ends at byte 30, so 29 leaves even its first element
        // at the default. 30 is enough, although the padded record has 32 bytes.
        EXPECT_EQ(own.rgTable[0], size >= table + 6 ? 90 : 1) << size;
        EXPECT_EQ(own.rgTable[5], size >= table + 6 ? 90 : 6) << size;
    }
}

TEST(ParamRecord, ARecordReadsItself)
{
    TEST_PARAM own;
    own.nCount = 99;
    own.nMode = 2;
    // Source and target are the same object, so the values must be taken before the defaults are
    // written. Otherwise the count would end at 7 instead of 99 clamped to 50, and the mode at 1.
    ReadParamRecord(own, &own);
    EXPECT_EQ(own.nCount, 50);
    EXPECT_EQ(own.nMode, 2);
}

TEST(ParamRecord, StoredChromaKeyStepsAreBroughtIntoRange)
{
    // A stored step of another program version: a shorter block with values
    // no page writes.
    CHROMAKEY_PARAM stored;
    stored.nSampleCount = 200;
    stored.nEdgeRefine = 60;
    stored.nFeather = 9;
    stored.nReflection = 250;
    stored.nSatMix = 101;
    stored.nSchemeFlag = 7;
    // Set to show that it is not taken: the size below leaves out the last 256 of the record's 360
    // bytes.
    stored.rgCurve[0] = 5;
    stored.nSize = 104;  // everything but the curve
    CHROMAKEY_PARAM own;
    ReadParamRecord(own, &stored);
    EXPECT_EQ(own.nSize, 360);
    EXPECT_EQ(own.nSampleCount, 10);
    EXPECT_EQ(own.nEdgeRefine, 8);
    EXPECT_EQ(own.nFeather, 8);
    EXPECT_EQ(own.nReflection, 100);
    EXPECT_EQ(own.nSatMix, 100);
    EXPECT_EQ(own.nSchemeFlag, 1u);
    EXPECT_EQ(own.rgCurve[0], 0) << "the curve lies beyond the caller's size";
    // This field was not changed in the stored record, so its in-range value passes through
    // unclamped.
    EXPECT_EQ(own.nHueBelow, 2000);
}

TEST(ParamRecord, StoredRecordsCarryNoPointers)
{
    int target = 0;
    TEST_PARAM r;
    r.nCount = 12;
    r.pData = &target;
    std::vector<uint8_t> stored(sizeof(TEST_PARAM));
    StoreParamRecord(r, stored.data());
    // Starts as a real address, so that the null checked below can have come only from the stored
    // bytes.
    void* pointer = &target;
    std::memcpy(&pointer, stored.data() + offsetof(TEST_PARAM, pData), sizeof pointer);
    EXPECT_EQ(pointer, nullptr) << "cleared on store";
    EXPECT_EQ(r.pData, &target) << "the record in memory keeps it";
    TEST_PARAM back;
    ReadStoredParamRecord(back, stored.data(), stored.size());
    EXPECT_EQ(back.nCount, 12);

    // Whatever a file holds where the pointer was is never taken.
    const std::vector<uint8_t> file = CallerBytes(sizeof(TEST_PARAM), 2, 33, 9.5, &target);
    // The bytes hold a usable address here, and it is still dropped. ReadParamRecord would have
    // kept it, as a caller's pointer is valid in the same run.
    ReadStoredParamRecord(back, file.data(), file.size());
    EXPECT_EQ(back.pData, nullptr);
    EXPECT_EQ(back.nCount, 33);
}

TEST(ParamRecord, StoredRecordsAreReadWithinTheirBytes)
{
    int target = 0;
    // The size field claims the whole record; only the bytes up to the count
    // are there (a truncated step): the rest stays at the defaults.
    std::vector<uint8_t> file = CallerBytes(sizeof(TEST_PARAM), 2, 33, 9.5, &target);
    // 4 + 4 = 8 bytes. The smaller of the claimed 32 and these 8 applies, so the mode and the
    // count are whole and the radius is missing.
    const size_t available = offsetof(TEST_PARAM, nCount) + 4;
    file.resize(available);
    TEST_PARAM back;
    ReadStoredParamRecord(back, file.data(), file.size());
    EXPECT_EQ(back.nMode, 2);
    EXPECT_EQ(back.nCount, 33);
    EXPECT_EQ(back.dRadius, 2.5);
    EXPECT_EQ(back.rgTable[0], 1);
    // One byte cannot hold the two-byte size field. The record still has mode 2 from the read
    // before, so the 1 below shows that it was reset.
    ReadStoredParamRecord(back, file.data(), 1);
    EXPECT_EQ(back.nMode, 1) << "no size field: the defaults";
}

TEST(ParamRecord, RangedArraysClampEveryElementAndCountAsOneField)
{
    struct ARRAY_PARAM {
        uint16_t nSize = sizeof(ARRAY_PARAM);
        int32_t rgRow[3] = {1, 2, 3};  // -10..10 each
        double rgGain[2] = {1.0, 1.0}; // 0..4 each
        static constexpr auto Fields()
        {
            return std::make_tuple(ParamField(&ARRAY_PARAM::rgRow, -10, 10), ParamField(&ARRAY_PARAM::rgGain, 0.0, 4.0));
        }
    };
    ARRAY_PARAM caller;
    caller.rgRow[0] = 11;
    caller.rgRow[1] = -7;
    caller.rgRow[2] = std::numeric_limits<int32_t>::min();
    // NaN becomes the lower limit in an array element too, just as in a single field.
    caller.rgGain[0] = std::nan("");
    caller.rgGain[1] = 9.0;
    ARRAY_PARAM own;
    ReadParamRecord(own, &caller);
    EXPECT_EQ(own.rgRow[0], 10);
    EXPECT_EQ(own.rgRow[1], -7);
    EXPECT_EQ(own.rgRow[2], -10);
    EXPECT_EQ(own.rgGain[0], 0.0);
    EXPECT_EQ(own.rgGain[1], 4.0);

    // A size that ends inside an array leaves all of it at its defaults.
    caller.nSize = uint16_t(offsetof(ARRAY_PARAM, rgRow) + 8);
    ReadParamRecord(own, &caller);
    EXPECT_EQ(own.rgRow[0], 1);
    EXPECT_EQ(own.rgRow[1], 2);
    EXPECT_EQ(own.rgGain[1], 1.0);
}

namespace {

// A call block without a size field.
struct FIXED_BLOCK {
    // Without a size field the reader cannot notice a short block, so the caller must pass a
    // complete one or null.
    int32_t nRadius = 32;
    int32_t nAmount = 50;
    double dAngle = 0;
    void* pShape = nullptr;
    static constexpr auto Fields()
    {
        return std::make_tuple(ParamField(&FIXED_BLOCK::nRadius, 1, 64), ParamField(&FIXED_BLOCK::nAmount, 0, 100),
                               ParamField(&FIXED_BLOCK::dAngle, -10.0, 10.0), ParamField(&FIXED_BLOCK::pShape));
    }
};

} // namespace

TEST(ParamRecord, FixedBlocksAreTakenWholeAndClamped)
{
    int shape = 0;
    FIXED_BLOCK caller;
    caller.nRadius = 0;
    caller.nAmount = 77;
    caller.dAngle = std::nan("");
    caller.pShape = &shape;
    FIXED_BLOCK own;
    // The pointer is taken here, unlike on reading a stored record. Radius 0 rises to 1 and the
    // NaN angle becomes -10.
    ReadFixedParamRecord(own, &caller);
    EXPECT_EQ(own.nRadius, 1);
    EXPECT_EQ(own.nAmount, 77);
    EXPECT_EQ(own.dAngle, -10.0);
    EXPECT_EQ(own.pShape, &shape);
    // Null resets the record used before, including the pointer to shape.
    ReadFixedParamRecord(own, nullptr);
    EXPECT_EQ(own.nRadius, 32);
    EXPECT_EQ(own.pShape, nullptr);
}
