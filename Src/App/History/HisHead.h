#pragma once
#include <cstddef>
#include <cstdint>

// Step types of the document history.
enum : uint8_t {
    HIS_LAYER = 12,        // one layer (the layer record)
    HIS_RECT = 13,         // a rectangle of one layer's pixels (an image record)
    HIS_PROPERTIES = 32,   // the properties of every layer
    HIS_DOCUMENT = 255,    // the whole document (the document stream)
};

// One step's header, 1184 bytes, the same layout in memory as in the
// crash-recovery record (little-endian). The last eight bytes are the place
// of an outside copy of a longer parameter record in the writing process;
// this program keeps such copies beside the steps, so the place is always
// zero here and is written as zeros.
struct HIS_HEAD {
    static constexpr int kCaptionLength = 32;
    static constexpr int kInlineParam = 1024;
    static constexpr size_t kStoredSize = 1184;

    wchar_t szCaption[kCaptionLength];
    uint32_t nOffset;       // payload offset in the history file
    uint32_t nSize;         // payload size; never 0 for a recorded step
    uint8_t nType;          // HIS_*
    uint8_t nLayer;         // layer position when recorded
    uint8_t reserved1[2];
    int32_t nLayerID;       // -1 for whole-document and property steps
    uint8_t bAutomation;
    uint8_t reserved2;
    uint16_t nStepID;       // automation step id; kept for rectangle steps
    uint8_t Param[kInlineParam];  // inline record; a rectangle step's rectangle
    int32_t nParamLen;
    uint64_t nOutsideParam;

    // The stored bytes (kStoredSize), little-endian, the outside place
    // zero; read back with the caption terminated and the place cleared.
    void ToBytes(uint8_t* out) const;
    void FromBytes(const uint8_t* in);
    // Whether a header read from outside can name a step: a known type, a
    // payload and a parameter length that is not negative. Its place in the
    // file and its rectangle are checked when the step is read back.
    bool IsSound() const;
};

static_assert(sizeof(wchar_t) == 4, "captions are stored as 32-bit characters");
static_assert(sizeof(HIS_HEAD) == HIS_HEAD::kStoredSize, "HIS_HEAD is 1184 bytes");
static_assert(offsetof(HIS_HEAD, nOffset) == 128 && offsetof(HIS_HEAD, nSize) == 132, "payload place");
static_assert(offsetof(HIS_HEAD, nType) == 136 && offsetof(HIS_HEAD, nLayer) == 137, "type and layer");
static_assert(offsetof(HIS_HEAD, nLayerID) == 140 && offsetof(HIS_HEAD, bAutomation) == 144, "layer id");
static_assert(offsetof(HIS_HEAD, nStepID) == 146 && offsetof(HIS_HEAD, Param) == 148, "step id and record");
static_assert(offsetof(HIS_HEAD, nParamLen) == 1172 && offsetof(HIS_HEAD, nOutsideParam) == 1176, "length");
