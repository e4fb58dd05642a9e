// Thumbnails of twenty generated 24-megapixel JPEGs in a 200-pixel box:
// the library's fast path (header for the size, 1/8 decode), the general
// path for files without an EXIF thumbnail (the decode scaled to the box), and
// vipsthumbnail (Debian's libvips-tools, when installed) on the same files,
// with its default threads and with one. Prints milliseconds per file and the
// ratio to vipsthumbnail.
//
//   build/Bench/ThumbnailBench [files]
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <wx/string.h>

#include "BenchPhotoFile.h"
#include "BenchPicture.h"
#include "BenchProgram.h"
#include "ImageCodec.h"
#include "QuorinImage8.h"

namespace {

constexpr unsigned kWidth = 6000;
constexpr unsigned kHeight = 4000;
constexpr unsigned kBox = 200;

// Milliseconds per file of the best run over all files; -1 when a run fails.
double PerFile(const std::vector<std::string>& files, const std::function<bool()>& fn)
{
    bool ok = true;
    const double best = BestSeconds([&] { ok = fn() && ok; });
    return ok ? best * 1000 / double(files.size()) : -1;
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("dorvex-thumbbench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::vector<std::string> files;
    std::printf("Writing %d JPEGs of %u x %u ...\n", count, kWidth, kHeight);
    for (int i = 0; i < count; ++i) {
        files.push_back((dir / ("photo" + std::to_string(i) + ".jpg")).string());
        if (!WriteBenchPhoto(files.back(), kWidth, kHeight, unsigned(i))) {
            std::fprintf(stderr, "cannot write %s\n", files.back().c_str());
            return 1;
        }
    }
    const auto ours = [&files](bool fast) {
        return [&files, fast] {
            for (const std::string& f : files) {
                CQuorinImage8 thumb;
                if (!CImageCodec::LoadThumb(wxString(f).wc_str(), kBox, &thumb, fast, nullptr, nullptr, nullptr) ||
                    thumb.m_nWidth != kBox)
                    return false;
            }
            return true;
        };
    };
    const double fast = PerFile(files, ours(true));
    const double general = PerFile(files, ours(false));
    std::printf("%-44s %8.1f ms/file\n", "Dorvex fast thumbnail (1/8 decode)", fast);
    std::printf("%-44s %8.1f ms/file\n", "Dorvex general thumbnail (scaled decode)", general);

    std::vector<std::string> vips = {"vipsthumbnail", "-s", std::to_string(kBox), "-o",
                                     (dir / "%s_vips.jpg").string()};
    vips.insert(vips.end(), files.begin(), files.end());
    const double peer = PerFile(files, [&vips] { return RunBenchProgram(vips); });
    const double peerOne = PerFile(files, [&vips] { return RunBenchProgram(vips, {"VIPS_CONCURRENCY=1"}); });
    if (peer < 0) {
        std::printf("vipsthumbnail not available (DORVEX_PEERS=1 scripts/setup.sh installs it)\n");
    } else {
        std::printf("%-44s %8.1f ms/file\n", "vipsthumbnail (default threads)", peer);
        std::printf("%-44s %8.1f ms/file\n", "vipsthumbnail (VIPS_CONCURRENCY=1)", peerOne);
        std::printf("Dorvex fast / vipsthumbnail: %.2f (one thread each: %.2f)\n", fast / peer, fast / peerOne);
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return 0;
}
