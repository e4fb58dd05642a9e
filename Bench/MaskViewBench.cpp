// The extraction workspace on a 6000 x 4000 photo: a full rebuild of the mask
// view's picture (fitted into a 1600 x 1000 client area, and at 100 % in
// the same area), with and without the mark tints and outline, and the undo
// step a finished 400 x 400 brush stroke records.
#include <cstdio>
#include <string>

#include <unistd.h>

#include <wx/filefn.h>
#include <wx/init.h>

#include "BenchPicture.h"
#include "GlobalData.h"
#include "MaskDoc.h"
#include "MaskHistory.h"
#include "MaskPicture.h"
#include "TempFileStore.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

} // namespace

int main()
{
    wxInitializer wx;
    CQuorinImage16 source;
    MakeBenchPicture(source, kWidth, kHeight);
    CMaskDoc doc;
    if (!doc.Create(&source) || !doc.PrepareMask(3))
        return 1;
    for (int k = 0; k < 2; ++k) {
        CChannel8& channel = *doc.m_rgpChannels[size_t(k)];
        channel.Create(kWidth, kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                channel.GetRow(unsigned(y))[x] = uint8_t(k == 0 ? (x > 2000 && x < 4000 ? 255 : 0) : (x < 5000 ? 255 : 0));
    }
    MASK_DISPLAY marks;
    marks.trimap = true;
    marks.showInside = true;
    marks.showOutside = true;

    std::printf("Mask view picture of a %dx%d photo, best of %d\n", kWidth, kHeight, kBenchRepeats);
    std::printf("%-34s %10s\n", "rebuild", "ms");
    struct Case {
        const char* name;
        double ratio;
        wxSize visible;
        bool withMarks;
    } const cases[] = {
        {"fitted (25 %), picture only", 0.25, wxSize(kWidth, kHeight), false},
        {"fitted (25 %), tints and outline", 0.25, wxSize(kWidth, kHeight), true},
        {"100 %, 1600 x 1000, picture only", 1.0, wxSize(1600, 1000), false},
        {"100 %, 1600 x 1000, tints and outline", 1.0, wxSize(1600, 1000), true},
    };
    for (const Case& c : cases) {
        CMaskPicture picture;
        const double s = BestSeconds([&] {
            picture.Build(doc, CMaskPicture::kGreyChecker, c.ratio, wxPoint(1000, 1000), c.visible, CPixel16{},
                          c.withMarks ? marks : MASK_DISPLAY{});
        });
        std::printf("%-34s %10.1f\n", c.name, s * 1000);
    }

    // The undo step of a finished stroke.
    const std::string folder = "/tmp/dorvex-maskbench-" + std::to_string(getpid()) + "/";
    wxMkdir(folder, 0700);
    if (!g_Data.GetTempFiles().Open(wxString(folder)))
        return 1;
    double step = 0;
    {
        CMaskHistory history;
        if (!history.Create(&doc) || !history.Backup(CMaskHistory::kReset, L"start"))
            return 1;
        const wxRect stroke(2800, 1800, 400, 400);
        step = BestSeconds([&] { history.Backup(CMaskHistory::kRect, L"hisMaskPaint", 0, &stroke); });
    }
    g_Data.GetTempFiles().RemoveAll();
    wxRmdir(folder);
    std::printf("%-34s %10.1f\n", "undo step of a 400 x 400 stroke", step * 1000);
    return 0;
}
