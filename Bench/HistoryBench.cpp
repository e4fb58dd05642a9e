// The document history on a 24-megapixel document of three layers: the
// time and the file bytes of a whole-document step, a full-layer step and a
// 512 x 512 rectangle step; the worst undo (a whole-document step and three
// layer steps replayed); and the file's growth over 200 brush-sized
// rectangle steps. The history file lies in a private folder of the system's
// temporary folder.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchPicture.h"
#include "GlobalData.h"
#include "OVDoc.h"
#include "OVHistory.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

std::vector<unsigned char> Rect(int x, int y, int w, int h)
{
    std::vector<unsigned char> r(16);
    const int v[4] = {x, y, w, h};
    for (int i = 0; i < 16; ++i)
        r[size_t(i)] = uint8_t(uint32_t(v[i / 4]) >> (8 * (i % 4)));
    return r;
}

uint64_t LastSize(const COVHistory& h)
{
    return h.GetStep(h.GetStepCount() - 1).nSize;
}

} // namespace

int main()
{
    std::string folder = (std::filesystem::temp_directory_path() / "dorvex-bench-XXXXXX").string();
    if (!mkdtemp(folder.data()) || !g_Data.GetTempFiles().Open(wxString::FromUTF8(folder.c_str()) + "/")) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    COVDoc doc;
    CQuorinImage16 picture;
    MakeBenchPicture(picture, kWidth, kHeight);
    for (int i = 0; i < 3; ++i)
        if (!doc.AddImageLayer(&picture, L"layer", -1)) {
            std::fprintf(stderr, "out of memory\n");
            return 1;
        }
    COVHistory history;
    if (!history.Create(&doc)) {
        std::fprintf(stderr, "%s\n", history.GetLastError().utf8_str().data());
        return 1;
    }
    std::printf("History of a %d x %d document with 3 layers\n", kWidth, kHeight);
    bool ok = true;
    const double whole = BestSeconds([&] { ok &= history.Backup(HIS_DOCUMENT, 0, L"open", false, 0, nullptr, 0); });
    std::printf("  whole-document step (255): %8.1f ms, %6.1f MB\n", whole * 1e3, LastSize(history) / 1e6);
    // Layer steps promote after three document areas: time them from a fresh
    // whole-document step each.
    double layer = 1e30;
    for (int i = 0; i < kBenchRepeats; ++i) {
        ok &= history.Backup(HIS_DOCUMENT, 0, L"open", false, 0, nullptr, 0);
        const auto t0 = std::chrono::steady_clock::now();
        ok &= history.Backup(HIS_LAYER, 1, L"layer", false, 0, nullptr, 0);
        layer = std::min(layer, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    std::printf("  full-layer step (12):      %8.1f ms, %6.1f MB\n", layer * 1e3, LastSize(history) / 1e6);
    const auto rect = Rect(1000, 1000, 512, 512);
    const double part = BestSeconds([&] { ok &= history.Backup(HIS_RECT, 1, L"brush", false, 0, rect.data(), 0); });
    std::printf("  512 x 512 rectangle (13):  %8.1f ms, %6.3f MB\n", part * 1e3, LastSize(history) / 1e6);

    ok &= history.Backup(HIS_DOCUMENT, 0, L"base", false, 0, nullptr, 0);
    for (int i = 0; i < 3; ++i)
        ok &= history.Backup(HIS_LAYER, i % 3, L"layer", false, 0, nullptr, 0);
    const int top = history.GetCurStep();
    const double undo = BestSeconds([&] { ok &= history.Restore(top, false); });
    std::printf("  worst undo (255 + 3 x 12): %8.1f ms\n", undo * 1e3);

    const uint64_t before = std::filesystem::file_size(history.GetFilePath());
    for (int i = 0; i < 200; ++i) {
        const auto stroke = Rect(40 * i % 5800, 17 * i % 3800, 120, 120);
        ok &= history.Backup(HIS_RECT, 2, L"stroke", false, 0, stroke.data(), 0);
    }
    const uint64_t after = std::filesystem::file_size(history.GetFilePath());
    std::printf("  200 strokes of 120 x 120 (13): file grows %.2f MB\n", (after - before) / 1e6);
    history.RemoveFile();
    g_Data.GetTempFiles().RemoveAll();
    std::filesystem::remove_all(folder);
    if (!ok)
        std::fprintf(stderr, "a step failed: %s\n", history.GetLastError().utf8_str().data());
    return ok ? 0 : 1;
}
