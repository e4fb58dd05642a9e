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
#include <thread>
#include <vector>

#include <wx/init.h>

#include "AlgorithmThread.h"
#include "BenchPicture.h"
#include "BrightnessContrastDlg.h"
#include "ColorAdjDlg.h"
#include "ColorEnhanceDlg.h"
#include "ColorMixerDlg.h"
#include "DialogDocument.h"
#include "EnhanceDynamicDlg.h"
#include "MessageCodes.h"
#include "QuorinApplication.h"
#include "SharpenDlg.h"
#include "SpotMeteringDlg.h"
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
    BenchDialog(Opener open, Changer change, int lastStep)
        : m_open(std::move(open)), m_change(std::move(change)), m_nLastStep(lastStep)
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

int main()
{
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
