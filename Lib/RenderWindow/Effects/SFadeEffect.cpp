/*
 * Shows a lightened copy of a picture that gets blurrier and fainter with each frame.
 * SetFadeOriginal stores the copy; OnRender lowers the alpha and draws, and from the second drawn
 * frame on it writes the blurred result back as the input of the next. Both work under the
 * sprite's mutex because both write m_picture. When the alpha or the steps run out, the window is
 * asked to delete the sprite.
 */
#include "SFadeEffect.h"

#include <algorithm>
#include <cstring>

#include "FastResample.h"
#include "GaussBlurFlat.h"
#include "RenderWindow.h"

namespace {
constexpr int kAlphaStep = 24;
constexpr int kLastStep = 11;

// Each colour byte times factor, capped at 255; the blur darkens, this
// brightens beyond the original.
void Brighten(CQuorinImage8& image, unsigned factor)
{
    CPixel8* p = image.GetBuffer();
    // Alpha is left as it is. With a factor of 3 a byte of 80 becomes 240, while 100 stops at 255.
    for (unsigned i = 0; i < image.m_nTotalPixel; ++i, ++p) {
        p->b = uint8_t(std::min(255u, p->b * factor));
        p->g = uint8_t(std::min(255u, p->g * factor));
        p->r = uint8_t(std::min(255u, p->r * factor));
    }
}

// The canvas takes the image, resampled when a caller sized the sprite other
// than the snapshot.
void ToCanvas(const CQuorinImage8& image, CQuorinImage8& canvas)
{
    if (image.m_nWidth == canvas.m_nWidth && image.m_nHeight == canvas.m_nHeight)
        std::memcpy(canvas.GetBuffer(), image.GetBuffer(), canvas.m_nbyteSize);
    else
        FastResample(&image, &canvas, int(canvas.m_nWidth), int(canvas.m_nHeight), 0, 0, -1, -1, false);
}
} // namespace

void CSFadeEffect::SetFadeOriginal(const CQuorinImage8* image, bool opaque)
{
    if (!image || !image->GetBuffer())
        return;
    const unsigned w = image->m_nWidth, h = image->m_nHeight;
    wxMutexLocker lock(m_mutex);
    // The transparent border gives the blur room to spread past the edges of the picture.
    if (!m_picture.Create(w + 2 * kBorder, h + 2 * kBorder))
        return;
    std::memset(m_picture.GetBuffer(), 0, m_picture.m_nbyteSize);
    for (unsigned y = 0; y < h; ++y) {
        const CPixel8* s = image->GetRow(y);
        CPixel8* d = m_picture.GetRow(y + kBorder) + kBorder;
        for (unsigned x = 0; x < w; ++x, ++s, ++d) {
            // Three parts colour and one part white: 0 becomes 63, 100 becomes 138 and 255 stays
            // 255.
            d->b = uint8_t((3 * s->b + 255) / 4);
            d->g = uint8_t((3 * s->g + 255) / 4);
            d->r = uint8_t((3 * s->r + 255) / 4);
            d->a = opaque ? 255 : s->a;
        }
    }
}

bool CSFadeEffect::OnRender(unsigned)
{
    wxMutexLocker lock(m_mutex);
    if (!RecreateCavas())
        return false;
    const int alpha = m_nAlpha;
    if (alpha == 255) {
        m_nAlpha = 254;
    } else {
        m_nAlpha = std::max(alpha - kAlphaStep, 0);
        // Starting at 255, the calls read 255, 254, 230 and so on down by 24, until the twelfth
        // reads 14 and removes the sprite. The step limit ends the effect even if the alpha is
        // raised again meanwhile. Without a picture the steps stand still and the alpha alone ends
        // it.
        if (alpha < kAlphaStep || m_nStep > kLastStep) {
            m_nAlpha = 0;
            UpdateRectangle(wxRect(), true);
            if (m_pTopWnd)
                m_pTopWnd->DeleteMe(this);
            return true;
        }
    }
    if (m_picture.GetBuffer() && m_canvas.GetBuffer()) {
        CQuorinImage8 blurred;
        if (m_nStep == 0) {
            if (GaussBlurFlatLevel8(&m_picture, &blurred, 1)) {
                Brighten(blurred, 3);
                ToCanvas(blurred, m_canvas);
            }
        } else {
            CQuorinImage8 half;
            const int w = int(m_picture.m_nWidth), h = int(m_picture.m_nHeight);
            // Blurring at half size handles about a quarter of the pixels, and the same blur
            // reaches about twice as far once scaled back up.
            if (FastSubSampleResize(&m_picture, &half, std::max(w / 2, 1), std::max(h / 2, 1), 2, wxRect())
                && GaussBlurFlatLevel8(&half, &blurred, 2)) {
                Brighten(blurred, 4);
                // m_picture is overwritten at its own size, so blur and brightening build up from
                // frame to frame.
                if (FastResample(&blurred, &m_picture, w, h, 0, 0, -1, -1, false))
                    ToCanvas(m_picture, m_canvas);
            }
        }
        ++m_nStep;
    }
    UpdateRectangle(wxRect(), true);
    return true;
}
