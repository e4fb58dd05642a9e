/*
 * Converts between file size and JPEG data size, scales the size bars, builds the proposed name
 * and runs a trial search for a quality. The two KB conversions belong together: a target stored
 * by one and shown by the other must come back unchanged.
 */
#include "JpegSaveSettings.h"

#include <algorithm>

#include "JpegOptimize.h"
#include "QuorinImage8.h"

int32_t CJpegSaveSettings::DataTargetKB(int64_t fileKB, uint32_t metaEstimate)
{
    // 500 KB with 20000 bytes of metadata leaves 492000 bytes, which rounds to 480 KB;
    // FileTargetKB turns 480 into 500 again.
    const int64_t bytes = std::max<int64_t>(1024, std::max<int64_t>(fileKB, 0) * 1024 - int64_t(metaEstimate));
    // The cap keeps the target times 1024 within 32 bits.
    return int32_t(std::min<int64_t>((bytes + 512) / 1024, INT32_MAX / 1024));
}

int32_t CJpegSaveSettings::FileTargetKB(int32_t dataKB, uint32_t metaEstimate)
{
    if (dataKB <= 0)
        return 0;
    // The estimate in whole KB, an exact half rounded down: off by at most
    // half a KB below and less than half above, which DataTargetKB's
    // rounding to the nearest KB takes back.
    const int64_t kb = int64_t(dataKB) + (int64_t(metaEstimate) + 511) / 1024;
    return int32_t(std::min<int64_t>(kb, INT32_MAX / 1024));
}

int CJpegSaveSettings::BarLength(int room, uint32_t size, uint32_t otherSize, int least)
{
    // The 1 avoids a division by zero when both sizes are 0. In a room of 200, sizes 50000 and
    // 100000 give bars of 100 and 200.
    const uint64_t largest = std::max<uint64_t>({size, otherSize, 1});
    return std::max(least, int(int64_t(std::max(room, 0)) * size / int64_t(largest)));
}

wxString CJpegSaveSettings::ProposedName(const wxString& base, int beforeWidth, int beforeHeight, int afterWidth,
                                         int afterHeight, bool sizePolicy, uint32_t dataBytes, bool hasMeta,
                                         uint32_t metaEstimate)
{
    wxString name = base;
    if (int64_t(afterWidth) * afterHeight != int64_t(beforeWidth) * beforeHeight)
        name += wxString::Format("-%dx%d", afterWidth, afterHeight);
    // "sea" saved at 1600 x 1067 with 491520 bytes of data and 20000 of metadata becomes
    // "sea-1600x1067-499K"; the KB are truncated.
    if (sizePolicy)
        name += wxString::Format("-%dK", int((int64_t(hasMeta ? metaEstimate : 512) + dataBytes) / 1024));
    return name;
}

int CJpegSaveSettings::QualityBySize(CQuorinImage8* source, const JPEG_OPTIMIZE_PARAM& settings, int64_t typedKB,
                                     uint32_t metaEstimate)
{
    JPEG_OPTIMIZE_PARAM block;
    block.nQuality = 100;
    block.byPolicy = 2;
    block.nTargetKB = DataTargetKB(typedKB, metaEstimate);
    block.byHQColor = settings.byHQColor;
    block.byExif = settings.byExif;
    block.bAdpQTable = settings.bAdpQTable;
    block.bOptMore = settings.bOptMore;
    block.nBlur = settings.nBlur;
    block.bySizeType = settings.bySizeType;
    block.nSizeValue = settings.nSizeValue;
    block.byAction = JPEG_OPTIMIZE_PARAM::kActionTrial;
    // Receives the trial's picture and is dropped; the quality is all the caller gets.
    CQuorinImage8 work;
    block.pSource = source;
    block.pWork = &work;
    CJpegOptimize optimise;
    optimise.m_pParam = &block;
    if (!source || !optimise.DoAlgorithm())
        return 0;
    return optimise.m_nChosenQuality > 0 ? optimise.m_nChosenQuality : 99;
}
