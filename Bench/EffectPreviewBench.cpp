// How long an effect dialog takes from a parameter change to the updated
// preview on a 24-megapixel layer: the change, the dialog's request, the run
// on the algorithm thread (with its helpers) and the completion handled as
// the dialog's window would hand it over (the frame's blend over the copy,
// or the next step of a chain). One table row per dialog: its name, how it
// opens on the layer, how a parameter changes, and which step ends its
// preview. The median of several changes is printed with the machine's
// load.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <wx/init.h>

#include "AddNoiseDialog.h"
#include "AdvBlurDlg.h"
#include "AlgorithmThread.h"
#include "AntiShakeBlurDlg.h"
#include "BasicImageResource.h"
#include "BenchPicture.h"
#include "BrightnessContrastDlg.h"
#include "ColorAdjDlg.h"
#include "ColorEnhanceDlg.h"
#include "ColorMixerDlg.h"
#include "DeblurDlg.h"
#include "DefogDlg.h"
#include "DescreenDlg.h"
#include "DialogDocument.h"
#include "DiffuseDlg.h"
#include "EnhanceDynamicDlg.h"
#include "FilmFilter.h"
#include "LensBlurDlg.h"
#include "MessageCodes.h"
#include "NRDlg.h"
#include "PurpleFringeDlg.h"
#include "QuorinApplication.h"
#include "SharpenDlg.h"
#include "SketchDlg.h"
#include "SkinCleanDlg.h"
#include "SliderSprite.h"
#include "SpotMeteringDlg.h"
#include "StarlightDlg.h"
#include "ThresholdDlg.h"
#include "WBDlg.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr int kChanges = 5;
constexpr auto kRunLimit = std::chrono::seconds(60);

int Quiet(const wxString& text, int, int, bool)
{
    std::fprintf(stderr, "dialog says: %s\n", static_cast<const char*>(text.utf8_str()));
    return 0;
}

// What the bench drives of a dialog.
class IBenchDialog {
public:
    virtual ~IBenchDialog() = default;
    virtual bool Open(CDialogDocument& doc) = 0;
    // Changes the n-th parameter value and asks for the preview.
    virtual void Change(int n) = 0;
    // Hands a completion to the dialog as its window would; true when it
    // ended the preview.
    virtual bool Deliver(unsigned long long wparam, long long lparam) = 0;
    // Waits for the next message the thread posts to the dialog.
    virtual bool Next(unsigned long long* wparam, long long* lparam) = 0;
    virtual void Close() = 0;
};

// The dialog catches what the algorithm thread posts to it instead of its
// window's queue.
template <class Dialog>
class BenchDialog : public Dialog, public IBenchDialog {
public:
    using Opener = std::function<bool(Dialog&, CDialogDocument&)>;
    using Changer = std::function<void(Dialog&, int)>;
    // `changePreviews`: the dialog asks for its preview itself when the
    // parameter changes, as its control would.
    BenchDialog(Opener open, Changer change, int lastStep, bool changePreviews = false)
        : m_open(std::move(open)), m_change(std::move(change)), m_nLastStep(lastStep), m_bChangePreviews(changePreviews)
    {
        this->SetMessageBox(Quiet);
    }
    void PostMessage(unsigned code, unsigned long long wparam, long long lparam) override
    {
        if (code != SMES_ALGORITHM || wparam < ALGORITHM_END)
            return;
        std::lock_guard<std::mutex> lock(m_lock);
        m_posts.emplace_back(wparam, lparam);
        m_posted.notify_one();
    }
    bool Open(CDialogDocument& doc) override { return m_open(*this, doc); }
    void Change(int n) override
    {
        m_change(*this, n);
        if (!m_bChangePreviews)
            this->Preview();
    }
    bool Next(unsigned long long* wparam, long long* lparam) override
    {
        std::unique_lock<std::mutex> lock(m_lock);
        if (!m_posted.wait_for(lock, kRunLimit, [this] { return !m_posts.empty(); }))
            return false;
        *wparam = m_posts.front().first;
        *lparam = m_posts.front().second;
        m_posts.pop_front();
        return true;
    }
    bool Deliver(unsigned long long wparam, long long lparam) override
    {
        SpriteMesPtr mes(new SPRITE_MES);
        mes->code = SMES_ALGORITHM;
        mes->wparam = wparam;
        mes->lparam = lparam;
        this->ProcessMessage(mes);
        return int(wparam - ALGORITHM_END) == m_nLastStep && !this->IsPendingPreview();
    }
    void Close() override { this->OnCancel(); }

private:
    Opener m_open;
    Changer m_change;
    const int m_nLastStep;
    const bool m_bChangePreviews;
    std::mutex m_lock;
    std::condition_variable m_posted;
    std::deque<std::pair<unsigned long long, long long>> m_posts;
};

