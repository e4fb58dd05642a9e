#pragma once
#include <cstdint>

#include <wx/string.h>

class CQuorinImage8;
struct JPEG_OPTIMIZE_PARAM;

// What the JPEG save dialog works out from its settings without any window:
// the target of the JPEG data, the proposed file name and the quality that
// meets a typed size.
class CJpegSaveSettings {
public:
    // The target of the JPEG data, in KB, for a file of fileKB: less the
    // metadata's estimated bytes (0 without metadata), but at least 1 KB,
    // rounded to the nearest KB.
    static int32_t DataTargetKB(int64_t fileKB, uint32_t metaEstimate);
    // The file size in KB to show for a stored target of the JPEG data, so
    // that DataTargetKB gives the stored target back and the metadata is
    // counted once; 0 when the stored target is 0 (none).
    static int32_t FileTargetKB(int32_t dataKB, uint32_t metaEstimate);

    // The length of a size bar of `room` pixels for the larger of the two
    // sizes: in proportion for files of any size, at least `least`.
    static int BarLength(int room, uint32_t size, uint32_t otherSize, int least);

    // The proposed name: the base, then "-<width>x<height>" when the saved
    // picture has another pixel count than the document, then "-<n>K" when
    // a size policy ran, n the expected file size in KB (the metadata
    // estimate, or 512 bytes without metadata, plus the JPEG data).
    static wxString ProposedName(const wxString& base, int beforeWidth, int beforeHeight, int afterWidth,
                                 int afterHeight, bool sizePolicy, uint32_t dataBytes, bool hasMeta,
                                 uint32_t metaEstimate);

    // The quality for a typed file size: the optimiser's quality search from
    // 100 on the source with the settings' colour, metadata, resizing and
    // optimisation choices, nothing written. 99 when quality 100 already
    // fits; 0 when no quality reaches the size or the run fails.
    static int QualityBySize(CQuorinImage8* source, const JPEG_OPTIMIZE_PARAM& settings, int64_t typedKB,
                             uint32_t metaEstimate);
};
