// Opening a 24-megapixel JPEG into an edit page's view: the bare decode of
// the file, the document loaded and composed at best fit (the picture of
// the first frame), the first history step, and one frame of panning at
// 100 % and at best fit in a 1600 x 1000 picture area.
#include <cstdio>
#include <string>

#include <unistd.h>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/init.h>

#include "BenchPhotoFile.h"
#include "BenchPicture.h"
#include "EditView.h"
#include "GlobalData.h"
#include "KitImage.h"
#include "OVDoc.h"
#include "OVHistory.h"

namespace {

constexpr unsigned kWidth = 6000;
constexpr unsigned kHeight = 4000;
// The view: a 1600 x 1000 picture area below the 40-pixel panel, with the
// 20 and 60 pixels the bars keep.
constexpr int kViewWidth = 1620;
constexpr int kViewHeight = 1060;
constexpr int kPanFrames = 20;
constexpr int kPanStep = 40;

} // namespace

int main()
{
    wxInitializer wx;
    const std::string folder = "/tmp/dorvex-bench-" + std::to_string(getpid());
    const std::string path = folder + "/photo.jpg";
    if (!wxMkdir(folder, 0700) || !WriteBenchPhoto(path, kWidth, kHeight, 1)) {
        std::fprintf(stderr, "cannot write the photo\n");
        return 1;
    }
    g_Data.SetFolders(folder + "/data", folder + "/shared", folder + "/tmp");
    wxMkdir(folder + "/tmp", 0700);
    if (!g_Data.Init()) {
        std::fprintf(stderr, "the settings do not start\n");
        return 1;
    }

    std::printf("Opening a %ux%u JPEG into the edit view, best of %d\n", kWidth, kHeight, kBenchRepeats);
    const double decode = BestSeconds([&] {
        CKitImage kit;
        kit.Load(path.c_str(), KIT_FORMAT_JPG);
    });
    double open = 0, history = 0;
    COVDoc doc;
    CSEditView view;
    open = BestSeconds([&] {
        doc.Free();
        doc.LoadFromFlatFile(wxString(path).wc_str());
        view.SetDocument(&doc);
        view.MoveSprite(0, 0, kViewWidth, kViewHeight);
        view.FindBestFit();
    });
    history = BestSeconds([&] {
        COVHistory steps;
        if (steps.Create(&doc))
            steps.Backup(255, 0, L"hisopen", false, 0, nullptr, 0);
        steps.RemoveFile();
    });
    const double fitRatio = view.m_dRatio;
    const double fitFrame = BestSeconds([&] {
        for (int i = 0; i < kPanFrames; ++i)
            view.UpdateView();
    }) / kPanFrames;
    view.m_dRatio = 1.0;
    view.CaculateRect(wxPoint(0, 0));
    const double panFrame = BestSeconds([&] {
        for (int i = 0; i < kPanFrames; ++i)
            view.CaculateRect(wxPoint(i * kPanStep, i * kPanStep / 2));
    }) / kPanFrames;

    std::printf("%-44s %10s\n", "step", "ms");
    std::printf("%-44s %10.1f\n", "bare JPEG decode (image kit)", decode * 1000);
    std::printf("%-44s %10.1f\n", "open: document + first composition", open * 1000);
    std::printf("%-44s %10.1f\n", "first history step (whole document)", history * 1000);
    std::printf("%-44s %10.1f\n", "one frame at best fit (recompose)", fitFrame * 1000);
    std::printf("%-44s %10.1f\n", "one frame of panning at 100 %", panFrame * 1000);
    std::printf("best fit ratio %.3f; open / bare decode = %.2f\n", fitRatio, open / decode);
    g_Data.Free();
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    return 0;
}
