#pragma once
#include <cstdint>

#include <wx/gdicmn.h>

class CQuorinImage8;
class CQuorinImage16;

// The fast 8-bit scalers of sprites, thumbnails, previews and print layouts:
// integer tables built once per call, target pixel i taken at source position
// i * source size / target size (no half-pixel shift).

// Downscale of sourceRect (a zero width means the whole source) to
// width x height, each target pixel the average of samples x samples source
// pixels (1: nearest pixel). The destination is created; samples must be
// 1..4096 and the rectangle inside the source.
bool FastSubSampleResize(const CQuorinImage8* source, CQuorinImage8* destination, int width, int height,
                         int samples, wxRect sourceRect);
// The same from a 16-bit source: averaged in linear light, then To8Bit with
// space.
bool FastSubSampleResize16(const CQuorinImage16* source, CQuorinImage8* destination, int width, int height,
                           int samples, wxRect sourceRect, int space);

// The same averaging kept at 16 bits: the reduced copies of working images.
bool SubSampleResize16(const CQuorinImage16* source, CQuorinImage16* destination, int width, int height, int samples,
                       wxRect sourceRect);

// Bilinear resampling of the rectangle (x, y, rectWidth, rectHeight) of the
// source (-1 for a size: up to the source's edge) into a destination that is
// already width x height (a side of one takes the first source sample, as
// ChannelFastResample does). The weights are 255 - b and b, so
// full white comes out as 252 or 253. With alphaOnly only the alpha bytes of
// the destination are written.
bool FastResample(const CQuorinImage8* source, CQuorinImage8* destination, int width, int height, int x, int y,
                  int rectWidth, int rectHeight, bool alphaOnly);

// The source rectangle of the bilinear resamplers: a size of -1 is resolved
// to reach the source's edge. False when the rectangle is empty or does not
// lie inside the source.
bool ResolveBilinearRect(int sourceWidth, int sourceHeight, int x, int y, int& rectWidth, int& rectHeight);
// The bilinear resampler of images and channels, on pixels of `bytes` 8-bit
// samples (4 for images, 1 for channels): the resolved rectangle (x, y,
// rectWidth, rectHeight) of the source into width x height pixels, writing
// only the samples from firstByte on. Target position i reads source offset
// i * (span - 1) / (target - 1) with the 8-bit weight of the next sample
// (255 - b and b); a target of one position reads the first sample, and the
// last source row takes the horizontal part only. Source and destination
// must not overlap.
void BilinearResampleBytes(const uint8_t* source, int sourceWidth, int sourceHeight, int bytes, uint8_t* destination,
                           int width, int height, int x, int y, int rectWidth, int rectHeight, int firstByte);
