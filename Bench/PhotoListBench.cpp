// The first screen of a photo list of a folder of 500 generated 24-megapixel
// JPEGs: from listing the folder (file times, sorting) until every item on
// screen shows its own thumbnail, loaded by the two thumbnail loaders, in
// the real window (only items on screen are requested). Prints the time in
// milliseconds.
//
// The photos are written once into a cache folder (a few minutes) and reused
// by later runs; a display is needed:
//
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/Bench/PhotoListBench [folder]
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include "BenchPhotoFile.h"
#include "BlendTable.h"
#include "HelpLoaderLocks.h"
#include "HelpLoaderThread.h"
#include "QuorinApplication.h"
#include "RenderFrame.h"
#include "RenderWindow.h"
#include "SPhotoList.h"

namespace {

constexpr int kPhotos = 500;
constexpr unsigned kWidth = 6000;
constexpr unsigned kHeight = 4000;
// The photo type the list shows beside JPEG names.
constexpr int kJpegType = 1;
constexpr int kFillLimitSeconds = 600;

std::string PhotoName(int i)
{
    char name[32];
    std::snprintf(name, sizeof name, "photo%03d.jpg", i);
    return name;
}

// Writes the photos that are missing (a run cut short leaves a partial
// file under a temporary name only), on a few threads.
bool EnsurePhotos(const std::filesystem::path& dir)
{
    std::filesystem::create_directories(dir);
    std::vector<int> missing;
    for (int i = 0; i < kPhotos; ++i)
        if (!std::filesystem::exists(dir / PhotoName(i)))
            missing.push_back(i);
    if (missing.empty())
        return true;
    std::printf("Writing %zu JPEGs of %u x %u into %s ...\n", missing.size(), kWidth, kHeight, dir.c_str());
    std::fflush(stdout);
    std::atomic<size_t> next{0};
    std::atomic<bool> ok{true};
    const unsigned workers = std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u);
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < workers; ++t)
        threads.emplace_back([&] {
            for (size_t k; ok && (k = next++) < missing.size();) {
                const int i = missing[k];
                const std::filesystem::path part = dir / (PhotoName(i) + ".part");
                const std::filesystem::path done = dir / PhotoName(i);
                if (!WriteBenchPhoto(part.string(), kWidth, kHeight, unsigned(i)) || ::rename(part.c_str(), done.c_str()) != 0)
                    ok = false;
            }
        });
    for (std::thread& t : threads)
        t.join();
    return ok;
}

class ReadyWindow : public CRenderWindow {
public:
    void OnInitDialog() override
    {
        SetReady(true);
        CRenderWindow::OnInitDialog();
    }
};

// Runs the event loop until done() or the time limit.
template <class Done>
bool Pump(Done done, int limitSeconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
    while (!done()) {
        wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        while (loop->Pending())
            loop->Dispatch();
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        wxMilliSleep(2);
    }
    return true;
}

double Milliseconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

} // namespace

int main(int argc, char** argv)
{
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const std::filesystem::path dir = argc > 1 ? std::filesystem::path(argv[1])
                                               : (cache ? std::filesystem::path(cache)
                                                        : std::filesystem::temp_directory_path())
                                                     / "dorvex-photolist-bench";
    if (!EnsurePhotos(dir)) {
        std::fprintf(stderr, "cannot write the photos into %s\n", dir.c_str());
        return 1;
    }

    CQuorinApplication::PrepareFonts(wxString::FromUTF8(DORVEX_RESOURCES));
    wxApp::SetInstance(new wxApp());
    int wxArgc = 1;
    char name[] = "PhotoListBench";
    char* wxArgv[] = {name, nullptr};
    if (!wxEntryStart(wxArgc, wxArgv) || !PrepareBlendingTable()
        || !g_App.InitResources(wxString::FromUTF8(DORVEX_RESOURCES), L"")) {
        std::fprintf(stderr, "no display or no resource pack (run under xvfb-run)\n");
        return 1;
    }
    int result = 1;
    {
        wxGUIEventLoop loop;
        wxEventLoopActivator active(&loop);
        auto* frame = new CRenderFrame(std::make_unique<ReadyWindow>(), nullptr, "Dorvex");
        CRenderWindow* window = frame->GetRenderWindow();
        if (!frame->Create()) {
            std::fprintf(stderr, "the window cannot be made\n");
            return 1;
        }
        frame->Show();
        frame->OnInitDialog();

        const auto start = std::chrono::steady_clock::now();
        auto* photos = new CSPhotoList;
        photos->m_bAutoDelete = true;
        bool listed = photos->Create(nullptr, window, 10, wxRect(20, 40, 100, 100), 1);
        photos->MoveSprite(20, 40, 940, 620);
        for (int i = 0; listed && i < kPhotos; ++i)
            listed = photos->TryAddItemByCache(kJpegType, wxString((dir / PhotoName(i)).string()).wc_str());
        photos->Sort();
        window->AddSprite(photos);

        // Every item the list has drawn on screen shows its own picture.
        auto filled = [photos](bool onScreenOnly) {
            // The list's mutex before the loaders' locks, as the render
            // thread takes them.
            wxMutexLocker listLock(photos->m_mutex);
            CHelpLoaderLocks locks;
            int shown = 0;
            for (int i = 0; i < photos->GetItemCount(); ++i) {
                const CPhotoItem* item = photos->GetPhotoItem(i);
                if (onScreenOnly && !item->m_bOnScreen)
                    continue;
                if (!item->m_image.GetBuffer())
                    return false;
                ++shown;
            }
            return shown > 0;
        };
        if (!listed) {
            std::fprintf(stderr, "the photo list cannot be made\n");
        } else if (!Pump([&] { return filled(true); }, kFillLimitSeconds)) {
            std::fprintf(stderr, "the first screen did not fill within %d s\n", kFillLimitSeconds);
        } else {
            const double first = Milliseconds(start);
            int onScreen = 0;
            wxMutexLocker listLock(photos->m_mutex);
            for (int i = 0; i < photos->GetItemCount(); ++i)
                onScreen += photos->GetPhotoItem(i)->m_bOnScreen ? 1 : 0;
            std::printf("%-52s %9.0f ms (%d items on screen)\n", "Photo list, first screen of 500 24-MP JPEGs",
                        first, onScreen);
            result = 0;
        }
        frame->Close(true);
        Pump([] { return g_pMainWindow == nullptr && wxTopLevelWindows.empty(); }, 10);
    }
    wxEntryCleanup();
    return result;
}