// The filter frame's dialogs bind the layer with its untouched copy.
template <class Dialog>
std::unique_ptr<IBenchDialog> Filter(std::function<void(Dialog&, int)> change)
{
    return std::make_unique<BenchDialog<Dialog>>([](Dialog& dlg, CDialogDocument& doc) { return dlg.SetDoc(&doc); },
                                                 std::move(change), 0);
}

// The sliders the rows give the dialogs, which read the value a slider shows
// and fall back on their start value without one; they outlive the dialogs.
std::deque<CSliderSprite> g_sliders;

CSliderSprite* Slider(int minimum, int maximum, int scale, double shown)
{
    CSliderSprite& slider = g_sliders.emplace_back();
    slider.SetRange(minimum, maximum, minimum, scale, nullptr);
    slider.SetValue(shown, false);
    return &slider;
}

// The star and aperture dialogs draw with the skin's shapes.
template <class Dialog>
std::unique_ptr<IBenchDialog> Shaped(const char* strip, std::function<void(Dialog&, int)> change)
{
    return std::make_unique<BenchDialog<Dialog>>(
        [strip](Dialog& dlg, CDialogDocument& doc) {
            return dlg.m_chooser.m_shapes.Create(CBasicImageResource::GetSkinPath(strip).wc_str(),
                                                 CShapeChooser::kShapeCell)
                   && dlg.SetDoc(&doc);
        },
        std::move(change), 0);
}

// 6 x 6 white points every 240 pixels, on the 6-pixel grid the shake
// estimate samples first.
void AddPointLights(CQuorinImage16& image)
{
    constexpr unsigned kSpacing = 240, kSide = 6;
    for (unsigned y = kSpacing / 2; y + kSide <= image.m_nHeight; y += kSpacing)
        for (unsigned x = kSpacing / 2; x + kSide <= image.m_nWidth; x += kSpacing)
            for (unsigned dy = 0; dy < kSide; ++dy)
                std::fill_n(image.GetRow(y + dy) + x, kSide, CPixel16{65535, 65535, 65535, 65535});
}

struct BENCH_ROW {
    const char* name;
    std::function<std::unique_ptr<IBenchDialog>()> make;
};

