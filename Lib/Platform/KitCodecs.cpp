/*
 * Appends an image's rows to a byte vector in stored order, row 0 first, as plain copies or merged
 * with alpha.
 */
#include "KitCodecs.h"

#include "KitBytes.h"
#include "KitImage.h"

namespace kitcodec {

void AppendBottomUpRows(const CKitImage& img, size_t rowBytes, bool alpha, std::vector<uint8_t>& out)
{
    const unsigned width = img.GetWidth();
    for (unsigned y = 0; y < img.GetHeight(); ++y) {
        const uint8_t* px = img.GetBits(y);
        if (!alpha) {
            out.insert(out.end(), px, px + rowBytes);
            continue;
        }
        // With alpha, rowBytes is not used: each row takes exactly width * 4 bytes, unpadded.
        const size_t at = out.size();
        out.resize(at + size_t(width) * 4);
        KitBgrToBgra(px, img.AlphaGetPointer(y), width, out.data() + at);
    }
}

} // namespace kitcodec
