#pragma once
// The photo-like JPEG the thumbnail and photo-list benchmarks read.
#include <algorithm>
#include <cstdint>
#include <string>

#include "KitImage.h"

// A picture that differs from file to file (gradients, a disc whose place
// moves with the seed, deterministic noise), written as a JPEG of quality 90.
inline bool WriteBenchPhoto(const std::string& path, unsigned width, unsigned height, unsigned seed)
{
    CKitImage kit;
    if (!kit.Create(width, height, 24))
        return false;
    uint32_t state = 0x9E3779B9u * (seed + 1);
    const int cx = int(1000 + seed * 200), cy = int(1000 + seed * 100);
    for (unsigned y = 0; y < height; ++y) {
        uint8_t* p = kit.GetBits(height - 1 - y);
        for (unsigned x = 0; x < width; ++x, p += 3) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const int noise = int(state & 15) - 8;
            const int dx = int(x) - cx, dy = int(y) - cy;
            const int disc = dx * dx + dy * dy < 900 * 900 ? 70 : 0;
            p[0] = uint8_t(std::clamp(int(y * 180 / height) + noise, 0, 255));
            p[1] = uint8_t(std::clamp(int((x + y) * 150 / (width + height)) + disc + noise, 0, 255));
            p[2] = uint8_t(std::clamp(int(x * 200 / width) + disc + noise, 0, 255));
        }
    }
    kit.SetJpegQuality(90);
    return kit.Save(path.c_str(), KIT_FORMAT_JPG);
}
