// JPEG decode and encode of a 24-megapixel photo through the image-file kit,
// against libjpeg-turbo's own TurboJPEG calls on the same file as the floor.
// Prints megapixels per second (best of several runs) and kit / floor.
#include <turbojpeg.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "KitImage.h"
#include "QuorinImage8.h"

namespace {

// A generated photo is encoded once by the kit, and those JPEG bytes feed the kit and TurboJPEG
// decodes alike, so both unpack the same data. The kit encodes start from the generated picture,
// while the TurboJPEG encode reads the BGR pixels its own decode left behind, so that decode has
// to run first. The timings are held until the end because each table row divides by a floor time.
constexpr unsigned kWidth = 6000;
constexpr unsigned kHeight = 4000;
constexpr int kQuality = 90;
constexpr int kRuns = 3;

// Smooth gradients and soft shapes plus a little deterministic noise.
void MakePhoto(CQuorinImage8& img)
{
    if (!img.Create(kWidth, kHeight)) {
        std::fprintf(stderr, "out of memory\n");
        std::exit(1);
    }
    // The xorshift state must start non-zero, since zero would stay zero; the fixed seed gives the
    // same picture on each run.
    uint32_t state = 0x12345678u;
    for (unsigned y = 0; y < kHeight; ++y) {
        CPixel8* row = img.GetRow(y);
        for (unsigned x = 0; x < kWidth; ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            // The low four bits give -8..7, added equally to all three channels, so the noise
            // changes brightness rather than hue.
            const int noise = int(state & 15) - 8;
            // The casts come before the subtraction because unsigned coordinates would wrap left
            // of or above the centre.
            const int dx = int(x) - 3000, dy = int(y) - 2000;
            const int disc = (dx * dx + dy * dy) < 1200 * 1200 ? 60 : 0;
            // At x = 0 outside the disc with noise -8, red is -8, which the clamp below turns into
            // 0 instead of letting it wrap to 248.
            const int r = int(x * 200 / kWidth) + disc + noise;
            const int g = int(y * 180 / kHeight) + 30 + noise;
            const int b = int((x + y) * 120 / (kWidth + kHeight)) + 80 - disc / 2 + noise;
            row[x] = {uint8_t(std::clamp(b, 0, 255)), uint8_t(std::clamp(g, 0, 255)), uint8_t(std::clamp(r, 0, 255)),
                      255};
        }
    }
}

double BestSeconds(const std::function<bool()>& work)
{
    double best = 1e30;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (!work()) {
            std::fprintf(stderr, "benchmark step failed\n");
            std::exit(1);
        }
        // The minimum discards runs slowed by other activity on the machine.
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

double MegapixelsPerSecond(double seconds)
{
    // 24 megapixels in 0.1 s give 240.
    return double(kWidth) * kHeight / 1e6 / seconds;
}

} // namespace

int main()
{
    CQuorinImage8 photo;
    MakePhoto(photo);
    CKitImage source;
    std::vector<uint8_t> jpeg;
    source.SetJpegQuality(kQuality);
    if (!photo.BmpToImg(&source, false) || !source.Encode(jpeg, KIT_FORMAT_JPG)) {
        std::fprintf(stderr, "cannot encode the test photo\n");
        return 1;
    }
    std::printf("%u x %u photo, quality %d, 4:2:0: %zu bytes of JPEG, best of %d runs\n", kWidth, kHeight, kQuality,
                jpeg.size(), kRuns);

    // Kit paths.
    CKitImage decoded;
    const double kitDecode = BestSeconds([&] { return decoded.Decode(jpeg.data(), jpeg.size(), KIT_FORMAT_JPG); });
    CQuorinImage8 picture;
    // Decodes again in each run, so the gap to kitDecode is the cost of ImgToBmp.
    const double kitDecode8 = BestSeconds([&] {
        return decoded.Decode(jpeg.data(), jpeg.size(), KIT_FORMAT_JPG) && picture.ImgToBmp(&decoded);
    });
    std::vector<uint8_t> out;
    const double kitEncode = BestSeconds([&] { return source.Encode(out, KIT_FORMAT_JPG); });
    CKitImage staging;
    const double kitEncode8 = BestSeconds([&] {
        // staging is a separate image, so the quality set on source does not reach it.
        staging.SetJpegQuality(kQuality);
        return photo.BmpToImg(&staging, false) && staging.Encode(out, KIT_FORMAT_JPG);
    });

    // Floor: TurboJPEG straight to and from a BGR buffer.
    tjhandle decoder = tjInitDecompress();
    tjhandle encoder = tjInitCompress();
    std::vector<unsigned char> bgr(size_t(kWidth) * kHeight * 3);
    const double floorDecode = BestSeconds([&] {
        // Pitch 0 means tightly packed rows of kWidth * 3 bytes.
        return tjDecompress2(decoder, jpeg.data(), jpeg.size(), bgr.data(), kWidth, 0, kHeight, TJPF_BGR, 0) == 0;
    });
    // One output buffer for every run, as the kit keeps its vector.
    unsigned long tjSize = tjBufSize(kWidth, kHeight, TJSAMP_420);
    unsigned char* tjOut = tjAlloc(int(tjSize));
    const double floorEncode = BestSeconds([&] {
        // tjCompress2 overwrites size with the compressed length, so each run restores the full
        // capacity.
        unsigned long size = tjBufSize(kWidth, kHeight, TJSAMP_420);
        // TJFLAG_NOREALLOC keeps tjOut in place, which requires a buffer of the worst-case size
        // from tjBufSize.
        return tjCompress2(encoder, bgr.data(), kWidth, 0, kHeight, TJPF_BGR, &tjOut, &size, TJSAMP_420, kQuality,
                           TJFLAG_NOREALLOC) == 0;
    });
    tjFree(tjOut);
    tjDestroy(decoder);
    tjDestroy(encoder);

    std::printf("%-44s %10s %8s\n", "path", "MP/s", "kit/floor");
    const auto line = [](const char* name, double seconds, double floorSeconds) {
        // Speed is the inverse of time, so the ratio is floor time over measured time: 0.10 s
        // against 0.125 s prints 0.80, slower than the floor.
        std::printf("%-44s %10.1f %8.2f\n", name, MegapixelsPerSecond(seconds), floorSeconds / seconds);
    };
    line("decode: TurboJPEG tjDecompress2 -> BGR (floor)", floorDecode, floorDecode);
    line("decode: kit -> kit image (bottom-up BGR)", kitDecode, floorDecode);
    line("decode: kit -> CQuorinImage8 (ImgToBmp)", kitDecode8, floorDecode);
    line("encode: TurboJPEG tjCompress2 <- BGR (floor)", floorEncode, floorEncode);
    line("encode: kit <- kit image", kitEncode, floorEncode);
    line("encode: kit <- CQuorinImage8 (BmpToImg)", kitEncode8, floorEncode);
    return 0;
}