const BENCH_ROW kRows[] = {
    {"brightness/contrast",
     [] { return Filter<CBrightnessContrastDlg>([](auto& d, int n) { d.m_param.nBrightness = 10 + 7 * n; }); }},
    {"dynamic range (single-image HDR)",
     [] { return Filter<CEnhanceDynamicDlg>([](auto& d, int n) { d.m_param.nShadows = 40 + 5 * n; }); }},
    {"colour enhancement (three variants)",
     [] {
         return std::make_unique<BenchDialog<CColorEnhanceDlg>>(
             [](CColorEnhanceDlg& d, CDialogDocument& doc) {
                 d.m_pDoc = &doc;
                 return d.PrepareImage();
             },
             [](CColorEnhanceDlg& d, int n) { d.m_slider.SetRange(0, 100, 30 + 9 * n, 1, nullptr); },
             CCompareDlg::kViews - 1);
     }},
    {"colour adjust (colour balance)",
     [] {
         return Filter<CColorAdjDlg>([](auto& d, int n) {
             d.m_bMode = true;
             d.m_param.nRed = 10 + 9 * n;
         });
     }},
    {"channel mixer", [] { return Filter<CColorMixerDlg>([](auto& d, int n) { d.m_param.rgRed[1] = 5 * n; }); }},
    {"spot metering (a click)",
     [] {
         return Filter<CSpotMeteringDlg>([](auto& d, int n) { d.m_sample = CPixel16{9000, 12000, uint16_t(15000 + 500 * n), 65535}; });
     }},
    {"white balance (a click)",
     [] {
         return Filter<CWBDlg>([](auto& d, int n) {
             d.m_sample = CPixel16{30000, 31000, uint16_t(33000 + 400 * n), CWhiteBalance::WB_MODE_GIVEN};
         });
     }},
    {"sharpen (radius 0.5 px)",
     [] {
         return Filter<CSharpenDlg>([](auto& d, int n) {
             if (n == 0)
                 d.PrepareCurve(CSharpenDlg::kCurveStandard);
             d.m_param.nAmount = 40 + 5 * n;
         });
     }},
    {"blur (radius 1 %)", [] { return Filter<CAdvBlurDlg>([](auto& d, int n) { d.m_bPixels = false; d.m_pRadius = Slider(1, 60, 1, 1 + n % 2); }); }},
    {"diffuse glow", [] { return Filter<CDiffuseDlg>([](auto& d, int n) { d.m_pAmount = Slider(0, 100, 1, 35 + 5 * n); }); }},
    {"star light", [] { return Shaped<CStarlightDlg>("starlight.png", [](auto& d, int n) { d.m_pAmount = Slider(0, 100, 1, 50 + 5 * n); }); }},
    {"noise reduction", [] { return Filter<CNRDlg>([](auto& d, int n) { d.m_pAmount = Slider(1, 100, 1, 30 + 5 * n); }); }},
    {"skin cleaning", [] { return Filter<CSkinCleanDlg>([](auto& d, int n) { d.m_pAmount = Slider(0, 100, 1, 50 + 5 * n); }); }},
    {"old photo", [] { return Filter<CAddNoiseDialog>([](auto& d, int n) { d.m_nGrain = 20 + 5 * n; d.m_nCorner = 30; }); }},
    {"lens blur", [] { return Shaped<CLensBlurDlg>("aperture.png", [](auto& d, int n) { d.m_pRotate = Slider(0, 360, 1, 10 * n); }); }},
    // The deblurring previews only what its view shows: here a 1600 x 1000
    // view at 1:1.
    {"deblur (1600 x 1000 shown)",
     [] {
         return std::make_unique<BenchDialog<CDeblurDlg>>(
             [](CDeblurDlg& d, CDialogDocument& doc) {
                 wxMutexLocker lock(d.m_viewBefore.m_mutex);
                 d.m_viewBefore.m_rcVisible = wxRect(2000, 1500, 1600, 1000);
                 return d.SetDoc(&doc);
             },
             [](CDeblurDlg& d, int n) {
                 d.m_pSize = Slider(4, 16, 2, 2.0 + 0.5 * (n % 3));
                 d.PrepareMaskAndPreview();
             },
             0, true);
     }},
    // The shake is estimated from small bright points, which the smooth
    // bench picture lacks: the row's layer gets a grid of them.
    {"anti-shake (estimates the shake)",
     [] {
         return std::make_unique<BenchDialog<CAntiShakeBlurDlg>>(
             [](CAntiShakeBlurDlg& d, CDialogDocument& doc) {
                 AddPointLights(*doc.GetCurLayerImage());
                 return d.SetDoc(&doc);
             },
             [](CAntiShakeBlurDlg&, int) {}, 0);
     }},
    {"descreen", [] { return Filter<CDescreenDlg>([](auto& d, int n) { d.m_nLumaOnly = unsigned(n % 2); }); }},
    {"defog", [] { return Filter<CDefogDlg>([](auto& d, int n) { d.m_pAmount = Slider(0, 100, 1, 50 + 5 * n); }); }},
    {"purple fringe", [] { return Filter<CPurpleFringeDlg>([](auto& d, int n) { d.m_pRed = Slider(-100, 100, 1, 10 * n); }); }},
    {"sketch", [] { return Filter<CSketchDlg>([](auto& d, int n) { d.m_pScale = Slider(0, 100, 1, 75 - 5 * n); }); }},
    {"threshold", [] { return Filter<CThresholdDlg>([](auto& d, int n) { d.m_pThreshold = Slider(0, 100, 1, 30 + 5 * n); }); }},
    {"film", [] { return Filter<CFilmFilter>([](auto& d, int n) { d.m_pExposure = Slider(-10, 10, 10, 0.1 * n); }); }},
};

