// Saving a generated 24-megapixel photo as JPEG at a target size (2 MB by
// default): the JPEG optimiser's quality search against ImageMagick's
// "-define jpeg:extent" on the same picture, both with 4:2:0 colour. Prints
// wall time, the number of encodings (ours), the final size against the
// target, and the SSIM of the brightness of each result against the picture.
//
//   build/Bench/JpegSaveBench [target KB]
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <wx/string.h>

#include "AlgorithmThread.h"
#include "BenchPicture.h"
#include "BenchProgram.h"
#include "HelpPool.h"
#include "ImageCodec.h"
#include "JpegOptimize.h"
#include "KitImage.h"
#include "QuorinImage16.h"
#include "QuorinImage8.h"

namespace {

// Mean SSIM of the brightness over 8 x 8 windows (the usual constants for
// 8-bit samples).
double LumaSsim(const CQuorinImage8& a, const CQuorinImage8& b)
{
    // Windows are paired by position, so pictures of different sizes cannot be compared and score
    // 0, the same value an unreadable result gets in Report.
    if (a.m_nWidth != b.m_nWidth || a.m_nHeight != b.m_nHeight)
        return 0;
    // These are (0.01 * 255)^2 and (0.03 * 255)^2. They keep the quotient below defined for flat
    // black windows: with all sums 0 it becomes c1 * c2 / (c1 * c2) = 1.
    const double c1 = 6.5025, c2 = 58.5225;
    double total = 0;
    long windows = 0;
    // The windows do not overlap, and a right or bottom remainder under 8 pixels is left out. 6000
    // x 4000 divides evenly into 750 x 500 = 375000 windows; a picture under 8 pixels on a side
    // has none, and the function then returns 0.
    for (unsigned y0 = 0; y0 + 8 <= a.m_nHeight; y0 += 8)
        for (unsigned x0 = 0; x0 + 8 <= a.m_nWidth; x0 += 8) {
            double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
            for (unsigned y = y0; y < y0 + 8; ++y)
                for (unsigned x = x0; x < x0 + 8; ++x) {
                    const double va = Luminance8(a.GetRow(y)[x]), vb = Luminance8(b.GetRow(y)[x]);
                    sa += va;
                    sb += vb;
                    saa += va * va;
                    sbb += vb * vb;
                    sab += va * vb;
                }
            const double ma = sa / 64, mb = sb / 64;
            // Variance is the mean of the squares less the square of the mean, so one pass over
            // the 64 pixels is enough. Half the pixels at 10 and half at 20 give a mean of 15 and
            // 250 - 225 = 25.
            const double va = saa / 64 - ma * ma, vb = sbb / 64 - mb * mb, cov = sab / 64 - ma * mb;
            total += (2 * ma * mb + c1) * (2 * cov + c2) / ((ma * ma + mb * mb + c1) * (va + vb + c2));
            ++windows;
        }
    return windows ? total / double(windows) : 0;
}

double Seconds(const std::chrono::steady_clock::time_point& t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Prints one result row by reading the finished file back from disk, so both encoders are judged
// on what a reader would decode. The time is passed in already measured, which keeps this decoding
// out of it.
void Report(const char* who, double seconds, const std::string& encodes, const std::string& path, long targetBytes,
            const CQuorinImage8& source)
{
    CQuorinImage8 back;
    // file_size throws for a missing path, hence the check first. An encoder that left no file
    // gets a row with 0 bytes and SSIM 0.
    const long size = long(std::filesystem::exists(path) ? std::filesystem::file_size(path) : 0);
    const bool read = size > 0 && back.LoadFile(wxString::FromUTF8(path.c_str()));
    std::printf("%-28s %8.2f s  %8s  %9ld bytes  %6.1f %% of target  SSIM %.4f\n", who, seconds, encodes.c_str(), size,
                100.0 * double(size) / double(targetBytes), read ? LumaSsim(source, back) : 0.0);
}

} // namespace

int main(int argc, char** argv)
{
    // atoi yields 0 for text that is not a number; raising it to 1 keeps the percentage in Report
    // from dividing by zero.
    const int targetKB = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2048;
    const long targetBytes = long(targetKB) * 1024;
    CHelpPool::Get().SetHelperCount(CAlgorithmThread::HelpThreadCount(int(std::thread::hardware_concurrency())));
    // The process id keeps runs at the same time out of each other's files.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("dorvex-jpegsavebench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);

    CQuorinImage16 photo16;
    MakeBenchPicture(photo16, 6000, 4000);
    CQuorinImage8 photo;
    if (!photo16.To8BitWithDither(&photo, 1)) {
        std::fprintf(stderr, "cannot make the picture\n");
        return 1;
    }
    photo16.Free();
    const std::string bmp = (dir / "photo.bmp").string();
    CKitImage kit;
    // ImageMagick reads its input from disk, so it gets the 8-bit picture as an uncompressed BMP,
    // while the optimiser takes the same picture from memory.
    if (!CImageCodec::BmpToImg(&photo, &kit) || !kit.Save(bmp.c_str(), KIT_FORMAT_BMP)) {
        std::fprintf(stderr, "cannot write %s\n", bmp.c_str());
        return 1;
    }
    std::printf("24-megapixel photo (6000 x 4000), target %d KB (%ld bytes), %d helpers\n", targetKB, targetBytes,
                CHelpPool::Get().GetHelperCount());

    // Ours: the quality search from 100, as quality by size asks it.
    const std::string ours = (dir / "ours.jpg").string();
    // param holds plain pointers to photo and work, so both must outlive DoAlgorithm.
    CQuorinImage8 work;
    JPEG_OPTIMIZE_PARAM param;
    param.nQuality = 100;
    param.byPolicy = 2;
    param.nTargetKB = targetKB;
    param.byAction = JPEG_OPTIMIZE_PARAM::kActionWrite;
    param.pSource = &photo;
    param.pWork = &work;
    std::wcsncpy(param.szPath, wxString::FromUTF8(ours.c_str()).wc_str(), JPEG_OPTIMIZE_PARAM::kPathLength - 1);
    CJpegOptimize optimise;
    optimise.m_pParam = &param;
    auto t0 = std::chrono::steady_clock::now();
    const bool done = optimise.DoAlgorithm();
    const double ourSeconds = Seconds(t0);
    if (!done)
        std::printf("the optimiser found no quality for the target (failure %d)\n", int(optimise.GetFailure()));
    else
        std::printf("optimiser chose quality %d\n", optimise.m_nChosenQuality);
    Report("CJpegOptimize", ourSeconds, std::to_string(optimise.m_nEncodeCount), ours, targetBytes, photo);

    const std::string peer = (dir / "imagemagick.jpg").string();
    t0 = std::chrono::steady_clock::now();
    const bool ran = RunBenchProgram({"convert", bmp, "-sampling-factor", "2x2", "-define",
                                      "jpeg:extent=" + std::to_string(targetKB) + "KB", peer});
    // Taken before Report, whose decoding would otherwise count. Unlike ours, this time includes
    // starting a program and reading the BMP.
    const double peerSeconds = Seconds(t0);
    if (ran) {
        Report("convert -define jpeg:extent", peerSeconds, "n/a", peer, targetBytes, photo);
        std::printf("time ratio ours / ImageMagick: %.2f\n", ourSeconds / peerSeconds);
    } else {
        std::printf("ImageMagick's convert is not installed or failed: no comparison\n");
    }
    // With an error code, remove_all reports a failed deletion instead of throwing, so leftover
    // files do not end the run with an exception.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return 0;
}
