#pragma once
// The host-editor filter plug-in interface as Dorvex's plug-ins use it: the
// filter record a host fills, the selectors it calls the plug-in with, and
// the procedures it offers. Written for this program; plain C so that a host
// in any language can provide it.
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Selectors of PluginMain.
enum {
    kFilterSelectorAbout = 0,
    kFilterSelectorParameters = 1,
    kFilterSelectorPrepare = 2,
    kFilterSelectorStart = 3,
    kFilterSelectorContinue = 4,
    kFilterSelectorFinish = 5
};

// Result words: 0 success; this one asks the host to show errorString.
enum { kFilterErrorString = -30904 };

// A rectangle of image coordinates, the bottom and right edges excluded.
typedef struct FilterRect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
} FilterRect;

typedef struct FilterSize {
    int16_t v; // height
    int16_t h; // width
} FilterSize;

struct FilterRecord;

// The host's procedures. advanceState makes inRect's pixels available in
// inData and outRect's in outData; non-zero when it cannot.
typedef int16_t (*FilterAdvanceStateProc)(struct FilterRecord* record);
typedef void (*FilterUnlockHandleProc)(intptr_t handle);
// Asks the host to open a document as a new image once the filter call has
// returned (the plug-in hands over a picture it cannot write into the
// image).
typedef void (*FilterOpenDocumentProc)(struct FilterRecord* record, const char* path);

typedef struct FilterHandleProcs {
    FilterUnlockHandleProc unlockProc;
} FilterHandleProcs;

typedef struct FilterRecord {
    FilterSize imageSize;
    int16_t planes; // samples per pixel, interleaved
    int16_t depth;  // bits per sample: 8, or 16 on the host's 0..32768 scale
    int32_t maxSpace;
    int32_t bufferSpace;
    FilterRect inRect;
    FilterRect outRect;
    FilterRect maskRect;
    int16_t inLoPlane;
    int16_t inHiPlane;
    int16_t outLoPlane;
    int16_t outHiPlane;
    int32_t inputRate; // 16.16 fixed point
    int32_t maskRate;
    int16_t inputPadding;
    int16_t outputPadding;
    int16_t maskPadding;
    FilterAdvanceStateProc advanceState;
    const void* inData;
    int32_t inRowBytes;
    int32_t inColumnBytes;
    void* outData;
    int32_t outRowBytes;
    int32_t outColumnBytes;
    FilterHandleProcs* handleProcs;
    FilterOpenDocumentProc openDocument; // may be null
    // A Pascal string of 256 bytes (length byte first); may be null.
    unsigned char* errorString;
    void* hostData; // the host's own
} FilterRecord;

// The one entry every filter plug-in exports.
typedef void (*FilterPluginMain)(int16_t selector, FilterRecord* record, intptr_t* data, int16_t* result);

#ifdef __cplusplus
}
#endif