double LoadAverage()
{
    double load = -1;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1)
            load = -1;
        std::fclose(f);
    }
    return load;
}

} // namespace

// With an argument, only the rows whose name contains it.
int main(int argc, char** argv)
{
    const std::string only = argc > 1 ? argv[1] : "";
    wxInitializer wx;
    // The views' captions.
    g_App.m_Skin.Init(wxString::FromUTF8(DORVEX_RESOURCES) + "/", L"");
    if (!g_App.InitString()) {
        std::fprintf(stderr, "no resource pack at %s\n", DORVEX_RESOURCES);
        return 1;
    }
    auto* worker = new CAlgorithmThread;
    g_AThread = worker;
    if (worker->Create() != wxTHREAD_NO_ERROR || worker->Run() != wxTHREAD_NO_ERROR) {
        std::fprintf(stderr, "the algorithm thread does not start\n");
        return 1;
    }
    CQuorinImage16 photo;
    MakeBenchPicture(photo, kWidth, kHeight);
    std::printf("Preview latency on a %d x %d layer, %u processors, load %.1f at the start\n", kWidth, kHeight,
                std::thread::hardware_concurrency(), LoadAverage());
    std::printf("%-38s %10s %10s %10s\n", "dialog", "median ms", "best ms", "worst ms");
    int failures = 0;
    for (const BENCH_ROW& row : kRows) {
        if (std::string(row.name).find(only) == std::string::npos)
            continue;
        CDialogDocument doc;
        if (!doc.m_doc.AddImageLayer(&photo, L"photo", 0)) {
            std::fprintf(stderr, "out of memory\n");
            return 1;
        }
        std::unique_ptr<IBenchDialog> dlg = row.make();
        if (!dlg->Open(doc)) {
            std::printf("%-38s does not open\n", row.name);
            ++failures;
            continue;
        }
        std::vector<double> ms;
        // The first change, untimed, warms the helpers and the caches.
        for (int n = 0; n <= kChanges; ++n) {
            const auto t0 = std::chrono::steady_clock::now();
            dlg->Change(n);
            bool done = false;
            unsigned long long wparam;
            long long lparam;
            while (!done && dlg->Next(&wparam, &lparam))
                done = dlg->Deliver(wparam, lparam);
            if (!done) {
                std::printf("%-38s no preview within the limit\n", row.name);
                ++failures;
                break;
            }
            if (n > 0)
                ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            // The window hands the completion over once the thread has put
            // the run away.
            while (g_AThread->m_bRunning)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        dlg->Close();
        if (ms.size() != size_t(kChanges))
            continue;
        std::sort(ms.begin(), ms.end());
        std::printf("%-38s %10.1f %10.1f %10.1f\n", row.name, ms[ms.size() / 2], ms.front(), ms.back());
    }
    std::printf("load %.1f at the end\n", LoadAverage());
    worker->Delete();
    delete worker;
    g_AThread = nullptr;
    return failures == 0 ? 0 : 1;
}
