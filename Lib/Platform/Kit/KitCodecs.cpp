#include "KitCodecs.h"

#include "KitImage.h"

namespace kitcodec {

bool HasTransparency(const CKitImage& img)
{
    if (img.AlphaIsValid())
        return true;
    const int trans = img.GetTransIndex();
    return img.GetBpp() == 8 && trans >= 0 && unsigned(trans) < img.GetPaletteReach();
}

void RowToBgra(const CKitImage& img, unsigned row, uint8_t* bgra)
{
    const unsigned width = img.GetWidth();
    const uint8_t* px = img.GetBits(row);
    const uint8_t* alpha = img.AlphaGetPointer(row);
    if (img.GetBpp() == 8) {
        const int trans = img.GetTransIndex();
        for (unsigned x = 0; x < width; ++x, bgra += 4) {
            const KitColor c = img.GetPaletteColor(px[x]);
            bgra[0] = c.b;
            bgra[1] = c.g;
            bgra[2] = c.r;
            bgra[3] = alpha ? alpha[x] : (int(px[x]) == trans ? 0 : 255);
        }
        return;
    }
    for (unsigned x = 0; x < width; ++x, px += 3, bgra += 4) {
        bgra[0] = px[0];
        bgra[1] = px[1];
        bgra[2] = px[2];
        bgra[3] = alpha ? alpha[x] : 255;
    }
}

void AppendBottomUpRows(const CKitImage& img, size_t rowBytes, bool alpha, std::vector<uint8_t>& out)
{
    for (unsigned y = 0; y < img.GetHeight(); ++y) {
        if (!alpha) {
            const uint8_t* px = img.GetBits(y);
            out.insert(out.end(), px, px + rowBytes);
            continue;
        }
        const size_t at = out.size();
        out.resize(at + size_t(img.GetWidth()) * 4);
        RowToBgra(img, y, out.data() + at);
    }
}

} // namespace kitcodec
