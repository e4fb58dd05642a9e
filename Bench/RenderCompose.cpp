// Frame time of the compositor for a full invalidation of a 2560 x 1440
// canvas (every tile composed, as after a resize, an activation change or the
// periodic full pass), against the 50-ms frame budget of the render thread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "BlendTable.h"
#include "MemIDList.h"
#include "RenderWindow.h"
#include "Sprite.h"

namespace {

// Stacks fourteen overlapping sprites in a window whose host draws nothing, so the time measured
// is composition and not screen output. One frame before the loop lets the sprites fill their
// canvases; after that each iteration resets the update state and renders again at a later time.
// The loop is timed twice, by the benchmark library and by a stopwatch of its own that feeds the
// budget counters.
constexpr int kWidth = 2560;
constexpr int kHeight = 1440;
constexpr double kBudgetMs = 50.0;

// The platform side without a screen: drawing costs nothing here.
class NullHost : public IRenderWindowHost {
public:
    void QueueMessageEvent(const SPRITE_MES*) override {}
    // Matches the full-canvas background sprite, so the client area and the composed picture have
    // the same size.
    wxSize GetClientAreaSize() const override { return wxSize(kWidth, kHeight); }
    bool DrawImage(const CQuorinImage8&, const wxRect&, wxPoint) override { return true; }
    wxPoint GetPointerPosition() const override { return wxPoint(); }
    void CapturePointer() override {}
    void ReleasePointer() override {}
    bool HasPointerCapture() const override { return false; }
    void SetArrowCursor() override {}
    void ProcessHelp() override {}
    void QueueButtonClick(int) override {}
    void QueuePointerEvent(wxEventType, wxPoint) override {}
    wxRect GetWindowRect() const override { return wxRect(0, 0, kWidth, kHeight); }
    void SetWindowRect(const wxRect&) override {}
    wxSize GetMinimumSize() const override { return wxSize(kWidth, kHeight); }
    wxPoint GetPointerScreenPosition() const override { return wxPoint(); }
    void SetStockCursor(wxStockCursor) override {}
    void SetCustomCursor(const wxCursor&) override {}
    void PaintDeliveredPicture() override {}
    void MaximizeWindow(bool) override {}
    void ShowFullScreen(bool) override {}
    void Iconize() override {}
    void CloseWindow() override {}
    void StartTimer(int) override {}
    void RaiseWindow() override {}
    void RequestClose() override {}
    void BeginBusyCursor() override {}
    void EndBusyCursor() override {}
    bool AppendToMenuBar(CSMenu*, const wxString&, CMessageSprite*) override { return false; }
    void ClearMenuBar() override {}
    void HideMenuBar() override {}
    void ShowMenuBar() override {}
    bool DragFiles(const wxArrayString&) override { return false; }
};

// A sprite whose canvas is filled once with colours and varying alpha.
class FilledSprite : public CSprite {
public:
    explicit FilledSprite(bool opaque) : m_opaque(opaque) {}
    bool RenderBaseLayer(unsigned) override
    {
        // Fills only when a complete redraw is pending; otherwise it reports no change, which
        // keeps the cost of filling out of the timed frames.
        if (!m_bRedrawAll)
            return false;
        for (unsigned y = 0; y < m_canvas.m_nHeight; ++y) {
            CPixel8* row = m_canvas.GetRow(y);
            // The translucent kind takes its alpha from x xor y, which covers 0 to 255 and changes
            // from pixel to pixel: x = 5, y = 3 gives 6, and the diagonal is fully transparent.
            for (unsigned x = 0; x < m_canvas.m_nWidth; ++x)
                row[x] = CPixel8{uint8_t(x), uint8_t(y), uint8_t(x + y),
                                 m_opaque ? uint8_t(255) : uint8_t((x ^ y) & 0xff)};
        }
        UpdateRectangle(wxRect(), true);
        return true;
    }

private:
    bool m_opaque;
};

// A page background, twelve translucent panels and one contrast overlay.
void BM_FullFrame(benchmark::State& state)
{
    // Declared before the window that keeps a pointer to it, so it is destroyed after the window.
    NullHost host;
    CRenderWindow window;
    window.SetHost(&host);
    if (!window.Create()) {
        state.SkipWithError("no blend tables");
        return;
    }
    window.OnActivate(true);
    // The registry of a running program holds thousands of other objects.
    static int others[5000];
    // The array is static, so the registered addresses stay valid after this function returns.
    for (int& o : others)
        g_MemID.RegisterMemory(&o);
    // The window receives plain pointers to the sprites. Holding them through unique_ptr keeps
    // those addresses fixed while the vector grows.
    std::vector<std::unique_ptr<FilledSprite>> sprites;
    auto add = [&](wxRect r, int z, bool opaque, int alpha, uint32_t mode) {
        sprites.emplace_back(new FilledSprite(opaque));
        FilledSprite& s = *sprites.back();
        s.Create(nullptr, &window, 1, r, z);
        s.m_nAlpha = alpha;
        s.m_nBlendMode = mode;
        window.AddSprite(&s);
    };
    add(wxRect(0, 0, kWidth, kHeight), 0, true, 255, 0);
    // Neighbours are 180 and 70 pixels apart but 600 x 400 in size, so each panel overlaps the
    // next three. The last starts at x = 2080 and runs 120 pixels past the right edge.
    for (int i = 0; i < 12; ++i)
        add(wxRect(100 + 180 * i, 80 + 70 * i, 600, 400), 1 + i, false, 200, 0);
    add(wxRect(800, 400, 1000, 800), 20, false, 255, 1);
    unsigned now = 1000;
    window.RenderOneTime(now);  // draws the canvases once
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Comes before each render, since a frame with nothing marked for update would not measure
        // a full pass.
        window.ResetUpdate();
        window.RenderOneTime(now += 50);
    }
    // The lower limit of 1 guards the division when no iteration has run.
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count()
        / double(std::max<int64_t>(1, int64_t(state.iterations())));
    state.counters["frame_ms"] = ms;
    state.counters["budget_ms"] = kBudgetMs;
    state.counters["of_budget"] = ms / kBudgetMs;
    // Items are canvas pixels, 3,686,400 per frame, so the reported rate is pixels per second.
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}

} // namespace

// Wall-clock time drives the iteration count and the rates, because CPU time of the calling thread
// would miss work done on other threads.
BENCHMARK(BM_FullFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
